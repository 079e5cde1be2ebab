// Updating one emitter holding 500 live particles, the size of the game's fullest bursts.
// Target: under 50 µs per step.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/content/ParticleEmitter.h"

namespace {

// Builds the emitter configuration that the benchmark below steps at a fixed 1/60 s. Settings for
// both modes are filled in, so the same values serve whichever mode is passed, and the benchmark
// runs once for each of modes 0 and 1.
std::shared_ptr<const engine::ParticleConfig> fullEmitter(engine::ParticleConfig::Mode mode) {
    engine::ParticleConfig c;
    c.mode = mode;
    c.maxParticles = 500;
    c.life = 2;
    c.lifeVar = 0.5f;
    c.angle = 90;
    c.angleVar = 180;
    c.speed = 120;
    c.speedVar = 40;
    c.gravity = {0, -60};
    c.radialAccel = 10;
    c.tangentialAccel = 20;
    c.maxRadius = 150;
    c.minRadius = 10;
    c.rotatePerSecond = 90;
    c.startSize = 20;
    c.startSizeVar = 8;
    c.endSize = 4;
    c.endSpin = 360;
    c.sourcePositionVar = {30, 10};
    c.endColor = {1, 0.3f, 0, 0};
    return std::make_shared<const engine::ParticleConfig>(c);
}

void BM_Update500Particles(benchmark::State& state) {
    engine::Random random(1);
    engine::ParticleEmitter emitter(fullEmitter(engine::ParticleConfig::Mode(state.range(0))), random);
    // 240 steps of 1/60 s make 4 s, twice the configured life of 2 s, so the timed loop doesn't
    // measure the initial filling.
    for (int i = 0; i < 240; ++i) emitter.update(1.0f / 60);  // fill up and reach a steady state
    for (auto _ : state) {
        emitter.update(1.0f / 60);
        benchmark::DoNotOptimize(emitter.particles().data());
    }
    state.counters["live"] = double(emitter.particleCount());
}
// The argument is cast straight to the configuration's Mode, so 0 and 1 must remain valid values
// of that enum.
BENCHMARK(BM_Update500Particles)->Arg(0)->Arg(1)->ArgName("radius_mode")->Unit(benchmark::kMicrosecond);

}  // namespace
