#include "engine/content/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/content/PlistXml.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

constexpr float kDegToRad = float(M_PI) / 180.0f;

// Thrown by the reading steps with the reason as text; ParticleConfig::parse catches it and
// refuses the file.
struct Reject {
    std::string what;
};

// `number` is meaningful for Number and `text` for String. A value with another tag stays Other,
// which is an error only if a number is asked for under its key.
struct PlistValue {
    enum class Kind { Number, String, Other } kind = Kind::Other;
    double number = 0;
    std::string text;
};

// Standard base64; whitespace is skipped, anything else outside the alphabet fails.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view in) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::vector<uint8_t> out;
    out.reserve(in.size() / 4 * 3);
    // Each character adds 6 bits and a byte leaves once 8 are there. For "TW", 19 and 22 make 1238
    // in 12 bits; shifting out the 4 spare bits gives 77, the letter 'M'. Older bits drop off the
    // top of the unsigned value harmlessly.
    uint32_t acc = 0;
    int bits = 0;
    for (char c : in) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        // Padding ends the data. Fewer than 8 bits may be left in acc, and they are dropped.
        if (c == '=') break;
        int v = value(c);
        if (v < 0) return std::nullopt;
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t((acc >> bits) & 0xFF));
        }
    }
    return out;
}

class PlistReader {
public:
    PlistReader(std::map<std::string, PlistValue>& values) : values_(values) {}

    // Expects keys and values in turn. Of two keys in a row the later one counts, and a value
    // without its own key rejects the file.
    void read(std::string_view text) {
        std::string why;
        std::optional<std::vector<PlistElement>> elements = readPlistDict(text, why);
        if (!elements) throw Reject{why};
        std::string key;
        bool haveKey = false;
        for (const PlistElement& n : *elements) {
            const std::string& tag = n.tag;
            if (tag == "key") {
                key = n.text;
                haveKey = true;
                continue;
            }
            if (!haveKey) throw Reject{"a <" + tag + "> has no <key> before it"};
            haveKey = false;
            PlistValue v;
            if (tag == "real" || tag == "integer") {
                v.kind = PlistValue::Kind::Number;
                v.number = parseNumber(key, n.text.c_str());
            } else if (tag == "true" || tag == "false") {
                // Booleans become 1 and 0, so numeric lookups accept them too.
                v.kind = PlistValue::Kind::Number;
                v.number = tag == "true" ? 1 : 0;
            } else if (tag == "string") {
                v.kind = PlistValue::Kind::String;
                v.text = n.text;
            }
            // When a key appears twice, the last value wins.
            values_[key] = std::move(v);
        }
    }

    // Also used for numbers written inside a <string>. Whitespace after the number is allowed, but
    // other trailing text, as in "12px", is refused. "1e999" turns into infinity and fails the
    // finite check.
    static double parseNumber(const std::string& key, const char* s) {
        char* end = nullptr;
        double v = std::strtod(s, &end);
        while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')) ++end;
        if (end == s || (end && *end)) throw Reject{"\"" + key + "\" is not a number"};
        if (!std::isfinite(v)) throw Reject{"\"" + key + "\" is not a finite number"};
        return v;
    }

private:
    std::map<std::string, PlistValue>& values_;
};

// The cast back to double at the end refuses fractions: 1.5 would be cut to 1, which is in the
// table, but 1 is not equal to 1.5.
bool knownBlendFactor(double v) {
    if (!(v >= 0 && v <= 0xFFFF)) return false;  // before the cast: a negative value has no uint32_t
    static const uint32_t known[] = {0, 1, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0305, 0x0306, 0x0307};
    return std::find(std::begin(known), std::end(known), uint32_t(v)) != std::end(known) && double(uint32_t(v)) == v;
}

}  // namespace

