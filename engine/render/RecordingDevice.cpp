/*
 * Stands in for a real backend by keeping records in memory: textures live in a map by id, while
 * draws, lines and clears pile up in lists until beginFrame() empties them. Each recorded draw
 * carries the target and clip in force when it arrived, so setRenderTarget() and setClip() must
 * come before the draws they concern. Textures, target and clip outlast the frame.
 */
#include "engine/render/RecordingDevice.h"

#include "engine/base/Log.h"

namespace engine {

TextureId RecordingDevice::createTexture(int w, int h, const uint8_t* rgba, TextureFilter filter) {
    if (w <= 0 || h <= 0) return 0;
    TextureInfo info;
    info.width = w;
    info.height = h;
    info.filter = filter;
    if (rgba) info.rgba.assign(rgba, rgba + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Ids count up from 1, leaving 0 to mean none or failure, and a destroyed id is not put back
    // into use.
    TextureId id = _nextId++;
    _textures.emplace(id, std::move(info));
    return id;
}

void RecordingDevice::setTextureFilter(TextureId id, TextureFilter filter) {
    auto it = _textures.find(id);
    if (it != _textures.end()) it->second.filter = filter;
}

void RecordingDevice::destroyTexture(TextureId id) {
    if (id == 0) return;
    if (_textures.erase(id) == 0)
        ENGINE_LOG_WARN("RecordingDevice: texture %u destroyed twice", id);
    // Later draws fall back to the screen instead of naming a dead target.
    if (_target == id) _target = 0;
}

TextureId RecordingDevice::createRenderTarget(int w, int h) {
    TextureId id = createTexture(w, h, nullptr, TextureFilter::Linear);
    if (id != 0) _textures[id].renderTarget = true;
    return id;
}

void RecordingDevice::setRenderTarget(TextureId target) {
    // A refused id leaves the previous target in force, so the draws that follow still go there.
    if (target != 0) {
        auto it = _textures.find(target);
        if (it == _textures.end() || !it->second.renderTarget) {
            ENGINE_LOG_ERROR("RecordingDevice: %u is not a render target", target);
            return;
        }
    }
    _target = target;
}

void RecordingDevice::beginFrame() {
    _stats = {};
    _commands.clear();
    _lines.clear();
    _clears.clear();
}

void RecordingDevice::clear(Color4B color) {
    _clears.push_back(color);
}

void RecordingDevice::drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount,
                                    const uint16_t* indices, int indexCount, BlendMode blend) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    ++_stats.drawCalls;
    // Whole triangles only: 7 indices count as 2.
    _stats.triangles += indexCount / 3;
    if (_measuringGeometry) {
        // The parameter texture hides the method of that name, hence this->.
        const TextureInfo* target = _target != 0 ? this->texture(_target) : nullptr;
        measureGeometry(texture, vertices, indices, indexCount,
                        target ? static_cast<float>(target->width) : _screenWidth,
                        target ? static_cast<float>(target->height) : _screenHeight);
    }
    // The stats are already updated here, so they stay right with keeping off.
    if (!_keepCommands) return;
    DrawCommand command;
    command.texture = texture;
    command.target = _target;
    command.blend = blend;
    command.clipped = _clipping;
    if (_clipping) command.clip = _clip;
    // Copied, so the caller may reuse its buffers once the call returns.
    command.vertices.assign(vertices, vertices + vertexCount);
    command.indices.assign(indices, indices + indexCount);
    _commands.push_back(std::move(command));
}

void RecordingDevice::drawLines(const Vertex* vertices, int vertexCount) {
    if (_keepCommands) _lines.insert(_lines.end(), vertices, vertices + vertexCount);
}

bool RecordingDevice::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    rgba.clear();
    width = height = 0;
    return false;
}

const RecordingDevice::TextureInfo* RecordingDevice::texture(TextureId id) const {
    auto it = _textures.find(id);
    return it == _textures.end() ? nullptr : &it->second;
}

}  // namespace engine
