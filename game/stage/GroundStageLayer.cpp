/*
 * Brings up the landscape that ends the descent and stops it when the tree's bottom reaches the
 * window's bottom edge. init() lays the sprites out below the window from a common base line, and
 * scrollY() raises them, the far layers more slowly once the sun's top is in the window. Landing
 * is final: _landed turns further steps into no-ops.
 */
#include "game/stage/GroundStageLayer.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "game/app/AppInfo.h"
#include "game/app/CCPScaleUtil.h"
#include "game/stage/StageType.h"

namespace {

// The landscape starts this many window heights below the window.
constexpr float BASE_HEIGHTS = -1.75f;
// Windows shorter than this (scaled) start the landscape lower by the difference.
constexpr float DESIGN_HEIGHT = AppInfo::DESIGN_HEIGHT;
// Heights above the base (design units, scaled).
constexpr float MOUNTAIN01_Y = 200.0f;
constexpr float MOUNTAIN02_Y = 400.0f;
constexpr float SEA_Y = 700.0f;
constexpr float SUN_Y = 1336.0f;
// Parallax while the sun is up: the far layers rise slower.
constexpr float SUN_FACTOR = 0.35f;
constexpr float SEA_FACTOR = 0.45f;
constexpr float MOUNTAIN02_FACTOR = 0.7f;
constexpr float MOUNTAIN01_FACTOR = 0.75f;
// The sun's pulse.
constexpr float SUN_PULSE_SCALE = 1.05f;
constexpr float SUN_PULSE_HALF = 0.25f;  // s

// Back to front.
enum GroundZ : int {
    Z_SUN = 0,
    Z_SEA,
    Z_MOUNTAIN02,
    Z_MOUNTAIN01,
    Z_BUILDING01,
    Z_BUILDING02,
    Z_TREE
};

}  // namespace

bool GroundStageLayer::init() {
    if (!AbstractStageLayer::init()) return false;
    const engine::Size win = winSize();
    // For a window of 1000 and a scaled design height of 1100 this is -1750 - 100 = -1850. A
    // window at least as tall as the design gets no extra drop.
    _baseY = BASE_HEIGHTS * win.height -
             std::max(0.0f, CCPScaleUtil::yWithScale(DESIGN_HEIGHT) - win.height);

    auto place = [this](const char* file, float x, float y, int z) {
        engine::Sprite* sprite = engine::Sprite::create(file);
        // An image that fails to load is replaced by an empty sprite, so the calls below still
        // have an object to work on.
        if (!sprite) sprite = engine::Sprite::create();
        sprite->setAnchorPoint({0.5f, 0});
        sprite->setPosition(x, y);
        addChild(sprite, z);
        return sprite;
    };
    auto stretch = [&win](engine::Sprite* sprite) {
        // Widens only: a picture 640 wide gets 1.5 in a window of 960 and stays at 1 in one of
        // 480. The height is untouched, so the vertical layout holds.
        sprite->setScaleX(std::max(1.0f, win.width / sprite->getContentSize().width));
    };
    _tree = place("tree01.png", win.width * 0.5f, _baseY, Z_TREE);
    // The buildings need no members, because factorFor() gives full speed to a child it does not
    // single out.
    place("building01.png", win.width * 0.25f, _baseY, Z_BUILDING01);
    place("building02.png", win.width * 0.75f, _baseY, Z_BUILDING02);
    _mountain01 = place("mountain01.png", win.width * 0.5f,
                        _baseY + CCPScaleUtil::yWithScale(MOUNTAIN01_Y), Z_MOUNTAIN01);
    _mountain02 = place("mountain02.png", win.width * 0.5f,
                        _baseY + CCPScaleUtil::yWithScale(MOUNTAIN02_Y), Z_MOUNTAIN02);
    _sea = place("sea.png", win.width * 0.5f, _baseY + CCPScaleUtil::yWithScale(SEA_Y), Z_SEA);
    _sun = place("sun.png", win.width * 0.75f, _baseY + CCPScaleUtil::yWithScale(SUN_Y), Z_SUN);
    stretch(_mountain01);
    stretch(_mountain02);
    stretch(_sea);
    _sun->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(SUN_PULSE_HALF, SUN_PULSE_SCALE),
                                 engine::ScaleTo::create(SUN_PULSE_HALF, 1.0f))));
    return true;
}

int GroundStageLayer::getNormaCoinNum() {
    return NORMA_COIN_NUM;
}

float GroundStageLayer::getScrollVelocityY() {
    return CCPScaleUtil::yWithScale(SCROLL_VELOCITY_Y);
}

int GroundStageLayer::getCurrentStageType() {
    return StageType::Ground;
}

float GroundStageLayer::factorFor(const engine::Node* child, bool sunUp) const {
    if (!sunUp) return 1;
    if (child == _sun) return SUN_FACTOR;
    if (child == _sea) return SEA_FACTOR;
    if (child == _mountain02) return MOUNTAIN02_FACTOR;
    if (child == _mountain01) return MOUNTAIN01_FACTOR;
    return 1;
}

void GroundStageLayer::scrollY(float dy) {
    if (_landed) return;
    // Stop exactly on the ground rather than a step past it.
    const float treeBottom = _tree->boundingBox().getMinY();
    // With the tree at -2 and a step of 5, dy becomes 2. The parallax layers take their share of
    // the shortened step too.
    if (treeBottom < 0 && treeBottom + dy > 0) dy = -treeBottom;
    // Read once before the loop, so that all children use the same answer even though the sun
    // itself moves during it.
    const bool sunUp = _sun->boundingBox().getMaxY() > 0;
    for (size_t i = 0; i < getChildrenCount(); ++i) {
        engine::Node* child = getChildren().at(i);
        // For a dy of 100 the tree rises 100, the sea 45 and the sun 35, so the far layers sink
        // behind the near ones.
        child->setPositionY(child->getPositionY() + dy * factorFor(child, sunUp));
    }
    if (_tree->boundingBox().getMinY() >= 0) {
        _landed = true;
        // Arrival comes only with landing, so BackgroundLayer::addScore() ignores coins during the
        // whole rise. The update that lands still logs the arrival; later ones return at once.
        _arrived = true;
    }
}

void GroundStageLayer::update(float dt) {
    if (_landed) return;
    ScrollGameLayer::update(dt);
}
