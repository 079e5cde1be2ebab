#include "engine/runtime/Services.h"

#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/platform/Random.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/Trace.h"
#include "engine/runtime/Captions.h"

namespace engine {
namespace {

ServiceSet g_services;

struct StandIns {
    Trace trace;
    Random random{1};
    // An empty path: the store lives in memory only, and a flush logs that it cannot save.
    SettingsStore store{std::filesystem::path()};
    AudioEngine audio{std::make_unique<RecordingBackend>()};
    Captions captions;
};

// Built on the first fallback, then shared by later ones.
StandIns& standIns() {
    static StandIns s;
    return s;
}

}  // namespace

AudioEngine& audio() { return g_services.audio ? *g_services.audio : standIns().audio; }
SettingsStore& store() { return g_services.store ? *g_services.store : standIns().store; }
Random& random() { return g_services.random ? *g_services.random : standIns().random; }
Trace& trace() { return g_services.trace ? *g_services.trace : standIns().trace; }
Captions& captions() { return g_services.captions ? *g_services.captions : standIns().captions; }

// Only pointers are copied: the caller keeps the services alive while installed, and can pass the
// result back to restore them.
ServiceSet installServices(const ServiceSet& services) {
    ServiceSet old = g_services;
    g_services = services;
    return old;
}

}  // namespace engine
