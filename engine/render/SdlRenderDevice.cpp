/*
 * Turns batches of vertices in y-up design points into SDL2 renderer calls, drawing either into a
 * window or into an offscreen surface. Two factories build the device, and a non-null _surface is
 * what tells the offscreen kind apart in present() and readPixels(). Textures and render targets
 * share one table and one id counter, with 0 meaning no texture in a draw and the screen as a
 * target. The height of the current target drives the flip to SDL's y-down space, so _target has
 * to agree with what SDL has bound.
 */
#include "engine/render/SdlRenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {
namespace {

// After this many failed draws the device stops logging them (one bad draw repeats per frame).
constexpr int MAX_DRAW_FAILURES_LOGGED = 8;

SDL_BlendMode toSdl(BlendMode blend) {
    switch (blend) {
        case BlendMode::Alpha:
            return SDL_BLENDMODE_BLEND;
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::None:
            return SDL_BLENDMODE_NONE;
        case BlendMode::Multiply:
            return SDL_BLENDMODE_MOD;
    }
    // Reached only by a value outside the cases above, which then blends like Alpha.
    return SDL_BLENDMODE_BLEND;
}

SDL_ScaleMode toSdl(TextureFilter filter) {
    return filter == TextureFilter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
}

float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Copies a w*h RGBA32 surface into rgba, rows top to bottom.
void copySurface(SDL_Surface* surface, std::vector<uint8_t>& rgba) {
    const size_t rowBytes = static_cast<size_t>(surface->w) * 4;
    rgba.resize(rowBytes * static_cast<size_t>(surface->h));
    // SDL asks for a lock only on some surfaces (RLE-encoded ones, for example); the flag makes
    // sure that only a lock really taken is released.
    bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    const auto* src = static_cast<const uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        // The surface's pitch may be longer than a row of pixels, so rows are copied one at a time
        // and land in rgba without padding: for a width of 3, row 2 starts at byte 24 whatever the
        // pitch is.
        std::memcpy(rgba.data() + rowBytes * static_cast<size_t>(y),
                    src + static_cast<size_t>(surface->pitch) * static_cast<size_t>(y), rowBytes);
    }
    if (locked) SDL_UnlockSurface(surface);
}

}  // namespace

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::createHeadless(int width, int height) {
    if (width <= 0 || height <= 0) {
        ENGINE_LOG_ERROR("SdlRenderDevice: bad headless size %dx%d", width, height);
        return nullptr;
    }
    // The constructor is private, out of std::make_unique's reach. From here on an early return
    // lets the destructor free whatever was already made.
    std::unique_ptr<SdlRenderDevice> device(new SdlRenderDevice());
    device->_designWidth = width;
    device->_designHeight = height;
    device->_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!device->_surface) {
        ENGINE_LOG_ERROR("SdlRenderDevice: cannot make a %dx%d surface: %s", width, height,
                         SDL_GetError());
        return nullptr;
    }
    // The software renderer draws straight into _surface's memory, so the surface has to exist
    // first and be freed after the renderer.
    device->_renderer = SDL_CreateSoftwareRenderer(device->_surface);
    if (!device->_renderer) {
        ENGINE_LOG_ERROR("SdlRenderDevice: no software renderer: %s", SDL_GetError());
        return nullptr;
    }
    return device;
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::createForWindow(SDL_Window* window,
                                                                  int designWidth, int designHeight,
                                                                  bool vsync) {
    if (!window || designWidth <= 0 || designHeight <= 0) {
        ENGINE_LOG_ERROR("SdlRenderDevice: no window or bad design size");
        return nullptr;
    }
    std::unique_ptr<SdlRenderDevice> device(new SdlRenderDevice());
    device->_window = window;
    device->_designWidth = designWidth;
    device->_designHeight = designHeight;
    Uint32 flags = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // Index -1 lets SDL pick the first render driver that supports the flags.
    device->_renderer = SDL_CreateRenderer(window, -1, flags);
    if (!device->_renderer) {
        ENGINE_LOG_ERROR("SdlRenderDevice: cannot make a renderer for the window: %s",
                         SDL_GetError());
        return nullptr;
    }
    // Show-all: the design space is scaled to fit and centred, never stretched.
    if (SDL_RenderSetLogicalSize(device->_renderer, designWidth, designHeight) != 0) {
        ENGINE_LOG_ERROR("SdlRenderDevice: cannot set the logical size: %s", SDL_GetError());
        return nullptr;
    }
    return device;
}

