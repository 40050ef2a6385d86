#pragma once

#include <optional>
#include <string>

// The page around the canvas (page/index.html), and the browser's storage. Calls into the
// page's script; every call is cheap enough for each frame.
namespace page {

// A line under the canvas that stays until the page is reloaded ("progress will not be kept").
void notice(const char* text);
// Replaces the canvas with a message: the game cannot go on.
void fail(const char* text);
// Once a frame: how many frames have run, the screen on show and the milliseconds the frame's
// work took, for the page's status and the browser test.
void frame(unsigned frames, const char* scene, double workMs);

// Whether the main pointer is a mouse or trackpad (a computer, keyboard likely), not a finger.
bool hasFinePointer();

// The browser's localStorage: synchronous, so a write is kept before the call returns and a
// reload a moment later still finds it.
struct StoredText {
    bool available = false;           // false: storage is turned off or refused
    std::optional<std::string> text;  // empty: nothing stored under the key yet
};
StoredText load(const char* key);
// False when the browser refused (storage full, turned off).
bool save(const char* key, const std::string& text);

}  // namespace page
