// Feeds arbitrary bytes to the particle file reader and runs what it accepts for a while.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/content/ParticleEmitter.h"
#include "engine/platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogToStderr(false);
    auto config = engine::ParticleConfig::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.plist");
    if (!config) return 0;
    engine::Random random(size);
    engine::ParticleEmitter emitter(std::make_shared<const engine::ParticleConfig>(std::move(*config)), random);
    for (int i = 0; i < 30; ++i) emitter.update(1.0f / 60, {float(i), 0});
    if (emitter.particleCount() > size_t(engine::ParticleConfig::kMaxParticles)) __builtin_trap();
    return 0;
}
