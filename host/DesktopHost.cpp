#include "host/DesktopHost.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <regex>
#include <system_error>

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/runtime/WindowLoop.h"

namespace fs = std::filesystem;

DesktopHost::DesktopHost(fs::path picturesDir) : picturesDir_(std::move(picturesDir)) {}

fs::path DesktopHost::picturesDirFor(const engine::RuntimeOptions& run) {
    if (!run.headless && run.dataDir.empty()) return {};
    return (run.dataDir.empty() ? engine::FileUtils::defaultDataDir() : run.dataDir) / "shared";
}

void DesktopHost::showInterstitialAd() { engine::log("host: full-screen advertisement requested (none on the desktop)"); }

void DesktopHost::hideMore() { engine::log("host: promotion button hidden (none on the desktop)"); }

void DesktopHost::multitouch(bool on) {
    if (auto* d = engine::Director::getInstance()) d->getTouchDispatcher().setMultiTouchEnabled(on);
    engine::log("host: multi-touch %s", on ? "on" : "off");
}

void DesktopHost::callMultilang(const std::string& languageCode) {
    language_ = languageCode;
    engine::log("host: language %s", languageCode.c_str());
}

fs::path DesktopHost::userPicturesDir() {
    const char* home = std::getenv("HOME");
    fs::path homeDir = home && *home ? fs::path(home) : fs::current_path();
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env) return env;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path dirsFile = (config && *config ? fs::path(config) : homeDir / ".config") / "user-dirs.dirs";
    std::ifstream in(dirsFile);
    // The backslash before the last quote keeps the raw string from ending there; the regex still
    // matches a plain quote.
    static const std::regex line(R"(^\s*XDG_PICTURES_DIR\s*=\s*"([^"]*)\"\s*$)");
    for (std::string s; std::getline(in, s);) {
        std::smatch m;
        if (std::regex_match(s, m, line)) {
            std::string value = m[1];
            // Drops "$HOME" and its slash, because joining a path that starts with a slash would
            // discard homeDir: "$HOME/Art" gives homeDir/Art, and a bare "$HOME" leaves an empty
            // rest.
            if (value.rfind("$HOME", 0) == 0) return homeDir / value.substr(value.size() > 5 ? 6 : 5);
            if (!value.empty() && value[0] == '/') return value;
        }
    }
    return homeDir / "Pictures";
}

void DesktopHost::saveImageAndShare(const std::string& fileName) {
    if (!engine::FileUtils::isSafeRelativeName(fileName) || fileName.find('/') != std::string::npos) {
        engine::warn("host: refusing to share \"%s\"", fileName.c_str());
        return;
    }
    fs::path source = engine::FileUtils::instance().dataPath(fileName);
    fs::path folder = picturesDir_.empty() ? userPicturesDir() : picturesDir_;
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The picture is JPEG data whatever its name says.
    fs::path target = folder / ("Tirimo-" + std::string(stamp) + ".jpg");
    for (int n = 2; fs::exists(target, ec); ++n) target = folder / ("Tirimo-" + std::string(stamp) + "-" + std::to_string(n) + ".jpg");
    fs::copy_file(source, target, fs::copy_options::none, ec);
    if (ec) {
        engine::warn("host: could not share \"%s\": %s", source.string().c_str(), ec.message().c_str());
        return;
    }
    lastShared_ = target;
    engine::log("host: shared picture saved as %s", target.string().c_str());
    callGame("saveShareCallback");
}

void DesktopHost::getInstance() {
    engine::log("host: exit requested");
    engine::requestQuit();
}
