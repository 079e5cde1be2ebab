// The program's entry: parses the command line, then runs the game in a window or headless.
//
//   tirimo [--frame WxH] [--headless [--script FILE] [--prepare-ahead]] [--trace FILE] [--seed N]
//          [--data-dir DIR] [--assets DIR] [--verbose] [GROWN-UPS' OPTIONS]
//   tirimo --help | --version
//
//   --frame WxH      the drawing surface in pixels handed to the launch handler (default 1024x768)
//   --headless       no window and no audio device; with --script, run the script and exit
//   --script FILE    headless script (see the README); a bad line exits with status 2, nothing run
//   --prepare-ahead  headless runs decode pictures and read skeletons ahead on the worker, as a
//                    window always does (for tests of those paths; the trace is the same)
//   --trace FILE     JSON-lines trace of the run (windowed runs too)
//   --seed N         seed of the game's random source (default 1), a whole number 0..2^64-1
//   --data-dir DIR   settings store and saved pictures (default: the user's data folder)
//   --assets DIR     where the game's pictures and sounds are (default: share/tirimo/assets beside
//                    the installed program, or the source tree's for a build run in place;
//                    see AssetsFolder.h). A missing folder exits with status 2.
//   --verbose        the game's ordinary log lines on stderr too (warnings and errors always are)
//   --help           this list, on stdout;  --version  the program's name and version
//
// The grown-ups' options (Classes/shell/GrownUpOptions.h) are written to the settings store at
// launch and so kept for later runs, as a grown-up's settings screen would keep them:
//   --helper, --no-helper      the helping hand on or off
//   --captions, --no-captions  the captions of the spoken prompts on or off
//   --volume-voice N, --volume-effects N, --volume-music N   each volume, 0 to 100 percent
//
// The manual page (man/tirimo.6.in) lists the same options; the install check compares the two.
// A value is taken whole or refused: "--seed 12abc", an empty file or folder name, or a value
// that is itself an option ("--data-dir --headless", a forgotten value) exits with status 2 and
// one line on stderr saying which option and why, before anything runs.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <variant>

#include "Classes/flow/AppDelegate.h"
#include "Classes/shell/GrownUpOptions.h"
#include "host/DesktopHost.h"
#include "app/AssetsFolder.h"
#include "engine/platform/Log.h"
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
#ifndef TIRIMO_VERSION
#define TIRIMO_VERSION "unknown"
#endif

