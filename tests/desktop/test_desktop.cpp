// The command line and the mapping of SDL input to touches and the back key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "engine/core/Director.h"
#include "engine/storage/Settings.h"
#include "game/app/Screens.h"
#include "platform/desktop/Options.h"
#include "platform/desktop/Recording.h"
#include "platform/desktop/ScreenshotName.h"
#include "platform/shared/Input.h"
#include "platform/shared/WindowEvents.h"

using engine::TouchPhase;
using platform::InputEvent;
using platform::InputMapper;

namespace {

// Puts a program name in front, where argv[0] belongs, so that the tests list only the options.
// The vector is taken by value, which leaves the caller's list unchanged.
std::optional<desktop::Options> parse(std::vector<const char*> args, std::string& error) {
    args.insert(args.begin(), "saucer");
    return desktop::parseOptions(static_cast<int>(args.size()), args.data(), error);
}

}  // namespace

TEST(OptionsTest, ParsesWhatItKnowsAndRejectsTheRest) {
    std::string error;
    // "--screenshot-every" takes two values, the interval and the folder, so "10" and "shots" both
    // belong to it.
    auto o = parse({"--headless", "--frames", "120", "--seed", "7", "--screenshot", "a.png",
                    "--screenshot-every", "10", "shots", "--window", "400x640"},
                   error);
    // A failed parse has to stop the test here, because the result is dereferenced below.
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(*o->frames, 120u);
    EXPECT_EQ(o->seed, 7);
    EXPECT_EQ(o->screenshot, "a.png");
    EXPECT_EQ(o->screenshotEvery, 10);
    EXPECT_EQ(o->screenshotDir, "shots");
    EXPECT_EQ(o->windowWidth, 400);
    EXPECT_EQ(o->windowHeight, 640);
    EXPECT_FALSE(o->reduceFlashes);
    EXPECT_FALSE(o->noScreenShake);
    // The second parse gets only these two switches, which shows that each works alone and that
    // the false values above were defaults.
    o = parse({"--reduce-flashes", "--no-screen-shake"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->reduceFlashes);
    EXPECT_TRUE(o->noScreenShake);

    // In order: an unknown option, a missing value, a negative count, trailing letters after a
    // number, a size without a height, a zero size, and an interval without its folder.
    const std::vector<std::vector<const char*>> bad = {
        {"--bogus"},         {"--frames"},        {"--frames", "-3"},         {"--frames", "12x"},
        {"--window", "400"}, {"--window", "0x0"}, {"--screenshot-every", "5"}};
    for (const auto& args : bad) {
        // Without this, the message from the previous bad line would satisfy the check that this
        // one reports an error.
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
        // Joins the names with a comma and a space, with nothing before the first, to match the
        // form that Screens::names() must return.
        listed += (listed.empty() ? "" : ", ") + std::string(screen.name);
    }
    EXPECT_EQ(Screens::names(), listed);
    // The search covers the whole usage line, spacing and line end included, so any change to its
    // layout has to be repeated here.
    EXPECT_NE(usage.find("--scene NAME            start at a screen (" + listed + ")\n"),
              std::string::npos)
        << usage;
    EXPECT_TRUE(Screens::exists(Screens::first()));
    EXPECT_FALSE(Screens::exists("nowhere"));
    // An unknown name must give a null scene and not fall back to the first screen.
    EXPECT_EQ(Screens::make("nowhere", {}), nullptr);
}

// The tests feed made-up SDL events to a mapper and inspect the events it appends to `out`. That
// list is not emptied between calls, so the expected sizes are running totals until a test clears
// it.
class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::getInstance()->setDesignResolutionSize(640, 1024);
        auto& b = VirtualButtons::shared();
        // The button centres differ in x, so the location of a touch is enough to tell which
        // button it belongs to.
        b.setCentre(VirtualButton::Left, {50, 60});
        b.setCentre(VirtualButton::Right, {150, 60});
        b.setCentre(VirtualButton::Action, {590, 60});
    }
    // The button centres and the director are shared by the whole process, so both are reset for
    // the next test.
    void TearDown() override {
        VirtualButtons::shared().clearAll();
        engine::Director::purge();
    }
    static SDL_Event key(SDL_Keycode code, bool down) {
        // The event starts zeroed, so fields that are not set here, such as the key repeat flag,
        // read as 0.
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
    // Three key events have produced only one touch: letting go of the arrow ends nothing while A
    // still holds the same button.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].phase, TouchPhase::Began);
    EXPECT_EQ(out[0].location, engine::Point(50, 60));
    mapper.handle(key(SDLK_a, false), out);  // the last holder lets go
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].phase, TouchPhase::Ended);
    // A touch keeps its id from start to end, even though one key began it and another ended it.
    EXPECT_EQ(out[1].id, out[0].id);

    out.clear();
    mapper.handle(key(SDLK_SPACE, true), out);
    mapper.handle(key(SDLK_ESCAPE, true), out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].location, engine::Point(590, 60));
    EXPECT_EQ(out[1].kind, InputEvent::Kind::Back);
    mapper.releaseAll(out);
    // Only the touch held by the space bar is left to end, so the total goes from 2 to 3. Escape
    // was a single Back event with nothing to release.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2].phase, TouchPhase::Ended);
}

