#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TextureCoverage.h"

namespace engine {

// How a texture is sampled outside its edges. The device cannot wrap, so sprites emulate Repeat
// by tiling (see Sprite).
enum class TextureWrap : uint8_t { Clamp, Repeat };

// Sampling parameters of a texture.
struct TexParams {
    TextureFilter minFilter = TextureFilter::Linear;  // when drawn smaller
    TextureFilter magFilter = TextureFilter::Linear;  // when drawn larger
    TextureWrap wrapS = TextureWrap::Clamp;           // along x
    TextureWrap wrapT = TextureWrap::Clamp;           // along y
};

// An image on the render device. It keeps what it needs to be made again when the device
// changes or loses its textures: its file, or a copy of its pixels.
class Texture2D : public Ref {
  public:
    // Loads an image file (any format SDL_image reads) as RGBA; null (logged) on failure.
    static Texture2D* createWithImageFile(const std::string& path);
    // w*h RGBA8 pixels (rows top to bottom); null on bad input.
    static Texture2D* createWithPixels(int w, int h, const uint8_t* rgba);
    // A w*h pixel texture that can be drawn into (Renderer::setRenderTarget(getName())).
    static Texture2D* createRenderTarget(int w, int h);
    // A picture decoded earlier from path (decodeImageFile), uploaded now; rgba is consumed.
    static Texture2D* createWithDecodedImage(const std::string& path, int w, int h,
                                             std::vector<uint8_t>&& rgba);
    ~Texture2D() override;

    // The init calls behind create*(); false on bad input or an unreadable file.
    bool initWithImageFile(const std::string& path);
    bool initWithPixels(int w, int h, const uint8_t* rgba);
    bool initRenderTarget(int w, int h);
    bool initWithDecodedImage(const std::string& path, int w, int h, std::vector<uint8_t>&& rgba);

    // Decodes an image file into w*h RGBA8 pixels, rows top to bottom; false (logged) on
    // failure. Touches no device, so any thread may call it.
    static bool decodeImageFile(const std::string& path, std::vector<uint8_t>& rgba, int& w,
                                int& h);

    // Size in pixels.
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // Size in design points (one point per pixel).
    Size getContentSize() const {
        return {static_cast<float>(_width), static_cast<float>(_height)};
    }
    // The device texture (0 while no device is set or the upload failed).
    TextureId getName() const { return _id; }
    // The file it was loaded from ("" for pixels and targets).
    const std::string& getPath() const { return _path; }

    // Sets filters and wrapping.
    void setTexParameters(const TexParams& params);
    // The current filters and wrapping.
    const TexParams& getTexParameters() const { return _params; }
    // Nearest filtering: crisp pixels.
    void setAliasTexParameters();
    // Linear filtering: smooth scaling.
    void setAntiAliasTexParameters();
    // Repeat wrapping per axis (x, y).
    void setRepeat(bool x, bool y);
    bool isRepeatX() const { return _params.wrapS == TextureWrap::Repeat; }
    bool isRepeatY() const { return _params.wrapT == TextureWrap::Repeat; }
    // The filter the device uses (SDL has one per texture: linear if either filter is).
    TextureFilter deviceFilter() const;
    // Whether every pixel is fully opaque (known for images and pixels, never for targets): a
    // sprite of it hides what lies under it.
    bool isOpaque() const { return _opaque; }
    // Which cells of it hold anything (null for targets and opaque pictures). While it has
    // clear cells, the device knows it, and large draws of it leave those out.
    const TextureCoverage* coverage() const { return _coverage.get(); }
    // Side of the coverage cells (texels).
    static constexpr int COVERAGE_CELL = 8;

    // True for the stand-in the cache hands out for an image it could not load.
    bool isPlaceholder() const { return _placeholder; }
    // Marks the texture as a stand-in.
    void setPlaceholder(bool placeholder) { _placeholder = placeholder; }

    // Makes the device texture again on the current device (after a device reset or change);
    // false when its source cannot be read any more.
    bool reload();

    // The device every texture is made on; changing it moves every live texture there. A
    // device being destroyed is let go of by itself.
    static void setDevice(RenderDevice* device);
    // The current device (null: none yet).
    static RenderDevice* device();
    // Remakes every live texture on the current device.
    static void reloadAllTextures();
    // Number of live textures (diagnostics).
    static size_t liveCount();
    // The live texture whose device texture is id (null: none); a walk over all of them, for
    // diagnostics.
    static const Texture2D* findByDeviceId(TextureId id);

    // Forgets the device texture without telling the device (it is gone).
    void forgetDeviceTexture() {
        _id = 0;
        _owner = nullptr;
    }

    // Use the create*() calls; public for createWith<>.
    Texture2D();

  private:
    // Makes the device texture from pixels (rows top to bottom).
    bool upload(const uint8_t* rgba);
    void destroyDeviceTexture();

    TextureId _id = 0;
    RenderDevice* _owner = nullptr;  // the device _id belongs to
    int _width = 0, _height = 0;
    std::string _path;
    std::vector<uint8_t> _pixels;  // kept only for textures made from pixels
    bool _renderTarget = false;
    bool _placeholder = false;
    bool _opaque = false;
    std::unique_ptr<TextureCoverage> _coverage;
    TexParams _params;
};

}  // namespace engine
