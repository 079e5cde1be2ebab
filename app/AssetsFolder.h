#pragma once
// Where the game's pictures and sounds are. The program looks, in this order:
//   1. the folder given with --assets, which must be an existing folder;
//   2. share/tirimo/assets beside the program's bin/ folder, as installed
//      (<prefix>/bin/tirimo reads <prefix>/share/tirimo/assets, wherever the prefix is);
//   3. the source tree's assets/, only for the program run where it was built.
// Finding none is an error the caller reports once and exits on; nothing is guessed further.
#include <filesystem>
#include <string>
#include <variant>

struct AssetsSearch {
    std::filesystem::path given;          // --assets; empty when not given
    std::filesystem::path executableDir;  // the running program's folder; empty when unknown
    std::filesystem::path buildDir;       // the folder the program was built in
    std::filesystem::path sourceAssets;   // the source tree's assets folder
};

// The folder to read assets from, or the one-line reason none will do.
std::variant<std::filesystem::path, std::string> findAssetsFolder(const AssetsSearch& search);

// The running program's folder (resolved through symbolic links), or empty when unknown.
std::filesystem::path runningExecutableDir();
