#pragma once

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/io/Plist.h"
#include "engine/nodes/Texture2D.h"
#include "engine/render/RenderDevice.h"

namespace engine {

// How live particles follow the emitter when it or its parents move.
enum class ParticlePositionType {
    POSITION_FREE = 0,      // stay where they were emitted, in world space (smoke, trails)
    POSITION_RELATIVE = 1,  // stay in the emitter's parent space: they follow the parent
    POSITION_GROUPED = 2,   // move rigidly with the emitter
};

// How particles move.
enum class ParticleEmitterMode {
    EMITTER_GRAVITY = 0,  // speed, gravity, radial and tangential acceleration
    EMITTER_RADIUS = 1,   // circling the source with a changing radius
};

// One live particle. Positions are emitter-local offsets (points) from the emitter's origin at
// the moment the particle was born.
struct Particle {
    Point pos;       // current offset (points)
    Point startPos;  // emitter origin at birth: world (free), parent space (relative), 0 (grouped)
    Color4F color;   // current colour, 0..1
    Color4F deltaColor;       // colour change per second
    float size = 0;           // quad edge (points)
    float deltaSize = 0;      // per second
    float rotation = 0;       // spin, degrees clockwise
    float deltaRotation = 0;  // degrees per second
    float timeToLive = 0;     // seconds left
    // gravity mode
    Point dir;                  // velocity (points/s)
    float radialAccel = 0;      // points/s^2, positive outward
    float tangentialAccel = 0;  // points/s^2, positive counter-clockwise
    // radius mode
    Point offset;                // spawn offset the circle is drawn around (points)
    float angle = 0;             // radians, counter-clockwise from +x
    float degreesPerSecond = 0;  // angular speed (degrees/s)
    float radius = 0;            // points
    float deltaRadius = 0;       // points per second
};

// A particle emitter node, made from a designer property list or in code. Particles are
// simulated in the node's per-frame update (scheduled while the node runs) and drawn as one
// batch of quads of one texture and blend mode. Random values come from the engine's one
// random source (engine/base/Random.h), which the platform seeds, so runs repeat exactly.
class ParticleSystem : public Node {
  public:
    // Emits forever (duration).
    static constexpr float DURATION_INFINITY = -1.0f;
    // As end size: keep the start size.
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;
    // As end radius: keep the start radius.
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.0f;
    // Most particles one system may hold (larger requests are clamped, logged).
    static constexpr int MAX_TOTAL_PARTICLES = 100000;

    // A system from a property-list file found through FileUtils; null (logged) when the file
    // is missing, malformed or not a particle description.
    static ParticleSystem* create(const std::string& plistName);
    // A system from a parsed particle dictionary; relative texture names are looked up in
    // dirForTextures first, then through FileUtils. Null (logged) when dict is unusable.
    static ParticleSystem* createWithDictionary(const PlistValue& dict,
                                                const std::string& dirForTextures);
    // An empty gravity-mode system for n particles, to be set up with the setters.
    static ParticleSystem* createWithTotalParticles(int n);

    // For subclasses and callers that made the object themselves.
    bool initWithFile(const std::string& plistName);
    bool initWithDictionary(const PlistValue& dict, const std::string& dirForTextures);
    bool initWithTotalParticles(int n);

