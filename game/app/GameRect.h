#pragma once

#include "engine/base/Geometry.h"

// The play area: the window's width by 0.9 of its height. The craft and the enemies' shots
// stay inside it; the top tenth holds the score and the pause button.
class GameRect final {
  public:
    // The rectangle, computed from the window's size on first use and never again.
    static GameRect* sharedGameRect();
    bool init();
    const engine::Rect& rect() const { return _rect; }
    float x() const { return _rect.origin.x; }
    float y() const { return _rect.origin.y; }
    float width() const { return _rect.size.width; }
    float height() const { return _rect.size.height; }
    // Forgets the singleton so the next call recomputes it (tests with another window).
    static void purge();

  private:
    engine::Rect _rect;
};
