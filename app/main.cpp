// The program's entry: parses the command line, then runs the game in a window or headless.
//
//   tirimo [--frame WxH] [--headless [--script FILE]] [--trace FILE] [--seed N]
//          [--data-dir DIR] [--assets DIR]
//
//   --frame WxH     the drawing surface in pixels handed to the launch handler (default 1024x768)
//   --headless      no window and no audio device; with --script, run the script and exit
//   --script FILE   headless script (see the README); a bad line exits with status 2, nothing run
//   --trace FILE    JSON-lines trace of the run (windowed runs too)
//   --seed N        seed of the game's random source (default 1)
//   --data-dir DIR  settings store and saved pictures (default: the user's data folder)
//   --assets DIR    where the game's pictures and sounds are (default: share/tirimo/assets beside
//                   the installed program, or the source tree's for a build run in place;
//                   see AssetsFolder.h). A missing folder exits with status 2.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <variant>

#include "Classes/flow/AppDelegate.h"
#include "host/DesktopHost.h"
#include "app/AssetsFolder.h"
#include "engine/runtime/Driver.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Script.h"
#include "engine/runtime/WindowLoop.h"

// Where the build put the program and where its source tree keeps the assets, so a build run in
// place finds them.
#ifndef TIRIMO_BUILD_DIR
#define TIRIMO_BUILD_DIR ""
#endif
#ifndef TIRIMO_SOURCE_ASSETS
#define TIRIMO_SOURCE_ASSETS ""
#endif

namespace {

struct Arguments {
    engine::RuntimeOptions runtime;
    std::string scriptPath;
};

int usage(const char* why) {
    std::fprintf(stderr, "tirimo: %s\nusage: tirimo [--frame WxH] [--headless [--script FILE]] [--trace FILE] "
                 "[--seed N] [--data-dir DIR] [--assets DIR]\n", why);
    return 2;
}

bool parseFrame(const std::string& text, engine::Size& out) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    auto r1 = std::from_chars(text.data(), text.data() + x, w);
    auto r2 = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    if (r1.ec != std::errc() || r1.ptr != text.data() + x || r2.ec != std::errc() ||
        r2.ptr != text.data() + text.size() || w < 1 || h < 1 || w > 16384 || h > 16384)
        return false;
    out = {float(w), float(h)};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    args.runtime.headless = false;
    args.runtime.keepTraceInMemory = false;  // written to --trace's file, read by nobody here
    AssetsSearch assets{{}, runningExecutableDir(), TIRIMO_BUILD_DIR, TIRIMO_SOURCE_ASSETS};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)name;
            return argv[++i];
        };
        if (a == "--headless") {
            args.runtime.headless = true;
        } else if (a == "--frame") {
            const char* v = value("--frame");
            if (!v || !parseFrame(v, args.runtime.frame)) return usage("--frame needs WxH, e.g. 1136x640");
        } else if (a == "--script") {
            const char* v = value("--script");
            if (!v) return usage("--script needs a file");
            args.scriptPath = v;
        } else if (a == "--trace") {
            const char* v = value("--trace");
            if (!v) return usage("--trace needs a file");
            args.runtime.tracePath = v;
        } else if (a == "--seed") {
            const char* v = value("--seed");
            uint64_t seed = 0;
            if (!v || std::from_chars(v, v + std::strlen(v), seed).ec != std::errc()) return usage("--seed needs a number");
            args.runtime.seed = seed;
        } else if (a == "--data-dir") {
            const char* v = value("--data-dir");
            if (!v) return usage("--data-dir needs a folder");
            args.runtime.dataDir = v;
        } else if (a == "--assets") {
            const char* v = value("--assets");
            if (!v || !*v) return usage("--assets needs a folder");
            assets.given = v;
        } else if (a == "--help" || a == "-h") {
            usage("the children's bus game");
            return 0;
        } else {
            return usage(("unknown option " + a).c_str());
        }
    }
    if (!args.scriptPath.empty() && !args.runtime.headless) return usage("--script needs --headless");

    auto assetsFolder = findAssetsFolder(assets);
    if (auto* why = std::get_if<std::string>(&assetsFolder)) {
        std::fprintf(stderr, "tirimo: %s\n", why->c_str());
        return 2;
    }
    args.runtime.assetsDir = std::get<std::filesystem::path>(assetsFolder);

    engine::Script script;
    if (!args.scriptPath.empty()) {
        auto parsed = engine::Script::load(args.scriptPath);
        if (auto* err = std::get_if<engine::ScriptError>(&parsed)) {
            std::fprintf(stderr, "tirimo: %s:%d: %s\n", args.scriptPath.c_str(), err->line, err->reason.c_str());
            return 2;
        }
        script = std::get<engine::Script>(std::move(parsed));
    }

    DesktopHost host(DesktopHost::picturesDirFor(args.runtime));
    AppDelegate app(host);
    if (!args.runtime.headless) return engine::runWindowed(args.runtime, app);

    engine::Runtime runtime(args.runtime);
    runtime.attachHeadlessRenderer();
    if (!runtime.launch(app)) return 1;
    engine::Driver driver(runtime);
    driver.run(script);
    return 0;
}