    // --- running ---------------------------------------------------------------------------
    // Kills every particle and starts emitting again from time 0.
    void resetSystem();
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    // Whether it is still emitting.
    bool isActive() const { return _active; }
    // Live particles.
    int getParticleCount() const { return static_cast<int>(_particles.size()); }
    // Whether as many particles live as it can hold.
    bool isFull() const { return getParticleCount() >= _totalParticles; }
    // The live particles (emitter-local offsets; see Particle).
    const std::vector<Particle>& getParticles() const { return _particles; }
    // Removes the node from its parent once it has stopped and its last particle died.
    void setAutoRemoveOnFinish(bool on) { _autoRemoveOnFinish = on; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    // One simulation step of dt seconds (the scheduler calls it every frame).
    void update(float dt) override;

    // --- emitter ---------------------------------------------------------------------------
    // Capacity; live particles beyond it are dropped.
    void setTotalParticles(int n);
    int getTotalParticles() const { return _totalParticles; }
    // Seconds of emission; DURATION_INFINITY for ever.
    void setDuration(float seconds) { _duration = seconds; }
    float getDuration() const { return _duration; }
    // Particles per second.
    void setEmissionRate(float perSecond) { _emissionRate = perSecond; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmitterMode(ParticleEmitterMode mode) { _emitterMode = mode; }
    ParticleEmitterMode getEmitterMode() const { return _emitterMode; }
    void setPositionType(ParticlePositionType type) { _positionType = type; }
    ParticlePositionType getPositionType() const { return _positionType; }
    // Spawn offset range: +-x, +-y around the emitter (points).
    void setPosVar(const Point& variance) { _posVar = variance; }
    const Point& getPosVar() const { return _posVar; }
    // Emission direction (gravity mode) or start angle around the source (radius mode), degrees
    // counter-clockwise from +x.
    void setAngle(float degrees) { _angle = degrees; }
    float getAngle() const { return _angle; }
    void setAngleVar(float degrees) { _angleVar = degrees; }
    float getAngleVar() const { return _angleVar; }
    // Life of a particle (s).
    void setLife(float seconds) { _life = seconds; }
    float getLife() const { return _life; }
    void setLifeVar(float seconds) { _lifeVar = seconds; }
    float getLifeVar() const { return _lifeVar; }
    // Quad edge at birth and death (points); end START_SIZE_EQUAL_TO_END_SIZE keeps the start.
    void setStartSize(float points) { _startSize = points; }
    float getStartSize() const { return _startSize; }
    void setStartSizeVar(float points) { _startSizeVar = points; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setEndSize(float points) { _endSize = points; }
    float getEndSize() const { return _endSize; }
    void setEndSizeVar(float points) { _endSizeVar = points; }
    float getEndSizeVar() const { return _endSizeVar; }
    // Spin at birth and death (degrees, clockwise).
    void setStartSpin(float degrees) { _startSpin = degrees; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpinVar(float degrees) { _startSpinVar = degrees; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setEndSpin(float degrees) { _endSpin = degrees; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpinVar(float degrees) { _endSpinVar = degrees; }
    float getEndSpinVar() const { return _endSpinVar; }
    // Colours at birth and death (0..1 per channel) and their variances.
    void setStartColor(const Color4F& c) { _startColor = c; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColorVar(const Color4F& c) { _startColorVar = c; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setEndColor(const Color4F& c) { _endColor = c; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColorVar(const Color4F& c) { _endColorVar = c; }
    const Color4F& getEndColorVar() const { return _endColorVar; }

    // --- gravity mode ----------------------------------------------------------------------
    // Constant acceleration (points/s^2, y up).
    void setGravity(const Point& g) { _gravity = g; }
    const Point& getGravity() const { return _gravity; }
    // Initial speed along the emission angle (points/s).
    void setSpeed(float v) { _speed = v; }
    float getSpeed() const { return _speed; }
    void setSpeedVar(float v) { _speedVar = v; }
    float getSpeedVar() const { return _speedVar; }
    // Acceleration away from the emitter origin (points/s^2; negative pulls in).
    void setRadialAccel(float a) { _radialAccel = a; }
    float getRadialAccel() const { return _radialAccel; }
    void setRadialAccelVar(float a) { _radialAccelVar = a; }
    float getRadialAccelVar() const { return _radialAccelVar; }
    // Acceleration at right angles to that (points/s^2; positive turns counter-clockwise).
    void setTangentialAccel(float a) { _tangentialAccel = a; }
    float getTangentialAccel() const { return _tangentialAccel; }
    void setTangentialAccelVar(float a) { _tangentialAccelVar = a; }
    float getTangentialAccelVar() const { return _tangentialAccelVar; }
    // Whether each particle is turned to its direction of travel at birth.
    void setRotationIsDir(bool on) { _rotationIsDir = on; }
    bool getRotationIsDir() const { return _rotationIsDir; }

    // --- radius mode -----------------------------------------------------------------------
    // Radius at birth (points).
    void setStartRadius(float r) { _startRadius = r; }
    float getStartRadius() const { return _startRadius; }
    void setStartRadiusVar(float r) { _startRadiusVar = r; }
    float getStartRadiusVar() const { return _startRadiusVar; }
    // Radius at death (points); START_RADIUS_EQUAL_TO_END_RADIUS keeps the start radius.
    void setEndRadius(float r) { _endRadius = r; }
    float getEndRadius() const { return _endRadius; }
    void setEndRadiusVar(float r) { _endRadiusVar = r; }
    float getEndRadiusVar() const { return _endRadiusVar; }
    // Angular speed around the source (degrees/s, counter-clockwise).
    void setRotatePerSecond(float degrees) { _rotatePerSecond = degrees; }
    float getRotatePerSecond() const { return _rotatePerSecond; }
    void setRotatePerSecondVar(float degrees) { _rotatePerSecondVar = degrees; }
    float getRotatePerSecondVar() const { return _rotatePerSecondVar; }

    // --- look ------------------------------------------------------------------------------
    // The particle image (retained); null draws plain coloured squares.
    void setTexture(Texture2D* texture) { _texture = texture; }
    Texture2D* getTexture() const { return _texture; }
    void setBlendFunc(BlendMode blend) { _blend = blend; }
    BlendMode getBlendFunc() const { return _blend; }
    // Additive (glow) or normal alpha blending.
    void setBlendAdditive(bool additive) {
        _blend = additive ? BlendMode::Additive : BlendMode::Alpha;
    }
    bool isBlendAdditive() const { return _blend == BlendMode::Additive; }
    // Whether the effect was authored y-down and is drawn mirrored vertically.
    void setYCoordFlipped(bool flipped) { _yFlipped = flipped; }
    bool isYCoordFlipped() const { return _yFlipped; }

    // Appends four corners (BL, BR, TL, TR) per live particle under transform (the node's world
    // transform); colours are multiplied by the node's opacity.
    void appendQuads(std::vector<Vertex>& out, const AffineTransform& transform) const;
    // All particles in one batch through the renderer (nothing when inside a particle batch,
    // which draws them itself).
    void draw(Renderer& renderer, const AffineTransform& transform) override;
    void onEnter() override;
    void onExit() override;

    // The blend mode for a pair of GL blend-factor numbers from a particle file.
    static BlendMode blendModeForGlFactors(int source, int destination);

    ParticleSystem() = default;

  private:
    // Adds one particle at the emitter's current origin (startPos).
    void spawnParticle(const Point& startPos);
    // Moves and ages every particle by dt; removes the dead.
    void updateParticles(float dt);
    // Where the emitter origin is now in the space startPos is kept in.
    Point currentOrigin() const;
    // The texture a particle dictionary names or embeds; null when it has neither.
    static Texture2D* loadTexture(const PlistValue& dict, const std::string& dir);

    std::vector<Particle> _particles;
    std::vector<Vertex> _vertices;   // draw scratch
    std::vector<uint16_t> _indices;  // draw scratch: the fixed quad pattern
    int _totalParticles = 0;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
    bool _rotationIsDir = false;
    bool _yFlipped = false;
    float _elapsed = 0;
    float _emitCounter = 0;
    float _duration = DURATION_INFINITY;
    float _emissionRate = 0;
    ParticleEmitterMode _emitterMode = ParticleEmitterMode::EMITTER_GRAVITY;
    ParticlePositionType _positionType = ParticlePositionType::POSITION_FREE;
    Point _posVar;
    float _angle = 0, _angleVar = 0;
    float _life = 0, _lifeVar = 0;
    float _startSize = 0, _startSizeVar = 0, _endSize = 0, _endSizeVar = 0;
    float _startSpin = 0, _startSpinVar = 0, _endSpin = 0, _endSpinVar = 0;
    Color4F _startColor, _startColorVar{0, 0, 0, 0}, _endColor, _endColorVar{0, 0, 0, 0};
    Point _gravity;
    float _speed = 0, _speedVar = 0;
    float _radialAccel = 0, _radialAccelVar = 0;
    float _tangentialAccel = 0, _tangentialAccelVar = 0;
    float _startRadius = 0, _startRadiusVar = 0, _endRadius = 0, _endRadiusVar = 0;
    float _rotatePerSecond = 0, _rotatePerSecondVar = 0;
    RefPtr<Texture2D> _texture;
    BlendMode _blend = BlendMode::Alpha;
};

// Fills indices with the quad index pattern for quads quads (at most one draw call's).
void fillQuadPattern(std::vector<uint16_t>& indices, size_t quads);
// Draws vertices (four corners per quad: BL, BR, TL, TR) as quads, in as few device calls as
// 16-bit indices allow. indices is the caller's scratch index pattern, grown on demand to
// mostQuads (the most the caller can ever draw) at once.
void drawQuadBatch(Renderer& renderer, TextureId texture, const std::vector<Vertex>& vertices,
                   std::vector<uint16_t>& indices, BlendMode blend, size_t mostQuads);

}  // namespace engine
