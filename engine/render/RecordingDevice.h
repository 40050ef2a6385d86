#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace engine {

// A device that draws nothing and remembers what it was asked to do, for tests and benchmarks.
// Textures are ids with their sizes; the commands of the current frame are kept.
class RecordingDevice final : public RenderDevice {
  public:
    // One drawTriangles() call as received.
    struct DrawCommand {
        TextureId texture = 0;
        TextureId target = 0;  // where it was drawn (0: the screen)
        BlendMode blend = BlendMode::Alpha;
        bool clipped = false;  // drawn only inside clip
        Rect clip;
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
    };
    // What is known of a texture or render target.
    struct TextureInfo {
        int width = 0, height = 0;  // pixels
        TextureFilter filter = TextureFilter::Linear;
        bool renderTarget = false;
        std::vector<uint8_t> rgba;  // the pixels given at creation (empty for targets)
    };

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
    void present() override { ++_presentCount; }
    // Always false: nothing is rasterised.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

    // Draw calls of the current frame, in order (empty while keeping is off).
    const std::vector<DrawCommand>& commands() const { return _commands; }
    // Line vertices of the current frame.
    const std::vector<Vertex>& lines() const { return _lines; }
    // Whether commands are kept (on by default; benchmarks turn it off and only count).
    void setKeepCommands(bool keep) { _keepCommands = keep; }
    // The texture's record, or null when id is not a live texture.
    const TextureInfo* texture(TextureId id) const;
    // Number of live textures and targets.
    size_t liveTextureCount() const { return _textures.size(); }
    // Current render target (0: the screen).
    TextureId currentTarget() const { return _target; }
    // clear() calls and their colours this frame.
    const std::vector<Color4B>& clears() const { return _clears; }
    // present() calls since the device was made.
    int presentCount() const { return _presentCount; }
    // The screen's size for the geometry figures (design points; 640 x 1024 unless set).
    void setScreenSize(float width, float height) {
        _screenWidth = width;
        _screenHeight = height;
    }

  private:
    std::unordered_map<TextureId, TextureInfo> _textures;
    std::vector<DrawCommand> _commands;
    std::vector<Vertex> _lines;
    std::vector<Color4B> _clears;
    TextureId _nextId = 1;
    TextureId _target = 0;
    bool _keepCommands = true;
    int _presentCount = 0;
    float _screenWidth = 640, _screenHeight = 1024;
};

}  // namespace engine
