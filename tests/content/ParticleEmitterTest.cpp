/*
 * Checks that particle files are read into the right config fields, and that an emitter fed with
 * such a config emits, moves, resizes and retires its particles on time. The tests parse a fixture
 * into a shared constant config, build an emitter from it with a seeded random source, advance it
 * by fixed steps and then look at the count or at single particles. A test that needs exact motion
 * copies the config, sets variances to zero and wraps the copy anew, since the shared one can't be
 * changed. Emission is often stopped after the first step, so the particle at index 0 can be
 * followed by itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ContentTestSupport.h"
#include "engine/content/ParticleEmitter.h"

using namespace engine;
using contenttest::LogCapture;

namespace {

// One sixtieth has no exact float form, so times built from many steps are slightly off; counts
// that depend on them are compared with a tolerance of one particle.
constexpr float kStep = 1.0f / 60;

// Gives null both when the file can't be read and when the parser refuses it, so callers assert on
// the result before using it. The parsed config is moved into shared constant storage, the form
// the emitter's constructor is given.
std::shared_ptr<const ParticleConfig> loadConfig(const char* file) {
    contenttest::useFixturesAsAssets();
    auto text = FileUtils::instance().readAsset(file);
    if (!text) return nullptr;
    auto config = ParticleConfig::parse(*text, file);
    return config ? std::make_shared<const ParticleConfig>(std::move(*config)) : nullptr;
}

TEST(ParticleConfig, ReadsTheDesignerKeys) {
    LogCapture logs;
    auto c = loadConfig("burst.plist");
    ASSERT_TRUE(c) << logs.joined();
    // A well-formed file must load in silence; a clamped or replaced value would show up here as a
    // log line.
    EXPECT_TRUE(logs.lines().empty()) << logs.joined();
    EXPECT_EQ(c->mode, ParticleConfig::Mode::Gravity);
    EXPECT_EQ(c->maxParticles, 100);
    EXPECT_FLOAT_EQ(c->life, 1);
    EXPECT_FLOAT_EQ(c->angle, 90);
    EXPECT_FLOAT_EQ(c->angleVar, 30);
    EXPECT_FLOAT_EQ(c->gravity.y, -50);
    EXPECT_FLOAT_EQ(c->startColor.b, 0.2f);
    EXPECT_FLOAT_EQ(c->endColor.g, 0.5f);
    EXPECT_FLOAT_EQ(c->startSize, 16);
    EXPECT_FLOAT_EQ(c->sourcePosition.x, 160);
    EXPECT_FLOAT_EQ(c->sourcePositionVar.y, 5);
    EXPECT_EQ(c->blend, BlendFunc::additive());
    EXPECT_EQ(c->textureFileName, "spark.png");

    auto radial = loadConfig("radial.plist");
    ASSERT_TRUE(radial);
    EXPECT_EQ(radial->mode, ParticleConfig::Mode::Radius);
    EXPECT_FLOAT_EQ(radial->maxRadius, 100);
    EXPECT_FLOAT_EQ(radial->minRadius, 20);

    auto embedded = loadConfig("embedded.plist");
    ASSERT_TRUE(embedded);
    // Eight bytes is the length of the PNG signature, and the ASSERT also keeps index 1 below
    // within range.
    ASSERT_GE(embedded->textureImageData.size(), 8u);
    EXPECT_EQ(embedded->textureImageData[1], 'P');  // the PNG signature, decoded from base64
}

TEST(ParticleEmitter, EmitsAtMaxParticlesOverLifespanUntilFull) {
    auto c = loadConfig("burst.plist");  // 100 particles, 1 s each: 100 a second
    ASSERT_TRUE(c);
    Random random(7);
    ParticleEmitter emitter(c, random);
    EXPECT_FLOAT_EQ(emitter.emissionRate(), 100);
    // 30 steps are half a second, so at 100 a second about 50 particles are alive and none has
    // reached the end of its life. The next 120 steps bring the clock to 2.5 s, well past the
    // first deaths, where the count must stay near the cap of 100 without passing it.
    for (int i = 0; i < 30; ++i) emitter.update(kStep);
    EXPECT_NEAR(double(emitter.particleCount()), 50, 1);
    for (int i = 0; i < 120; ++i) emitter.update(kStep);
    EXPECT_LE(emitter.particleCount(), 100u);
    EXPECT_GE(emitter.particleCount(), 98u) << "dead particles are replaced as they go";
    EXPECT_TRUE(emitter.isActive());
}

TEST(ParticleEmitter, ShortEmissionDurationBurstsThenDiesOut) {
    auto c = loadConfig("burst.plist");
    ASSERT_TRUE(c);
    Random random(3);
    ParticleEmitter emitter(c, random);
    // Set on the emitter and not in the config, which is constant. 0.05 s is exactly three steps
    // of a sixtieth, the length of the first loop.
    emitter.setDuration(0.05f);
    size_t most = 0;
    int step = 0;
    for (; step < 3; ++step) {
        emitter.update(kStep);
        most = std::max(most, emitter.particleCount());
    }
    // 0.05 s at 100 a second.
    EXPECT_NEAR(double(most), 5, 1);
    size_t afterBurst = emitter.particleCount();
    // Step 59 is at about 0.98 s, just before the oldest particle turns one second old, so the
    // count must still equal the burst. Step 70 is at about 1.17 s, later than 0.05 + 1, when the
    // youngest must have gone too.
    for (; step < 59; ++step) {
        emitter.update(kStep);
        EXPECT_LE(emitter.particleCount(), afterBurst) << "no emission after the duration, step " << step;
    }
    EXPECT_FALSE(emitter.isActive());
    EXPECT_EQ(emitter.particleCount(), afterBurst) << "they live out their second";
    for (; step < 70; ++step) emitter.update(kStep);
    EXPECT_EQ(emitter.particleCount(), 0u);
    EXPECT_TRUE(emitter.isFinished());
}

TEST(ParticleEmitter, ResetRestartsAndStopLetsParticlesLiveOut) {
    auto c = loadConfig("burst.plist");
    ASSERT_TRUE(c);
    Random random(3);
    ParticleEmitter emitter(c, random);
    emitter.setDuration(0.05f);
    // Ten steps are about 0.17 s, over three times the set duration, so the emitter has already
    // stopped by itself when it is reset.
    for (int i = 0; i < 10; ++i) emitter.update(kStep);
    ASSERT_FALSE(emitter.isActive());
    emitter.resetSystem();
    EXPECT_TRUE(emitter.isActive());
    EXPECT_EQ(emitter.particleCount(), 0u);
    for (int i = 0; i < 3; ++i) emitter.update(kStep);
    EXPECT_GT(emitter.particleCount(), 0u) << "a reset burst emits again";

    emitter.setDuration(-1);
    emitter.resetSystem();
    for (int i = 0; i < 12; ++i) emitter.update(kStep);
    // 12 steps before the stop and 12 after make 0.4 s, less than one lifetime. An unchanged count
    // therefore means that nothing was born after the stop and that stopping did not remove what
    // was already flying.
    const size_t live = emitter.particleCount();
    emitter.stopSystem();
    for (int i = 0; i < 12; ++i) emitter.update(kStep);
    EXPECT_EQ(emitter.particleCount(), live);
    EXPECT_FALSE(emitter.isActive());
}

TEST(ParticleEmitter, SameSeedGivesTheSameParticles) {
    auto c = loadConfig("burst.plist");
    ASSERT_TRUE(c);
    // The lambda's plain return type makes this a copy of the particle list, so the result
    // outlives the emitter and the random source that die with the call. Each run builds its own
    // source, hence the seed is the only thing that differs between runs.
    auto run = [&](uint64_t seed) {
        Random random(seed);
        ParticleEmitter emitter(c, random);
        for (int i = 0; i < 40; ++i) emitter.update(kStep);
        return emitter.particles();
    };
    auto a = run(11), b = run(11), other = run(12);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    bool differs = false;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].pos, b[i].pos);
        EXPECT_EQ(a[i].size, b[i].size);
        EXPECT_EQ(a[i].color, b[i].color);
        // One differing position is enough. The two runs may hold different numbers of particles,
        // so the index is checked against the other list first.
        if (i < other.size() && !(a[i].pos == other[i].pos)) differs = true;
    }
    EXPECT_TRUE(differs) << "another seed scatters them differently";
}

TEST(ParticleEmitter, GravityModeParticlesFlyAtTheirAngleAndFall) {
    auto c = loadConfig("burst.plist");
    ASSERT_TRUE(c);
    ParticleConfig straight = *c;
    straight.angleVar = straight.speedVar = straight.lifeVar = 0;
    straight.sourcePositionVar = {};
    straight.gravity = {0, -100};
    Random random(1);
    ParticleEmitter emitter(std::make_shared<const ParticleConfig>(straight), random);
    emitter.update(0.01f);  // one particle: the first emission needs a full hundredth
    ASSERT_EQ(emitter.particleCount(), 1u);
    // Stopped after the first birth, so index 0 stays the same particle during the next 50 steps.
    // With the emitting step it has then flown 0.51 s: 100 × 0.51 less 50 × 0.51² is about 38,
    // inside the tolerance of 1 around 37.5.
    emitter.stopSystem();
    for (int i = 0; i < 50; ++i) emitter.update(0.01f);
    const Particle& p = emitter.particles()[0];
    // Straight up at 100 for 0.5 s, pulled down at 100/s²: about 50 - 12.5.
    EXPECT_NEAR(p.pos.x, 0, 1e-3);
    EXPECT_NEAR(p.pos.y, 37.5, 1.0);
    // Size goes from 16 (±4) to 4 over the second; colour fades its alpha from 1 to 0.
    EXPECT_NEAR(p.color.a, 0.5, 0.02);
}

TEST(ParticleEmitter, RadiusModeCirclesInwardsFromMaxToMinRadius) {
    auto c = loadConfig("radial.plist");  // 100 → 20 over 2 s, 90°/s
    ASSERT_TRUE(c);
    Random random(5);
    ParticleEmitter emitter(c, random);
    emitter.update(0.2f);
    ASSERT_GE(emitter.particleCount(), 1u);
    emitter.stopSystem();
    // Kept as a number, not as a reference to the particle, because the updates that follow change
    // the position. Negating both coordinates turns the reading by half a circle; the later
    // reading is negated too, so the half turn drops out of the difference.
    const float angle0 = std::atan2(-emitter.particles()[0].pos.y, -emitter.particles()[0].pos.x);
    for (int i = 0; i < 10; ++i) emitter.update(0.1f);
    const Particle& p = emitter.particles()[0];
    // 1.2 s into a two-second life (the emitting step moves it too).
    EXPECT_NEAR(p.pos.length(), 100 - 80 * (1.2f / 2), 0.5);
    float turned = std::atan2(-p.pos.y, -p.pos.x) - angle0;
    // atan2 jumps from π to -π, so the raw difference may be a full turn off. The remainder brings
    // it back to between -π and π: a raw -3π/2 becomes the expected π/2, a quarter turn for 1 s at
    // 90° a second.
    turned = std::remainder(turned, 2 * float(M_PI));
    EXPECT_NEAR(turned, float(M_PI) / 2, 0.01);
}

TEST(ParticleEmitter, StartAndEndSizeOverridesApplyToNewParticles) {
    auto c = loadConfig("burst.plist");
    ASSERT_TRUE(c);
    ParticleConfig exact = *c;
    exact.startSizeVar = exact.endSizeVar = exact.lifeVar = 0;
    Random random(2);
    ParticleEmitter emitter(std::make_shared<const ParticleConfig>(exact), random);
    // The sizes have to be set before the first update, as they are applied when a particle is
    // born. The config's own start and end sizes play no part in the values expected below.
    emitter.setStartSize(2);
    emitter.setEndSize(8);
    emitter.update(0.01f);
    ASSERT_EQ(emitter.particleCount(), 1u);
    emitter.stopSystem();
    // 2 → 8 over its one-second life; the emitting step already moves it a hundredth.
    EXPECT_NEAR(emitter.particles()[0].size, 2 + 6 * 0.01f, 1e-4);
    for (int i = 0; i < 50; ++i) emitter.update(0.01f);
    EXPECT_NEAR(emitter.particles()[0].size, 2 + 6 * 0.51f, 0.01);
}

TEST(ParticleEmitter, ZeroAndHugeStepsAreSafe) {
    auto c = loadConfig("burst.plist");
    ASSERT_TRUE(c);
    Random random(2);
    ParticleEmitter emitter(c, random);
    emitter.update(0);
    emitter.update(-1);
    // NaN answers false to every ordering comparison, so a test such as "step <= 0" would not stop
    // it; it needs handling of its own to leave the emitter empty.
    emitter.update(std::nanf(""));
    EXPECT_EQ(emitter.particleCount(), 0u);
    // At 100 a second this step is owed 100 million births, so the cap has to limit the work of a
    // single update as well as the final count.
    emitter.update(1e6f);
    EXPECT_LE(emitter.particleCount(), 100u);
}

}  // namespace
