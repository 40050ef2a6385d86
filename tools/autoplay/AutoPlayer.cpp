#include "tools/autoplay/AutoPlayer.h"

#include <array>
#include <cmath>

#include "engine/nodes/TMXLayer.h"
#include "engine/nodes/TMXTiledMap.h"
#include "game/play/GameScene.h"
#include "game/player/LifeGauge.h"
#include "game/player/Player.h"
#include "game/player/PlayerLayer.h"
#include "game/player/UfoBeam.h"
#include "game/stage/MapStageLayer.h"

namespace {

constexpr int LANES = 20;  // 32-point lanes across the screen
constexpr float LANE_WIDTH = 32;
constexpr float LOOK_NEAR = 60;        // points below the saucer where the beam starts
constexpr float LOOK_FAR = 900;        // how far down coins are worth steering for
constexpr float BEAM_REACH = 600;      // points below the saucer the full beam covers
constexpr float BEAM_HALF_WIDTH = 90;  // points either side of the saucer it catches
constexpr float STEER_DEAD_ZONE = 14;  // points: close enough, stop moving
constexpr float REFILL_START = 0.55f;  // share of a full gauge before the beam goes on again
constexpr int MIN_BEAM_FRAMES = 24;    // a short tap extends nothing: hold at least this long

}  // namespace

AutoPlayer::Intent AutoPlayer::decide() {
    Intent want;
    GameScene* game = GameScene::_instance;
    if (!game || !game->getPlayerLayer() || !game->isFrameStepRunning()) return want;
    PlayerLayer* layer = game->getPlayerLayer();
    Player* craft = layer->getPlayer();
    engine::Point at = craft->getParent()->convertToWorldSpace(craft->getPosition());

    // Coins ahead, by lane, nearer ones counting more; and how many the beam would catch now.
    std::array<float, LANES> lanes{};
    int inReach = 0;
    for (engine::TMXTiledMap* map : game->getMap()->getMaps()) {
        engine::TMXLayer* coins = map->layerNamed(MapStageLayer::LAYERNAME_COIN);
        if (!coins) continue;
        engine::Size cells = coins->getLayerSize();
        engine::Size tile = coins->getMapTileSize();
        for (int y = 0; y < static_cast<int>(cells.height); ++y) {
            for (int x = 0; x < static_cast<int>(cells.width); ++x) {
                engine::Point cell(static_cast<float>(x), static_cast<float>(y));
                if (coins->tileGIDAt(cell) == 0) continue;
                engine::Sprite* sprite = nullptr;
                (void)sprite;
                engine::Point p = coins->convertToWorldSpace(
                    coins->positionAt(cell) + engine::Point(tile.width, tile.height) * 0.5f);
                float below = at.y - p.y;
                if (below < LOOK_NEAR || below > LOOK_FAR) continue;
                int lane = static_cast<int>(p.x / LANE_WIDTH);
                if (lane < 0 || lane >= LANES) continue;
                lanes[static_cast<size_t>(lane)] += 1.0f / (1.0f + below / 300.0f);
                if (below < BEAM_REACH && std::fabs(p.x - at.x) < BEAM_HALF_WIDTH) ++inReach;
            }
        }
    }
    // Steer to the lane with the most coins, blurred over its neighbours (the beam is wide).
    int best = -1;
    float bestScore = 0;
    for (int i = 0; i < LANES; ++i) {
        float score = 0;
        for (int j = -2; j <= 2; ++j) {
            int k = i + j;
            if (k >= 0 && k < LANES) score += lanes[static_cast<size_t>(k)] * (3 - std::abs(j));
        }
        if (score > bestScore) bestScore = score, best = i;
    }
    if (best >= 0) {
        float targetX = (static_cast<float>(best) + 0.5f) * LANE_WIDTH;
        if (targetX < at.x - STEER_DEAD_ZONE)
            want.left = true;
        else if (targetX > at.x + STEER_DEAD_ZONE)
            want.right = true;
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
