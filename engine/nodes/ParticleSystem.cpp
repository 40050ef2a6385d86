/*
 * Simulates particle emitters set up from a particle count or a plist dictionary, and draws them
 * as textured quads. Initialisation fills the settings and reserves the lists; each update then
 * ages the pool, spawns what the emission rate owes and stops the emitter once its duration has
 * passed. The quads leave either through the system's own draw or through a batch parent that
 * calls appendQuads. Both routes end in drawQuadBatch, which splits large lists so that 16-bit
 * indices suffice.
 */
#include "engine/nodes/ParticleSystem.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/Codec.h"
#include "engine/io/FileUtils.h"
#include "engine/nodes/ParticleBatchNode.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

constexpr float DEG_TO_RAD = std::numbers::pi_v<float> / 180.0f;
// An embedded particle image larger than this once inflated is refused (bytes).
constexpr size_t MAX_EMBEDDED_IMAGE_BYTES = 16u * 1024u * 1024u;
// Most quads one device call can index with 16 bits.
constexpr size_t MAX_QUADS_PER_CALL = Renderer::MAX_BATCH_VERTICES / 4;

// GL blend factors as particle files write them.
constexpr int GL_ZERO = 0;
constexpr int GL_ONE = 1;
constexpr int GL_SRC_COLOR = 0x300;
constexpr int GL_SRC_ALPHA = 0x302;
constexpr int GL_DST_COLOR = 0x306;
// Blend factors a file gives when it names none: normal alpha.
constexpr int GL_DEFAULT_SRC = 0x302;
constexpr int GL_DEFAULT_DST = 0x303;

// Uniform in [-1, 1] from the game's one random source.
float randomMinus1To1() {
    return static_cast<float>(randomUnit() * 2.0 - 1.0);
}

float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

Color4F variedColor(const Color4F& base, const Color4F& var) {
    // Each channel draws its own random number, so the variance shifts hue as well as brightness.
    // A base of 0.9 with variance 0.3 spans 0.6 to 1.2 before the clamp, so part of the range
    // gathers at 1.
    return {
        clamp01(base.r + var.r * randomMinus1To1()), clamp01(base.g + var.g * randomMinus1To1()),
        clamp01(base.b + var.b * randomMinus1To1()), clamp01(base.a + var.a * randomMinus1To1())};
}

Color4F colorFromDict(const PlistValue& dict, const char* prefix) {
    // The prefix startColor reads startColorRed, startColorGreen, startColorBlue and
    // startColorAlpha.
    const std::string p(prefix);
    return {dict.floatForKey(p + "Red"), dict.floatForKey(p + "Green"),
            dict.floatForKey(p + "Blue"), dict.floatForKey(p + "Alpha")};
}

Color4F clampColor(const Color4F& c) {
    return {clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)};
}

// Decodes image-file bytes (PNG, TIFF, ...) into a texture; null when SDL_image cannot read them.
Texture2D* textureFromImageBytes(const std::vector<uint8_t>& bytes, const std::string& nameForLog) {
    // SDL reads straight from the vector without copying, so bytes must outlive the load. The 1
    // passed to IMG_Load_RW makes it close the stream, on failure too.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        ENGINE_LOG_ERROR("ParticleSystem: embedded image of %s is unreadable: %s",
                         nameForLog.c_str(), IMG_GetError());
        return nullptr;
    }
    // RGBA32 means bytes in R, G, B, A order on either endianness, four to a pixel, which the row
    // size below counts on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return nullptr;
    const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
    std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(rgba->h));
    // Only some surfaces need locking; the flag pairs the unlock with a lock that was really
    // taken.
    bool locked = SDL_MUSTLOCK(rgba) && SDL_LockSurface(rgba) == 0;
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        // A surface row may be padded, so rows are copied one by one into a packed buffer. A row 3
        // pixels wide gives 12 bytes even when the pitch is 16.
        std::copy_n(src + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y), rowBytes,
                    pixels.data() + rowBytes * static_cast<size_t>(y));
    }
    if (locked) SDL_UnlockSurface(rgba);
    Texture2D* texture = Texture2D::createWithPixels(rgba->w, rgba->h, pixels.data());
    SDL_FreeSurface(rgba);
    return texture;
}

}  // namespace