// What both SDL runners (window and browser page) do with window events and their own keys.
TEST_F(InputTest, WindowEventsSendTheAppAwayOnceAndLetGoOfHeldButtons) {
    // Wraps the fixture's mapper, so keys that arrive through `events` press the same virtual
    // buttons and add to the same list.
    platform::WindowEvents events(mapper);
    std::vector<SDL_Keycode> hooked;
    events.setKeyHook([&](const SDL_KeyboardEvent& k) {
        hooked.push_back(k.keysym.sym);
        return true;  // a runner that takes every key it is offered
    });
    auto window = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    };
    events.handle(key(SDLK_LEFT, true), out);  // bound: the player's, never the runner's
    events.handle(key(SDLK_F12, true), out);
    // Only keys without a binding reach the hook; the left arrow became a touch instead.
    EXPECT_EQ(hooked, std::vector<SDL_Keycode>{SDLK_F12});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].phase, TouchPhase::Began);

    events.handle(window(SDL_WINDOWEVENT_FOCUS_LOST), out);
    events.handle(window(SDL_WINDOWEVENT_HIDDEN), out);  // already away: nothing more
    // Losing focus adds two events to the one touch, and their order matters: the held button ends
    // first, then the app goes to the background. Hiding the window afterwards adds none.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].phase, TouchPhase::Ended);
    EXPECT_EQ(out[2].kind, InputEvent::Kind::Background);
    EXPECT_TRUE(events.inBackground());
    EXPECT_FALSE(events.takeNeedsRedraw());

    events.handle(window(SDL_WINDOWEVENT_SHOWN), out);
    events.handle(window(SDL_WINDOWEVENT_FOCUS_GAINED), out);
    // Either event may come first when the window returns. Being shown brings the app back, and
    // gaining focus then adds no second Foreground.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[3].kind, InputEvent::Kind::Foreground);
    EXPECT_FALSE(events.inBackground());
    // Reading the flag also clears it, so one return to the foreground asks for one redraw.
    EXPECT_TRUE(events.takeNeedsRedraw());
    EXPECT_FALSE(events.takeNeedsRedraw()) << "asked once";

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The request is read before and after the event, which shows that the earlier window events
    // did not set it.
    EXPECT_FALSE(events.quitRequested());
    events.handle(quit, out);
    EXPECT_TRUE(events.quitRequested());
}

TEST_F(InputTest, MouseAndFingersBecomeTouchesInDesignSpace) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 24;  // logical pixels, y down
    mapper.handle(down, out);
    SDL_Event synthetic = down;
    // SDL can turn a finger into an extra mouse event and marks it with this id. Handling it too
    // would press twice for one finger.
    synthetic.button.which = SDL_TOUCH_MOUSEID;  // a touch's mouse echo: ignored
    mapper.handle(synthetic, out);
    ASSERT_EQ(out.size(), 1u);
    // Design space has its origin at the bottom, so y is turned over: 1024 - 24 = 1000.
    EXPECT_EQ(out[0].location, engine::Point(100, 1000));

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 77;
    // SDL gives finger positions as fractions of the window. Here x is 0.5 * 640 = 320, and y is
    // 1024 - 0.25 * 1024 = 768.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    mapper.handle(finger, out);
    finger.type = SDL_FINGERUP;
    mapper.handle(finger, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].location, engine::Point(320, 768));
    EXPECT_EQ(out[2].phase, TouchPhase::Ended);
    EXPECT_EQ(out[1].id, out[2].id);
    // The mouse touch has not ended, so the finger needs an id of its own for the two to be told
    // apart.
    EXPECT_NE(out[1].id, out[0].id);
}

TEST_F(InputTest, StickPressesPastTheDeadZone) {
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // Axis values run from -32768 to 32767. 30000 counts as pushed right, 2000 lies inside the
    // dead zone and lets go, and -30000 counts as pushed left.
    axis.caxis.value = 30000;
    mapper.handle(axis, out);
    axis.caxis.value = 2000;
    mapper.handle(axis, out);
    axis.caxis.value = -30000;
    mapper.handle(axis, out);
    // One event per movement: the right button begins, it ends, and the left button begins. The
    // last touch is still held when the test finishes.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].location, engine::Point(150, 60));
    EXPECT_EQ(out[1].phase, TouchPhase::Ended);
    EXPECT_EQ(out[2].location, engine::Point(50, 60));
}

