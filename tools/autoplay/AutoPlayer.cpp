#include "tools/autoplay/AutoPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TMXLayer.h"
#include "engine/nodes/TMXTiledMap.h"
#include "game/app/CCPScaleUtil.h"
#include "game/enemies/EnemyBullet.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemyLayer.h"
#include "game/enemies/EnemySprite.h"
#include "game/enemies/Meteorite1.h"
#include "game/hud/LifePointLayer.h"
#include "game/play/GameScene.h"
#include "game/play/PlayLog.h"
#include "game/player/Bomb.h"
#include "game/player/LifeGauge.h"
#include "game/player/Player.h"
#include "game/player/PlayerLayer.h"
#include "game/player/UfoBeam.h"
#include "game/stage/Item.h"
#include "game/stage/MapStageLayer.h"

namespace {

// What the beam can reach, in points below the saucer's centre, and how wide it is there: a
// cone that widens from the top band to the bottom one.
constexpr float BEAM_TOP = 80;
constexpr float BEAM_BOTTOM = 616;
constexpr float BEAM_HALF_TOP = 30;
constexpr float BEAM_HALF_BOTTOM = 111;
constexpr float LOOK_FAR = 1000;       // how far down coins are worth steering for
constexpr float NEAR_WEIGHT = 400;     // a coin this far down counts half as much as one at the top
constexpr float CANDIDATE_STEP = 16;   // points between the positions weighed
constexpr float MARGIN = 40;           // keep the saucer this far from the edges
constexpr float STEER_DEAD_ZONE = 10;  // points: close enough, stop moving
constexpr float REFILL_START = 0.45f;  // share of a full gauge before the beam goes on again
constexpr int MIN_BEAM_FRAMES = 24;    // a short tap extends nothing: hold at least this long
constexpr int MAX_COINS = 512;
// Danger: where the saucer would be over the next LOOK_AHEAD seconds on its way to a place,
// against where each enemy or bullet will be if it keeps its motion.
constexpr float LOOK_AHEAD = 1.5f;  // s
constexpr float LOOK_STEP = 0.1f;   // s
// A meteor drifts sideways towards the saucer at up to this speed (units per second) until it
// has passed it.
constexpr float METEOR_HOMING = 150;
// A meteor is followed until it has passed the saucer: it rises from below the screen in
// about five seconds. The saucer may wait for it first, and dash across late.
constexpr float METEOR_LOOK_AHEAD = 5.5f;                                         // s
constexpr std::array<float, 6> METEOR_WAITS{0.2f, 0.4f, 0.7f, 1.0f, 1.5f, 2.0f};  // s
constexpr float METEOR_RISE = 0.2f;  // window heights per second, straight up
// Meteors reaching the saucer's level closer together than this are dodged as one; the
// saucer is in one's reach for about this long after it has arrived.
constexpr float METEOR_TOGETHER = 1.0f;   // s
constexpr float METEOR_PASS_TIME = 0.8f;  // s
// Stopping to wait must pay: stopping mid-dodge lets a meteor catch up.
constexpr float METEOR_WAIT_GAIN = 0.3f;
constexpr float METEOR_SAFETY = 10;  // points: its box already holds its wobble and tilt
// With meteors about, keep this far from a wall; closer costs up to this many coins.
constexpr float METEOR_EDGE_ROOM = 200;   // points
constexpr float METEOR_EDGE_WEIGHT = 40;  // coins
// Only the middle half of the saucer's box can be hit; keep this much room around it.
constexpr float HIT_SHARE = 0.5f;
// How sharply a path may curve and still be followed (units per second squared), and how much
// of each frame's curve counts against the frames before.
constexpr float MAX_CURVE = 5000;
constexpr float CURVE_SMOOTHING = 0.35f;
constexpr float SAFETY = 18;          // points
constexpr float SWERVE_ROOM = 0.25f;  // s of sideways speed
constexpr int SWERVE_FRAMES = 15;     // a swerve keeps its way this long
// ... unless going on that way (judged this far ahead) is clearly worse than turning.
constexpr float SWERVE_PROBE = 80;  // points
constexpr float SWERVE_TOLERANCE = 1.5f;
constexpr float SWERVE_SLACK = 0.05f;
constexpr float DANGER_WEIGHT = 1000;  // one likely hit outweighs every coin in sight
// Closer than this to an edge while enemies are about costs up to EDGE_WEIGHT coins.
constexpr float EDGE_ROOM = 140;  // points
constexpr float EDGE_WEIGHT = 3;
// Let go of the beam when something to catch is this close to the cone: a caught enemy is
// pulled into the saucer.
constexpr float BEAM_SAFETY = 40;        // points
constexpr float BEAM_LOOK_AHEAD = 0.6f;  // s
// The beam's top band reaches this far above the saucer's centre.
constexpr float BEAM_ABOVE = 70;  // points
// What the coins in reach are worth under a cone an enemy blocks.
constexpr float BLOCKED_COIN_SHARE = 0.1f;
// Kept from coins in reach by enemies for this long, a saucer that takes no damage (--god)
// beams through them: in a crowded round the beam would otherwise never go on, and the
// descent never get past space.
constexpr int DARE_AFTER_FRAMES = 600;
constexpr int MAX_ITEMS = 64;
constexpr int DIALOG_READ_FRAMES = 60;  // a second at a dialog before answering
// What an item is worth against one coin when choosing where to go.
constexpr float BOMB_ITEM_WORTH = 4;
constexpr float HEART_WORTH = 25;  // only while a life point is missing
// A circling bomb is thrown when an enemy or bullet comes this close to its way out.
constexpr float THROW_PATH_HALF_WIDTH = 70;
constexpr float THROW_REACH = 0.35f;  // window heights, as far as a bomb flies

// Distance from p to the segment from a to b.
float distanceToSegment(const engine::Point& p, const engine::Point& a, const engine::Point& b) {
    const engine::Point ab = b - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    float t = len2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const engine::Point q(a.x + ab.x * t, a.y + ab.y * t);
    return std::hypot(p.x - q.x, p.y - q.y);
}

// Whether some circling bomb, thrown now, would fly through an enemy or a bullet.
bool enemyOnABombsWay(PlayerLayer* layer, const engine::Point& craft, float reach) {
    EnemyLayer* enemies = EnemyLayer::_instance;
    if (!enemies) return false;
    for (PlayerLayer::Bomb* bomb : layer->getBombs()) {
        if (bomb->isFlying() || bomb->isFinished()) continue;
        const float a = bomb->getAngle() * std::numbers::pi_v<float> / 180.0f;
        const engine::Point end(craft.x + reach * std::cos(a), craft.y + reach * std::sin(a));
        auto onWay = [&](engine::Node* n) {
            if (!n->isVisible() || !n->getParent()) return false;
            const engine::Point p = n->getParent()->convertToWorldSpace(n->getPosition());
            return distanceToSegment(p, craft, end) < THROW_PATH_HALF_WIDTH;
        };
        for (EnemyFactory* f : enemies->getFactories()) {
            for (EnemySprite* e : f->getEnemies())
                if (!e->isDead() && onWay(e)) return true;
            for (EnemyBullet* b : f->getBullets())
                if (!b->isDead() && onWay(b)) return true;
        }
    }
    return false;
}

float halfWidthAt(float below) {
    float t = (below - BEAM_TOP) / (BEAM_BOTTOM - BEAM_TOP);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return BEAM_HALF_TOP + (BEAM_HALF_BOTTOM - BEAM_HALF_TOP) * t;
}

}  // namespace