// The order matters: destroying a renderer also frees its textures, so they go before it, and the
// surface goes last because the renderer draws into it. The null checks cover a device whose
// factory gave up halfway. The window is left to its owner.
SdlRenderDevice::~SdlRenderDevice() {
    for (auto& [id, entry] : _textures)
        SDL_DestroyTexture(entry.texture);
    _textures.clear();
    if (_white) SDL_DestroyTexture(_white);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
}

// Null for an id that is not in the table, which includes 0, since ids start at 1.
SDL_Texture* SdlRenderDevice::lookup(TextureId id) const {
    auto it = _textures.find(id);
    return it == _textures.end() ? nullptr : it->second.texture;
}

// Returns 0 on failure, the same id that drawTriangles() takes for "no texture". The rows of rgba
// must be packed, w * 4 bytes each with no padding.
TextureId SdlRenderDevice::createTexture(int w, int h, const uint8_t* rgba, TextureFilter filter) {
    if (w <= 0 || h <= 0 || !rgba) return 0;
    SDL_Texture* texture =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) {
        ENGINE_LOG_ERROR("SdlRenderDevice: cannot make a %dx%d texture: %s", w, h, SDL_GetError());
        return 0;
    }
    if (SDL_UpdateTexture(texture, nullptr, rgba, w * 4) != 0) {
        ENGINE_LOG_ERROR("SdlRenderDevice: cannot fill a %dx%d texture: %s", w, h, SDL_GetError());
        SDL_DestroyTexture(texture);
        return 0;
    }
    SDL_SetTextureScaleMode(texture, toSdl(filter));
    // New textures start with no blending; each draw sets its own mode anyway.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Ids count upwards and are not handed back on destruction, so a stale id misses the table
    // instead of naming a newer texture.
    TextureId id = _nextId++;
    _textures[id] = {texture, w, h, false};
    return id;
}

void SdlRenderDevice::setTextureFilter(TextureId id, TextureFilter filter) {
    if (SDL_Texture* texture = lookup(id)) SDL_SetTextureScaleMode(texture, toSdl(filter));
}

void SdlRenderDevice::destroyTexture(TextureId id) {
    auto it = _textures.find(id);
    if (it == _textures.end()) return;
    // Goes back to the screen while the texture is still alive; otherwise _target would name an
    // erased entry and SDL would be left with a destroyed target.
    if (_target == id) setRenderTarget(0);
    SDL_DestroyTexture(it->second.texture);
    _textures.erase(it);
}

TextureId SdlRenderDevice::createRenderTarget(int w, int h) {
    if (w <= 0 || h <= 0) return 0;
    if (!SDL_RenderTargetSupported(_renderer)) {
        ENGINE_LOG_ERROR("SdlRenderDevice: this renderer has no render targets");
        return 0;
    }
    // SDL leaves a new texture's contents undefined, so a target needs a clear() or a full redraw
    // before it is shown.
    SDL_Texture* texture =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture) {
        ENGINE_LOG_ERROR("SdlRenderDevice: cannot make a %dx%d target: %s", w, h, SDL_GetError());
        return 0;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    TextureId id = _nextId++;
    _textures[id] = {texture, w, h, true};
    return id;
}

// Target 0 selects the screen. An ordinary texture is refused even though its id is in the table,
// because only entries made by createRenderTarget() carry the renderTarget flag.
void SdlRenderDevice::setRenderTarget(TextureId target) {
    SDL_Texture* texture = nullptr;
    if (target != 0) {
        auto it = _textures.find(target);
        if (it == _textures.end() || !it->second.renderTarget) {
            ENGINE_LOG_ERROR("SdlRenderDevice: %u is not a render target", target);
            return;
        }
        texture = it->second.texture;
    }
    if (SDL_SetRenderTarget(_renderer, texture) != 0) {
        ENGINE_LOG_ERROR("SdlRenderDevice: cannot change the render target: %s", SDL_GetError());
        return;
    }
    // Recorded only once SDL has accepted the switch. On each failure above, _target still
    // describes what is being drawn into, so targetWidth(), targetHeight() and the y flip stay
    // right.
    _target = target;
}

float SdlRenderDevice::targetWidth() const {
    if (_target != 0) {
        auto it = _textures.find(_target);
        if (it != _textures.end()) return static_cast<float>(it->second.width);
    }
    return static_cast<float>(_designWidth);
}

float SdlRenderDevice::targetHeight() const {
    if (_target != 0) {
        auto it = _textures.find(_target);
        if (it != _textures.end()) return static_cast<float>(it->second.height);
    }
    return static_cast<float>(_designHeight);
}

void SdlRenderDevice::beginFrame() {
    _stats = {};
}

