/*
 * Fills in the hovering shooter for a plane that fires from both wings. The shared base drives the
 * rise, the sideways steps and the timing and calls shot() back; this code supplies the muzzle
 * positions, the pause, the bullet's flight time and the look of its trail. The layer reports the
 * same volley figures through getVolleyRules(), so a change to the volley has to reach both
 * places.
 */
#include "game/enemies/Plane2.h"

#include "game/app/CCPScaleUtil.h"
#include "game/enemies/EnemyMoves.h"

const std::string Plane2Layer::ANIMATION_NAME_FLY = "plane2_fly";

namespace {

constexpr engine::Rect PICTURE{46, 100, 88, 90};
constexpr engine::Rect FLY_FRAME_2{134, 100, 88, 90};
constexpr engine::Rect BULLET_PICTURE{754, 0, 10, 66};
constexpr float FLY_FRAME_TIME = 0.25f;  // s
constexpr float PAUSE = 1.5f;            // s after each volley
constexpr int ADD_INTERVAL = 5;          // s
// The wings' muzzles: shares of the plane's box from its lower left corner.
constexpr float LEFT_WING = 0.25f, RIGHT_WING = 0.75f, WING_HEIGHT = 0.7f;
// Has to match the number of shots fired in Plane2::shot().
constexpr int WING_SHOTS = 2;       // one from each wing
constexpr float FLIGHT_TIME = 6;    // s
constexpr float STREAK_WIDTH = 55;  // units, a third of it drawn
constexpr float STREAK_SHARE = 1.0f / 3;
constexpr engine::Color3B STREAK_COLOR{255, 255, 255};

}  // namespace

Plane2* Plane2::create(engine::Texture2D* texture) {
    return engine::createWith<Plane2>(texture);
}

bool Plane2::init(engine::Texture2D* texture) {
    if (!EnemySprite::init(texture, EnemyMoves::picture(PICTURE))) return false;
    setFlipY(true);
    return true;
}

void Plane2::action() {
    HoveringShooter::action();
    // Runs beside the hover loop and is no part of it, so the propeller does not wait for moves or
    // volleys.
    EnemyMoves::runAnimation(this, Plane2Layer::ANIMATION_NAME_FLY);
}

void Plane2::prepareMoves() {
    HoveringShooter::prepareMoves();
    EnemyMoves::prepareAnimation(this, Plane2Layer::ANIMATION_NAME_FLY);
}

// Measured from the plane's box at the moment of firing. A box 88 by 90 with its corner at (100,
// 200) gives muzzles at (122, 263) and (166, 263).
void Plane2::shot() {
    engine::Rect b = plainBoundingBox();
    float y = b.origin.y + WING_HEIGHT * b.size.height;
    // The class name is needed: the shot() without arguments hides the base's version that takes a
    // point.
    EnemySprite::shot({b.origin.x + LEFT_WING * b.size.width, y});
    EnemySprite::shot({b.origin.x + RIGHT_WING * b.size.width, y});
}

const std::string& Plane2::getShotAnimation() const {
    // Static because the caller gets a reference, which must outlive this call. Being empty, it
    // means no animation, as the null in getVolleyRules() does.
    static const std::string none;
    return none;
}

float Plane2::getPause() const {
    return PAUSE;
}

Plane2Bullet* Plane2Bullet::create(engine::Texture2D* texture) {
    return engine::createWith<Plane2Bullet>(texture);
}

bool Plane2Bullet::init(engine::Texture2D* texture) {
    return CurvingBullet::init(texture, EnemyMoves::picture(BULLET_PICTURE));
}

float Plane2Bullet::getFlightTime() const {
    return FLIGHT_TIME;
}

float Plane2Bullet::getStreakWidth() const {
    // Scaled first, then cut to a third: about 18.3 units at a scale of 1.
    return CCPScaleUtil::xWithScale(STREAK_WIDTH) * STREAK_SHARE;
}

engine::Color3B Plane2Bullet::getStreakColor() const {
    return STREAK_COLOR;
}

bool Plane2Layer::init(Player* player) {
    if (!HoveringShooterLayer::init(player)) return false;
    EnemyMoves::addAnimation(ANIMATION_NAME_FLY, getRenderer()->getTexture(),
                             {PICTURE, FLY_FRAME_2}, FLY_FRAME_TIME);
    return true;
}

EnemySprite* Plane2Layer::allocateEnemy() {
    return newEnemy<Plane2>();
}

CurvingBullet* Plane2Layer::allocateCurvingBullet() {
    return newBullet<Plane2Bullet>();
}

HoveringShooterLayer::VolleyRules Plane2Layer::getVolleyRules() const {
    // With a 1 s move and a 1.5 s pause a volley comes every 2.5 s. Bullets that last their full 6
    // s therefore overlap over three volleys, at ages 0, 2.5 and 5 s, which makes 6 in the air for
    // each plane.
    return {WING_SHOTS, PAUSE, nullptr, FLIGHT_TIME};
}

int Plane2Layer::getAddInterval() {
    return ADD_INTERVAL;
}
