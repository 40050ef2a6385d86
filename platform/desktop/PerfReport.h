#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/core/Director.h"
#include "engine/render/RenderDevice.h"

namespace desktop {

// What --perf prints at exit: per-frame time percentiles (step, draw submission, present),
// draw calls, triangles, the share of off-screen triangles, filled pixels in screens, and heap
// allocations per frame, overall and for each stage of play. Allocations are counted only
// inside the frame (input dispatch and the director's main loop), not the runner's own
// bookkeeping.
class PerfReport final {
  public:
    // Frames before this one are the warm-up: the allocation figure "once warm" leaves them out.
    static constexpr uint64_t WARM_FRAMES = 600;

    // Turns on the device's geometry figures and the allocation counter.
    void begin(engine::RenderDevice& device, uint64_t expectedFrames);
    // Call just before the frame's input is dispatched.
    void frameStarting();
    // Call right after the director's main loop: what the runner does after it (such as
    // reading the stage for the report) is not the frame's.
    void frameStepped();
    // Call after frameStepped(); stage is the stage in play (0: none).
    void frameEnded(const engine::Director& director, const engine::RenderDevice& device,
                    int stage);
    // Writes the report.
    void print(std::FILE* out) const;

  private:
    struct Frame {
        float step, draw, present;  // s
        int drawCalls, triangles, offscreenTriangles;
        float filledPixels;
        int allocations;
        int stage;
    };

    std::vector<Frame> _frames;
    float _screenPixels = 0;
};

}  // namespace desktop
