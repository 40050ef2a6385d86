/*
 * Fires a single ball from below a hovering shooter and lights the window at the same moment. A
 * shot spawns the ball first, then reaches the flash through the factory, which holds the one
 * colour layer and fade that its shooters share. The factory's init prepares both, and each flash
 * detaches the layer if needed, resets its opacity, attaches it again and starts the fade over.
 */
#include "game/enemies/Thunder.h"

#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/Comfort.h"
#include "game/enemies/EnemyMoves.h"
#include "game/util/CustomActions.h"

namespace {

constexpr engine::Rect BULLET_PICTURE{630, 212, 122, 122};
constexpr float PAUSE = 1;          // s after each shot
constexpr float STREAK_WIDTH = 55;  // units
constexpr engine::Color3B STREAK_COLOR{255, 255, 0};
constexpr float FLASH_FADE = 0.25f;  // s
constexpr uint8_t FLASH_OPACITY = 255;

engine::Action* makeFlashFade() {
    return CCRemoveSelfAtLast::fadeOut(FLASH_FADE);
}

}  // namespace

void ThunderShooter::shot() {
    // The ball starts one full content height below the position: at y 400 with a height of 80 it
    // appears at y 320.
    EnemySprite::shot({getPositionX(), getPositionY() - getContentSize().height});
    // The cast gives null for no factory or one of another kind, and the shot then goes without a
    // flash.
    if (auto* layer = dynamic_cast<ThunderLayer*>(getFactory())) layer->flash();
}

float ThunderShooter::getPause() const {
    return PAUSE;
}

bool ThunderBullet::init(engine::Texture2D* texture) {
    return CurvingBullet::init(texture, EnemyMoves::picture(BULLET_PICTURE));
}

engine::Rect ThunderBullet::boundingBox() const {
    engine::Rect b = EnemyBullet::boundingBox();
    float w = b.size.width, h = b.size.height;
    // Cutting a quarter off each side keeps the centre: a box 120 wide at x 100 becomes 60 wide at
    // x 130.
    return engine::Rect(b.origin.x + w / 4, b.origin.y + h / 4, w / 2, h / 2);
}

float ThunderBullet::getStreakWidth() const {
    return CCPScaleUtil::xWithScale(STREAK_WIDTH);
}

engine::Color3B ThunderBullet::getStreakColor() const {
    return STREAK_COLOR;
}

ThunderLayer::~ThunderLayer() = default;

HoveringShooterLayer::VolleyRules ThunderLayer::thunderVolley(const std::string& animation,
                                                              float flight) {
    // The address of the name is passed on, so the string must outlive the rules; a static name
    // does.
    return {1, PAUSE, &animation, flight};
}

bool ThunderLayer::init(Player* player) {
    if (!HoveringShooterLayer::init(player)) return false;
    makeFlashLayer();
    _flashFade.prepare(makeFlashFade);
    return true;
}

void ThunderLayer::makeFlashLayer() {
    // Does nothing once the layer exists, so init and flash can both call it.
    if (_flashLayer) return;
    engine::Color3B c = getFlashColor();
    engine::Size win = engine::Director::getInstance()->getWinSize();
    _flashLayer = engine::LayerColor::create({c.r, c.g, c.b, FLASH_OPACITY}, win.width, win.height);
}

void ThunderLayer::flash() {
    makeFlashLayer();
    if (!_flashLayer) return;
    // A shot during the previous fade finds the layer still attached. Removing it with cleanup
    // stops that fade, so the opacity set next is not overwritten by it.
    if (_flashLayer->getParent()) _flashLayer->removeFromParentAndCleanup(true);
    // A player who asked for fewer flashes gets a faint one, faded from there.
    _flashLayer->setOpacity(Comfort::shared().flashOpacity(FLASH_OPACITY));
    addChild(_flashLayer);
    _flashLayer->runAction(_flashFade.get(makeFlashFade));
}
