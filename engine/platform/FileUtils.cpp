#include "engine/platform/FileUtils.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/platform/Log.h"

namespace engine {

FileUtils& FileUtils::instance() {
    static FileUtils files;
    return files;
}

const std::filesystem::path& FileUtils::dataDir() {
    if (dataDir_.empty()) dataDir_ = defaultDataDir();
    // Creation is tried on every call and its error dropped, so a folder that cannot be made shows
    // only when a caller writes there.
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    return dataDir_;
}

std::filesystem::path FileUtils::defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "tirimo";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "tirimo";
    return std::filesystem::path("tirimo-data");
}

bool FileUtils::isSafeRelativeName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return false;
    std::filesystem::path p(name);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Whole components are compared, so "a..b" passes while "a/../b" is refused.
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}

std::optional<std::filesystem::path> FileUtils::resolveAsset(const std::string& name) const {
    if (!isSafeRelativeName(name)) {
        warn("refusing asset name outside the assets folder: \"%s\"", name.c_str());
        return std::nullopt;
    }
    std::filesystem::path full = assetsRoot_ / name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) return std::nullopt;
    if (resolved_) resolved_->insert(name);
    return full;
}

std::optional<std::filesystem::path> FileUtils::resolveAssetBeside(const std::string& base, const std::string& name) const {
    std::filesystem::path folder = std::filesystem::path(base).parent_path();
    // "ui/main.atlas" with "page.png" gives "ui/page.png". The joined name is what gets checked,
    // so an absolute name, which replaces the folder when joined, is still refused.
    std::string joined = folder.empty() ? name : (folder / name).generic_string();
    return resolveAsset(joined);
}

std::optional<std::string> FileUtils::readAsset(const std::string& name, size_t maxBytes) const {
    auto path = resolveAsset(name);
    if (!path) {
        if (isSafeRelativeName(name)) warn("missing asset \"%s\"", name.c_str());
        return std::nullopt;
    }
    std::error_code ec;
    auto size = std::filesystem::file_size(*path, ec);
    if (ec || size > maxBytes) {
        warn("asset \"%s\" is unreadable or too large", name.c_str());
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    if (!in && !in.eof()) {
        warn("asset \"%s\" could not be read", name.c_str());
        return std::nullopt;
    }
    return ss.str();
}

std::optional<std::vector<uint8_t>> FileUtils::readBytes(const std::filesystem::path& path, std::string& why,
                                                         uint64_t maxBytes) const {
    {
        std::lock_guard<std::mutex> hold(readsMutex_);
        if (reads_) ++(*reads_)[path.string()];
    }
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        why = "cannot be read (" + ec.message() + ")";
        return std::nullopt;
    }
    if (size > maxBytes) {
        why = "too large";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be opened";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) {
        // The file shrank since its size was read: what is there is all there is.
        bytes.resize(size_t(in.gcount()));
    }
    return bytes;
}

void FileUtils::countReads(bool on) {
    std::lock_guard<std::mutex> hold(readsMutex_);
    reads_ = on ? std::make_unique<std::map<std::string, size_t>>() : nullptr;
}

size_t FileUtils::readsOf(const std::filesystem::path& path) const {
    std::lock_guard<std::mutex> hold(readsMutex_);
    if (!reads_) return 0;
    auto it = reads_->find(path.string());
    return it == reads_->end() ? 0 : it->second;
}

}  // namespace engine
