#pragma once

// What the machine the game runs on offers, told by the platform before the first scene. The
// game decides from these, never from #ifdefs: a desktop has a keyboard, a phone does not.
struct PlatformTraits {
    bool hasKeyboard = false;  // keys press the on-screen buttons

    static PlatformTraits& shared() {
        static PlatformTraits traits;
        return traits;
    }
};