namespace {

struct Arguments {
    engine::RuntimeOptions runtime;
    std::string scriptPath;
    GrownUpChanges grownUps;
};

constexpr const char* kUsage =
    "usage: tirimo [--frame WxH] [--headless [--script FILE] [--prepare-ahead]] [--trace FILE] [--seed N]\n"
    "              [--data-dir DIR] [--assets DIR] [--verbose] [--helper] [--captions]\n"
    "              [--volume-voice N] [--volume-effects N] [--volume-music N]\n"
    "       tirimo --help | --version\n";

constexpr const char* kOptions =
    "Tirimo, the children's bus game: a title, a level map and eight guided mini-games.\n"
    "In the window the mouse is the child's finger, Esc the back key, F11 full screen.\n"
    "\n"
    "  --frame WxH      the drawing surface in pixels (default 1024x768)\n"
    "  --headless       no window and no audio device\n"
    "  --script FILE    with --headless: play a script of taps and waits, then exit\n"
    "  --prepare-ahead  with --headless: decode pictures and read skeletons ahead, as a window does\n"
    "  --trace FILE     write what the game asks for (scenes, sounds, writes) as JSON lines\n"
    "  --seed N         seed of the game's random source (default 1)\n"
    "  --data-dir DIR   where progress and saved pictures are kept (default: the user's data folder)\n"
    "  --assets DIR     where the game's pictures and sounds are (default: found beside the program)\n"
    "  --verbose        print the game's ordinary log lines too (warnings always are)\n"
    "  --version        print the program's name and version\n"
    "\n"
    "For grown-ups (kept in the settings for later runs, until changed again):\n"
    "  --helper, --no-helper      a child who is stuck hears the instruction again after 8 s\n"
    "                             without a touch, and a hand shows what to do after 16 s\n"
    "  --captions, --no-captions  the words of each spoken instruction at the bottom of the screen\n"
    "  --volume-voice N           the spoken voice, from 0 to 100 percent (default 100)\n"
    "  --volume-effects N         the sound effects, from 0 to 100 percent (default 100)\n"
    "  --volume-music N           the music, from 0 to 100 percent (default 100)\n"
    "\n"
    "Exit status: 0 when the game ends normally, 1 when it cannot start, 2 for a bad command line,\n"
    "a bad script or no display to open a window on.\n";

int usage(const std::string& why) {
    std::fprintf(stderr, "tirimo: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// Why an option's value cannot be used as a file or folder name; empty when it can. A value that
// starts with "--" is most likely the next option, its own value forgotten ("./--name" names
// such a file).
std::string nameFault(const char* value, const char* option, const char* what) {
    const std::string o = option;
    if (!value) return o + " needs a " + what;
    if (!*value) return o + " needs a " + what + ", not an empty name";
    if (std::strncmp(value, "--", 2) == 0)
        return o + " needs a " + what + ", not the option " + value + " (write ./" + value + " for a " + what +
               " of that name)";
    return {};
}

// The whole text as a seed: decimal digits only, within 64 bits.
bool parseSeed(const char* text, uint64_t& out) {
    const char* end = text + std::strlen(text);
    auto r = std::from_chars(text, end, out);
    return r.ec == std::errc() && r.ptr == end && text != end;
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
        } else if (a == "--prepare-ahead") {
            args.runtime.decodeAhead = true;
        } else if (a == "--frame") {
            const char* v = value("--frame");
            if (!v || !parseFrame(v, args.runtime.frame))
                return usage("--frame needs WxH, e.g. 1136x640" + (v ? ", not \"" + std::string(v) + "\"" : ""));
        } else if (a == "--script") {
            const char* v = value("--script");
            if (auto why = nameFault(v, "--script", "file"); !why.empty()) return usage(why);
            args.scriptPath = v;
        } else if (a == "--trace") {
            const char* v = value("--trace");
            if (auto why = nameFault(v, "--trace", "file"); !why.empty()) return usage(why);
            args.runtime.tracePath = v;
        } else if (a == "--seed") {
            const char* v = value("--seed");
            uint64_t seed = 0;
            if (!v || !parseSeed(v, seed))
                return usage("--seed needs a whole number from 0 to 18446744073709551615" +
                             (v ? ", not \"" + std::string(v) + "\"" : ""));
            args.runtime.seed = seed;
        } else if (a == "--data-dir") {
            const char* v = value("--data-dir");
            if (auto why = nameFault(v, "--data-dir", "folder"); !why.empty()) return usage(why);
            args.runtime.dataDir = v;
        } else if (a == "--assets") {
            const char* v = value("--assets");
            if (auto why = nameFault(v, "--assets", "folder"); !why.empty()) return usage(why);
            assets.given = v;
        } else if (a == "--verbose") {
            engine::setLogVerbose(true);
        } else if (a == "--helper" || a == "--no-helper") {
            args.grownUps.helper = a == "--helper";
        } else if (a == "--captions" || a == "--no-captions") {
            args.grownUps.captions = a == "--captions";
        } else if (a == "--volume-voice" || a == "--volume-effects" || a == "--volume-music") {
            const char* v = value(a.c_str());
            auto volume = v ? parseGrownUpVolume(v) : std::nullopt;
            if (!volume)
                return usage(a + " needs a whole number from 0 to 100" + (v ? ", not \"" + std::string(v) + "\"" : ""));
            (a == "--volume-voice" ? args.grownUps.voice : a == "--volume-effects" ? args.grownUps.effects
                                                                                    : args.grownUps.music) = volume;
        } else if (a == "--help" || a == "-h") {
            std::printf("%s\n%s", kUsage, kOptions);
            return 0;
        } else if (a == "--version") {
            std::printf("tirimo %s\n", TIRIMO_VERSION);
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
    AppDelegate app(host, args.grownUps);
    if (!args.runtime.headless) return engine::runWindowed(args.runtime, app);

    engine::Runtime runtime(args.runtime);
    runtime.attachHeadlessRenderer();
    if (!runtime.launch(app)) return 1;
    engine::Driver driver(runtime);
    driver.run(script);
    return 0;
}
