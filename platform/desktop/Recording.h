#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/desktop/Options.h"
#include "platform/shared/Input.h"

namespace desktop {

using platform::InputEvent;

// A recording: the options that decide how a run plays, then the input of every frame that
// had any. Text, one event a line: "<frame> touch <phase> <id> <x> <y>", "<frame> back",
// "<frame> background" or "<frame> foreground",
// and "<frame> dt <seconds>" for a frame whose time step was not the headless 1/60 s (a window's
// frames), so a replay steps play exactly as the recorded run did.
struct InputRecording {
    // The time step of a frame the recording gives none for.
    static constexpr double DEFAULT_FRAME_TIME = 1.0 / 60;  // s
    // The longest time step a run plays one frame with (a longer one is a stall).
    static constexpr double MAX_FRAME_TIME = 0.25;  // s

    long seed = 1;
    std::string scene;
    int round = 1;
    int score = 0;
    bool god = false;
    // Frames the recorded run lasted (0: not said, an older recording); a replay stops there.
    uint64_t frameCount = 0;
    bool noScreenShake = false;  // a shake moves the craft, so it is part of how a run plays
    // The sandbox's enemy kind and stage ("" and 0 for any other run, and in older recordings).
    std::string enemy;
    int stage = 0;
    std::map<uint64_t, std::vector<InputEvent>> frames;
    std::map<uint64_t, double> frameTimes;  // s; only those other than DEFAULT_FRAME_TIME

    // Writes the header from options; events are appended with add().
    static InputRecording fromOptions(const Options& o);
    void add(uint64_t frame, const std::vector<InputEvent>& events);
    // Notes the time step a frame was played with.
    void addFrameTime(uint64_t frame, double dt);
    // The time step to replay a frame with.
    double frameTime(uint64_t frame) const;
    // Writes the whole recording; false when any of it could not be written.
    bool save(const std::string& path) const;
    // Reads a recording; false (with a reason) when the file is missing or malformed.
    static bool load(const std::string& path, InputRecording& out, std::string& error);
    // Puts the recorded options back into o (the seed and everything that changes play).
    void applyTo(Options& o) const;
};

}  // namespace desktop
