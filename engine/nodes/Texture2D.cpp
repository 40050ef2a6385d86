/*
 * Turns image files, raw pixels or blank targets into textures on one shared render device, and
 * makes them again when that device changes. Each init call checks its input, records the size and
 * source, then hands over to upload(), which studies the alpha and creates the device texture.
 * Live textures register themselves in a shared set, which setDevice() walks twice: once to free
 * ids on the old device, once to remake them on the new one. Without a device, textures still
 * exist, with id 0.
 */
#include "engine/nodes/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <unordered_set>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr uint8_t OPAQUE_ALPHA = 255;

// Not owned: it is never deleted here, only let go of in setDevice() or onDeviceDestroyed().
RenderDevice* g_device = nullptr;

// Built on first use, so a texture made during static initialization still finds it. It holds
// plain pointers and keeps no texture alive; the constructor and destructor keep it in step.
std::unordered_set<Texture2D*>& liveTextures() {
    static std::unordered_set<Texture2D*> textures;
    return textures;
}

// Decodes an image file into RGBA8 rows, top to bottom.
bool loadImageRgba(const std::string& path, std::vector<uint8_t>& rgba, int& w, int& h) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        ENGINE_LOG_ERROR("Texture2D: cannot load image %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    // Most pictures decode as RGBA already: no second surface for them.
    SDL_Surface* converted = loaded;
    // RGBA32 means the bytes lie in memory as R, G, B, A on either endianness, which the alpha
    // scan in upload() relies on.
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    if (!converted) {
        ENGINE_LOG_ERROR("Texture2D: cannot convert image %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    w = converted->w;
    h = converted->h;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    bool locked = SDL_MUSTLOCK(converted) && SDL_LockSurface(converted) == 0;
    const auto* src = static_cast<const uint8_t*>(converted->pixels);
    // Surface rows may carry padding. A picture 3 pixels wide has 12 bytes per row; with a pitch
    // of 12 one copy takes it all, with a pitch of 16 each row is copied apart to drop the 4 extra
    // bytes.
    if (static_cast<size_t>(converted->pitch) == rowBytes) {
        rgba.assign(src, src + rowBytes * static_cast<size_t>(h));
    } else {
        rgba.resize(rowBytes * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y) {
            std::copy_n(src + static_cast<size_t>(converted->pitch) * static_cast<size_t>(y),
                        rowBytes, rgba.data() + rowBytes * static_cast<size_t>(y));
        }
    }
    if (locked) SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return w > 0 && h > 0;
}

// A destroyed device took its textures with it: forget their ids instead of freeing them.
void onDeviceDestroyed(RenderDevice* device) {
    // A device that is no longer current needs nothing: setDevice() gave its ids back when it
    // switched away.
    if (device != g_device) return;
    g_device = nullptr;
    for (Texture2D* texture : liveTextures())
        texture->forgetDeviceTexture();
}

}  // namespace

Texture2D::Texture2D() {
    liveTextures().insert(this);
}

Texture2D::~Texture2D() {
    // Must run while _coverage still exists, since the device may hold a pointer to it.
    destroyDeviceTexture();
    liveTextures().erase(this);
}

Texture2D* Texture2D::createWithImageFile(const std::string& path) {
    return createVia<Texture2D>(
        [&](Texture2D* texture) { return texture->initWithImageFile(path); });
}

Texture2D* Texture2D::createWithPixels(int w, int h, const uint8_t* rgba) {
    return createVia<Texture2D>(
        [&](Texture2D* texture) { return texture->initWithPixels(w, h, rgba); });
}

Texture2D* Texture2D::createRenderTarget(int w, int h) {
    return createVia<Texture2D>(
        [&](Texture2D* texture) { return texture->initRenderTarget(w, h); });
}

bool Texture2D::initWithImageFile(const std::string& path) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!loadImageRgba(path, rgba, w, h)) return false;
    _path = path;
    _width = w;
    _height = h;
    // The pixels are dropped after this; reload() reads the file again from _path.
    upload(rgba.data());
    return true;
}

Texture2D* Texture2D::createWithDecodedImage(const std::string& path, int w, int h,
                                             std::vector<uint8_t>&& rgba) {
    return createVia<Texture2D>(
        [&](Texture2D* t) { return t->initWithDecodedImage(path, w, h, std::move(rgba)); });
}

bool Texture2D::decodeImageFile(const std::string& path, std::vector<uint8_t>& rgba, int& w,
                                int& h) {
    return loadImageRgba(path, rgba, w, h);
}

bool Texture2D::initWithDecodedImage(const std::string& path, int w, int h,
                                     std::vector<uint8_t>&& rgba) {
    // The buffer must match the size exactly: a 2x3 picture needs 24 bytes.
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4)
        return false;
    _path = path;
    _width = w;
    _height = h;
    upload(rgba.data());
    // Swapping with an empty vector frees the caller's buffer at once; clear() would keep its
    // capacity.
    std::vector<uint8_t>().swap(rgba);
    return true;
}

