// Feeds arbitrary bytes to the settings store as its file. Whatever the file holds, the store
// opens (a file it cannot read is set aside and it starts empty), every key reads in every type,
// and what it saves reads back the same.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/Log.h"
#include "engine/platform/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

const fs::path& folder() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("tirimo-fuzz-store-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

bool sameValue(const engine::SettingsStore::Value& a, const engine::SettingsStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (a.index() == 2) {
        float x = std::get<float>(a), y = std::get<float>(b);
        return (std::isnan(x) && std::isnan(y)) || x == y;
    }
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogToStderr(false);
    const fs::path file = folder() / "settings.json";
    std::error_code ec;
    for (auto& entry : fs::directory_iterator(folder(), ec)) fs::remove_all(entry.path(), ec);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }

    engine::SettingsStore store(file);
    // A file it could not read is out of the way: the next launch reads the same and sets
    // nothing more aside.
    auto entries = [] {
        size_t n = 0;
        std::error_code e;
        for (auto it = fs::directory_iterator(folder(), e); it != fs::directory_iterator(); ++it) ++n;
        return n;
    };
    const size_t before = entries();
    {
        engine::SettingsStore again(file);
        if (again.values().size() != store.values().size() || entries() != before) __builtin_trap();
    }
    for (const auto& [key, value] : store.values()) {
        (void)store.getBoolForKey(key);
        (void)store.getIntegerForKey(key);
        (void)store.getFloatForKey(key);
        (void)store.getStringForKey(key);
        if (!store.typeOfKey(key)) __builtin_trap();
    }
    if (!store.flush()) __builtin_trap();
    engine::SettingsStore reread(file);
    if (reread.values().size() != store.values().size()) __builtin_trap();
    for (const auto& [key, value] : store.values()) {
        auto it = reread.values().find(key);
        if (it == reread.values().end()) __builtin_trap();
        // Text with bytes that are not UTF-8 is saved with U+FFFD in their place.
        if (value.index() != 3 && !sameValue(value, it->second)) __builtin_trap();
    }
    return 0;
}
