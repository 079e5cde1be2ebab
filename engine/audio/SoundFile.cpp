#include "engine/audio/SoundFile.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {

std::optional<std::filesystem::path> resolveSound(const std::string& file, const char* use) {
    if (!FileUtils::isSafeRelativeName(file)) {
        (void)FileUtils::instance().resolveAsset(file);  // logs the refusal
        return std::nullopt;
    }
    auto path = FileUtils::instance().resolveAsset(file);
    if (!path) warn("missing asset \"%s\" (%s not played)", file.c_str(), use);
    return path;
}

}  // namespace engine
