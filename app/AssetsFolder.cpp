/*
 * Picks the asset folder from the paths in AssetsSearch, testing each candidate on disk and
 * returning either a folder or a message ready to print. runningExecutableDir() supplies the
 * program's own folder, from which the installed location is derived.
 */
#include "app/AssetsFolder.h"

#include <SDL.h>

#include <system_error>

namespace fs = std::filesystem;

namespace {

// The installed layout: bin/tirimo and share/tirimo/assets under one prefix.
const fs::path kInstalledAssets = fs::path("..") / "share" / "tirimo" / "assets";

bool isFolder(const fs::path& p) {
    // With an error_code, a failed lookup yields false instead of throwing.
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return !a.empty() && !b.empty() && fs::equivalent(a, b, ec);
}

}  // namespace

std::variant<fs::path, std::string> findAssetsFolder(const AssetsSearch& search) {
    if (!search.given.empty()) {
        // A bad --assets ends the search with an error; it never falls back to another folder.
        if (isFolder(search.given)) return search.given;
        std::error_code ec;
        bool exists = fs::exists(search.given, ec);
        return "--assets " + search.given.string() + (exists ? ": not a folder" : ": no such folder");
    }
    if (!search.executableDir.empty()) {
        // For example, /opt/bin becomes /opt/share/tirimo/assets, with the ".." folded away
        // textually.
        fs::path installed = (search.executableDir / kInstalledAssets).lexically_normal();
        if (isFolder(installed)) return installed;
        std::string looked = installed.string();
        // Compared on disk, so a symbolic link or different spelling of the build folder still
        // matches.
        if (sameFolder(search.executableDir, search.buildDir)) {
            if (isFolder(search.sourceAssets)) return search.sourceAssets;
            looked += " and " + search.sourceAssets.string();
        }
        return "no asset folder: looked in " + looked + "; pass --assets DIR";
    }
    return std::string("no asset folder: cannot tell where the program is; pass --assets DIR");
}

fs::path runningExecutableDir() {
    // SDL asks the system for the program's own path (/proc/self/exe here); no SDL_Init needed.
    char* base = SDL_GetBasePath();
    if (!base) return {};
    fs::path dir(base);
    SDL_free(base);
    return dir;
}