std::optional<ParticleConfig> ParticleConfig::parse(std::string_view text, const std::string& fileName) {
    if (text.size() > kMaxBytes) {
        warn("particle file \"%s\" rejected: larger than %zu bytes", fileName.c_str(), kMaxBytes);
        return std::nullopt;
    }
    std::map<std::string, PlistValue> values;
    ParticleConfig c;
    try {
        PlistReader(values).read(text);
        auto num = [&](const char* key, float fallback) -> float {
            auto it = values.find(key);
            if (it == values.end()) return fallback;
            double v = it->second.number;
            if (it->second.kind == PlistValue::Kind::String) v = PlistReader::parseNumber(key, it->second.text.c_str());
            else if (it->second.kind != PlistValue::Kind::Number) throw Reject{"\"" + std::string(key) + "\" is not a number"};
            if (std::fabs(v) > 1e7) throw Reject{"\"" + std::string(key) + "\" is out of range"};
            return float(v);
        };
        auto str = [&](const char* key) -> std::string {
            auto it = values.find(key);
            return it != values.end() && it->second.kind == PlistValue::Kind::String ? it->second.text : std::string();
        };
        auto clampLog = [&](float& v, float lo, const char* what) {
            if (v < lo) {
                warn("particle file \"%s\": %s %g is negative; using %g", fileName.c_str(), what, double(v), double(lo));
                v = lo;
            }
        };

        double type = num("emitterType", 0);
        if (type != 0 && type != 1) throw Reject{"emitterType must be 0 or 1"};
        c.mode = type == 1 ? Mode::Radius : Mode::Gravity;
        double maxP = num("maxParticles", 0);
        if (maxP < 0 || maxP > kMaxParticles)
            throw Reject{"maxParticles " + std::to_string(maxP) + " is outside 0 to " + std::to_string(kMaxParticles)};
        c.maxParticles = int(maxP);
        c.duration = num("duration", -1);
        if (c.duration < 0 && c.duration != -1) {
            warn("particle file \"%s\": duration %g read as for ever", fileName.c_str(), double(c.duration));
            c.duration = -1;
        }
        c.life = num("particleLifespan", 0);
        clampLog(c.life, 0, "particleLifespan");
        c.lifeVar = num("particleLifespanVariance", 0);
        c.angle = num("angle", 0);
        c.angleVar = num("angleVariance", 0);
        c.startSize = num("startParticleSize", 0);
        clampLog(c.startSize, 0, "startParticleSize");
        c.startSizeVar = num("startParticleSizeVariance", 0);
        c.endSize = num("finishParticleSize", -1);
        if (c.endSize != -1) clampLog(c.endSize, 0, "finishParticleSize");
        c.endSizeVar = num("finishParticleSizeVariance", 0);
        c.startSpin = num("rotationStart", 0);
        c.startSpinVar = num("rotationStartVariance", 0);
        c.endSpin = num("rotationEnd", 0);
        c.endSpinVar = num("rotationEndVariance", 0);
        auto color = [&](const char* prefix, const char* suffix, float fallback) {
            std::string base = prefix;
            return Color4F{num((base + "Red" + suffix).c_str(), fallback), num((base + "Green" + suffix).c_str(), fallback),
                           num((base + "Blue" + suffix).c_str(), fallback), num((base + "Alpha" + suffix).c_str(), fallback)};
        };
        c.startColor = color("startColor", "", 1);
        c.startColorVar = color("startColor", "Variance", 0);
        c.endColor = color("finishColor", "", 1);
        c.endColorVar = color("finishColor", "Variance", 0);
        c.sourcePosition = {num("sourcePositionx", 0), num("sourcePositiony", 0)};
        c.sourcePositionVar = {num("sourcePositionVariancex", 0), num("sourcePositionVariancey", 0)};
        c.gravity = {num("gravityx", 0), num("gravityy", 0)};
        c.speed = num("speed", 0);
        c.speedVar = num("speedVariance", 0);
        c.radialAccel = num("radialAcceleration", 0);
        c.radialAccelVar = num("radialAccelVariance", 0);
        c.tangentialAccel = num("tangentialAcceleration", 0);
        c.tangentialAccelVar = num("tangentialAccelVariance", 0);
        c.maxRadius = num("maxRadius", 0);
        c.maxRadiusVar = num("maxRadiusVariance", 0);
        c.minRadius = num("minRadius", 0);
        c.minRadiusVar = num("minRadiusVariance", 0);
        c.rotatePerSecond = num("rotatePerSecond", 0);
        c.rotatePerSecondVar = num("rotatePerSecondVariance", 0);

        double src = num("blendFuncSource", float(BlendFactor::SrcAlpha));
        double dst = num("blendFuncDestination", float(BlendFactor::One));
        if (knownBlendFactor(src) && knownBlendFactor(dst)) {
            c.blend = {BlendFactor(uint32_t(src)), BlendFactor(uint32_t(dst))};
        } else {
            warn("particle file \"%s\": blend function %g/%g is not a GL blend factor pair; drawing additively", fileName.c_str(),
                src, dst);
        }

        c.textureFileName = str("textureFileName");
        if (!c.textureFileName.empty() && !FileUtils::isSafeRelativeName(c.textureFileName))
            throw Reject{"picture \"" + c.textureFileName + "\" is outside the assets folder"};
        std::string embedded = str("textureImageData");
        if (!embedded.empty()) {
            auto bytes = decodeBase64(embedded);
            if (!bytes) {
                warn("particle file \"%s\": textureImageData is not base64; using textureFileName", fileName.c_str());
            } else if (bytes->size() >= 2 && (((*bytes)[0] == 0x1f && (*bytes)[1] == 0x8b) || (*bytes)[0] == 0x78)) {
                // The engine carries no inflater; the designer's file name is the fallback.
                warn("particle file \"%s\": textureImageData is compressed; using textureFileName", fileName.c_str());
            } else {
                c.textureImageData = std::move(*bytes);
            }
        }
    } catch (const Reject& e) {
        warn("particle file \"%s\" rejected: %s", fileName.c_str(), e.what.c_str());
        return std::nullopt;
    }
    if (c.maxParticles > 0 && c.life <= 0 && c.lifeVar <= 0)
        warn("particle file \"%s\": particles have no lifespan; nothing will show", fileName.c_str());
    return c;
}

