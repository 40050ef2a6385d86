#pragma once

#include "game/app/AppDelegate.h"

// The engine's glue for the Android renderer: the first surface launches the game, a later
// one (the GL context was recreated after coming back) reloads what the context lost.

namespace android_app {

// The first scene the launch runs; set before the renderer's first init (the library-load
// hook is a good place). Without one the launch fails with a log line.
void setFirstSceneFactory(AppDelegate::SceneFactory factory);

// The application delegate once launched, else null.
AppDelegate* appDelegate();

// The renderer's surface is ready, w x h pixels.
void onSurfaceReady(int width, int height);
// The app went to the background / came back.
void onPause();
void onResume();

}  // namespace android_app
