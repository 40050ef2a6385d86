#pragma once

#include <string>

#include "game/app/AppDelegate.h"

// The engine's glue for the Android renderer: the first surface launches the game (a launch
// that fails is tried again by the next surface), a later one (the GL context was recreated
// after coming back) reloads what the context lost; every drawn frame steps the game.

namespace android_app {

// The first scene the launch runs; the library-load hook sets it. Without one the launch fails
// with a log line.
void setFirstSceneFactory(AppDelegate::SceneFactory factory);

// Opens the game's saved progress in the app's private folder dir (an absolute path), as the
// Java side names it before the first surface. The same folder again changes nothing; a relative
// path, or another folder once one is open, is refused with a log line. False when refused.
bool setDataDirectory(const std::string& dir);

// The application delegate once launched, else null.
AppDelegate* appDelegate();

// The renderer's surface is ready, w x h pixels.
void onSurfaceReady(int width, int height);
// The renderer draws a frame: one step of the game with the time since the last frame.
void onDrawFrame();
// The app went to the background / came back.
void onPause();
void onResume();
// The library is going away: forgets the delegate, so a later surface launches again.
void shutDown();

}  // namespace android_app