// --- creation ----------------------------------------------------------------------------

ParticleSystem* ParticleSystem::create(const std::string& plistName) {
    return createVia<ParticleSystem>([&](ParticleSystem* p) { return p->initWithFile(plistName); });
}

ParticleSystem* ParticleSystem::createWithDictionary(const PlistValue& dict,
                                                     const std::string& dirForTextures) {
    return createVia<ParticleSystem>(
        [&](ParticleSystem* p) { return p->initWithDictionary(dict, dirForTextures); });
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int n) {
    return createVia<ParticleSystem>(
        [&](ParticleSystem* p) { return p->initWithTotalParticles(n); });
}

bool ParticleSystem::initWithTotalParticles(int n) {
    if (n <= 0) {
        ENGINE_LOG_ERROR("ParticleSystem: %d particles is not a capacity", n);
        return false;
    }
    setTotalParticles(n);
    _particles.clear();
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistName) {
    const std::string path = FileUtils::shared().fullPathForFilename(plistName);
    if (path.empty()) {
        ENGINE_LOG_ERROR("ParticleSystem: particle file %s not found", plistName.c_str());
        return false;
    }
    auto dict = parsePlistFile(path);  // logs what is wrong with a malformed file
    if (!dict) {
        ENGINE_LOG_ERROR("ParticleSystem: cannot use particle file %s", path.c_str());
        return false;
    }
    if (!dict->isDictionary()) {
        ENGINE_LOG_ERROR("ParticleSystem: %s holds no particle dictionary", path.c_str());
        return false;
    }
    // The file's directory goes along so that a texture it names is looked for beside it first.
    if (!initWithDictionary(*dict, FileUtils::directoryOf(path))) {
        ENGINE_LOG_ERROR("ParticleSystem: %s is not a usable particle description", path.c_str());
        return false;
    }
    return true;
}