// The config must not be null, and `random` is kept by pointer, so it must outlive the emitter.
// The rate is chosen so that the system just fills up over one lifespan: 100 particles living 2
// seconds make 50 per second. A lifespan of 0 gives rate 0, which update treats as no emission.
// Reserving maxParticles up front spares emit from reallocating.
ParticleEmitter::ParticleEmitter(std::shared_ptr<const ParticleConfig> config, Random& random)
    : config_(std::move(config)), random_(&random) {
    duration_ = config_->duration;
    startSize_ = config_->startSize;
    endSize_ = config_->endSize;
    emissionRate_ = config_->life > 0 ? float(config_->maxParticles) / config_->life : 0;
    particles_.reserve(size_t(config_->maxParticles));
}

// Starts over at once: living particles vanish, and the emission clock and saved-up time return to
// zero.
void ParticleEmitter::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

// Ends emission only. Particles already out stay in the list, and update lets them live out their
// time.
void ParticleEmitter::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

void ParticleEmitter::update(float dt, Vec2 origin) {
    // Written as a negation so that a NaN step is ignored along with zero and negative ones.
    if (!(dt > 0)) return;
    if (active_ && emissionRate_ > 0) {
        // Only the part of the step inside the emission duration emits, so a short burst gives
        // the same count whatever the step length.
        float emitDt = dt;
        // With a duration of 0.1, 0.09 elapsed and a step of 0.05, just the remaining 0.01 counts
        // towards emission.
        if (duration_ >= 0) emitDt = std::clamp(duration_ - elapsed_, 0.0f, dt);
        const size_t max = size_t(config_->maxParticles);
        if (particles_.size() < max) emitCounter_ += emitDt;
        // At 50 per second the interval is 0.02. A step of 0.05 emits two particles and carries
        // 0.01 over to the next update, so the rate holds at uneven frame times.
        const float interval = 1.0f / emissionRate_;
        // emit may add nothing when a lifetime comes out as zero, but the counter still goes down,
        // so the loop ends.
        while (particles_.size() < max && emitCounter_ >= interval) {
            emit(origin);
            emitCounter_ -= interval;
        }
        // A full system does not save up emissions for later.
        if (particles_.size() >= max) emitCounter_ = std::min(emitCounter_, interval);
        elapsed_ += dt;
        if (duration_ >= 0 && elapsed_ >= duration_) stopSystem();
    } else if (active_ && duration_ >= 0) {
        elapsed_ += dt;
        if (elapsed_ >= duration_) stopSystem();
    }
    // Includes the particles emitted just above, which age and move by the full dt in the same
    // call.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            move(p, dt);
            ++i;
        } else {
            // Fills the gap with the last particle instead of shifting the rest, so the list's
            // order is not kept. `i` stays put because the particle moved here has not been
            // stepped yet.
            p = particles_.back();
            particles_.pop_back();
        }
    }
}

