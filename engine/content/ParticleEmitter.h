#pragma once
// Particle systems in the property-list format particle designers write (an XML plist with one
// dictionary of emitter settings). ParticleConfig is the checked settings of one file;
// ParticleEmitter runs them: it emits at maxParticles / lifespan per second while active, for
// the emission duration (-1: for ever), moves each particle in gravity or radial mode and lets
// it die at the end of its life. All randomness comes from the engine::Random it is given, so a
// run is the same for the same seed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RenderQueue.h"
#include "engine/platform/Random.h"

namespace engine {

struct ParticleConfig {
    enum class Mode : uint8_t { Gravity = 0, Radius = 1 } mode = Mode::Gravity;
    float duration = -1;  // seconds of emission; -1 for ever
    int maxParticles = 0;
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;  // degrees, counter-clockwise from +x
    float startSize = 0, startSizeVar = 0;
    float endSize = -1, endSizeVar = 0;  // endSize -1: keep the start size
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Color4F startColor, startColorVar{0, 0, 0, 0}, endColor, endColorVar{0, 0, 0, 0};
    Vec2 sourcePosition, sourcePositionVar;
    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
    // Radius mode.
    float maxRadius = 0, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;

    BlendFunc blend = BlendFunc::additive();
    std::string textureFileName;
    // The embedded picture, when the file carries one (base64 of PNG/JPEG bytes, not gzipped).
    std::vector<uint8_t> textureImageData;

    static constexpr size_t kMaxBytes = 4u << 20;
    static constexpr int kMaxParticles = 10000;

    // Parses plist text; `fileName` names the file in log lines. Oddities a designer could make
    // (a negative size, a variance that would give negative life) are clamped with a log line;
    // a file that cannot be trusted is rejected with one.
    static std::optional<ParticleConfig> parse(std::string_view text, const std::string& fileName);
};

struct Particle {
    Vec2 pos;    // relative to where it was emitted from
    Vec2 start;  // the emitter's origin when it was emitted (free and relative positioning)
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
    // Gravity mode.
    Vec2 dir;
    float radialAccel = 0, tangentialAccel = 0;
    // Radius mode.
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
};

class ParticleEmitter {
public:
    ParticleEmitter(std::shared_ptr<const ParticleConfig> config, Random& random);

    // Advances by dt: emits, moves and retires particles. New particles record `origin` as their
    // start (the emitter's point in whatever space the caller keeps free particles in).
    void update(float dt, Vec2 origin = {});
    // Starts emitting again from the beginning, dropping live particles.
    void resetSystem();
    // Stops emitting; live particles run out their lives.
    void stopSystem();
    bool isActive() const { return active_; }
    // Not emitting and no particle left.
    bool isFinished() const { return !active_ && particles_.empty(); }

    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    void setStartSize(float size) { startSize_ = size; }
    void setEndSize(float size) { endSize_ = size; }
    float getStartSize() const { return startSize_; }
    float getEndSize() const { return endSize_; }
    float emissionRate() const { return emissionRate_; }

    size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    const ParticleConfig& config() const { return *config_; }

private:
    void emit(Vec2 origin);
    void move(Particle& p, float dt) const;

    std::shared_ptr<const ParticleConfig> config_;
    Random* random_;
    std::vector<Particle> particles_;
    float duration_;
    float startSize_, endSize_;
    float emissionRate_ = 0;
    float emitCounter_ = 0;
    float elapsed_ = 0;
    bool active_ = true;
};

}  // namespace engine
