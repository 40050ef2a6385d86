#include "engine/render/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/base/Log.h"

namespace engine {

bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        ENGINE_LOG_ERROR("Screenshot: no image to write to %s", path.c_str());
        return false;
    }
    // The surface only borrows the pixels; IMG_SavePNG does not change them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        ENGINE_LOG_ERROR("Screenshot: %s", SDL_GetError());
        return false;
    }
    // Closed here, not by the encoder: a full disk shows only when the last bytes go out.
    SDL_RWops* out = SDL_RWFromFile(path.c_str(), "wb");
    bool ok = out && IMG_SavePNG_RW(surface, out, 0) == 0;
    if (out && SDL_RWclose(out) != 0) ok = false;
    if (!ok) ENGINE_LOG_ERROR("Screenshot: cannot write %s: %s", path.c_str(), SDL_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

bool savePng(RenderDevice& device, const std::string& path) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!device.readPixels(rgba, width, height)) {
        ENGINE_LOG_ERROR("Screenshot: this device cannot read its pixels (%s not written)",
                         path.c_str());
        return false;
    }
    return writePng(path, rgba, width, height);
}

}  // namespace engine
