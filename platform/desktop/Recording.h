#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/desktop/Input.h"
#include "platform/desktop/Options.h"

namespace desktop {

// A recording: the options that decide how a run plays, then the input of every frame that
// had any. Text, one event a line: "<frame> touch <phase> <id> <x> <y>" or "<frame> back".
struct InputRecording {
    long seed = 1;
    std::string scene;
    int round = 1;
    bool god = false;
    // Frames the recorded run lasted (0: not said, an older recording); a replay stops there.
    uint64_t frameCount = 0;
    std::map<uint64_t, std::vector<InputEvent>> frames;

    // Writes the header from options; events are appended with add().
    static InputRecording fromOptions(const Options& o);
    void add(uint64_t frame, const std::vector<InputEvent>& events);
    // Writes the whole recording; false when any of it could not be written.
    bool save(const std::string& path) const;
    // Reads a recording; false (with a reason) when the file is missing or malformed.
    static bool load(const std::string& path, InputRecording& out, std::string& error);
    // Puts the recorded options back into o (the seed and everything that changes play).
    void applyTo(Options& o) const;
};

}  // namespace desktop