void AutoPlayer::lookAtEnemies(GameScene* game, float dt) {
    std::copy(_seen, _seen + _seenCount, _previous);
    _previousCount = _seenCount;
    _seenCount = 0;
    EnemyLayer* enemies = game->getEnemyLayer();
    if (!enemies) return;
    auto see = [&](engine::Node* sprite, bool dead) {
        if (_seenCount >= MAX_SEEN || dead || !sprite->isVisible() || !sprite->getParent()) return;
        engine::Rect box = sprite->boundingBox();
        if (box.size.width <= 0) return;  // out of reach (a cactus passing the camera)
        // A dodger's box carries its dodge margin: judge its body.
        engine::Size body = sprite->getContentSize();
        engine::Point centre = sprite->getParent()->convertToWorldSpace(box.center());
        Seen& s = _seen[_seenCount++];
        s.id = sprite;
        s.x = centre.x, s.y = centre.y;
        s.halfW = std::min(box.size.width, body.width * std::fabs(sprite->getScaleX())) / 2;
        s.halfH = std::min(box.size.height, body.height * std::fabs(sprite->getScaleY())) / 2;
        s.vx = s.vy = s.ax = s.ay = 0;
        // A meteor steers for the saucer until it has passed it; it hits with its whole box,
        // tilt and wobble included.
        s.homing = dynamic_cast<Meteorite1*>(sprite) ? CCPScaleUtil::xWithScale(METEOR_HOMING) : 0;
        if (s.homing > 0) s.halfW = box.size.width / 2, s.halfH = box.size.height / 2;
        for (size_t i = 0; i < _previousCount && dt > 0; ++i) {
            const Seen& before = _previous[i];
            if (before.id != sprite) continue;
            s.vx = (s.x - before.x) / dt;
            s.vy = (s.y - before.y) / dt;
            // A turn is followed; a bounce or a jerk from one move to the next is not.
            float ax = (s.vx - before.vx) / dt, ay = (s.vy - before.vy) / dt;
            if (std::hypot(ax, ay) > MAX_CURVE) ax = ay = 0;
            s.ax = before.ax + (ax - before.ax) * CURVE_SMOOTHING;
            s.ay = before.ay + (ay - before.ay) * CURVE_SMOOTHING;
            break;
        }
    };
    for (EnemyFactory* f : enemies->getFactories()) {
        for (EnemySprite* e : f->getEnemies())
            see(e, e->isDead());
        for (EnemyBullet* b : f->getBullets())
            see(b, b->isDead());
    }
}

