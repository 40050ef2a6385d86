/*
 * Builds the level-clear dialog and passes its events on to a delegate. init() adds the star
 * shower, the background and the menu in that order, so the stars lie behind the rest. show()
 * reveals the stars and leaves the timing to the base class, which calls notifyShow() at the start
 * and turns the menu's touches on at the end. A press comes back through menu(), which reports the
 * button's tag but does not hide the dialog; that takes a separate dismiss().
 */
#include "game/dialogs/ClearLayer.h"

#include "engine/core/Director.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TextureCache.h"
#include "game/app/CCPScaleUtil.h"

namespace {

constexpr const char* BACKGROUND = "bg_game_clear.png";
constexpr const char* BUTTON_YES = "bg_game_clear_yes.png";
constexpr const char* BUTTON_NO = "bg_game_clear_no.png";
constexpr float MENU_BELOW_CENTRE = 215;
constexpr float BUTTON_GAP = 10;

// The star shower behind the dialog.
constexpr const char* STARS_IMAGE = "stars.png";
constexpr int STARS = 2000;
constexpr float STARS_ANGLE = 90, STARS_ANGLE_VAR = 360;  // degrees
constexpr float STARS_SPEED = 160, STARS_SPEED_VAR = 20;  // points per second
constexpr float STARS_RADIAL = -120;                      // points per second squared
constexpr float STARS_TANGENTIAL = 60, STARS_TANGENTIAL_VAR = 30;
constexpr float STARS_LIFE = 4, STARS_LIFE_VAR = 1;  // s
constexpr float STARS_SIZE = 160, STARS_SIZE_VAR = 80;
constexpr engine::Color4F STARS_START{0.5f, 0.5f, 0.5f, 1.0f};
constexpr engine::Color4F STARS_END{0.1f, 0.1f, 0.1f, 0.2f};
constexpr float STARS_RATE = 24.5f;  // per second
const engine::Point STARS_SPREAD(640, 1136);
constexpr engine::Size SMALLEST_WINDOW{320, 480};

// Emission, not the particle total, limits the shower: 24.5 stars a second living 3 to 5 s give
// about 24.5 * 4 = 98 at once, far below 2000.
engine::ParticleSystem* makeStars(const engine::Size& win) {
    engine::ParticleSystem* s = engine::ParticleSystem::createWithTotalParticles(STARS);
    if (!s) return nullptr;
    s->setTexture(engine::TextureCache::shared().addImage(STARS_IMAGE));
    s->setDuration(engine::ParticleSystem::DURATION_INFINITY);
    s->setEmitterMode(engine::ParticleEmitterMode::EMITTER_GRAVITY);
    s->setGravity(engine::Point(0, 0));
    s->setAngle(STARS_ANGLE);
    s->setAngleVar(STARS_ANGLE_VAR);
    s->setSpeed(STARS_SPEED);
    s->setSpeedVar(STARS_SPEED_VAR);
    // Negative, so the stars are drawn back towards the emitter while the tangential acceleration
    // swings them round it.
    s->setRadialAccel(STARS_RADIAL);
    s->setRadialAccelVar(0);
    s->setTangentialAccel(STARS_TANGENTIAL);
    s->setTangentialAccelVar(STARS_TANGENTIAL_VAR);
    s->setLife(STARS_LIFE);
    s->setLifeVar(STARS_LIFE_VAR);
    s->setStartSpin(0);
    s->setStartSpinVar(0);
    s->setEndSpin(0);
    s->setEndSpinVar(0);
    s->setStartSize(STARS_SIZE);
    s->setStartSizeVar(STARS_SIZE_VAR);
    // Each star keeps the size it was born with, somewhere from 160 - 80 = 80 to 160 + 80 = 240.
    s->setEndSize(engine::ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    s->setStartColor(STARS_START);
    // The variance equals the colour itself, so each channel starts anywhere from 0 to 1; the end
    // colour's channels likewise fall between 0 and 0.2.
    s->setStartColorVar(STARS_START);
    s->setEndColor(STARS_END);
    s->setEndColorVar(STARS_END);
    s->setEmissionRate(STARS_RATE);
    s->setBlendAdditive(true);
    s->setPosition(win.width / 2, win.height / 2);
    s->setPosVar(STARS_SPREAD);
    // Both sides must match exactly; a window of 320 by 568 keeps the full scale.
    if (win.width == SMALLEST_WINDOW.width && win.height == SMALLEST_WINDOW.height)
        s->setScale(s->getScale() * 0.5f);
    return s;
}

}  // namespace

ClearLayer* ClearLayer::create() {
    return engine::createWith<ClearLayer>();
}

bool ClearLayer::init() {
    if (!GameDialog::init()) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // The stars are optional: without them the dialog still works, whereas a missing background
    // makes init() fail.
    _stars = makeStars(win);
    if (_stars) {
        _stars->setVisible(false);
        addChild(_stars);
    }
    engine::Sprite* background = engine::Sprite::create(BACKGROUND);
    if (!background) return false;
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background);
    engine::Menu* buttons = engine::Menu::create(makeButton(BUTTON_YES, CLEAR_MENU_YES),
                                                 makeButton(BUTTON_NO, CLEAR_MENU_NO));
    buttons->alignItemsHorizontallyWithPadding(CCPScaleUtil::xWithScale(BUTTON_GAP));
    buttons->setPosition(win.width / 2,
                         win.height / 2 - CCPScaleUtil::yWithScale(MENU_BELOW_CENTRE));
    setMenu(buttons);
    return true;
}

void ClearLayer::show() {
    if (_stars) _stars->setVisible(true);
    startShow(nullptr);
}

void ClearLayer::notifyShow() {
    if (_delegate) _delegate->onClearLayerShow(this);
}

void ClearLayer::notifyDismiss() {
    if (_delegate) _delegate->onClearLayerDismiss(this);
}

void ClearLayer::menu(engine::Ref* sender) {
    // Switched off before the sender and the delegate are checked, so a press that reaches nobody
    // uses up the menu too. showFinished() turns on touch handling, not this flag, so it does not
    // undo this.
    if (engine::Menu* m = getMenu()) m->setEnabled(false);
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item || !_delegate) return;
    const int tag = item->getTag();
    // The tag is checked before the cast, so the delegate gets no value outside its enum.
    if (tag == CLEAR_MENU_YES || tag == CLEAR_MENU_NO)
        _delegate->onClearLayerClickMenu(this, static_cast<ClearMenuTag>(tag));
}
