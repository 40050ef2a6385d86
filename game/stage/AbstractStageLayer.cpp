/*
 * Gives the backdrop stages their shared defaults: a coin quota, an empty step, the window size
 * and a loader for textures that tile.
 */
#include "game/stage/AbstractStageLayer.h"

#include "engine/core/Director.h"
#include "engine/nodes/TextureCache.h"

int AbstractStageLayer::getNormaCoinNum() {
    return NORMA_COIN_NUM;
}

void AbstractStageLayer::update(float dt) {
    (void)dt;
}

engine::Size AbstractStageLayer::winSize() {
    return engine::Director::getInstance()->getWinSize();
}

engine::Texture2D* AbstractStageLayer::repeatingTexture(const std::string& name) {
    engine::Texture2D* texture = engine::TextureCache::shared().addImage(name);
    engine::TexParams params;
    params.minFilter = engine::TextureFilter::Linear;
    params.magFilter = engine::TextureFilter::Linear;
    params.wrapS = engine::TextureWrap::Repeat;
    params.wrapT = engine::TextureWrap::Repeat;
    // The parameters are set on the cached texture itself, so other sprites sharing it are drawn
    // with them too.
    texture->setTexParameters(params);
    return texture;
}
