#include "game/stage/SpaceStageLayer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/nodes/TextureCache.h"
#include "engine/render/BlendOver.h"
#include "game/app/CCPScaleUtil.h"
#include "game/stage/StageType.h"

namespace {

// The sky darkens from this blue to black towards the top.
const engine::Color4B DEEP_BLUE{0, 51, 130, 255};
const engine::Color4B BLACK{0, 0, 0, 255};
// Gradients run from their start colour at the top to their end colour at the bottom.
const engine::Point TOP_DOWN{0, -1};
// A tile is recycled once its top has risen this many of its heights.
constexpr float RECYCLE_HEIGHTS = 2.0f;
// Far enough past the window that the upper clip never cuts a tile that can show.
constexpr float CLIP_REACH = 4096;

// The star picture already over the lower half's blue, made once and kept by the cache.
engine::Texture2D* starsOverBlue(engine::Texture2D* stars) {
    const std::string key = std::string(SpaceStageLayer::IMAGE) + " over the deep blue";
    engine::TextureCache& cache = engine::TextureCache::shared();
    if (engine::Texture2D* made = cache.textureForKey(key)) return made;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (stars->getPath().empty() ||
        !engine::Texture2D::decodeImageFile(stars->getPath(), rgba, w, h))
        return nullptr;
    engine::blendOver(rgba.data(), static_cast<size_t>(w) * static_cast<size_t>(h),
                      {DEEP_BLUE.r, DEEP_BLUE.g, DEEP_BLUE.b});
    engine::Texture2D* made = engine::Texture2D::createWithPixels(w, h, rgba.data());
    if (!made) return nullptr;
    made->setTexParameters(stars->getTexParameters());
    cache.addTexture(made, key);
    return made;
}

}  // namespace

bool SpaceStageLayer::init() {
    if (!AbstractStageLayer::init()) return false;
    const engine::Size win = winSize();

    // Behind the stars, and what is left of space below the last tile as it rises away.
    engine::Node* gradient = engine::Node::create();
    gradient->setContentSize(win);
    engine::LayerGradient* upper = engine::LayerGradient::create(BLACK, DEEP_BLUE, TOP_DOWN);
    upper->setContentSize({win.width, win.height * 0.5f});
    upper->setPosition(0, win.height * 0.5f);
    gradient->addChild(upper);
    engine::LayerColor* lower = engine::LayerColor::create(DEEP_BLUE, win.width, win.height * 0.5f);
    gradient->addChild(lower);
    addChild(gradient);

    engine::Texture2D* texture = repeatingTexture(IMAGE);
    _batch = engine::SpriteBatchNode::createWithTexture(texture, TILE_COUNT);
    const float tileHeight = CCPScaleUtil::yWithScale(TILE_HEIGHT);
    for (size_t i = 0; i < TILE_COUNT; ++i) {
        engine::Sprite* tile =
            engine::Sprite::createWithTexture(texture, {0, 0, win.width, tileHeight});
        tile->setAnchorPoint({0.5f, 1});
        tile->setPosition(win.width * 0.5f, tileHeight * static_cast<float>(TILE_COUNT - 1 - i));
        _batch->addChild(tile);
        _tiles[i] = tile;
    }
    _lowestTile = _tiles[TILE_COUNT - 1];
    _starsClip = engine::ClipNode::create({});
    _starsClip->addChild(_batch);
    addChild(_starsClip);
    // Drawn after the blended stars: where the two clips meet, the copy wins.
    if (engine::Texture2D* cover = starsOverBlue(texture)) {
        _coverBatch = engine::SpriteBatchNode::createWithTexture(cover, TILE_COUNT);
        for (size_t i = 0; i < TILE_COUNT; ++i) {
            engine::Sprite* tile =
                engine::Sprite::createWithTexture(cover, _tiles[i]->getTextureRect());
            tile->setAnchorPoint(_tiles[i]->getAnchorPoint());
            tile->setPosition(_tiles[i]->getPosition());
            _coverBatch->addChild(tile);
            _coverTiles[i] = tile;
        }
        _coverClip = engine::ClipNode::create({});
        _coverClip->addChild(_coverBatch);
        addChild(_coverClip);
    }

    _planets = BackgroundPlanetsLayer::create();
    if (!_planets) return false;
    addChild(_planets);

    _arrived = true;
    return true;
}

