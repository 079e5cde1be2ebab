#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "engine/audio/DeviceBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// SDL's ALSA driver opens the device through libasound, whose default error handler prints a
// line to stderr for every step of a failed look-up (eight on a machine without a sound card).
// A handler of our own keeps them, and the opening says them in one line.
class AlsaMessages {
public:
    static AlsaMessages& instance() {
        static AlsaMessages messages;
        return messages;
    }
    // The messages since the last call, as "N lines, the last: …"; empty when there were none.
    std::string take() {
        std::lock_guard<std::mutex> hold(mutex_);
        std::string said;
        if (count_) said = std::to_string(count_) + (count_ == 1 ? " line: " : " lines, the last: ") + last_;
        count_ = 0;
        last_.clear();
        return said;
    }

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);

    AlsaMessages() {
        // Loaded here so the handler is in place before SDL loads the same library; a system
        // without libasound has nothing to quieten.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa) return;
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&AlsaMessages::keep);
    }

    static void keep(const char*, int, const char*, int, const char* format, ...) {
        char text[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        AlsaMessages& self = instance();
        std::lock_guard<std::mutex> hold(self.mutex_);
        ++self.count_;
        self.last_ = text;
    }

    std::mutex mutex_;
    int count_ = 0;
    std::string last_;
};

}  // namespace

std::unique_ptr<AudioBackend> openDeviceBackend(std::string* whyNot) {
    AlsaMessages& alsa = AlsaMessages::instance();
    auto backend = SdlMixerBackend::open(whyNot);
    const std::string said = alsa.take();
    if (said.empty()) return backend;
    if (!backend && whyNot) *whyNot += "; the ALSA library said " + said;
    if (backend) log("audio: the ALSA library said %s", said.c_str());
    return backend;
}

}  // namespace engine
