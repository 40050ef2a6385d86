// The command line and the mapping of SDL input to touches and the back key.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Director.h"
#include "game/app/Screens.h"
#include "platform/desktop/Input.h"
#include "platform/desktop/Options.h"

using desktop::InputEvent;
using desktop::InputMapper;
using engine::TouchPhase;
using engine::VirtualButton;

namespace {

std::optional<desktop::Options> parse(std::vector<const char*> args, std::string& error) {
    args.insert(args.begin(), "saucer");
    return desktop::parseOptions(static_cast<int>(args.size()), args.data(), error);
}

}  // namespace

TEST(OptionsTest, ParsesWhatItKnowsAndRejectsTheRest) {
    std::string error;
    auto o = parse({"--headless", "--frames", "120", "--seed", "7", "--screenshot", "a.png",
                    "--screenshot-every", "10", "shots", "--window", "400x640"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(*o->frames, 120u);
    EXPECT_EQ(o->seed, 7);
    EXPECT_EQ(o->screenshot, "a.png");
    EXPECT_EQ(o->screenshotEvery, 10);
    EXPECT_EQ(o->screenshotDir, "shots");
    EXPECT_EQ(o->windowWidth, 400);
    EXPECT_EQ(o->windowHeight, 640);

    const std::vector<std::vector<const char*>> bad = {
        {"--bogus"},         {"--frames"},        {"--frames", "-3"},         {"--frames", "12x"},
        {"--window", "400"}, {"--window", "0x0"}, {"--screenshot-every", "5"}};
    for (const auto& args : bad) {
        error.clear();
        EXPECT_FALSE(parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(OptionsTest, UsageListsEveryScreenOfTheTable) {
    std::string usage = desktop::usageText();
    std::string listed;
    for (const Screens::Entry& screen : Screens::all()) {
        EXPECT_TRUE(Screens::exists(screen.name)) << screen.name;
        listed += (listed.empty() ? "" : ", ") + std::string(screen.name);
    }
    EXPECT_EQ(Screens::names(), listed);
    EXPECT_NE(usage.find("--scene NAME            start at a screen (" + listed + ")\n"),
              std::string::npos)
        << usage;
    EXPECT_TRUE(Screens::exists(Screens::first()));
    EXPECT_FALSE(Screens::exists("nowhere"));
    EXPECT_EQ(Screens::make("nowhere", {}), nullptr);
}

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::getInstance()->setDesignResolutionSize(640, 1024);
        auto& b = engine::VirtualButtons::shared();
        b.setCentre(VirtualButton::Left, {50, 60});
        b.setCentre(VirtualButton::Right, {150, 60});
        b.setCentre(VirtualButton::Action, {590, 60});
    }
    void TearDown() override {
        engine::VirtualButtons::shared().clearAll();
        engine::Director::purge();
    }
    static SDL_Event key(SDL_Keycode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = code;
        return e;
    }
    InputMapper mapper;
    std::vector<InputEvent> out;
};

TEST_F(InputTest, KeysTouchButtonCentresAndShareAHeldButton) {
    mapper.handle(key(SDLK_LEFT, true), out);
    mapper.handle(key(SDLK_a, true), out);  // same button, already held: no second touch
    mapper.handle(key(SDLK_LEFT, false), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].phase, TouchPhase::Began);
    EXPECT_EQ(out[0].location, engine::Point(50, 60));
    mapper.handle(key(SDLK_a, false), out);  // the last holder lets go
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].phase, TouchPhase::Ended);
    EXPECT_EQ(out[1].id, out[0].id);

    out.clear();
    mapper.handle(key(SDLK_SPACE, true), out);
    mapper.handle(key(SDLK_ESCAPE, true), out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].location, engine::Point(590, 60));
    EXPECT_EQ(out[1].kind, InputEvent::Kind::Back);
    mapper.releaseAll(out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2].phase, TouchPhase::Ended);
}

TEST_F(InputTest, MouseAndFingersBecomeTouchesInDesignSpace) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 24;  // logical pixels, y down
    mapper.handle(down, out);
    SDL_Event synthetic = down;
    synthetic.button.which = SDL_TOUCH_MOUSEID;  // a touch's mouse echo: ignored
    mapper.handle(synthetic, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].location, engine::Point(100, 1000));

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 77;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    mapper.handle(finger, out);
    finger.type = SDL_FINGERUP;
    mapper.handle(finger, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].location, engine::Point(320, 768));
    EXPECT_EQ(out[2].phase, TouchPhase::Ended);
    EXPECT_EQ(out[1].id, out[2].id);
    EXPECT_NE(out[1].id, out[0].id);
}

TEST_F(InputTest, StickPressesPastTheDeadZone) {
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    axis.caxis.value = 30000;
    mapper.handle(axis, out);
    axis.caxis.value = 2000;
    mapper.handle(axis, out);
    axis.caxis.value = -30000;
    mapper.handle(axis, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].location, engine::Point(150, 60));
    EXPECT_EQ(out[1].phase, TouchPhase::Ended);
    EXPECT_EQ(out[2].location, engine::Point(50, 60));
}
