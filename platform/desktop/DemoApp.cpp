/*
 * Builds a scene that needs no asset files: a gradient, a grid of bobbing dots and a pulsing band
 * across the middle. The dot's pixels are computed once and made into a single texture, which the
 * batch node and its sprites share. All motion comes from endlessly repeated actions, so nothing
 * has to update the scene once it is returned.
 */
#include "platform/desktop/DemoApp.h"

#include <cmath>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/nodes/Texture2D.h"

namespace desktop {
namespace {

constexpr int DOT_SIZE = 48;  // px
constexpr int DOT_COLUMNS = 8;
constexpr int DOT_ROWS = 12;
constexpr float BOB_HEIGHT = 24;  // points
constexpr float BOB_TIME = 0.8f;  // s

// A soft round dot, drawn in code so the demo needs no files.
engine::Texture2D* makeDotTexture() {
    std::vector<uint8_t> rgba(DOT_SIZE * DOT_SIZE * 4);
    const float r = DOT_SIZE * 0.5f;
    for (int y = 0; y < DOT_SIZE; ++y) {
        for (int x = 0; x < DOT_SIZE; ++x) {
            // Distance from the centre in radii, measured at the middle of the pixel: near 0 at
            // the centre and about 1.38 in the corners.
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            // Opaque up to d = 0.75, then a straight fall to clear at d = 1; d = 0.9 gives 0.4.
            // Without the clamp the corners would go negative.
            float a = std::max(0.0f, std::min(1.0f, (1.0f - d) * 4.0f));
            uint8_t* p = &rgba[(y * DOT_SIZE + x) * 4];
            p[0] = 255;
            p[1] = static_cast<uint8_t>(220 - 60 * d);
            p[2] = 90;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    }
    return engine::Texture2D::createWithPixels(DOT_SIZE, DOT_SIZE, rgba.data());
}

}  // namespace

engine::Scene* makeDemoScene() {
    using namespace engine;
    Director* director = Director::getInstance();
    Size win = director->getWinSize();
    Scene* scene = Scene::create();
    scene->addChild(LayerGradient::create({11, 16, 48, 255}, {108, 198, 255, 255}));
    Texture2D* dot = makeDotTexture();
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(dot, DOT_COLUMNS * DOT_ROWS);
    scene->addChild(batch);
    for (int row = 0; row < DOT_ROWS; ++row) {
        for (int col = 0; col < DOT_COLUMNS; ++col) {
            Sprite* s = Sprite::createWithTexture(dot);
            // Puts each dot in the middle of its cell: column 0 lies at 1/16 of the width, column
            // 7 at 15/16.
            s->setPosition((col + 0.5f) * win.width / DOT_COLUMNS,
                           (row + 0.5f) * win.height / DOT_ROWS);
            s->setScale(0.6f + 0.05f * static_cast<float>(col));
            batch->addChild(s);
            auto* up = MoveBy::create(BOB_TIME, {0, BOB_HEIGHT});
            // The delay is part of the repeated sequence, so it is waited out in every round. The
            // first dot's round takes 1.6 s and the last one's (row + col = 18) 2.5 s, so the dots
            // drift out of step.
            auto* bob =
                Sequence::create(DelayTime::create(0.05f * static_cast<float>(row + col)),
                                 EaseInOut::create(up, 2), EaseInOut::create(up->reverse(), 2));
            s->runAction(RepeatForever::create(bob));
        }
    }
    LayerColor* band = LayerColor::create({255, 255, 255, 60}, win.width, 120);
    band->setPosition(0, win.height * 0.5f - 60);
    scene->addChild(band);
    band->runAction(RepeatForever::create(
        Sequence::create(FadeTo::create(1.0f, 20), FadeTo::create(1.0f, 90))));
    return scene;
}

}  // namespace desktop