// Each step presses or lets go of one input; `touched` is the move button the mapper holds
// down after it ('L', 'R' or '-'), which is what the saucer follows.
TEST_F(InputTest, DirectionsRollToTheLatestHeld) {
    struct Step {
        SDL_Keycode key;
        bool down;
        char touched;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"hold left, press right, let go of left",
         {{SDLK_LEFT, true, 'L'}, {SDLK_RIGHT, true, 'R'}, {SDLK_LEFT, false, 'R'}}},
        {"hold left, tap right",
         {{SDLK_LEFT, true, 'L'}, {SDLK_RIGHT, true, 'R'}, {SDLK_RIGHT, false, 'L'}}},
        {"three keys: right, A, D roll back through what is held",
         {{SDLK_RIGHT, true, 'R'},
          {SDLK_a, true, 'L'},
          {SDLK_d, true, 'R'},
          {SDLK_d, false, 'R'},  // the arrow still holds right
          {SDLK_RIGHT, false, 'L'},
          {SDLK_a, false, '-'}}},
        {"both let go in press order",
         {{SDLK_a, true, 'L'}, {SDLK_d, true, 'R'}, {SDLK_a, false, 'R'}, {SDLK_d, false, '-'}}},
    };
    for (const Case& c : cases) {
        // Each case gets its own mapper, so a key still held in one case cannot affect the next.
        InputMapper m;
        std::vector<InputEvent> events;
        // Follows the button as the game would see it, from the events alone: '-' for none,
        // otherwise the side of the open touch.
        char touched = '-';
        for (size_t i = 0; i < c.steps.size(); ++i) {
            m.handle(key(c.steps[i].key, c.steps[i].down), events);
            // One step may give two events. When right is pressed while left is held, the left
            // touch must end before the right one begins, or the check for a second touch fails.
            for (const InputEvent& e : events) {
                // The cases use only direction keys, so a location that is not the left centre
                // must be the right one.
                char side = e.location == engine::Point(50, 60) ? 'L' : 'R';
                if (e.phase == TouchPhase::Began) {
                    EXPECT_EQ(touched, '-') << c.name << ": a second touch before the first ended";
                    touched = side;
                } else if (e.phase == TouchPhase::Ended) {
                    EXPECT_EQ(touched, side) << c.name << ": ended a touch it did not hold";
                    touched = '-';
                }
            }
            // Emptied after each step so that the next one replays only its own events.
            events.clear();
            // For "hold left, tap right" the button goes L, R, L: letting go of right returns to
            // the left key, which was down all along.
            EXPECT_EQ(touched, c.steps[i].touched) << c.name << ", step " << i;
        }
    }
}

TEST_F(InputTest, DpadAndStickRollLikeKeys) {
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    stick.caxis.value = 30000;
    mapper.handle(pad, out);    // left on the d-pad
    mapper.handle(stick, out);  // right on the stick wins
    pad.type = SDL_CONTROLLERBUTTONUP;
    mapper.handle(pad, out);  // the d-pad lets go: the stick still holds right
    // The d-pad gives one event, the stick two as the touch changes sides, and letting go of the
    // d-pad none, because the stick was already the one in charge.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].location, engine::Point(50, 60));
    EXPECT_EQ(out[1].phase, TouchPhase::Ended);
    EXPECT_EQ(out[2].location, engine::Point(150, 60));
    // Stands for a pad that disappears without sending its releases; the touch that the stick
    // holds must still end.
    mapper.releaseGamepad(out);  // unplugged
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[3].phase, TouchPhase::Ended);
}