bool ParticleSystem::initWithDictionary(const PlistValue& dict, const std::string& dir) {
    if (!dict.isDictionary()) {
        ENGINE_LOG_ERROR("ParticleSystem: the particle description is not a dictionary");
        return false;
    }
    const float maxParticles = dict.floatForKey("maxParticles");
    if (!(maxParticles >= 1)) {  // also refuses NaN
        ENGINE_LOG_ERROR("ParticleSystem: maxParticles missing or below 1");
        return false;
    }
    // The limit is applied while the value is still a float, because converting one beyond int's
    // range is undefined. A fraction is cut off afterwards: 10.7 gives 10 particles.
    const float clamped = std::min(maxParticles, static_cast<float>(MAX_TOTAL_PARTICLES));
    if (clamped < maxParticles) {
        ENGINE_LOG_WARN("ParticleSystem: maxParticles %.0f clamped to %d",
                        static_cast<double>(maxParticles), MAX_TOTAL_PARTICLES);
    }
    // This must come before the emission rate is worked out below, which needs the final particle
    // count.
    if (!initWithTotalParticles(static_cast<int>(clamped))) return false;

    _angle = dict.floatForKey("angle");
    _angleVar = dict.floatForKey("angleVariance");
    _duration = dict.floatForKey("duration", DURATION_INFINITY);
    _blend = blendModeForGlFactors(dict.intForKey("blendFuncSource", GL_DEFAULT_SRC),
                                   dict.intForKey("blendFuncDestination", GL_DEFAULT_DST));
    // Colours are clamped here but their variances stay as written, since variedColor clamps the
    // sum.
    _startColor = clampColor(colorFromDict(dict, "startColor"));
    _startColorVar = colorFromDict(dict, "startColorVariance");
    _endColor = clampColor(colorFromDict(dict, "finishColor"));
    _endColorVar = colorFromDict(dict, "finishColorVariance");
    _startSize = dict.floatForKey("startParticleSize");
    _startSizeVar = dict.floatForKey("startParticleSizeVariance");
    _endSize = dict.floatForKey("finishParticleSize");
    _endSizeVar = dict.floatForKey("finishParticleSizeVariance");
    // The designer's canvas position is only a default; code placing the emitter overrides it.
    setPosition(dict.floatForKey("sourcePositionx"), dict.floatForKey("sourcePositiony"));
    _posVar = {dict.floatForKey("sourcePositionVariancex"),
               dict.floatForKey("sourcePositionVariancey")};
    _startSpin = dict.floatForKey("rotationStart");
    _startSpinVar = dict.floatForKey("rotationStartVariance");
    _endSpin = dict.floatForKey("rotationEnd");
    _endSpinVar = dict.floatForKey("rotationEndVariance");

    // Only the value 1 selects radius mode; any other number means gravity mode.
    _emitterMode = dict.floatForKey("emitterType") == 1 ? ParticleEmitterMode::EMITTER_RADIUS
                                                        : ParticleEmitterMode::EMITTER_GRAVITY;
    _gravity = {dict.floatForKey("gravityx"), dict.floatForKey("gravityy")};
    _speed = dict.floatForKey("speed");
    _speedVar = dict.floatForKey("speedVariance");
    _radialAccel = dict.floatForKey("radialAcceleration");
    _radialAccelVar = dict.floatForKey("radialAccelVariance");
    _tangentialAccel = dict.floatForKey("tangentialAcceleration");
    _tangentialAccelVar = dict.floatForKey("tangentialAccelVariance");
    _rotationIsDir = dict.boolForKey("rotationIsDir");
    // Particles start at the file's maxRadius and travel to its minRadius, so max and min here
    // mean start and end.
    _startRadius = dict.floatForKey("maxRadius");
    _startRadiusVar = dict.floatForKey("maxRadiusVariance");
    _endRadius = dict.floatForKey("minRadius");
    _endRadiusVar = dict.floatForKey("minRadiusVariance");
    _rotatePerSecond = dict.floatForKey("rotatePerSecond");
    _rotatePerSecondVar = dict.floatForKey("rotatePerSecondVariance");

    _life = dict.floatForKey("particleLifespan");
    _lifeVar = dict.floatForKey("particleLifespanVariance");
    // A rate in the file wins. Otherwise the rate fills the pool once per lifespan: 100 particles
    // living 2 s give 50 a second. Without a positive lifespan the rate is 0 and update spawns
    // nothing.
    if (const PlistValue* rate = dict.find("emissionRate"); rate && rate->hasNumber()) {
        _emissionRate = rate->asFloat();
    } else {
        _emissionRate = _life > 0 ? static_cast<float>(_totalParticles) / _life : 0;
    }
    // Only a negative value flips the effect; a missing key counts as 1.
    _yFlipped = dict.floatForKey("yCoordFlipped", 1) < 0;
    _texture = loadTexture(dict, dir);
    return true;
}

