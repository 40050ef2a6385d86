#include "engine/render/Renderer.h"

#include "engine/base/Log.h"

namespace engine {

void Renderer::prepare(TextureId texture, BlendMode blend, int vertexCount) {
    if (_vertices.empty()) {
        _texture = texture;
        _blend = blend;
        return;
    }
    bool sameState = texture == _texture && blend == _blend;
    bool fits = static_cast<int>(_vertices.size()) + vertexCount <= MAX_BATCH_VERTICES;
    if (sameState && fits) return;
    flush();
    _texture = texture;
    _blend = blend;
}

void Renderer::drawQuad(TextureId texture, const Vertex corners[4], BlendMode blend) {
    ++_submittedQuads;
    prepare(texture, blend, 4);
    auto base = static_cast<uint16_t>(_vertices.size());
    _vertices.insert(_vertices.end(), corners, corners + 4);
    // Two triangles of the same winding: BL-BR-TL and TL-BR-TR.
    const uint16_t quad[6] = {base,
                              static_cast<uint16_t>(base + 1),
                              static_cast<uint16_t>(base + 2),
                              static_cast<uint16_t>(base + 2),
                              static_cast<uint16_t>(base + 1),
                              static_cast<uint16_t>(base + 3)};
    _indices.insert(_indices.end(), quad, quad + 6);
}

void Renderer::drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount,
                             const uint16_t* indices, int indexCount, BlendMode blend) {
    if (vertexCount <= 0 || indexCount <= 0 || indexCount % 3 != 0) {
        if (indexCount % 3 != 0) {
            ENGINE_LOG_ERROR("Renderer: %d indices is not a whole number of triangles", indexCount);
        }
        return;
    }
    ++_submittedQuads;
    if (vertexCount > MAX_BATCH_VERTICES) {
        // Cannot be indexed by 16 bits once offset; it goes out on its own.
        flush();
        _device->drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
        return;
    }
    for (int i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            ENGINE_LOG_ERROR("Renderer: index %u past %d vertices, batch dropped",
                             static_cast<unsigned>(indices[i]), vertexCount);
            return;
        }
    }
    prepare(texture, blend, vertexCount);
    auto base = static_cast<uint16_t>(_vertices.size());
    _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
    _indices.reserve(_indices.size() + static_cast<size_t>(indexCount));
    for (int i = 0; i < indexCount; ++i)
        _indices.push_back(static_cast<uint16_t>(base + indices[i]));
}

void Renderer::drawLines(const Vertex* vertices, int vertexCount) {
    flush();
    if (vertexCount >= 2) _device->drawLines(vertices, vertexCount);
}

void Renderer::clear(Color4B color) {
    flush();
    _device->clear(color);
}

void Renderer::flush() {
    if (_indices.empty()) {
        _vertices.clear();
        return;
    }
    _device->drawTriangles(_texture, _vertices.data(), static_cast<int>(_vertices.size()),
                           _indices.data(), static_cast<int>(_indices.size()), _blend);
    _vertices.clear();
    _indices.clear();
}

void Renderer::setRenderTarget(TextureId target) {
    flush();
    _target = target;
    _device->setRenderTarget(target);
}

}  // namespace engine
