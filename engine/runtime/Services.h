#pragma once
// The process-wide services game code reaches directly: the audio engine, the settings store,
// the random source, the trace and the captions. A Runtime installs its own while it lives;
// outside one, quiet stand-ins answer so nothing crashes (a recording audio engine, an in-memory
// store, captions that draw nowhere).
namespace engine {

class AudioEngine;
class Captions;
class SettingsStore;
class Random;
class Trace;

AudioEngine& audio();
SettingsStore& store();
Random& random();
Trace& trace();
Captions& captions();

struct ServiceSet {
    AudioEngine* audio = nullptr;
    SettingsStore* store = nullptr;
    Random* random = nullptr;
    Trace* trace = nullptr;
    Captions* captions = nullptr;
};
// Installs a set and returns the one it replaced.
ServiceSet installServices(const ServiceSet& services);

}  // namespace engine