Texture2D* ParticleSystem::loadTexture(const PlistValue& dict, const std::string& dir) {
    // The sources are tried in order: a file beside the description, the name on the search paths,
    // then the image embedded in the dictionary. A file beside the description that cannot be
    // loaded falls through to the next source.
    TextureCache& cache = TextureCache::shared();
    const std::string name = dict.stringForKey("textureFileName");
    if (!name.empty()) {
        const std::string beside = FileUtils::joinPath(dir, name);
        if (!dir.empty() && FileUtils::isFile(beside)) {
            if (Texture2D* cached = cache.textureForKey(beside)) return cached;
            if (Texture2D* texture = Texture2D::createWithImageFile(beside)) {
                // The full path is the key, so images of the same name in different directories
                // stay apart in the cache.
                cache.addTexture(texture, beside);
                return texture;
            }
        }
        if (!FileUtils::shared().fullPathForFilename(name).empty()) return cache.addImage(name);
    }
    const std::string data = dict.stringForKey("textureImageData");
    if (!data.empty()) {
        // Systems made again from the same description share one decoded image.
        const std::string key =
            "particle-data:" + name + ":" + std::to_string(std::hash<std::string>{}(data));
        if (Texture2D* cached = cache.textureForKey(key)) return cached;
        // The data is unwrapped in three stages: base64, then inflate with a size limit, then
        // image decoding. A failure at one of them falls through to the name check below.
        auto compressed = base64Decode(data);
        std::vector<uint8_t> image;
        if (!compressed) {
            ENGINE_LOG_ERROR("ParticleSystem: textureImageData of %s is not base64", name.c_str());
        } else if (inflateData(compressed->data(), compressed->size(), MAX_EMBEDDED_IMAGE_BYTES,
                               image) != InflateStatus::INFLATE_OK) {
            ENGINE_LOG_ERROR("ParticleSystem: textureImageData of %s does not inflate",
                             name.c_str());
        } else if (Texture2D* texture = textureFromImageBytes(image, name)) {
            cache.addTexture(texture, key);
            return texture;
        }
    }
    if (name.empty()) {
        ENGINE_LOG_WARN("ParticleSystem: no texture named or embedded; plain quads are drawn");
        return nullptr;
    }
    // A logged, visible placeholder rather than invisible particles.
    return cache.addImage(name);
}

BlendMode ParticleSystem::blendModeForGlFactors(int source, int destination) {
    // Additive ignores whether the source is scaled by its alpha: both pairs map to the same mode.
    if (destination == GL_ONE && (source == GL_ONE || source == GL_SRC_ALPHA)) {
        return BlendMode::Additive;
    }
    // Both pairs give source times destination; they differ only in which side carries the factor.
    if ((source == GL_DST_COLOR && destination == GL_ZERO) ||
        (source == GL_ZERO && destination == GL_SRC_COLOR)) {
        return BlendMode::Multiply;
    }
    // Pairs that match neither test are drawn with normal alpha blending.
    return BlendMode::Alpha;
}

// --- running -----------------------------------------------------------------------------

void ParticleSystem::setTotalParticles(int n) {
    if (n > MAX_TOTAL_PARTICLES) {
        ENGINE_LOG_WARN("ParticleSystem: %d particles clamped to %d", n, MAX_TOTAL_PARTICLES);
        n = MAX_TOTAL_PARTICLES;
    }
    _totalParticles = std::max(0, n);
    const auto most = static_cast<size_t>(_totalParticles);
    // Shrinking cuts living particles off the end of the pool at once. Removal shuffles the pool,
    // so these need not be the youngest.
    if (_particles.size() > most) _particles.resize(most);
    // All the room the system can use, when it is made: an effect's first burst in play grows
    // nothing.
    _particles.reserve(most);
    _vertices.reserve(most * 4);
    // Six indices serve a quad, so 50 particles need 300. A pattern that is already long enough is
    // kept, as its beginning is the same for every length.
    if (_indices.size() < std::min(most, MAX_QUADS_PER_CALL) * 6) fillQuadPattern(_indices, most);
}

