// Feeds arbitrary bytes to the headless script parser. What it accepts must hold the limits the
// driver relies on: finite times within a day, points within a million, fingers 0 to 9.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "engine/runtime/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parsed = engine::Script::parse(std::string(reinterpret_cast<const char*>(data), size));
    if (auto* error = std::get_if<engine::ScriptError>(&parsed)) {
        if (error->line < 1 || error->reason.empty()) __builtin_trap();
        return 0;
    }
    int lastLine = 0;
    for (const auto& c : std::get<engine::Script>(parsed).commands) {
        if (!std::isfinite(c.seconds) || c.seconds < 0 || c.seconds > 24 * 3600) __builtin_trap();
        for (float v : {c.x, c.y, c.x2, c.y2})
            if (!std::isfinite(v) || std::fabs(v) > 1e6f) __builtin_trap();
        if (c.finger < 0 || c.finger > 9) __builtin_trap();
        if (c.line <= lastLine) __builtin_trap();  // one command a line, in order
        lastLine = c.line;
    }
    return 0;
}
