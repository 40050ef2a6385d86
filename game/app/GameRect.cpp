/*
 * Computes the play area once from the window size and shares it, so the first call must come
 * after the design resolution is set.
 */
#include "game/app/GameRect.h"

#include "engine/core/Director.h"

namespace {

constexpr double PLAY_AREA_HEIGHT_SHARE = 0.9;
GameRect* g_gameRect = nullptr;

}  // namespace

GameRect* GameRect::sharedGameRect() {
    if (!g_gameRect) {
        g_gameRect = new GameRect();
        g_gameRect->init();
    }
    return g_gameRect;
}

bool GameRect::init() {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    // A 640 x 1024 window gives 640 x 921.6.
    _rect =
        engine::Rect(0, 0, win.width,
                     static_cast<float>(static_cast<double>(win.height) * PLAY_AREA_HEIGHT_SHARE));
    return true;
}

void GameRect::purge() {
    // Pointers from sharedGameRect() dangle after this; purging twice is harmless.
    delete g_gameRect;
    g_gameRect = nullptr;
}
