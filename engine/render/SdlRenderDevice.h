#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderDevice.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

// The SDL2 backend: draws with SDL_RenderGeometryRaw, either into a window (letterboxed to the
// design size) or, headless, into an offscreen RGBA surface through the software renderer.
class SdlRenderDevice final : public RenderDevice {
  public:
    // A software renderer on an offscreen width*height surface (pixels); needs no SDL_Init or
    // video driver. Null on failure (logged).
    static std::unique_ptr<SdlRenderDevice> createHeadless(int width, int height);
    // A renderer for window (not owned; must outlive the device) showing a designWidth x
    // designHeight space scaled to fit, with bars. Null on failure (logged).
    static std::unique_ptr<SdlRenderDevice> createForWindow(SDL_Window* window, int designWidth,
                                                            int designHeight, bool vsync = true);
    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    TextureId createTexture(int w, int h, const uint8_t* rgba, TextureFilter filter) override;
    void setTextureFilter(TextureId id, TextureFilter filter) override;
    void destroyTexture(TextureId id) override;
    TextureId createRenderTarget(int w, int h) override;
    void setRenderTarget(TextureId target) override;
    void beginFrame() override;
    void clear(Color4B color) override;
    void drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount,
                       const uint16_t* indices, int indexCount, BlendMode blend) override;
    void drawLines(const Vertex* vertices, int vertexCount) override;
    void present() override;
    // Headless: the surface. Window: the letterboxed area, scaled to the design size; call it
    // after drawing and before present().
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

    // The SDL renderer (for the runner's window-to-design conversions).
    SDL_Renderer* sdlRenderer() const { return _renderer; }
    // True when drawing into the offscreen surface.
    bool isHeadless() const { return _surface != nullptr; }
    // The design size frames are drawn in (points).
    int designWidth() const { return _designWidth; }
    int designHeight() const { return _designHeight; }

  protected:
    void applyClip() override;

  private:
    struct TextureEntry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  // pixels
        bool renderTarget = false;
    };

    SdlRenderDevice() = default;
    // Size of what is drawn into now (design points for the screen, pixels for a target).
    float targetWidth() const;
    float targetHeight() const;
    SDL_Texture* lookup(TextureId id) const;
    void logDrawFailure(const char* what);

    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    int _designWidth = 0;
    int _designHeight = 0;
    std::unordered_map<TextureId, TextureEntry> _textures;
    TextureId _nextId = 1;
    TextureId _target = 0;
    SDL_Texture* _white = nullptr;   // stands in for "no texture"
    bool _clipShowsNothing = false;  // the clip is empty
    int _drawFailuresLogged = 0;
    // Scratch buffers reused between draws.
    std::vector<float> _xy;
    std::vector<float> _uv;
};

}  // namespace engine
