#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/nodes/Texture2D.h"

namespace engine {

// The textures of the game, by the names it asks for. A name is found through FileUtils'
// search paths. An image that cannot be loaded yields a visible placeholder, never null.
class TextureCache final {
  public:
    // Side of the magenta square handed out for images that cannot be loaded (pixels).
    static constexpr int PLACEHOLDER_SIZE = 64;

    // The process-wide cache.
    static TextureCache& shared();

    // The texture for name, loaded on first use; a logged placeholder when the file is missing
    // or unreadable. Never null.
    Texture2D* addImage(const std::string& name);
    // The cached texture for name, or null (never loads).
    Texture2D* textureForKey(const std::string& name) const;
    // Caches texture under name (replacing what was there).
    void addTexture(Texture2D* texture, const std::string& name);
    // Drops one name.
    void removeTextureForKey(const std::string& name);
    // Drops every name holding texture.
    void removeTexture(Texture2D* texture);
    // Drops textures nobody but the cache holds.
    void removeUnusedTextures();
    // Drops every texture.
    void removeAll();
    // Decodes the named images on worker threads, so that the main thread only uploads them;
    // names already cached or pending are skipped. Finished pictures join the cache when
    // pumpPreloads() is called; addImage() of a pending name simply loads it at once.
    void preloadAsync(const std::vector<std::string>& names);
    // At most this many decoding threads for later batches; 0 where a platform has none (a
    // browser page): pumpPreloads() then decodes on the calling thread.
    void setDecodeThreads(unsigned n) { _decodeThreads = n; }
    // Caches every decode finished so far (main thread only); true once none is pending.
    // With wait, first waits for every pending decode. A file that could not be read is
    // cached as the placeholder, like addImage() does.
    bool pumpPreloads(bool wait = false);
    // Whether a batch of decodes is still to be collected.
    bool hasPendingPreloads() const { return _preload != nullptr; }
    // Waits for the workers and drops what they decoded.
    void cancelPreloads();
    // Number of cached names.
    size_t size() const { return _textures.size(); }

    // The device textures are made on (the director's). Every live texture moves to a new
    // device; a sprite drawn through another device's renderer moves them too.
    void setDevice(RenderDevice* device) { Texture2D::setDevice(device); }
    // The current device (null: none yet).
    RenderDevice* device() const { return Texture2D::device(); }
    // Remakes every texture on the device (after the graphics context was lost).
    void reloadAll() { Texture2D::reloadAllTextures(); }

    // A new magenta placeholder texture (autoreleased).
    static Texture2D* createPlaceholder();

    ~TextureCache();

  private:
    struct Preload;
    TextureCache();
    // Moves the decoded pictures of the batch into the cache, in order.
    void collectDecoded(bool wait);
    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
    std::unique_ptr<Preload> _preload;
    unsigned _decodeThreads = ~0u;
};

}  // namespace engine
