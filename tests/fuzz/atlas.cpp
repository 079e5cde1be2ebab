// Feeds arbitrary bytes to the atlas reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/content/Atlas.h"
#include "engine/platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogToStderr(false);
    auto atlas = engine::Atlas::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.atlas");
    if (atlas) {
        for (const auto& r : atlas->regions()) {
            // Accepted regions must lie inside their page.
            if (r.u < 0 || r.v < 0 || r.u2 > 1 || r.v2 > 1 || size_t(r.page) >= atlas->pages().size()) __builtin_trap();
        }
    }
    return 0;
}
