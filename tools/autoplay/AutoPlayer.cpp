#include "tools/autoplay/AutoPlayer.h"

#include <array>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TMXLayer.h"
#include "engine/nodes/TMXTiledMap.h"
#include "game/play/GameScene.h"
#include "game/player/LifeGauge.h"
#include "game/player/Player.h"
#include "game/player/PlayerLayer.h"
#include "game/player/UfoBeam.h"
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
    // Weigh each position across the screen by the coins the beam would sweep there.
    engine::Size win = engine::Director::getInstance()->getWinSize();
    float bestX = at.x, bestScore = 0;
    for (float x = MARGIN; x <= win.width - MARGIN; x += CANDIDATE_STEP) {
        float score = 0;
        for (size_t i = 0; i < count; ++i) {
            const engine::Point& c = coinsAhead[i];
            if (std::fabs(c.x - x) < halfWidthAt(c.y)) score += 1.0f / (1.0f + c.y / NEAR_WEIGHT);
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
    return want;
}
