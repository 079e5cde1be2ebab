/*
 * Opens the desktop's sound device by handing the request to SdlMixerBackend.
 */
#include "engine/audio/DeviceBackend.h"
#include "engine/audio/SdlMixerBackend.h"

namespace engine {

std::unique_ptr<AudioBackend> openDeviceBackend(std::string* whyNot) { return SdlMixerBackend::open(whyNot); }

}  // namespace engine
