// The game scene's own fixture: a whole scene run headless (PlayFixture), with handles on the
// craft, its beam and the coin tiles of the field.
#pragma once

#include <vector>

#include "engine/base/Random.h"
#include "engine/core/Layer.h"
#include "engine/nodes/TMXLayer.h"
#include "engine/nodes/TMXTiledMap.h"
#include "game/hud/ScoreLabel.h"
#include "game/hud/ScoreLayer.h"
#include "game/player/BeamLifeGauge.h"
#include "game/player/FollowLogic.h"
#include "game/player/Player.h"
#include "game/player/PlayerLayer.h"
#include "game/player/UfoBeam.h"
#include "game/stage/MapStageLayer.h"
#include "tests/game/PlayFixture.h"

constexpr float WIN_W = 640;
constexpr float WIN_H = 1024;

class GameSceneTest : public PlayFixture {
  protected:
    void SetUp() override {
        PlayFixture::SetUp();
        engine::seedRandom(1717);  // the field these tests were worked out on
    }

    PlayerLayer* playerLayer() const { return game->getPlayerLayer(); }
    Player* craft() const { return playerLayer()->getPlayer(); }
    BeamRect* band() const { return (*playerLayer()->getNodesForCollision())[0]; }
    float energy() const { return game->getBeamGauge()->getLifeGauge()->currentLife(); }
    int score() const { return game->getScoreLayer()->currentScore(); }
    engine::Rect craftWorldBox() const {
        engine::Rect box = craft()->boundingBox();
        box.origin = craft()->getParent()->convertToWorldSpace(box.origin);
        return box;
    }

    // Visible coin tiles of the chunks on the field, first chunk first.
    std::vector<engine::Sprite*> coinTiles() const {
        std::vector<engine::Sprite*> tiles;
        MapStageLayer* map = game->getMap();
        for (engine::TMXTiledMap* chunk : map->getMaps()) {
            engine::TMXLayer* layer = chunk->layerNamed(MapStageLayer::LAYERNAME_COIN);
            if (!layer) continue;
            const engine::Size cells = chunk->getMapSize();
            for (int row = 0; row < static_cast<int>(cells.height); ++row)
                for (int col = 0; col < static_cast<int>(cells.width); ++col) {
                    engine::Sprite* tile = map->tileAt(
                        chunk, layer,
                        engine::Point(static_cast<float>(col), static_cast<float>(row)));
                    if (tile && tile->isVisible()) tiles.push_back(tile);
                }
        }
        return tiles;
    }

    // Turns tile into a pulled coin the way a band of an extended beam does.
    GameScene::Coin* pullCoin(engine::Sprite* tile) {
        playerLayer()->getVisibleBeam()->setPercentage(50);
        game->collideWithCoin(tile, band());
        playerLayer()->getVisibleBeam()->setPercentage(0);
        const engine::Vector<Follower*>& followers = game->getFollowLogic()->getFollowers();
        if (followers.empty()) return nullptr;
        return dynamic_cast<GameScene::Coin*>(followers.back());
    }

    // Puts a follower on top of the craft, so the next follow step reports it.
    void onCraft(engine::Node* node) const {
        engine::Point centre = craftWorldBox().center();
        node->setPosition(node->getParent()->convertToNodeSpace(centre));
    }

    GameScene::AnyRenderer* renderer() const { return game->getHud()->getRenderer(); }

    // White overlays over the scene (a super coin's flash).
    int whiteFlashes() const {
        int n = 0;
        for (engine::Node* child : game->getChildren())
            if (auto* layer = dynamic_cast<engine::LayerColor*>(child))
                n += layer->getColor().r == 255 && layer->getColor().g == 255 &&
                     layer->getColor().b == 255;
        return n;
    }

    // The level banner: the scene's child holding the round's number.
    engine::Node* banner() const {
        for (engine::Node* child : game->getChildren())
            if (child != game->getScoreLayer())
                for (engine::Node* inner : child->getChildren())
                    if (dynamic_cast<ScoreLabel*>(inner)) return child;
        return nullptr;
    }
};
