#include "tools/autoplay/AutoPlayer.h"

#include <array>
#include <cmath>
#include <numbers>

#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TMXLayer.h"
#include "engine/nodes/TMXTiledMap.h"
#include "game/enemies/EnemyBullet.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemyLayer.h"
#include "game/enemies/EnemySprite.h"
#include "game/hud/LifePointLayer.h"
#include "game/play/GameScene.h"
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
    engine::Size win = engine::Director::getInstance()->getWinSize();
    float bestX = at.x, bestScore = 0;
    for (float x = MARGIN; x <= win.width - MARGIN; x += CANDIDATE_STEP) {
        float score = 0;
        for (size_t i = 0; i < count; ++i) {
            const engine::Point& c = coinsAhead[i];
            if (std::fabs(c.x - x) < halfWidthAt(c.y)) score += 1.0f / (1.0f + c.y / NEAR_WEIGHT);
        }
        for (size_t i = 0; i < items; ++i) {
            const Worth& w = itemsAhead[i];
            if (std::fabs(w.at.x - x) < halfWidthAt(w.at.y))
                score += w.worth / (1.0f + w.at.y / NEAR_WEIGHT);
        }
        // Prefer the nearer of two equal places: less travel.
        score -= std::fabs(x - at.x) * 0.0005f;
        if (score > bestScore) bestScore = score, bestX = x;
    }
    if (bestScore > 0) {
        if (bestX < at.x - STEER_DEAD_ZONE)
            want.left = true;
        else if (bestX > at.x + STEER_DEAD_ZONE)
            want.right = true;
    }
    int inReach = 0;
    for (size_t i = 0; i < count; ++i) {
        const engine::Point& c = coinsAhead[i];
        if (c.y <= BEAM_BOTTOM && std::fabs(c.x - at.x) < halfWidthAt(c.y)) ++inReach;
    }
    for (size_t i = 0; i < items; ++i) {
        const Worth& w = itemsAhead[i];
        if (w.at.y <= BEAM_BOTTOM && std::fabs(w.at.x - at.x) < halfWidthAt(w.at.y)) ++inReach;
    }

    // The beam: hold while there is energy and coins are in reach; let it refill when empty.
    LifeGauge* energy = layer->getEnergyGauge();
    float share = energy ? energy->currentLife() / energy->getMaxLife() : 0;
    if (share <= 0.01f) _recharging = true;
    if (_recharging && share >= REFILL_START) _recharging = false;
    bool holding = _beamFrames > 0;
    if (!_recharging && (inReach > 0 || (holding && _beamFrames < MIN_BEAM_FRAMES))) {
        want.action = true;
        ++_beamFrames;
    } else {
        _beamFrames = 0;
    }

    // Bombs: a fresh press throws every circling bomb; let go first if the beam is held.
    const float reach = THROW_REACH * win.height;
    if (_throwNext || enemyOnABombsWay(layer, at, reach)) {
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
