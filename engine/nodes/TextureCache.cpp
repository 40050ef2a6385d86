#include "engine/nodes/TextureCache.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

TextureCache& TextureCache::shared() {
    static TextureCache cache;
    return cache;
}

Texture2D* TextureCache::createPlaceholder() {
    std::vector<uint8_t> rgba(static_cast<size_t>(PLACEHOLDER_SIZE) * PLACEHOLDER_SIZE * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 255;
        rgba[i + 1] = 0;
        rgba[i + 2] = 255;
        rgba[i + 3] = 255;
    }
    Texture2D* texture =
        Texture2D::createWithPixels(PLACEHOLDER_SIZE, PLACEHOLDER_SIZE, rgba.data());
    if (texture) texture->setPlaceholder(true);
    return texture;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    auto it = _textures.find(name);
    if (it != _textures.end()) return it->second.get();

    Texture2D* texture = nullptr;
    const std::string path = FileUtils::shared().fullPathForFilename(name);
    if (path.empty()) {
        ENGINE_LOG_ERROR("TextureCache: image %s not found", name.c_str());
    } else {
        texture = Texture2D::createWithImageFile(path);
        if (!texture)
            ENGINE_LOG_ERROR("TextureCache: image %s (%s) is unreadable", name.c_str(),
                             path.c_str());
    }
    // Cached under the name too, so a missing image is reported once, not every time it is used.
    if (!texture) texture = createPlaceholder();
    _textures[name] = texture;
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& name) const {
    auto it = _textures.find(name);
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::addTexture(Texture2D* texture, const std::string& name) {
    if (texture) _textures[name] = texture;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    _textures.erase(name);
}

void TextureCache::removeTexture(Texture2D* texture) {
    std::erase_if(_textures,
                  [texture](const auto& entry) { return entry.second.get() == texture; });
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(_textures, [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

void TextureCache::removeAll() {
    _textures.clear();
}

}  // namespace engine
