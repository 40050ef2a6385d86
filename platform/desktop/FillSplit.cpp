/*
 * Splits the device's fill totals by stage and texture and prints them as mean screens per frame.
 * After each frame, the growth of every texture's running total since the frame before is credited
 * to the stage in play. Textures are named at that moment, because printing happens later and only
 * reads the stored names. Sums and names are indexed by texture id, and their arrays grow as
 * higher ids turn up.
 */
#include "platform/desktop/FillSplit.h"

#include <algorithm>

#include "engine/nodes/Texture2D.h"

namespace desktop {
namespace {

// Textures filling less than this (screens per frame) are summed into one line.
constexpr double LEAST_SHOWN = 0.005;

}  // namespace

void FillSplit::begin(engine::RenderDevice& device) {
    device.setSplittingFill(true);
}

// Finds the stage's record or adds an empty one. Adding may move the records, so the reference
// holds only until the next call that adds a stage.
FillSplit::Stage& FillSplit::stageFor(int stage) {
    for (Stage& s : _stages) {
        if (s.stage == stage) return s;
    }
    _stages.push_back({stage, 0, {}});
    return _stages.back();
}

const std::string& FillSplit::nameOf(engine::TextureId id) {
    if (id >= _names.size()) _names.resize(static_cast<size_t>(id) + 1);
    std::string& name = _names[id];
    // A stored name is returned without another lookup, so it stays usable after its texture is
    // gone.
    if (!name.empty()) return name;
    // Named while the texture lives: device ids are not handed out twice.
    const engine::Texture2D* texture = engine::Texture2D::findByDeviceId(id);
    if (id == 0) {
        name = "(untextured)";
    } else if (!texture) {
        name = "(texture " + std::to_string(id) + ")";
    } else if (texture->getPath().empty()) {
        name = "(pixels " + std::to_string(texture->getPixelsWide()) + "x" +
               std::to_string(texture->getPixelsHigh()) + ")";
    } else {
        const std::string& path = texture->getPath();
        // Keeps the part after the last slash. Without a slash, npos + 1 wraps to 0 and the whole
        // path is kept.
        name = path.substr(path.find_last_of('/') + 1);
    }
    return name;
}

void FillSplit::frameEnded(const engine::RenderDevice& device, int stage) {
    const std::vector<double>& sums = device.fillByTexture();
    Stage& s = stageFor(stage);
    ++s.frames;
    if (_seen.size() < sums.size()) _seen.resize(sums.size(), 0);
    if (s.fill.size() < sums.size()) s.fill.resize(sums.size(), 0);
    for (size_t id = 0; id < sums.size(); ++id) {
        // The device's sums keep growing: 5000 at the last frame and 8000 now means 3000 filled in
        // this one.
        const double filled = sums[id] - _seen[id];
        if (filled == 0) continue;
        s.fill[id] += filled;
        _seen[id] = sums[id];
        // Called for its effect on _names: print() reads that array directly, so every id that
        // gets fill needs its entry by then.
        nameOf(static_cast<engine::TextureId>(id));
    }
}

void FillSplit::print(std::FILE* out, float screenPixels) const {
    // Sorts pointers, since this method is const and leaves _stages in the order the stages were
    // first met.
    std::vector<const Stage*> stages;
    for (const Stage& s : _stages)
        stages.push_back(&s);
    std::sort(stages.begin(), stages.end(),
              [](const Stage* a, const Stage* b) { return a->stage < b->stage; });
    for (const Stage* s : stages) {
        if (s->frames == 0 || screenPixels <= 0) continue;
        // 300 million pixels over 600 frames on a screen of one million come to 0.5 screens per
        // frame. The check above keeps the divisor from being zero.
        const double perFrame = 1.0 / (static_cast<double>(s->frames) * screenPixels);
        std::vector<std::pair<double, size_t>> byFill;
        for (size_t id = 0; id < s->fill.size(); ++id) {
            if (s->fill[id] > 0) byFill.push_back({s->fill[id] * perFrame, id});
        }
        // Sorting through reverse iterators puts the largest fill first.
        std::sort(byFill.rbegin(), byFill.rend());
        std::fprintf(out, "perf: fill of stage %d by texture (screens per frame)\n", s->stage);
        double rest = 0;
        for (const auto& [screens, id] : byFill) {
            if (screens < LEAST_SHOWN) {
                rest += screens;
                continue;
            }
            std::fprintf(out, "perf:   %-32s %6.3f\n", _names[id].c_str(), screens);
        }
        if (rest > 0) std::fprintf(out, "perf:   %-32s %6.3f\n", "(the rest)", rest);
    }
}

}  // namespace desktop