void ParticleSystem::resetSystem() {
    // Living particles vanish at once; the emitter's settings stay as they are.
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

void ParticleSystem::stopSystem() {
    // Only emission ends here. Living particles go on moving until their time runs out, and update
    // waits for that before removing a node set to auto-remove.
    _active = false;
    _elapsed = _duration;
    _emitCounter = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

Point ParticleSystem::currentOrigin() const {
    // Free particles stay put in the world and relative ones in the parent's space, while grouped
    // ones follow the node and need no origin. appendQuads undoes this by the same _positionType,
    // so the type should change only while the pool is empty.
    switch (_positionType) {
        case ParticlePositionType::POSITION_FREE:
            return nodeToWorldTransform().apply(Point());
        case ParticlePositionType::POSITION_RELATIVE:
            return nodeToParentTransform().apply(Point());
        case ParticlePositionType::POSITION_GROUPED:
            break;
    }
    return {};
}

void ParticleSystem::update(float dt) {
    // Existing particles move first, so one born this frame starts with its whole life.
    updateParticles(dt);

    if (_active && _emissionRate > 0) {
        const float period = 1.0f / _emissionRate;
        // One origin serves the whole burst, so particles born in the same update differ only by
        // their variances.
        const Point origin = currentOrigin();
        if (!isFull()) _emitCounter += dt;
        // Time left over carries into the next frame. At 40 a second the period is 0.025 s, so
        // 0.06 s spawns two particles and keeps 0.01 s.
        while (!isFull() && _emitCounter >= period) {
            spawnParticle(origin);
            _emitCounter -= period;
        }
        // While the pool is full the saved time is held to one period, so a freed place is not
        // followed by a burst for all the time spent waiting.
        if (isFull()) _emitCounter = std::min(_emitCounter, period);
    }
    if (_active) {
        _elapsed += dt;
        // The duration is checked after spawning, so the frame in which it runs out still emits
        // its share.
        if (_duration != DURATION_INFINITY && _elapsed >= _duration) stopSystem();
    }

    if (!_active && _particles.empty() && _autoRemoveOnFinish && getParent()) {
        // Removing may drop the last owner while the scheduler is still calling us: keep this
        // alive until the frame's pool drain.
        retain();
        autorelease();
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::spawnParticle(const Point& startPos) {
    Particle p;
    // Variance can bring the life down to 0. Such a particle still joins the pool until the next
    // update removes it, and invLife becomes 0 instead of dividing by zero.
    p.timeToLive = std::max(0.0f, _life + _lifeVar * randomMinus1To1());
    const float invLife = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0.0f;

    // The offset is kept apart from pos because radius mode rebuilds pos from it in every update.
    p.offset = {_posVar.x * randomMinus1To1(), _posVar.y * randomMinus1To1()};
    p.pos = p.offset;
    p.startPos = startPos;

    p.color = variedColor(_startColor, _startColorVar);
    const Color4F end = variedColor(_endColor, _endColorVar);
    // Deltas are changes per second that reach the end value as life runs out: red going from 1 to
    // 0 over 2 s changes by -0.5 a second.
    p.deltaColor = {(end.r - p.color.r) * invLife, (end.g - p.color.g) * invLife,
                    (end.b - p.color.b) * invLife, (end.a - p.color.a) * invLife};

    p.size = std::max(0.0f, _startSize + _startSizeVar * randomMinus1To1());
    // This marker value in _endSize is no size: it keeps the particle at the size it was born
    // with, and _endSizeVar is not used.
    if (_endSize == START_SIZE_EQUAL_TO_END_SIZE) {
        p.deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, _endSize + _endSizeVar * randomMinus1To1());
        p.deltaSize = (endSize - p.size) * invLife;
    }

    p.rotation = _startSpin + _startSpinVar * randomMinus1To1();
    const float endSpin = _endSpin + _endSpinVar * randomMinus1To1();
    p.deltaRotation = (endSpin - p.rotation) * invLife;

    const float angle = (_angle + _angleVar * randomMinus1To1()) * DEG_TO_RAD;
    if (_emitterMode == ParticleEmitterMode::EMITTER_GRAVITY) {
        const float speed = _speed + _speedVar * randomMinus1To1();
        // The angle sets the direction and speed its length: 90 degrees at speed 100 gives about
        // (0, 100), straight up where y points up.
        p.dir = Point(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = _radialAccel + _radialAccelVar * randomMinus1To1();
        p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * randomMinus1To1();
        // Spin is clockwise, angles counter-clockwise.
        if (_rotationIsDir) p.rotation = -angle / DEG_TO_RAD;
    } else {
        p.radius = _startRadius + _startRadiusVar * randomMinus1To1();
        // The marker holds the radius constant. Otherwise it moves evenly: from 100 to 20 over 4 s
        // is -20 a second.
        if (_endRadius == START_RADIUS_EQUAL_TO_END_RADIUS) {
            p.deltaRadius = 0;
        } else {
            const float endRadius = _endRadius + _endRadiusVar * randomMinus1To1();
            p.deltaRadius = (endRadius - p.radius) * invLife;
        }
        p.angle = angle;
        p.degreesPerSecond = _rotatePerSecond + _rotatePerSecondVar * randomMinus1To1();
        // The particle is placed on its circle now, because it may be drawn before updateParticles
        // first moves it.
        p.pos = p.offset + Point(std::cos(angle), std::sin(angle)) * p.radius;
    }
    // All the room the system can use, at once: a reused system never grows again.
    if (_particles.capacity() < static_cast<size_t>(_totalParticles))
        _particles.reserve(static_cast<size_t>(_totalParticles));
    // Nothing here limits the pool; the caller must check isFull() first, as update does.
    _particles.push_back(p);
}

void ParticleSystem::updateParticles(float dt) {
    size_t i = 0;
    while (i < _particles.size()) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Swap-remove keeps the pool dense.
            p = _particles.back();
            // The index stays, because the particle just moved into this slot has not been aged
            // yet. A dead particle in the last slot is simply copied onto itself and dropped.
            _particles.pop_back();
            continue;
        }
        if (_emitterMode == ParticleEmitterMode::EMITTER_GRAVITY) {
            // pos is measured from the birth origin, so positive radial acceleration pushes
            // outward. The tangent is the radial direction turned 90 degrees counter-clockwise:
            // (1, 0) gives (0, 1).
            const Point radial = p.pos.normalized();
            const Point tangential(-radial.y, radial.x);
            const Point accel = _gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
            // Velocity changes first and the move uses the new value: from rest, an acceleration
            // of 10 over 0.1 s gives speed 1 and a step of 0.1.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            // The position is rebuilt from angle and radius here, so gravity and the accelerations
            // play no part in this mode.
            p.angle += p.degreesPerSecond * DEG_TO_RAD * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = p.offset + Point(std::cos(p.angle), std::sin(p.angle)) * p.radius;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        // The floor stops rounding at the end of a shrinking life from giving a negative size,
        // which would turn the quad over.
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

// --- drawing -----------------------------------------------------------------------------

void ParticleSystem::appendQuads(std::vector<Vertex>& out, const AffineTransform& transform) const {
    if (_particles.empty()) return;
    // Free and relative particles keep the origin they were born at: bring it back into the
    // node's space as it is now.
    AffineTransform back;
    if (_positionType == ParticlePositionType::POSITION_FREE) {
        back = nodeToWorldTransform().inverted();
    } else if (_positionType == ParticlePositionType::POSITION_RELATIVE) {
        back = parentToNodeTransform();
    }
    const bool grouped = _positionType == ParticlePositionType::POSITION_GROUPED;
    const float opacity = static_cast<float>(_opacity) / 255.0f;
    // v 0 normally belongs to the quad's upper edge. A flipped effect swaps the edges, so the
    // image is mirrored together with its motion and spin.
    const float vTop = _yFlipped ? 1.0f : 0.0f;
    const float vBottom = _yFlipped ? 0.0f : 1.0f;
    // Room for every particle the system may have, so a growing effect never grows the list.
    out.reserve(out.size() + static_cast<size_t>(std::max(_totalParticles, 0)) * 4);
    for (const Particle& p : _particles) {
        Point offset = p.pos;
        float spin = p.rotation;
        if (_yFlipped) {
            // Authored y-down: mirror the effect about the emitter.
            offset.y = -offset.y;
            spin = -spin;
        }
        // A relative particle born at x 100, whose node origin has since moved to x 130 unscaled
        // and unrotated, lands at -30 plus its offset. It therefore stays where it was born while
        // the node moves on.
        const Point centre = grouped ? offset : back.apply(p.startPos) + offset;
        const float half = p.size * 0.5f;
        const float r = spin * DEG_TO_RAD;
        const float cs = std::cos(r), sn = std::sin(r);
        // Corner (x, y) turned clockwise: (x cos + y sin, -x sin + y cos).
        auto corner = [&](float x, float y) {
            return transform.apply({centre.x + x * cs + y * sn, centre.y - x * sn + y * cs});
        };
        Color4F c = p.color;
        // Opacity is applied to a copy, so fading the node changes what is drawn and not the
        // stored particles.
        c.a *= opacity;
        const Color4B color = c.toBytes();
        const Point bl = corner(-half, -half), br = corner(half, -half);
        const Point tl = corner(-half, half), tr = corner(half, half);
        // The order is bottom left, bottom right, top left, top right. The shared index pattern
        // refers to vertices by this order, so the two must change together.
        out.push_back({bl.x, bl.y, color, 0, vBottom});
        out.push_back({br.x, br.y, color, 1, vBottom});
        out.push_back({tl.x, tl.y, color, 0, vTop});
        out.push_back({tr.x, tr.y, color, 1, vTop});
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform) {
    // Under a batch parent the quads go out through appendQuads instead, so this route draws
    // nothing.
    if (dynamic_cast<ParticleBatchNode*>(getParent())) return;
    _vertices.clear();
    appendQuads(_vertices, transform);
    drawQuadBatch(renderer, _texture ? _texture->getName() : 0, _vertices, _indices, _blend,
                  static_cast<size_t>(_totalParticles));
}

void fillQuadPattern(std::vector<uint16_t>& indices, size_t quads) {
    // Quad q uses vertices 4q to 4q + 3, so the cap keeps the largest index within 16 bits. Longer
    // lists reuse the pattern call by call.
    const size_t pattern = std::min(quads, MAX_QUADS_PER_CALL);
    indices.clear();
    indices.reserve(pattern * 6);
    for (size_t q = 0; q < pattern; ++q) {
        uint16_t quad[6];
        writeQuadIndices(quad, static_cast<uint16_t>(q * 4));
        indices.insert(indices.end(), quad, quad + 6);
    }
}

void drawQuadBatch(Renderer& renderer, TextureId texture, const std::vector<Vertex>& vertices,
                   std::vector<uint16_t>& indices, BlendMode blend, size_t mostQuads) {
    const size_t quads = vertices.size() / 4;
    if (quads == 0) return;
    // Larger lists are cut into full calls and a remainder: with a limit of 1000, 2500 quads would
    // go out as 1000, 1000 and 500.
    const size_t perCall = std::min(quads, MAX_QUADS_PER_CALL);
    // The index pattern is the same for every call: grow it once, for as many quads as the
    // caller can ever have.
    if (indices.size() < perCall * 6) fillQuadPattern(indices, std::max(perCall, mostQuads));
    for (size_t first = 0; first < quads; first += perCall) {
        const size_t n = std::min(perCall, quads - first);
        // The vertex pointer moves on while the indices start over, so each call numbers its
        // vertices from 0 and one pattern fits them all. A short last call uses just the beginning
        // of the pattern.
        renderer.drawTriangles(texture, vertices.data() + first * 4, static_cast<int>(n * 4),
                               indices.data(), static_cast<int>(n * 6), blend);
    }
}

}  // namespace engine
