/*
 * Gathers one small record per frame while the game runs and turns the records into percentiles
 * and averages at the end. begin() comes first; then each frame goes through frameStarting(),
 * frameStepped() and frameEnded() in that order, because the last one reads the allocation count
 * that the first two opened and closed. That counter is shared by the whole program and is not a
 * member. print() works from the stored records alone, so it can run after the last frame.
 */
#include "platform/desktop/PerfReport.h"

#include <algorithm>
#include <cinttypes>

#include "engine/base/AllocationCounter.h"

namespace desktop {
namespace {

// Frames reserved up front when the run's length is unknown (ten minutes at 60 fps).
constexpr uint64_t DEFAULT_RESERVE = 36000;
// Frame times are stored in seconds and printed in microseconds.
constexpr double MICROSECONDS = 1e6;
// Frames that allocated after the warm-up that the report names, to find them again.
constexpr int MAX_NAMED_FRAMES = 8;

// The q-quantile (0..1) of values by nearest rank; sorts a copy.
double quantile(std::vector<double> values, double q) {
    // Besides giving an empty list a value, this keeps size() - 1 below from wrapping round to a
    // huge number.
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Adding 0.5 before the cut rounds to the nearest index. For 100 values, q = 0.99 gives 98.01
    // + 0.5, so index 98, the second largest; q = 1 gives index 99, the maximum.
    const auto rank = static_cast<size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(rank, values.size() - 1)];
}

}  // namespace

void PerfReport::begin(engine::RenderDevice& device, uint64_t expectedFrames) {
    device.setMeasuringGeometry(true);
    // Reserving now spares the run the pauses of copying a growing list.
    _frames.reserve(expectedFrames > 0 ? expectedFrames : DEFAULT_RESERVE);
    const engine::Size design = engine::Director::getInstance()->getWinSize();
    // The area that fill is divided by in print(), so it must be set before a report with frames
    // is printed.
    _screenPixels = design.width * design.height;
}

void PerfReport::frameStarting() {
    // Reset before start, so the count covers this frame and not the ones before it.
    allocation_counter::reset();
    allocation_counter::start();
}

void PerfReport::frameStepped() {
    allocation_counter::stop();
}

void PerfReport::frameEnded(const engine::Director& director, const engine::RenderDevice& device,
                            int stage) {
    const engine::Director::FrameTimes& t = director.getLastFrameTimes();
    const engine::RenderStats& s = device.stats();
    // Growing the list may allocate, but the counter has already been stopped, so the report does
    // not count its own memory.
    _frames.push_back({static_cast<float>(t.step), static_cast<float>(t.draw),
                       static_cast<float>(t.present), s.drawCalls, s.triangles,
                       s.offscreenTriangles, static_cast<float>(s.filledPixels),
                       static_cast<int>(allocation_counter::count()), stage});
}

void PerfReport::print(std::FILE* out) const {
    const size_t n = _frames.size();
    std::fprintf(out, "perf: %zu frames\n", n);
    // The averages below divide by the number of frames.
    if (n == 0) return;
    std::vector<double> step, draw, present, total;
    for (const Frame& f : _frames) {
        step.push_back(f.step * MICROSECONDS);
        draw.push_back(f.draw * MICROSECONDS);
        present.push_back(f.present * MICROSECONDS);
        // Summed frame by frame, since the slowest steps and the slowest draws may fall in
        // different frames: the p99 of the sum is not the sum of the p99s.
        total.push_back((f.step + f.draw + f.present) * MICROSECONDS);
    }
    std::fprintf(out, "perf: time per frame (us)      p50      p90      p99      max\n");
    const std::pair<const char*, const std::vector<double>*> rows[] = {
        {"step", &step}, {"draw submission", &draw}, {"present", &present}, {"frame", &total}};
    for (const auto& [name, values] : rows) {
        std::fprintf(out, "perf:   %-20s %8.1f %8.1f %8.1f %8.1f\n", name, quantile(*values, 0.5),
                     quantile(*values, 0.9), quantile(*values, 0.99), quantile(*values, 1.0));
    }

    long allocations = 0, warmAllocations = 0;
    uint64_t warmFrames = 0;
    std::vector<uint64_t> allocating;
    for (size_t i = 0; i < n; ++i) {
        allocations += _frames[i].allocations;
        // Frames count from 0, so a run of 1000 frames has 400 warm ones, 600 to 999. A run of 600
        // or fewer has none, and its warm average prints as 0.
        if (i < WARM_FRAMES) continue;
        ++warmFrames;
        warmAllocations += _frames[i].allocations;
        if (_frames[i].allocations > 0 && allocating.size() < MAX_NAMED_FRAMES)
            allocating.push_back(i);
    }
    std::fprintf(out, "perf: heap allocations: %ld in all frames (%.3f per frame)\n", allocations,
                 static_cast<double>(allocations) / static_cast<double>(n));
    std::fprintf(
        out, "perf: heap allocations once warm (from frame %" PRIu64 "): %ld (%.4f per frame)\n",
        WARM_FRAMES, warmAllocations,
        warmFrames ? static_cast<double>(warmAllocations) / static_cast<double>(warmFrames) : 0.0);
    if (!allocating.empty()) {
        std::fprintf(out, "perf:   first frames that allocated once warm:");
        for (uint64_t frame : allocating)
            std::fprintf(out, " %" PRIu64 " (%d)", frame, _frames[frame].allocations);
        std::fprintf(out, "\n");
    }

    // Per stage: draw calls, triangles, off-screen share and fill (in screens of the design).
    std::fprintf(out,
                 "perf: stage   frames  draw calls  triangles  off-screen  fill (screens) mean  "
                 "max\n");
    std::vector<int> stages;
    for (const Frame& f : _frames) {
        if (std::find(stages.begin(), stages.end(), f.stage) == stages.end())
            stages.push_back(f.stage);
    }
    // Sorted before the -1 is added, so the row for all frames comes last. The negative mark works
    // as long as no real stage is below 0.
    std::sort(stages.begin(), stages.end());
    stages.push_back(-1);  // all frames
    for (int stage : stages) {
        uint64_t frames = 0;
        double calls = 0, triangles = 0, offscreen = 0, fill = 0, fillMax = 0;
        for (const Frame& f : _frames) {
            if (stage >= 0 && f.stage != stage) continue;
            ++frames;
            calls += f.drawCalls;
            triangles += f.triangles;
            offscreen += f.offscreenTriangles;
            // 1.0 means as many pixels filled as the design has; drawing over the same place again
            // takes it higher.
            const double screens = f.filledPixels / _screenPixels;
            fill += screens;
            fillMax = std::max(fillMax, screens);
        }
        // Never 0: each stage in the list came from at least one frame, and the last row takes
        // them all.
        const auto k = static_cast<double>(frames);
        char name[16];
        if (stage < 0)
            std::snprintf(name, sizeof name, "all");
        else
            std::snprintf(name, sizeof name, "%d", stage);
        // The off-screen share is total over total, so frames with many triangles weigh more than
        // they would in a mean of per-frame shares.
        std::fprintf(out, "perf: %-6s %7" PRIu64 " %11.1f %10.1f %10.2f%% %19.3f %5.2f\n", name,
                     frames, calls / k, triangles / k,
                     triangles > 0 ? 100.0 * offscreen / triangles : 0.0, fill / k, fillMax);
        // The share rounds a few stray triangles to nothing: the count shows them.
        if (stage < 0)
            std::fprintf(out, "perf: off-screen triangles in all frames: %.0f of %.0f\n", offscreen,
                         triangles);
    }
}

}  // namespace desktop