// The order and number of random draws decide what a given generator state produces, so reordering
// these lines changes the look of a seeded effect. Braced lists are evaluated left to right, which
// fixes the order within one; plain function arguments would not give that.
void ParticleEmitter::emit(Vec2 origin) {
    const ParticleConfig& c = *config_;
    Random& r = *random_;
    Particle p;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * r.nextSigned());
    // The position is an offset from the emission point, which is stored apart in `start`. move
    // relies on this when it measures the distance from the centre.
    p.pos = {c.sourcePositionVar.x * r.nextSigned(), c.sourcePositionVar.y * r.nextSigned()};
    p.start = origin;
    auto channel = [&](float base, float var) { return std::clamp(base + var * r.nextSigned(), 0.0f, 1.0f); };
    Color4F start{channel(c.startColor.r, c.startColorVar.r), channel(c.startColor.g, c.startColorVar.g),
                  channel(c.startColor.b, c.startColorVar.b), channel(c.startColor.a, c.startColorVar.a)};
    Color4F end{channel(c.endColor.r, c.endColorVar.r), channel(c.endColor.g, c.endColorVar.g),
                channel(c.endColor.b, c.endColorVar.b), channel(c.endColor.a, c.endColorVar.a)};
    // Divisor for the rates below. A particle with no lifetime uses 1 to avoid dividing by zero,
    // and is discarded at the end.
    float life = p.timeToLive > 0 ? p.timeToLive : 1.0f;
    p.color = start;
    // Change per second: alpha going from 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life, (end.a - start.a) / life};
    p.size = std::max(0.0f, startSize_ + c.startSizeVar * r.nextSigned());
    // Drawn before the test, so the sequence is the same whether or not an end size is set. A
    // start size of 32 and an end size of 8 over 2 seconds give a deltaSize of -12.
    float endSizeRandom = r.nextSigned();
    if (endSize_ != -1) p.deltaSize = (std::max(0.0f, endSize_ + c.endSizeVar * endSizeRandom) - p.size) / life;
    p.rotation = c.startSpin + c.startSpinVar * r.nextSigned();
    float endSpin = c.endSpin + c.endSpinVar * r.nextSigned();
    p.deltaRotation = (endSpin - p.rotation) / life;
    float a = (c.angle + c.angleVar * r.nextSigned()) * kDegToRad;
    // Both branches make three draws, so the two modes use up the random sequence at the same
    // pace.
    if (c.mode == ParticleConfig::Mode::Gravity) {
        float speed = c.speed + c.speedVar * r.nextSigned();
        p.dir = Vec2{std::cos(a), std::sin(a)} * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVar * r.nextSigned();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * r.nextSigned();
    } else {
        p.radius = c.maxRadius + c.maxRadiusVar * r.nextSigned();
        float endRadius = c.minRadius + c.minRadiusVar * r.nextSigned();
        p.deltaRadius = (endRadius - p.radius) / life;
        p.angle = a;
        // Despite its name the field holds radians per second, matching p.angle, to which move
        // adds it.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * r.nextSigned()) * kDegToRad;
    }
    if (p.timeToLive <= 0) return;  // drawn for the random sequence's sake, but never shown
    particles_.push_back(p);
}

// Advances one living particle by dt. The mode decides how the position changes; colour, size and
// rotation follow their rates in both.
void ParticleEmitter::move(Particle& p, float dt) const {
    const ParticleConfig& c = *config_;
    if (c.mode == ParticleConfig::Mode::Gravity) {
        Vec2 radial;
        float len = p.pos.length();
        // At the centre there is no outward direction. `radial` is then left alone, which avoids a
        // division by zero.
        if (len > 0) radial = p.pos / len;
        // Must be taken before `radial` is scaled on the next line, or radialAccel would leak into
        // the sideways pull. The direction is the outward one turned 90° counter-clockwise: (1, 0)
        // gives (0, 1).
        Vec2 tangential = Vec2{-radial.y, radial.x} * p.tangentialAccel;
        radial = radial * p.radialAccel;
        // Velocity changes first and the position uses the new value; swapping the two lines would
        // alter each path.
        p.dir += (radial + tangential + c.gravity) * dt;
        p.pos += p.dir * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // The position is rebuilt from angle and radius, so the random offset emit gave it is not
        // kept in this mode. Angle 0 with radius 10 lies at (-10, 0), on the opposite side from
        // the usual convention.
        p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    // Keeps rounding in the last step from turning a shrinking particle's size negative.
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

}  // namespace engine
