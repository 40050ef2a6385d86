#include "engine/nodes/TextureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {
// Decoding is a few milliseconds of zlib a picture: a handful of threads is plenty.
constexpr unsigned MAX_DECODE_THREADS = 4;
// Decoded pictures waiting for upload at most (a few megabytes each).
constexpr size_t DECODE_WINDOW = 8;
}  // namespace

// One batch of decodes: the workers take jobs in order and leave the pixels in them. They
// stay at most DECODE_WINDOW pictures ahead of what the main thread has collected, so the
// decoded pixels waiting for upload never pile up.
struct TextureCache::Preload {
    struct Job {
        std::string name, path;
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        bool ok = false;
        bool done = false;  // under mutex
    };
    std::vector<std::unique_ptr<Job>> jobs;
    std::vector<std::thread> workers;
    std::mutex mutex;
    std::condition_variable changed;
    size_t next = 0;       // under mutex: the next job to take
    size_t collected = 0;  // under mutex: jobs before this index are in the cache
    bool cancelled = false;

    void work() {
        while (decodeNext(true)) {
        }
    }
    // Takes the next job and decodes it; false when none is left to take (or, without
    // block, none may be taken yet).
    bool decodeNext(bool block) {
        size_t i;
        {
            std::unique_lock<std::mutex> lock(mutex);
            auto mayTake = [&] { return cancelled || next < collected + DECODE_WINDOW; };
            if (block)
                changed.wait(lock, mayTake);
            else if (!mayTake())
                return false;
            if (cancelled || next >= jobs.size()) return false;
            i = next++;
        }
        Job& job = *jobs[i];
        if (!job.path.empty())
            job.ok = Texture2D::decodeImageFile(job.path, job.rgba, job.w, job.h);
        {
            std::lock_guard<std::mutex> lock(mutex);
            job.done = true;
        }
        changed.notify_all();
        return true;
    }
    // The next job to collect, once decoded; null when none is ready (or none is left).
    Job* ready(bool wait) {
        std::unique_lock<std::mutex> lock(mutex);
        if (collected >= jobs.size()) return nullptr;
        if (wait) changed.wait(lock, [&] { return jobs[collected]->done; });
        return jobs[collected]->done ? jobs[collected].get() : nullptr;
    }
    void markCollected() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++collected;
        }
        changed.notify_all();
    }
    bool allCollected() {
        std::lock_guard<std::mutex> lock(mutex);
        return collected >= jobs.size();
    }
    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            cancelled = true;
        }
        changed.notify_all();
        join();
    }
    void join() {
        for (std::thread& t : workers)
            t.join();
        workers.clear();
    }
};

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    cancelPreloads();
}

void TextureCache::preloadAsync(const std::vector<std::string>& names) {
    // One batch at a time: a new one waits for the last.
    pumpPreloads(true);
    auto batch = std::make_unique<Preload>();
    for (const std::string& name : names) {
        if (_textures.count(name)) continue;
        auto job = std::make_unique<Preload::Job>();
        job->name = name;
        job->path = FileUtils::shared().fullPathForFilename(name);
        batch->jobs.push_back(std::move(job));
    }
    if (batch->jobs.empty()) return;
    // Biggest files first, so no large picture is left alone at the end.
    auto bytes = [](const Preload::Job& j) {
        std::error_code ignored;
        return j.path.empty() ? 0 : std::filesystem::file_size(j.path, ignored);
    };
    std::stable_sort(batch->jobs.begin(), batch->jobs.end(),
                     [&](const auto& a, const auto& b) { return bytes(*a) > bytes(*b); });
    // The decoders' one-time set-up is not thread-safe: done here, once, first.
    IMG_Init(IMG_INIT_PNG);
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, MAX_DECODE_THREADS);
    threads = std::min({threads, _decodeThreads, static_cast<unsigned>(batch->jobs.size())});
    _preload = std::move(batch);
    for (unsigned i = 0; i < threads; ++i)
        _preload->workers.emplace_back([p = _preload.get()] {
            p->work();
            // SDL frees its per-thread storage (a failed decode's error text) only for threads
            // it made itself.
            SDL_TLSCleanup();
        });
}

bool TextureCache::pumpPreloads(bool wait) {
    if (!_preload) return true;
    Preload& p = *_preload;
    if (p.workers.empty()) {
        // No workers: this thread decodes, one picture a call (a few milliseconds), or every
        // one when asked to wait. Each is collected at once, so the window never fills.
        do {
            p.decodeNext(false);
            collectDecoded(false);
        } while (wait && !p.allCollected());
    } else {
        collectDecoded(wait);
    }
    if (!p.allCollected()) return false;
    p.join();
    _preload.reset();
    return true;
}

void TextureCache::collectDecoded(bool wait) {
    Preload& p = *_preload;
    while (Preload::Job* job = p.ready(wait)) {
        // An addImage() of the name meanwhile loaded it at once.
        if (!_textures.count(job->name)) {
            Texture2D* texture = nullptr;
            if (job->path.empty()) {
                ENGINE_LOG_ERROR("TextureCache: image %s not found", job->name.c_str());
            } else if (job->ok) {
                texture = Texture2D::createWithDecodedImage(job->path, job->w, job->h,
                                                            std::move(job->rgba));
            }
            if (!texture && !job->path.empty())
                ENGINE_LOG_ERROR("TextureCache: image %s (%s) is unreadable", job->name.c_str(),
                                 job->path.c_str());
            _textures[job->name] = texture ? texture : createPlaceholder();
        }
        std::vector<uint8_t>().swap(job->rgba);  // the device has its copy now
        p.markCollected();
    }
}

void TextureCache::cancelPreloads() {
    if (!_preload) return;
    _preload->stop();
    _preload.reset();
}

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
    cancelPreloads();
    _textures.clear();
}

}  // namespace engine