void SdlRenderDevice::clear(Color4B color) {
    if (!_rasterizing) return;
    // SDL_RenderClear fills the whole target and ignores the clip rectangle.
    SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(_renderer);
}

void SdlRenderDevice::logDrawFailure(const char* what) {
    // beginFrame() does not reset this count, so the cap holds for the life of the device, not for
    // a frame.
    if (_drawFailuresLogged >= MAX_DRAW_FAILURES_LOGGED) return;
    ++_drawFailuresLogged;
    ENGINE_LOG_ERROR("SdlRenderDevice: %s failed: %s", what, SDL_GetError());
}

void SdlRenderDevice::drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount,
                                    const uint16_t* indices, int indexCount, BlendMode blend) {
    // Besides skipping empty draws, this guarantees that vertices[0] exists when its colour's
    // address is taken below.
    if (vertexCount <= 0 || indexCount <= 0) return;
    // Counting and measuring come before the skip below, so the figures are the same with
    // rasterizing off or an empty clip. Six indices, one quad, add 2 triangles.
    ++_stats.drawCalls;
    _stats.triangles += indexCount / 3;
    if (_measuringGeometry)
        measureGeometry(texture, vertices, indices, indexCount, targetWidth(), targetHeight());
    if (!_rasterizing || _clipShowsNothing) return;

    SDL_Texture* sdlTexture = nullptr;
    if (texture != 0) {
        sdlTexture = lookup(texture);
        if (!sdlTexture) {
            logDrawFailure("drawing with an unknown texture");
            return;
        }
    } else {
        // SDL 2.26 draws an untextured single quad as a filled rect that always alpha-blends;
        // a white texel takes every blend mode and tints exactly like no texture.
        if (!_white) {
            const uint8_t white[4] = {255, 255, 255, 255};
            _white = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       1, 1);
            if (!_white || SDL_UpdateTexture(_white, nullptr, white, 4) != 0) {
                logDrawFailure("making the white texel");
                return;
            }
            SDL_SetTextureScaleMode(_white, SDL_ScaleModeNearest);
        }
        sdlTexture = _white;
    }
    // SDL keeps the blend mode on the texture, not on the draw, so it is set each time: the same
    // texture may have been drawn last with another blend.
    SDL_SetTextureBlendMode(sdlTexture, toSdl(blend));

    // Design points are y up; SDL's are y down. SDL refuses the whole draw for a UV a rounding
    // error past [0, 1], so those are clamped.
    const float height = targetHeight();
    const auto count = static_cast<size_t>(vertexCount);
    // Shrinking a vector keeps its capacity, so these buffers stop allocating once they have held
    // the largest draw.
    _xy.resize(count * 2);
    _uv.resize(count * 2);
    for (size_t i = 0; i < count; ++i) {
        _xy[2 * i] = vertices[i].x;
        // On a target 720 high, a vertex at y 700 goes to 20, near the top. Only positions are
        // flipped; v is passed on as it is.
        _xy[2 * i + 1] = height - vertices[i].y;
        _uv[2 * i] = clamp01(vertices[i].u);
        _uv[2 * i + 1] = clamp01(vertices[i].v);
    }
    static_assert(sizeof(SDL_Color) == sizeof(Color4B), "vertex colours are passed as they are");
    // Colours are read in place, one every sizeof(Vertex) bytes, so Color4B has to keep the member
    // order of SDL_Color as well as its size.
    const auto* colors = reinterpret_cast<const SDL_Color*>(&vertices[0].color);
    if (SDL_RenderGeometryRaw(_renderer, sdlTexture, _xy.data(), 2 * sizeof(float), colors,
                              sizeof(Vertex), _uv.data(), 2 * sizeof(float), vertexCount, indices,
                              indexCount, sizeof(uint16_t)) != 0) {
        logDrawFailure("SDL_RenderGeometryRaw");
    }
}