bool Texture2D::initWithPixels(int w, int h, const uint8_t* rgba) {
    if (w <= 0 || h <= 0 || !rgba) return false;
    _width = w;
    _height = h;
    // There is no file to go back to, so this copy is what reload() uploads from.
    _pixels.assign(rgba, rgba + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    upload(_pixels.data());
    return true;
}

bool Texture2D::initRenderTarget(int w, int h) {
    if (w <= 0 || h <= 0) return false;
    _width = w;
    _height = h;
    _renderTarget = true;
    upload(nullptr);
    return true;
}

bool Texture2D::upload(const uint8_t* rgba) {
    // Comes before _coverage is replaced, so the device lets go of the old one first. It also
    // makes upload() usable again on a texture that already has an id.
    destroyDeviceTexture();
    if (rgba) {
        const size_t count = static_cast<size_t>(_width) * static_cast<size_t>(_height);
        _opaque = true;
        // Stops at the first pixel that is not fully opaque. Alpha is the fourth byte, so pixel 2
        // is tested at byte 11.
        for (size_t i = 0; i < count && _opaque; ++i)
            _opaque = rgba[i * 4 + 3] == OPAQUE_ALPHA;
        _coverage.reset();
        if (!_opaque)
            _coverage = std::make_unique<TextureCoverage>(_width, _height, rgba, COVERAGE_CELL);
    }
    if (!g_device) return true;  // made later, when a device is set
    _id = _renderTarget ? g_device->createRenderTarget(_width, _height)
                        : g_device->createTexture(_width, _height, rgba, deviceFilter());
    if (_id == 0) {
        ENGINE_LOG_ERROR("Texture2D: the device refused a %dx%d texture%s%s", _width, _height,
                         _path.empty() ? "" : " for ", _path.c_str());
        return false;
    }
    _owner = g_device;
    // createRenderTarget() takes no filter, so it is set afterwards.
    if (_renderTarget) g_device->setTextureFilter(_id, deviceFilter());
    // The device gets a plain pointer; _coverage stays owned here. A picture without clear cells
    // has nothing to leave out, so it is not announced.
    if (_coverage && !_coverage->holdsAll()) g_device->setCoverage(_id, _coverage.get());
    return true;
}

void Texture2D::destroyDeviceTexture() {
    // Ids of an earlier device were already given back when the device changed.
    if (_id != 0 && _owner == g_device && g_device) {
        g_device->setCoverage(_id, nullptr);
        g_device->destroyTexture(_id);
    }
    // Cleared even when nothing was freed, so an id of an earlier device is never used on the
    // current one.
    _id = 0;
    _owner = nullptr;
}

bool Texture2D::reload() {
    // A target comes back without what was drawn into it, as no copy of that is kept.
    if (_renderTarget) return upload(nullptr);
    if (!_pixels.empty()) return upload(_pixels.data());
    if (_path.empty()) return false;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!loadImageRgba(_path, rgba, w, h)) return false;
    if (w != _width || h != _height) {
        // The file was replaced; its new size is the truth from now on.
        ENGINE_LOG_WARN("Texture2D: %s changed size from %dx%d to %dx%d on reload", _path.c_str(),
                        _width, _height, w, h);
        _width = w;
        _height = h;
    }
    return upload(rgba.data());
}

TextureFilter Texture2D::deviceFilter() const {
    bool linear =
        _params.minFilter == TextureFilter::Linear || _params.magFilter == TextureFilter::Linear;
    return linear ? TextureFilter::Linear : TextureFilter::Nearest;
}

void Texture2D::setTexParameters(const TexParams& params) {
    _params = params;
    // Without a device texture the parameters are only stored; upload() applies their filter
    // later.
    if (_id != 0 && _owner == g_device && g_device) g_device->setTextureFilter(_id, deviceFilter());
}

void Texture2D::setAliasTexParameters() {
    // Starts from the current parameters so that wrapping survives a filter change.
    TexParams params = _params;
    params.minFilter = params.magFilter = TextureFilter::Nearest;
    setTexParameters(params);
}

void Texture2D::setAntiAliasTexParameters() {
    TexParams params = _params;
    params.minFilter = params.magFilter = TextureFilter::Linear;
    setTexParameters(params);
}

void Texture2D::setRepeat(bool x, bool y) {
    TexParams params = _params;
    params.wrapS = x ? TextureWrap::Repeat : TextureWrap::Clamp;
    params.wrapT = y ? TextureWrap::Repeat : TextureWrap::Clamp;
    setTexParameters(params);
}

void Texture2D::setDevice(RenderDevice* device) {
    if (device == g_device) return;
    // The static runs its initializer once, so the hook is registered a single time however often
    // the device changes.
    static const bool hooked = (setDeviceDestroyedHook(&onDeviceDestroyed), true);
    (void)hooked;
    // Has to happen before g_device changes: destroyDeviceTexture() frees an id only while its
    // owner is the current device.
    for (Texture2D* texture : liveTextures())
        texture->destroyDeviceTexture();
    g_device = device;
    if (device) reloadAllTextures();
}

RenderDevice* Texture2D::device() {
    return g_device;
}

void Texture2D::reloadAllTextures() {
    for (Texture2D* texture : liveTextures()) {
        // One failure is logged and the rest are still remade.
        if (!texture->reload()) {
            ENGINE_LOG_ERROR("Texture2D: cannot remake %s", texture->_path.c_str());
        }
    }
}

size_t Texture2D::liveCount() {
    return liveTextures().size();
}

const Texture2D* Texture2D::findByDeviceId(TextureId id) {
    // Every texture without a device texture has id 0, so a search for it would return an
    // arbitrary one.
    if (id == 0) return nullptr;
    for (const Texture2D* texture : liveTextures()) {
        if (texture->_id == id) return texture;
    }
    return nullptr;
}

}  // namespace engine
