#include "engine/render/Renderer.h"

#include <algorithm>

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
    // Nothing of it can show: leaving it out saves the device the whole quad.
    const float minX =
        std::min(std::min(corners[0].x, corners[1].x), std::min(corners[2].x, corners[3].x));
    const float maxX =
        std::max(std::max(corners[0].x, corners[1].x), std::max(corners[2].x, corners[3].x));
    const float minY =
        std::min(std::min(corners[0].y, corners[1].y), std::min(corners[2].y, corners[3].y));
    const float maxY =
        std::max(std::max(corners[0].y, corners[1].y), std::max(corners[2].y, corners[3].y));
    if (isOffScreen(minX, minY, maxX, maxY)) return;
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
    for (int i = 0; i < indexCount; i += 3) {
        const Vertex& a = vertices[indices[i]];
        const Vertex& b = vertices[indices[i + 1]];
        const Vertex& c = vertices[indices[i + 2]];
        if (isOffScreen(std::min(a.x, std::min(b.x, c.x)), std::min(a.y, std::min(b.y, c.y)),
                        std::max(a.x, std::max(b.x, c.x)), std::max(a.y, std::max(b.y, c.y))))
            continue;
        for (int k = 0; k < 3; ++k)
            _indices.push_back(static_cast<uint16_t>(base + indices[i + k]));
    }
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
