/*
 * Switches one SDL window in and out of full screen by one of two ways, chosen once in the
 * constructor. With a window manager SDL's desktop full screen does the work; without one the code
 * moves and resizes the window itself, with _covering marking that state and _windowed holding the
 * geometry to go back to.
 */
#include "platform/desktop/WindowMode.h"

#include <SDL_syswm.h>

#ifdef SAUCER_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include "engine/base/Log.h"

namespace desktop {
namespace {

// An X server says it has a window manager by the root's _NET_SUPPORTING_WM_CHECK window;
// other video systems (Wayland) always have a compositor that does full screen.
bool hasWindowManager(SDL_Window* window) {
#ifdef SAUCER_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    // With True the atom is only looked up: None means no client of this X server ever named it,
    // so no window manager announced itself.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &after, &data);
    // XGetWindowProperty returns Success for a missing property too, so the count has to be
    // checked as well.
    const bool found = status == Success && data && count == 1;
    if (data) XFree(data);
    return found;
#else
    (void)window;
    return true;
#endif
}

}  // namespace

WindowMode::WindowMode(SDL_Window* window)
    : _window(window), _hasWindowManager(window && hasWindowManager(window)) {
    if (window && !_hasWindowManager)
        ENGINE_LOG_INFO("no window manager: full screen covers the display with the window");
}

bool WindowMode::isFullscreen() const {
    return _covering || (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void WindowMode::toggle() {
    if (isFullscreen())
        leaveFullscreen();
    else
        enterFullscreen();
}

void WindowMode::enterFullscreen() {
    if (!_window || isFullscreen()) return;
    SDL_GetWindowPosition(_window, &_windowed.x, &_windowed.y);
    SDL_GetWindowSize(_window, &_windowed.w, &_windowed.h);
    if (_hasWindowManager) {
        SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    const int display = SDL_GetWindowDisplayIndex(_window);
    SDL_Rect bounds{};
    // When the display or its bounds cannot be found out, the window stays as it was and _covering
    // stays false.
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return;
    SDL_SetWindowBordered(_window, SDL_FALSE);
    // Display bounds are in desktop coordinates: a second monitor to the right of a 1920-wide one
    // starts at x = 1920.
    SDL_SetWindowPosition(_window, bounds.x, bounds.y);
    SDL_SetWindowSize(_window, bounds.w, bounds.h);
    _covering = true;
}

void WindowMode::leaveFullscreen() {
    if (_covering) {
        _covering = false;
        SDL_SetWindowBordered(_window, SDL_TRUE);
        SDL_SetWindowSize(_window, _windowed.w, _windowed.h);
        SDL_SetWindowPosition(_window, _windowed.x, _windowed.y);
        return;
    }
    SDL_SetWindowFullscreen(_window, 0);
}

}  // namespace desktop
