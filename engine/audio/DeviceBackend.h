#pragma once
// The backend that plays on this platform's sound device: SDL2_mixer on the desktop
// (DeviceBackendSdl.cpp), Web Audio in the web build (web/WebAudioBackend.cpp).
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Null when no device opens; `whyNot` then says why.
std::unique_ptr<AudioBackend> openDeviceBackend(std::string* whyNot);

}  // namespace engine
