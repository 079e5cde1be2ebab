#pragma once
// Finding a sound asset, shared by the backends so both report a missing file the same way.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The path of the sound asset `file`, or nullopt after exactly one log line naming it: an unsafe
// name is refused by FileUtils, a missing one reads `missing asset "<file>" (<use> not played)`.
std::optional<std::filesystem::path> resolveSound(const std::string& file, const char* use);

}  // namespace engine