void SdlRenderDevice::applyClip() {
    if (!_clipping) {
        _clipShowsNothing = false;
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    // SDL's rectangles are whole and y down: the clip keeps the pixels whose centres it holds,
    // so two clips that share an edge share no pixel and leave none between them.
    const float width = targetWidth(), height = targetHeight();
    // Clamping first keeps huge clip values within what an int can hold. It also brings both edges
    // of a clip lying wholly outside the target to the same limit, which gives a size of 0 and
    // counts as empty below.
    auto pixel = [](float v, float limit) {
        return static_cast<int>(clipPixelEdge(std::clamp(v, 0.0f, limit)));
    };
    const int x0 = pixel(_clip.getMinX(), width), x1 = pixel(_clip.getMaxX(), width);
    // The flip swaps the edges: the clip's largest y becomes the top. With a height of 720 and a
    // clip from y 100 to 300, the edges before rounding are 420 and 620, still 200 apart.
    const int top = pixel(height - _clip.getMaxY(), height);
    const int bottom = pixel(height - _clip.getMinY(), height);
    const SDL_Rect rect{x0, top, x1 - x0, bottom - top};
    // SDL takes an empty rectangle for no clip at all: such draws are skipped instead.
    _clipShowsNothing = rect.w <= 0 || rect.h <= 0;
    SDL_RenderSetClipRect(_renderer, _clipShowsNothing ? nullptr : &rect);
}

// Vertices are taken in pairs, one separate segment each, and a last odd one is ignored: 5
// vertices make 2 lines. A segment takes the colour of its first vertex throughout.
void SdlRenderDevice::drawLines(const Vertex* vertices, int vertexCount) {
    if (!_rasterizing || vertexCount < 2) return;
    const float height = targetHeight();
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    for (int i = 0; i + 1 < vertexCount; i += 2) {
        const Vertex& a = vertices[i];
        const Vertex& b = vertices[i + 1];
        SDL_SetRenderDrawColor(_renderer, a.color.r, a.color.g, a.color.b, a.color.a);
        SDL_RenderDrawLineF(_renderer, a.x, height - a.y, b.x, height - b.y);
    }
}

void SdlRenderDevice::present() {
    if (_surface) {
        // SDL may hold draws back in a batch; the flush carries them out so that the surface has
        // the finished frame. There is no window to show it in.
        SDL_RenderFlush(_renderer);
        return;
    }
    SDL_RenderPresent(_renderer);
}

bool SdlRenderDevice::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    // Queued draws have to reach the pixels before these are read.
    SDL_RenderFlush(_renderer);
    if (_surface) {
        copySurface(_surface, rgba);
        width = _surface->w;
        height = _surface->h;
        return true;
    }
    // The window: read the letterboxed area in output pixels, then bring it to the design size.
    TextureId previous = _target;
    // SDL is called directly so that _target keeps its value while the screen is bound for
    // reading; the same target is bound again at the end.
    if (previous != 0) SDL_SetRenderTarget(_renderer, nullptr);
    SDL_Rect viewport;
    float sx = 1, sy = 1;
    SDL_RenderGetViewport(_renderer, &viewport);
    SDL_RenderGetScale(_renderer, &sx, &sy);
    // The viewport comes back in design units, so the scale turns it into output pixels. A 960x540
    // design in a 1920x1200 window has scale 2 and a viewport starting at y 30, giving an area at
    // y 60 of 1920x1080, without the bars.
    SDL_Rect area = {static_cast<int>(std::floor(viewport.x * sx)),
                     static_cast<int>(std::floor(viewport.y * sy)),
                     static_cast<int>(std::floor(viewport.w * sx)),
                     static_cast<int>(std::floor(viewport.h * sy))};
    bool ok = false;
    SDL_Surface* read = nullptr;
    SDL_Surface* scaled = nullptr;
    if (area.w > 0 && area.h > 0) {
        read = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_RGBA32);
        scaled = SDL_CreateRGBSurfaceWithFormat(0, _designWidth, _designHeight, 32,
                                                SDL_PIXELFORMAT_RGBA32);
    }
    if (read && scaled &&
        SDL_RenderReadPixels(_renderer, &area, SDL_PIXELFORMAT_RGBA32, read->pixels, read->pitch) ==
            0) {
        // A surface with alpha blends by default when blitted; turning that off copies colour and
        // alpha unchanged instead of mixing them into the empty destination.
        SDL_SetSurfaceBlendMode(read, SDL_BLENDMODE_NONE);
        if (SDL_BlitScaled(read, nullptr, scaled, nullptr) == 0) {
            // The outputs are written only here on the window path, so a failed read leaves the
            // caller's buffer and sizes untouched.
            copySurface(scaled, rgba);
            width = _designWidth;
            height = _designHeight;
            ok = true;
        }
    }
    if (!ok) ENGINE_LOG_ERROR("SdlRenderDevice: cannot read the window: %s", SDL_GetError());
    // SDL_FreeSurface accepts null, which covers an empty area or a surface that could not be
    // made.
    SDL_FreeSurface(read);
    SDL_FreeSurface(scaled);
    if (previous != 0) SDL_SetRenderTarget(_renderer, lookup(previous));
    return ok;
}

}  // namespace engine
