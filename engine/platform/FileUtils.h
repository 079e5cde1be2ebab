#pragma once
// Where the game's files live. Asset names come from game code and from content files (atlas
// pages, particle textures), so every name is resolved inside the assets folder only: an
// absolute name or one that climbs out with ".." is refused with a log line.
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& instance();

    void setAssetsRoot(std::filesystem::path root) { assetsRoot_ = std::move(root); }
    const std::filesystem::path& assetsRoot() const { return assetsRoot_; }
    // The writable folder for the settings store and saved pictures; created on first use.
    void setDataDir(std::filesystem::path dir) { dataDir_ = std::move(dir); }
    const std::filesystem::path& dataDir();

    // A relative name made only of plain components (no "..", not absolute, no NUL).
    static bool isSafeRelativeName(const std::string& name);
    // The path of an existing asset; nullopt (and no log) when it does not exist, nullopt with a
    // log line when the name is unsafe.
    std::optional<std::filesystem::path> resolveAsset(const std::string& name) const;
    // Resolves `name` relative to the folder of the asset `base` (an atlas page next to its atlas).
    std::optional<std::filesystem::path> resolveAssetBeside(const std::string& base, const std::string& name) const;
    // The whole file, or nullopt (logged) when it cannot be read or is larger than maxBytes.
    std::optional<std::string> readAsset(const std::string& name, size_t maxBytes = 64u << 20) const;
    std::filesystem::path dataPath(const std::string& fileName) { return dataDir() / fileName; }

    // Tests that damage assets ask which ones the game opened: every name resolved from now on
    // is kept (until stopped with false).
    void recordResolvedAssets(bool on) { resolved_ = on ? std::make_unique<std::set<std::string>>() : nullptr; }
    const std::set<std::string>* resolvedAssets() const { return resolved_.get(); }

    // The user's data folder for the game (XDG_DATA_HOME or ~/.local/share, then "tirimo").
    static std::filesystem::path defaultDataDir();

private:
    std::filesystem::path assetsRoot_ = "assets";
    std::filesystem::path dataDir_;
    std::unique_ptr<std::set<std::string>> resolved_;
};

}  // namespace engine
