/*
 * Fills the sound, picture and particle caches while the splash picture is on screen, then moves
 * on. Each update() calls the three loaders and passes its frame time to a timer driven by hand.
 * When SHOW_TIME is reached, that timer calls transition(), which waits for pictures still
 * decoding and picks the next scene. ImageLoader keeps no progress of its own: it asks the texture
 * cache what is loaded and what is still pending.
 */
#include "game/screens/SplashScene.h"

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TextureCache.h"
#include "engine/storage/Settings.h"
#include "game/app/PlayerStatus.h"
#include "game/audio/Sound.h"
#include "game/effects/CommonEmitter.h"
#include "game/screens/HelpScene.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/TitleScene.h"

namespace ImageLoader {

// pump() looks these names up in the texture cache as they stand, so a picture left out of the
// list is not preloaded here.
const char* const IMAGES[] = {
    "flyvane_top.png",
    "bar.png",
    "beam_gauge.png",
    "beam_gauge_bg.png",
    "bg_aurora.png",
    "bg_cloud.png",
    "bg_game_clear.png",
    "bg_game_clear_no.png",
    "bg_game_clear_yes.png",
    "bg_space.png",
    "bg_top.png",
    "btn_cancel2.png",
    "btn_developer_app.png",
    "btn_help.png",
    "btn_leader_board.png",
    "btn_pause.png",
    "btn_result_retry.png",
    "btn_result_title.png",
    "btn_retry2.png",
    "btn_shop.png",
    "btn_start.png",
    "btn_title2.png",
    "btn_tractor_beam1.png",
    "building01.png",
    "building02.png",
    "clear_backimage.png",
    "clear_people.png",
    "clear_record.png",
    "clear_record_new.png",
    "cloud_stage.png",
    "cloud_stage_1.png",
    "controlls.png",
    "drop_coin.png",
    "enemy.png",
    "fire.png",
    "help.png",
    "hit.png",
    "item.png",
    "laputa.png",
    "meteorite.png",
    "mountain01.png",
    "mountain02.png",
    "number.png",
    "park.png",
    "pause_bg.png",
    "planets.png",
    "player.png",
    "result_coin.png",
    "result_suffix.png",
    "result_title.png",
    "sea.png",
    "shop_backimage.png",
    "shop_title.png",
    "snow.png",
    "splash.png",
    "stars.png",
    "stars_grayscale.png",
    "streak.png",
    "sun.png",
    "tiles_coin.png",
    "title.png",
    "title_best_rec_bg.png",
    "tree01.png",
    "ufo_beam.png",
    "upgrade_btn_back.png",
    "upgrade_btn_buy.png",
    "upgrade_collect_coin_bg.png",
    "upgrade_life_bg.png",
    "upgrade_life_text_0.png",
    "upgrade_life_text_1.png",
    "upgrade_life_text_2.png",
    "upgrade_lv_off.png",
    "upgrade_lv_on.png",
    "upgrade_speed.png",
    "up_bg_beam_gauge.png",
    "up_bg_speed.png",
    "up_txt_beam_gauge.png",
    "up_txt_speed.png",
};
// Worked out from the array itself, so it follows when a name is added or removed.
const int IMAGE_COUNT = static_cast<int>(sizeof IMAGES / sizeof IMAGES[0]);

namespace {
// Looks for missing pictures only while no preload is pending, so a batch under way is not
// requested again in the next frame. With wait set, the call blocks until the running decodes are
// done.
bool pump(bool wait) {
    engine::TextureCache& cache = engine::TextureCache::shared();
    if (!cache.hasPendingPreloads()) {
        std::vector<std::string> missing;
        for (const char* name : IMAGES) {
            if (!cache.textureForKey(name)) missing.emplace_back(name);
        }
        // Every call after the first finds them all cached and starts nothing.
        if (!missing.empty()) cache.preloadAsync(missing);
    }
    return cache.pumpPreloads(wait);
}
}  // namespace

bool load() {
    return pump(false);
}

void finish() {
    pump(true);
}

}  // namespace ImageLoader

engine::Scene* SplashScene::scene() {
    engine::Scene* s = engine::Scene::create();
    if (SplashScene* layer = SplashScene::create()) s->addChild(layer);
    return s;
}

void SplashScene::onEnter() {
    engine::Layer::onEnter();
    // Entering a second time finds the picture in place and adds no other.
    if (getChildrenCount() == 0) {
        engine::Size win = engine::Director::getInstance()->getWinSize();
        auto* picture = engine::Sprite::create("splash.png");
        picture->setAnchorPoint({0.5f, 0.5f});
        picture->setPosition(win.width / 2, win.height / 2);
        addChild(picture);
    }
    scheduleUpdate();
    ScreenKit::announce("splash");
}

void SplashScene::onExit() {
    // With the timer gone, the first update() after entering again makes a new one and counts from
    // zero.
    _timer = nullptr;
    engine::Layer::onExit();
}

void SplashScene::update(float dt) {
    if (!_timer) {
        _timer = engine::Timer::create(this, schedule_selector(SplashScene::transition), SHOW_TIME);
    }
    // The first run loads everything; later runs find it all cached.
    Sound::getInstance()->loadAllSounds();
    ImageLoader::load();
    CommonEmitter::getInstance()->loadAll();
    // Nothing else drives this timer, so it advances only by the dt given here. Coming after the
    // loaders, it lets them run at least once before transition() can be called.
    if (_timer) _timer->update(dt);
}

void SplashScene::transition(float dt) {
    (void)dt;
    // The timer fires every two seconds until the fade takes the splash away.
    if (_left) return;
    _left = true;
    // Time alone decides when the splash goes, the same frame on every machine; a slow one
    // waits here for its last pictures.
    ImageLoader::finish();
    engine::Settings& settings = engine::Settings::shared();
    // The flag reads as 1 while nothing is saved, so the first start goes to the help page. It is
    // cleared and flushed before the fade, so quitting on the help page does not bring it up again
    // at the next start.
    if (SettingsKeys::read(SettingsKeys::SHOW_FLAG_HELP, 1) != 0) {
        settings.setInteger(SettingsKeys::SHOW_FLAG_HELP, 0);
        settings.flush();
        ScreenKit::replaceWithFade(HelpScene::scene());
    } else {
        // Passing true counts this start; the help branch above counts none here.
        ScreenKit::replaceWithFade(TitleScene::scene(true));
    }
}