bool AutoPlayer::coneMeetsEnemy(const engine::Point& craft, float heading, float travel,
                                float speed) const {
    for (size_t i = 0; i < _seenCount; ++i) {
        const Seen& s = _seen[i];
        for (float t = 0; t <= BEAM_LOOK_AHEAD; t += LOOK_STEP) {
            const engine::Point e = s.at(t);
            const float below = craft.y - e.y;
            const float cx = craft.x + heading * std::min(travel, speed * t);
            if (below > -BEAM_ABOVE - s.halfH - BEAM_SAFETY &&
                below < BEAM_BOTTOM + s.halfH + BEAM_SAFETY &&
                std::fabs(e.x - cx) < halfWidthAt(below) + s.halfW + BEAM_SAFETY)
                return true;
        }
    }
    return false;
}

AutoPlayer::Intent AutoPlayer::decide() {
    GameScene* game = GameScene::_instance;
    if (game && game->getParent() && game->isRunning()) return steer();
    Intent want;
    want.tap = _pilot.decide();
    return want;
}

AutoPlayer::Intent AutoPlayer::steer() {
    Intent want;
    GameScene* game = GameScene::_instance;
    // The dialogs of a level: go on at the clear, start afresh at the restart offer.
    if (game && !game->isLeaving()) {
        GameDialog* dialog = game->getClearDialog();
        int answer = CLEAR_MENU_YES;
        if (!dialog) {
            dialog = game->getRestartDialog();
            answer = RESTART_MENU_NEW_GAME;
        }
        // A player reads the dialog for a moment before pressing.
        _dialogFrames = dialog && dialog->isReady() ? _dialogFrames + 1 : 0;
        if (_dialogFrames > DIALOG_READ_FRAMES && dialog->getMenu()->isEnabled()) {
            if (engine::MenuItem* button = dialog->buttonWithTag(answer)) {
                const engine::Size size = button->getContentSize();
                want.tap = button->convertToWorldSpace(
                    engine::Point(size.width * 0.5f, size.height * 0.5f));
                return want;
            }
        }
    }
    if (!game || !game->getPlayerLayer() || !game->isFrameStepRunning()) return want;
    PlayerLayer* layer = game->getPlayerLayer();
    Player* craft = layer->getPlayer();
    engine::Point at = craft->getParent()->convertToWorldSpace(craft->getPosition());
    float dt = engine::Director::getInstance()->getDeltaTime();
    lookAtEnemies(game, dt);
    _meteorsSeen = false;
    for (size_t i = 0; i < _seenCount; ++i)
        _meteorsSeen = _meteorsSeen || _seen[i].homing > 0;
    engine::Size craftSize = craft->getContentSize();
    float speed = layer->getMaxSpeed();
    float hitHalfW = craftSize.width * HIT_SHARE / 2, hitHalfH = craftSize.height * HIT_SHARE / 2;
    // How likely heading for x, after waiting `wait` seconds where it is, runs into something:
    // over the next LOOK_AHEAD seconds, and for a meteor until it has passed the saucer.
    const float craftTop = craftSize.height / 2;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    const float meteorRise = METEOR_RISE * win.height;
    auto dangerOf = [&](float x, float wait) {
        float risk = 0;
        // Where each meteor has drifted to, stepped along with the saucer.
        std::array<float, MAX_SEEN> homedX;
        for (size_t i = 0; i < _seenCount; ++i)
            homedX[i] = _seen[i].x;
        // Only the meteors that reach the saucer's level about together are dodged as one:
        // a later one is dodged on its own once the first has passed.
        std::array<bool, MAX_SEEN> later{};
        if (_meteorsSeen) {
            std::array<float, MAX_SEEN> arrival;
            float first = METEOR_LOOK_AHEAD;
            for (size_t i = 0; i < _seenCount; ++i) {
                const Seen& s = _seen[i];
                arrival[i] = (at.y - s.halfH - hitHalfH - s.y) / meteorRise;
                if (s.homing > 0 && arrival[i] > -METEOR_PASS_TIME)
                    first = std::min(first, std::max(0.0f, arrival[i]));
            }
            for (size_t i = 0; i < _seenCount; ++i)
                later[i] = _seen[i].homing > 0 && arrival[i] > first + METEOR_TOGETHER;
        }
        const float horizon = _meteorsSeen ? METEOR_LOOK_AHEAD : LOOK_AHEAD;
        for (float t = 0; t <= horizon; t += LOOK_STEP) {
            float travel = std::min(std::fabs(x - at.x), speed * std::max(0.0f, t - wait));
            float cx = at.x + (x < at.x ? -travel : travel);
            for (size_t i = 0; i < _seenCount; ++i) {
                const Seen& s = _seen[i];
                if ((s.homing <= 0 && t > LOOK_AHEAD) || later[i]) continue;
                // Things that swerve (zig-zags, dives) are given room for their speed.
                float roomX = s.halfW + hitHalfW + SAFETY + std::fabs(s.vx) * SWERVE_ROOM;
                float roomY = s.halfH + hitHalfH + SAFETY;
                engine::Point e = s.at(t);
                if (s.homing > 0) {
                    // It drifts towards the saucer, the faster the nearer its level, until its
                    // bottom has passed the saucer's top; then it keeps its drift.
                    e = {homedX[i], s.y + meteorRise * t};
                    roomX = s.halfW + hitHalfW + METEOR_SAFETY;
                    float dx = cx - homedX[i], dy = at.y - (e.y - s.halfH);
                    float d = std::hypot(dx, dy);
                    if (dy + craftTop <= 0) {
                        homedX[i] += s.vx * LOOK_STEP;
                    } else if (d > 0) {
                        homedX[i] += s.homing * LOOK_STEP * dx / d;
                    }
                }
                if (std::fabs(e.x - cx) < roomX && std::fabs(e.y - at.y) < roomY)
                    risk += 1.0f / (1.0f + t);
            }
        }
        return risk;
    };
    // The least danger of heading for x, waiting first or not (a meteor is dodged late: fleeing
    // it early only leads it into a corner), and how long to wait for it.
    auto leastDanger = [&](float x, float* waitFor = nullptr) {
        float least = dangerOf(x, 0), waited = 0;
        if (_meteorsSeen && least > 0 && std::fabs(x - at.x) > CANDIDATE_STEP) {
            for (float wait : METEOR_WAITS) {
                const float risk = dangerOf(x, wait);
                if (risk < least - METEOR_WAIT_GAIN) least = risk, waited = wait;
            }
        }
        if (waitFor) *waitFor = waited;
        return least;
    };
    auto danger = [&](float x) { return leastDanger(x); };

    // The coins ahead: where they are across, and how far below the saucer.
    std::array<engine::Point, MAX_COINS> coinsAhead;
    size_t count = 0;
    for (engine::TMXTiledMap* map : game->getMap()->getMaps()) {
        engine::TMXLayer* coins = map->layerNamed(MapStageLayer::LAYERNAME_COIN);
        if (!coins) continue;
        engine::Size cells = coins->getLayerSize();
        engine::Size tile = coins->getMapTileSize();
        for (int y = 0; y < static_cast<int>(cells.height) && count < MAX_COINS; ++y) {
            for (int x = 0; x < static_cast<int>(cells.width) && count < MAX_COINS; ++x) {
                engine::Point cell(static_cast<float>(x), static_cast<float>(y));
                if (!coins->isTileShown(cell)) continue;  // empty, or already pulled
                engine::Point p = coins->convertToWorldSpace(
                    coins->positionAt(cell) + engine::Point(tile.width, tile.height) * 0.5f);
                float below = at.y - p.y;
                if (below < BEAM_TOP || below > LOOK_FAR) continue;
                coinsAhead[count++] = {p.x, below};
            }
        }
    }
    // Items ahead: bomb items always, the heart while a life point is missing.
    struct Worth {
        engine::Point at;  // x across, y below the saucer
        float worth;
    };
    std::array<Worth, MAX_ITEMS> itemsAhead;
    size_t items = 0;
    LifePointLayer* lives = game->getLifeLayer();
    const bool wantsHeart = lives && lives->currentLife() < lives->maxLife();
    engine::SpriteBatchNode* batch = game->getMap()->getItemBatchNode();
    for (engine::Node* item : batch->getChildren()) {
        if (items >= MAX_ITEMS || !item->isVisible()) continue;
        const bool heart = dynamic_cast<ItemHeart*>(item) != nullptr;
        if (heart && !wantsHeart) continue;
        engine::Point p = batch->convertToWorldSpace(item->getPosition());
        float below = at.y - p.y;
        if (below < BEAM_TOP || below > LOOK_FAR) continue;
        itemsAhead[items++] = {{p.x, below}, heart ? HEART_WORTH : BOMB_ITEM_WORTH};
    }
    // Weigh each position across the screen by the coins the beam would sweep there.
    // With enemies about, an edge is a trap: birds sweep towards the saucer's side and there is
    // no way out past the wall.
    auto edgeCost = [&](float x) {
        if (_seenCount == 0) return 0.0f;
        float room = std::min(x, win.width - x);
        // A meteor is dodged sideways: at a wall there is one way out only.
        const float edgeRoom = _meteorsSeen ? METEOR_EDGE_ROOM : EDGE_ROOM;
        const float weight = _meteorsSeen ? METEOR_EDGE_WEIGHT : EDGE_WEIGHT;
        return room < edgeRoom ? weight * (1 - room / edgeRoom) : 0.0f;
    };
    // Coins in reach under a cone an enemy is in (or about to be) cannot be had: the beam
    // stays off there.
    auto beamFreeShare = [&](float x) {
        return _seenCount && coneMeetsEnemy({x, at.y}, 0, 0, 0) ? BLOCKED_COIN_SHARE : 1.0f;
    };
    float hereDanger = danger(at.x);
    float bestX = at.x, bestScore = -DANGER_WEIGHT * hereDanger - edgeCost(at.x), bestWait = 0;
    for (float x = MARGIN; x <= win.width - MARGIN; x += CANDIDATE_STEP) {
        float wait = 0;
        float score = -DANGER_WEIGHT * (hereDanger > 0 || _seenCount ? leastDanger(x, &wait) : 0) -
                      edgeCost(x);
        const float free = beamFreeShare(x);
        for (size_t i = 0; i < count; ++i) {
            const engine::Point& c = coinsAhead[i];
            if (std::fabs(c.x - x) < halfWidthAt(c.y))
                score += (c.y <= BEAM_BOTTOM ? free : 1.0f) / (1.0f + c.y / NEAR_WEIGHT);
        }
        for (size_t i = 0; i < items; ++i) {
            const Worth& w = itemsAhead[i];
            if (std::fabs(w.at.x - x) < halfWidthAt(w.at.y))
                score +=
                    (w.at.y <= BEAM_BOTTOM ? free : 1.0f) * w.worth / (1.0f + w.at.y / NEAR_WEIGHT);
        }
        // Prefer the nearer of two equal places: less travel.
        score -= std::fabs(x - at.x) * 0.0005f;
        if (score > bestScore) bestScore = score, bestX = x, bestWait = wait;
    }
    if (bestWait == 0 && (bestScore > 0 || hereDanger > 0)) {
        // Out of harm's way every point counts: no dead zone while something is coming.
        float deadZone = hereDanger > 0 ? 0 : STEER_DEAD_ZONE;
        if (bestX < at.x - deadZone)
            want.left = true;
        else if (bestX > at.x + deadZone)
            want.right = true;
    }
    // A swerve, once begun, is carried through for a moment: wavering between two ways out
    // is the surest way to be hit.
    if (hereDanger > 0 && (want.left || want.right)) {
        const int way = want.left ? -1 : 1;
        const float kept = std::clamp(at.x + static_cast<float>(_swerveWay) * SWERVE_PROBE, MARGIN,
                                      win.width - MARGIN);
        if (_swerveFrames > 0 && way != _swerveWay &&
            danger(kept) <= SWERVE_TOLERANCE * danger(bestX) + SWERVE_SLACK) {
            want.left = _swerveWay < 0;
            want.right = _swerveWay > 0;
        } else if (_swerveFrames == 0 || way != _swerveWay) {
            _swerveWay = way;
            _swerveFrames = SWERVE_FRAMES;
        }
    }
    if (_swerveFrames > 0) --_swerveFrames;
    int inReach = 0;
    for (size_t i = 0; i < count; ++i) {
        const engine::Point& c = coinsAhead[i];
        if (c.y <= BEAM_BOTTOM && std::fabs(c.x - at.x) < halfWidthAt(c.y)) ++inReach;
    }
    for (size_t i = 0; i < items; ++i) {
        const Worth& w = itemsAhead[i];
        if (w.at.y <= BEAM_BOTTOM && std::fabs(w.at.x - at.x) < halfWidthAt(w.at.y)) ++inReach;
    }

    // Nothing to catch may be in or near the beam: what it catches, it pulls into the saucer.
    // The beam takes a while to retract, so look where things will be, and where the saucer
    // will be on its way: the cone sweeps sideways with it.
    const float heading = want.left ? -1.0f : (want.right ? 1.0f : 0.0f);
    const bool enemyInBeam = coneMeetsEnemy(at, heading, std::fabs(bestX - at.x), speed);

    // The beam: hold while there is energy and coins are in reach; let it refill when empty.
    LifeGauge* energy = layer->getEnergyGauge();
    float share = energy ? energy->currentLife() / energy->getMaxLife() : 0;
    if (share <= 0.01f) _recharging = true;
    if (_recharging && share >= REFILL_START) _recharging = false;
    bool holding = _beamFrames > 0;
    if (!enemyInBeam)
        _heldBackFrames = 0;
    else if (inReach > 0 && !_recharging)
        ++_heldBackFrames;
    const bool daring = PlayOptions::shared().god && _heldBackFrames >= DARE_AFTER_FRAMES;
    if ((!enemyInBeam || daring) && !_recharging &&
        (inReach > 0 || (holding && _beamFrames < MIN_BEAM_FRAMES))) {
        want.action = true;
        ++_beamFrames;
    } else {
        _beamFrames = 0;
    }

    // Bombs: a fresh press throws every circling bomb; let go first if the beam is held.
    const float reach = THROW_REACH * win.height;
    // Cornered (wherever it goes something reaches it): every circling bomb goes, in case one
    // meets it.
    bool circling = false;
    for (PlayerLayer::Bomb* bomb : layer->getBombs())
        circling = circling || (!bomb->isFlying() && !bomb->isFinished());
    const bool cornered = circling && hereDanger > 0 && danger(bestX) > 0;
    if (_throwNext || cornered || enemyOnABombsWay(layer, at, reach)) {
        if (_pressedLastFrame && !_throwNext) {
            want.action = false;
            _beamFrames = 0;
            _throwNext = true;
        } else {
            want.action = true;
            _throwNext = false;
        }
    }
    _pressedLastFrame = want.action;
    return want;
}
