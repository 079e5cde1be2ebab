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
// Without a script the game plays on the canvas until the page closes or the game's exit request
// (the title's back key) leaves it. The page calls main only after the player's first tap on its
// start screen, so the game's clock starts with the sound; a script's page calls it at once.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <variant>

#include "Classes/flow/AppDelegate.h"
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
    for (int i = 1; i < argc; i += 2) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = v != nullptr;
        if (a == "--frame") {
            ok = ok && parseFrame(v, options.frame);
        } else if (a == "--seed") {
            ok = ok && parseNumber(v, options.seed);
        } else if (a == "--script") {
            if (ok) scriptPath = v;
        } else if (a == "--trace") {
            if (ok) options.tracePath = v;
        } else {
            std::fprintf(stderr, "tirimo: unknown option %s\n", a.c_str());
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "tirimo: %s needs a value%s\n", a.c_str(), a == "--frame" ? " such as 1024x768" : "");
            return 2;
        }
    }
    engine::FontCache::instance().setFallbackFont(kFallbackFont);

    // Both live as long as the page: the browser keeps calling into the game after main returns.
    // A played game's exit request leaves the page; a script's ends the run, as on the desktop.
    static WebHost host(scriptPath.empty() ? WebHost::Exit::LeavesPage : WebHost::Exit::EndsRun);
    static AppDelegate app(host);
    if (scriptPath.empty()) return engine::startInBrowser(options, app, kCanvas) ? 0 : 1;

    auto parsed = engine::Script::load(scriptPath);
    if (auto* err = std::get_if<engine::ScriptError>(&parsed)) {
        std::fprintf(stderr, "tirimo: %s:%d: %s\n", scriptPath.c_str(), err->line, err->reason.c_str());
        return 2;
    }
    options.headless = true;
    return engine::runScriptInBrowser(options, app, std::get<engine::Script>(parsed), kCanvas) ? 0 : 1;
}