TEST(KeyBindingsTest, SettingsRemapKeysAndZeroFreesASlot) {
    engine::Settings& s = engine::Settings::shared();
    // Starts from empty settings, so the three entries below are the only differences from the
    // default keys.
    s.clear();
    s.setInteger("key.left.1", 'j');
    s.setInteger("key.left.2", 0);
    s.setInteger("key.action.1", 'k');
    platform::KeyBindings b = platform::KeyBindings::fromSettings(s);
    // The bindings have already been read, so the shared settings can be emptied before any check
    // might end the test early.
    s.clear();
    EXPECT_EQ(b.find('j')->command, platform::KeyBindings::LEFT);
    EXPECT_FALSE(b.find(SDLK_LEFT)) << "slot 1 now holds j";
    EXPECT_FALSE(b.find(SDLK_a)) << "slot 2 was emptied";
    // Space filled the first action slot, which now holds k. The up arrow sits in another slot of
    // the same command and keeps working.
    EXPECT_FALSE(b.find(SDLK_SPACE));
    EXPECT_EQ(b.find(SDLK_UP)->command, platform::KeyBindings::ACTION) << "untouched slots stay";
    EXPECT_EQ(b.find(SDLK_d)->command, platform::KeyBindings::RIGHT);
    // Slots count from 0 in the code but from 1 in the settings, so slot 0 of BACK is
    // "key.back.1".
    EXPECT_EQ(platform::KeyBindings::settingsKey(platform::KeyBindings::BACK, 0), "key.back.1");

    InputMapper m(b);
    std::vector<InputEvent> events;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = 'j';
    // This test has no fixture, so it sets the design size and the button centre itself.
    engine::Director::getInstance()->setDesignResolutionSize(640, 1024);
    VirtualButtons::shared().setCentre(VirtualButton::Left, {50, 60});
    m.handle(e, events);
    // Cleaned up before the checks, because a failed ASSERT leaves the test at once and would skip
    // it.
    VirtualButtons::shared().clearAll();
    engine::Director::purge();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].location, engine::Point(50, 60));
}

TEST(ScreenshotNameTest, NumbersOnePastTheHighestAndNeverOverwrites) {
    namespace fs = std::filesystem;
    // The process id gives each run its own folder, and removing it first clears anything left by
    // an earlier process with the same id.
    const fs::path dir = fs::temp_directory_path() / ("saucer-shots-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto touch = [&](const char* name) { std::ofstream(dir / name) << "x"; };
    EXPECT_EQ(desktop::nextScreenshotPath(dir.string()), (dir / "screenshot-001.png").string());
    touch("screenshot-001.png");
    EXPECT_EQ(desktop::nextScreenshotPath(dir.string()), (dir / "screenshot-002.png").string());
    // A gap left by a deleted picture is not refilled; other names do not count.
    touch("screenshot-007.png");
    touch("screenshot-abc.png");
    touch("screenshot-900.jpg");
    // The highest number that counts is 007, so the next is 008. Had the .jpg counted, the result
    // would be 901.
    EXPECT_EQ(desktop::nextScreenshotPath(dir.string()), (dir / "screenshot-008.png").string());
    touch("screenshot-999.png");
    // Three digits are a minimum width and not a limit, so 999 is followed by 1000.
    EXPECT_EQ(desktop::nextScreenshotPath(dir.string()), (dir / "screenshot-1000.png").string());
    fs::remove_all(dir);
}

TEST(RecordingTest, FrameTimesTheShakeOptionAndBackgroundTripsSurviveASave) {
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / ("saucer-rec-" + std::to_string(::getpid()));
    desktop::InputRecording r;
    r.noScreenShake = true;
    r.addFrameTime(0, 1.0 / 60);  // the default step is left out of the file
    // A third of 0.1 has no short decimal form. The checks below compare with ==, so the file must
    // keep enough digits to restore the same double.
    r.addFrameTime(1, 0.1 / 3);
    r.addFrameTime(5, 0.0071234567891234);
    // Three events in one frame, which must come back in the same order: going away and returning
    // mean something else when swapped.
    r.add(5, {{InputEvent::Kind::Back, TouchPhase::Began, 0, {}},
              {InputEvent::Kind::Background, TouchPhase::Began, 0, {}},
              {InputEvent::Kind::Foreground, TouchPhase::Began, 0, {}}});
    ASSERT_TRUE(r.save(file.string()));
    desktop::InputRecording back;
    std::string error;
    ASSERT_TRUE(desktop::InputRecording::load(file.string(), back, error)) << error;
    // Removed right after loading, so a failed check below leaves no file behind.
    fs::remove(file);
    EXPECT_TRUE(back.noScreenShake);
    // Three times were added, but the one for frame 0 equals the default step and was not written.
    EXPECT_EQ(back.frameTimes.size(), 2u);
    EXPECT_EQ(back.frameTime(0), 1.0 / 60);
    EXPECT_EQ(back.frameTime(1), 0.1 / 3);
    EXPECT_EQ(back.frameTime(5), 0.0071234567891234);
    // Frame 6 was never given a time, so it falls back to the default step of 1/60 of a second.
    EXPECT_EQ(back.frameTime(6), 1.0 / 60);
    ASSERT_EQ(back.frames.at(5).size(), 3u);
    EXPECT_EQ(back.frames.at(5)[0].kind, InputEvent::Kind::Back);
    EXPECT_EQ(back.frames.at(5)[1].kind, InputEvent::Kind::Background);
    EXPECT_EQ(back.frames.at(5)[2].kind, InputEvent::Kind::Foreground);
}
