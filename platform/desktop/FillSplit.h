#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace desktop {

// What --perf-fill adds to --perf: each stage's fill (mean screens per frame) split by
// texture, largest first, to tell which draws fill the most.
class FillSplit final {
  public:
    // Turns on the device's split; call after PerfReport::begin().
    void begin(engine::RenderDevice& device);
    // Call once a frame, after it was drawn; stage is the stage in play (0: none).
    void frameEnded(const engine::RenderDevice& device, int stage);
    void print(std::FILE* out, float screenPixels) const;

  private:
    struct Stage {
        int stage = 0;
        long frames = 0;
        std::vector<double> fill;  // by texture id
    };
    Stage& stageFor(int stage);
    const std::string& nameOf(engine::TextureId id);

    std::vector<Stage> _stages;
    std::vector<double> _seen;        // the device's sums as of the last frame
    std::vector<std::string> _names;  // by texture id, "" until first seen
};

}  // namespace desktop
