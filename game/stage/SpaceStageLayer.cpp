#include "game/stage/SpaceStageLayer.h"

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
    addChild(_batch);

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
    size_t lowest = 0;
    while (_tiles[lowest] != _lowestTile)
        ++lowest;
    const float height = _lowestTile->getContentSize().height;
    float bottomTop = _lowestTile->getPositionY() + dy;  // the lowest tile's top edge
    for (;;) {
        for (size_t j = 0; j < TILE_COUNT; ++j) {
            _tiles[(lowest + TILE_COUNT - j) % TILE_COUNT]->setPositionY(
                bottomTop + height * static_cast<float>(j));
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
        for (size_t i = 0; i < getChildrenCount(); ++i) {
            engine::Node* child = getChildren().at(i);
            if (child != _batch) child->setPositionY(child->getPositionY() + v);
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
