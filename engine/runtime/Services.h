#pragma once
// The process-wide services game code reaches directly: the audio engine, the settings store,
// the random source and the trace. A Runtime installs its own while it lives; outside one,
// quiet stand-ins answer so nothing crashes (a recording audio engine, an in-memory store).
namespace engine {

class AudioEngine;
class SettingsStore;
class Random;
class Trace;

AudioEngine& audio();
SettingsStore& store();
Random& random();
Trace& trace();

struct ServiceSet {
    AudioEngine* audio = nullptr;
    SettingsStore* store = nullptr;
    Random* random = nullptr;
    Trace* trace = nullptr;
};
// Installs a set and returns the one it replaced.
ServiceSet installServices(const ServiceSet& services);

}  // namespace engine