float SpaceStageLayer::getScrollVelocityY() {
    return CCPScaleUtil::yWithScale(SCROLL_VELOCITY_Y);
}

int SpaceStageLayer::getCurrentStageType() {
    return StageType::Space;
}

void SpaceStageLayer::moveTiles(float dy, bool recycle) {
    // Only the lowest tile moves; the others are hung edge to edge above it, each one above
    // the next in the array (cyclically), so neither recycling nor rounding opens a starless
    // band between two tiles.
    size_t lowest = indexOf(_lowestTile);
    const float height = _lowestTile->getContentSize().height;
    float bottomTop = _lowestTile->getPositionY() + dy;  // the lowest tile's top edge
    for (;;) {
        for (size_t j = 0; j < TILE_COUNT; ++j) {
            const size_t k = (lowest + TILE_COUNT - j) % TILE_COUNT;
            const float y = bottomTop + height * static_cast<float>(j);
            _tiles[k]->setPositionY(y);
            if (_coverTiles[k]) _coverTiles[k]->setPositionY(y);
        }
        engine::Sprite* top = _tiles[(lowest + 1) % TILE_COUNT];
        if (!recycle || top->boundingBox().getMaxY() < RECYCLE_HEIGHTS * height) break;
        bottomTop = _lowestTile->boundingBox().getMinY();
        lowest = (lowest + 1) % TILE_COUNT;
        _lowestTile = top;
    }
}

void SpaceStageLayer::update(float dt) {
    const float v = getScrollVelocityY() * dt;
    _planets->step(dt);

    if (_leaving) {
        moveTiles(v, false);
        // The tiles move by moveTiles() alone; their clips follow them.
        for (size_t i = 0; i < getChildrenCount(); ++i) {
            engine::Node* child = getChildren().at(i);
            if (child != _starsClip && child != _coverClip)
                child->setPositionY(child->getPositionY() + v);
        }
        if (_lowestTile->boundingBox().getMinY() >= winSize().height) _removable = true;
        return;
    }

    if (_endStarted && _planets->isEndOk()) _planets->setEnding(true);
    moveTiles(v, !_planets->isEnding());
    // The stars no longer reach the window's bottom: the next stage may rise behind them.
    if (_planets->isEnding() && _lowestTile->boundingBox().getMinY() > 0) {
        _leaving = true;
        _ended = true;
    }
}

void SpaceStageLayer::visit(engine::Renderer& renderer,
                            const engine::AffineTransform& parentTransform) {
    // Placed for the transform it is drawn with: a shake may have moved it since its step.
    const engine::AffineTransform world = nodeToParentTransform().then(parentTransform);
    placeClips(world == engine::AffineTransform::identity());
    AbstractStageLayer::visit(renderer, parentTransform);
}

void SpaceStageLayer::placeClips(bool onWholePixels) {
    const engine::Size win = winSize();
    // The opaque copies stand in for the flat lower half only while it is in place on whole
    // pixels: rising, or shaken with the scene, its edges fall between pixels, where the copies
    // could not keep to its rows, and the tiles reach below it.
    const bool covering = _coverClip && !_leaving && onWholePixels;
    const float half = win.height * 0.5f;
    const float left = -CLIP_REACH, across = win.width + 2 * CLIP_REACH;
    _starsClip->setClipRect(covering ? engine::Rect(left, half, across, CLIP_REACH)
                                     : engine::Rect(left, -CLIP_REACH, across, 2 * CLIP_REACH));
    if (!_coverClip) return;
    _coverClip->setVisible(covering);
    _coverClip->setClipRect({0, 0, win.width, half});
}

size_t SpaceStageLayer::indexOf(const engine::Sprite* tile) const {
    size_t i = 0;
    while (i + 1 < TILE_COUNT && _tiles[i] != tile)
        ++i;
    return i;
}
