// The web edition's entry. The page (index.html, tirimo-page.js) loads the packed assets into
// /assets, mounts the browser's storage at /data, and calls main with arguments of its own
// making from the page address:
//
//   --frame WxH     the canvas's drawing buffer, handed to the launch handler (default 1024x768)
//   --seed N        seed of the game's random source (default 1)
//   --script FILE   a headless script (already fetched into the file system): it runs at once,
//                   as the desktop's --headless --script, and the page is told when it ends
//   --trace FILE    the JSON-lines trace of the run, in the file system
//
// and the grown-ups' options a grown-up chose on the start screen (grownups-panel.js), the same
// as the desktop program's and written to the settings store at launch the same way
// (Classes/shell/GrownUpOptions.h): --helper or --no-helper, --captions or --no-captions,
// --volume-voice N, --volume-effects N, --volume-music N (0 to 100). Without them the store
// keeps what it holds.
//
// Without a script the game plays on the canvas until the page closes or the game's exit request
// (the title's back key) leaves it. The page calls main only after the player's first tap on its
// start screen, so the game's clock starts with the sound; a script's page calls it at once.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <variant>

#include "Classes/flow/AppDelegate.h"
#include "Classes/shell/GrownUpOptions.h"
#include "engine/graphics/FontCache.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Script.h"
#include "engine/runtime/web/WebLoop.h"
#include "host/web/WebHost.h"

namespace {

constexpr const char* kCanvas = "#canvas";
// The game's own font stands in where it names one it does not ship (the message box's Arial).
constexpr const char* kFallbackFont = "/assets/fonts/Felt.ttf";

bool parseNumber(const char* text, uint64_t& out) {
    const char* end = text + std::strlen(text);
    auto r = std::from_chars(text, end, out);
    return r.ec == std::errc() && r.ptr == end;
}

bool parseFrame(const std::string& text, engine::Size& out) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    uint64_t w = 0, h = 0;
    if (!parseNumber(text.substr(0, x).c_str(), w) || !parseNumber(text.substr(x + 1).c_str(), h)) return false;
    if (w < 1 || h < 1 || w > 8192 || h > 8192) return false;
    out = {float(w), float(h)};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    engine::RuntimeOptions options;
    options.headless = false;
    options.keepTraceInMemory = false;
    options.assetsDir = "/assets";
    options.dataDir = "/data";
    std::string scriptPath;
    GrownUpChanges grownUps;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The switches stand alone; every other option takes the next argument as its value.
        if (a == "--helper" || a == "--no-helper") {
            grownUps.helper = a == "--helper";
            continue;
        }
        if (a == "--captions" || a == "--no-captions") {
            grownUps.captions = a == "--captions";
            continue;
        }
        const char* v = i + 1 < argc ? argv[++i] : nullptr;
        bool ok = v != nullptr;
        const char* wanted = "";
        if (a == "--frame") {
            ok = ok && parseFrame(v, options.frame);
            wanted = " such as 1024x768";
        } else if (a == "--seed") {
            ok = ok && parseNumber(v, options.seed);
        } else if (a == "--script") {
            if (ok) scriptPath = v;
        } else if (a == "--trace") {
            if (ok) options.tracePath = v;
        } else if (a == "--volume-voice" || a == "--volume-effects" || a == "--volume-music") {
            auto volume = ok ? parseGrownUpVolume(v) : std::nullopt;
            ok = volume.has_value();
            wanted = " from 0 to 100";
            (a == "--volume-voice" ? grownUps.voice : a == "--volume-effects" ? grownUps.effects : grownUps.music) = volume;
        } else {
            std::fprintf(stderr, "tirimo: unknown option %s\n", a.c_str());
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "tirimo: %s needs a value%s\n", a.c_str(), wanted);
            return 2;
        }
    }
    engine::FontCache::instance().setFallbackFont(kFallbackFont);

    // Both live as long as the page: the browser keeps calling into the game after main returns.
    // A played game's exit request leaves the page; a script's ends the run, as on the desktop.
    static WebHost host(scriptPath.empty() ? WebHost::Exit::LeavesPage : WebHost::Exit::EndsRun);
    static AppDelegate app(host, grownUps);
    if (scriptPath.empty()) return engine::startInBrowser(options, app, kCanvas) ? 0 : 1;

    auto parsed = engine::Script::load(scriptPath);
    if (auto* err = std::get_if<engine::ScriptError>(&parsed)) {
        std::fprintf(stderr, "tirimo: %s:%d: %s\n", scriptPath.c_str(), err->line, err->reason.c_str());
        return 2;
    }
    options.headless = true;
    return engine::runScriptInBrowser(options, app, std::get<engine::Script>(parsed), kCanvas) ? 0 : 1;
}
