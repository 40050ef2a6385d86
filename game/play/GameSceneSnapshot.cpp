// The play state the state log and the tools read, taken from the running game scene.
#include "game/play/GameScene.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/TMXLayer.h"
#include "engine/nodes/TMXTiledMap.h"
#include "game/app/PlayerStatus.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemyLayer.h"
#include "game/play/PlayLog.h"
#include "game/player/BeamLifeGauge.h"
#include "game/player/FollowLogic.h"
#include "game/player/LifeGauge.h"
#include "game/player/Player.h"
#include "game/player/PlayerLayer.h"
#include "game/player/UfoBeam.h"
#include "game/stage/AbstractStageLayer.h"
#include "game/stage/BackgroundLayer.h"
#include "game/stage/CurrentStageManager.h"
#include "game/stage/Item.h"
#include "game/stage/MapStageLayer.h"

// Returns false before writing anything to s when there is no scene or no player layer. On success
// most fields are overwritten, but bullets and enemies are only added to, so each call needs a
// freshly constructed snapshot or the counts of two captures mix.
bool capturePlaySnapshot(PlaySnapshot& s) {
    GameScene* g = GameScene::_instance;
    if (!g || !g->getPlayerLayer()) return false;
    PlayerStatus* status = PlayerStatus::getInstance();
    s.round = status->currentRound();
    s.stage = CurrentStageManager::getInstance()->getStageType();
    BackgroundLayer* stages = g->getBackground();
    // Both sides are cast so the division keeps its fraction: 30 coins of a quota of 40 give 0.75.
    s.stageProgress = static_cast<double>(stages->getProgress()) /
                      static_cast<double>(stages->getCurrentStage()->getNormaCoinNum());
    s.score = status->currentScore();
    s.life = status->currentLife();
    s.lifeMax = status->lifeMax();
    s.total = CoinTotal::read();
    PlayerLayer* p = g->getPlayerLayer();
    s.hasBeam = true;
    // Rounded to the nearest whole number, where a plain cast would cut 49.6 down to 49.
    s.beamPercent = static_cast<int>(std::lround(p->getVisibleBeam()->getPercentage()));
    // Without an energy gauge the energy reads 0.
    s.energy =
        static_cast<int>(std::lround(p->getEnergyGauge() ? p->getEnergyGauge()->currentLife() : 0));
    // A node's position is in its parent's space, so the parent does the conversion.
    engine::Point craft =
        p->getPlayer()->getParent()->convertToWorldSpace(p->getPlayer()->getPosition());
    s.craftX = craft.x;
    s.craftY = craft.y;
    // Left wins if both flags are set.
    s.moving = p->isMovingLeft() ? -1 : (p->isMovingRight() ? 1 : 0);
    s.beamOn = p->isBeamOn();
    s.beamLocked = p->isBeamLocked();
    s.hasFollowers = true;
    s.followers = static_cast<int>(g->getFollowLogic()->getFollowers().size());
    s.hasMap = true;
    s.coinsOnMap = 0;
    for (engine::TMXTiledMap* map : g->getMap()->getMaps()) {
        engine::TMXLayer* layer = map->layerNamed(MapStageLayer::LAYERNAME_COIN);
        // A map without a coin layer adds nothing.
        if (!layer) continue;
        s.coinsOnMap += layer->countVisibleTiles();
    }
    s.superCoin = g->isSupercoinTime();
    // Without an enemy layer hasEnemies keeps its default false, which leaves the enemies out of
    // the log.
    if (EnemyLayer* enemies = g->getEnemyLayer()) {
        s.hasEnemies = true;
        for (EnemyFactory* f : enemies->getFactories()) {
            // Counted before the check for living enemies, so bullets still count after their
            // factory's last enemy has gone.
            s.bullets += static_cast<int>(f->getBullets().size());
            int alive = static_cast<int>(f->getEnemies().size());
            if (alive == 0) continue;
            // One entry per label: a kind may have a factory in several stages.
            auto same = [&](const auto& entry) { return entry.first == f->getLabel(); };
            auto it = std::find_if(s.enemies.begin(), s.enemies.end(), same);
            if (it == s.enemies.end()) {
                s.enemies.emplace_back(f->getLabel(), alive);
            } else {
                // Two factories labelled "CrowLayer" with 2 and 3 living enemies make one entry of
                // 5, at the place of the first.
                it->second += alive;
            }
        }
    }

    s.hasBombs = true;
    s.bombsCircling = s.bombsFlying = 0;
    for (PlayerLayer::Bomb* bomb : p->getBombs()) {
        // A burst bomb may still be in the list, and counts as neither circling nor flying.
        if (bomb->isFinished()) continue;
        ++(bomb->isFlying() ? s.bombsFlying : s.bombsCircling);
    }
    // The batch may hold other kinds of item, so the cast picks out the bombs; each match adds 1.
    s.itemBombs = 0;
    for (engine::Node* item : g->getMap()->getItemBatchNode()->getChildren())
        s.itemBombs += item->isVisible() && dynamic_cast<ItemBomb*>(item) != nullptr;
    // The instance can exist while off the field, so it must also have a parent and be visible.
    s.heart = ItemHeart::_instance && ItemHeart::_instance->getParent() &&
              ItemHeart::_instance->isVisible();
    s.superCoins = 0;
    // A super coin's sparkle rides on its chunk until the coin is pulled.
    for (engine::TMXTiledMap* map : g->getMap()->getMaps())
        for (engine::Node* child : map->getChildren())
            s.superCoins += child->getTag() == MapStageLayer::TAG_SUPERCOIN && child->isVisible() &&
                            dynamic_cast<engine::ParticleSystem*>(child) != nullptr;
    // The first match wins: clear, then restart, then pause. The pause dialog can exist without
    // being shown, hence its extra test. The names are literals, so the pointer outlives the
    // scene.
    s.dialog = nullptr;
    if (g->getClearDialog())
        s.dialog = "clear";
    else if (g->getRestartDialog())
        s.dialog = "restart";
    else if (g->getPauseDialog() && g->getPauseDialog()->isShowing())
        s.dialog = "pause";
    return true;
}
