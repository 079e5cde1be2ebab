#pragma once
// Where the game's files live. Asset names come from game code and from content files (atlas
// pages, particle textures), so every name is resolved inside the assets folder only: an
// absolute name or one that climbs out with ".." is refused with a log line.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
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
    // The whole file at `path` (a resolved asset or any other file) as bytes, opened once;
    // nullopt, with `why` ("cannot be read (…)", "cannot be opened", "too large"), when it
    // cannot be read whole. No log line: the caller names the file in its own. Safe from any
    // thread.
    std::optional<std::vector<uint8_t>> readBytes(const std::filesystem::path& path, std::string& why,
                                                  uint64_t maxBytes = uint64_t(1) << 30) const;

    // Tests that count how often a file is read: every readBytes from now on is counted by path
    // (until stopped with false).
    void countReads(bool on);
    size_t readsOf(const std::filesystem::path& path) const;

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
    mutable std::mutex readsMutex_;
    mutable std::unique_ptr<std::map<std::string, size_t>> reads_;  // by path, while counting
};

}  // namespace engine
