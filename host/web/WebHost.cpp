#include "host/web/WebHost.h"

#include <emscripten.h>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace {
// The one host whose offer the page answers (the page's game has one host).
WebHost* g_offering = nullptr;
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void tirimo_web_offer_settled(int shared) {
    if (g_offering) g_offering->offerSettled(shared != 0);
}
}

// Hands the bytes of a file in emscripten's file system to the page's offer; 0 when the file
// cannot be read or the page has no way to offer it.
EM_JS(int, web_offer_picture, (const char* path, const char* name, const char* type), {
    if (!Module.tirimoOfferPicture) return 0;
    var bytes;
    try { bytes = FS.readFile(UTF8ToString(path)); } catch (e) { return 0; }
    Module.tirimoOfferPicture(bytes, UTF8ToString(name), UTF8ToString(type), function(shared) {
        Module["_tirimo_web_offer_settled"](shared ? 1 : 0);
    });
    return 1;
});

// Leaves the page; 0 when the page has no way to.
EM_JS(int, web_leave_page, (), {
    if (!Module.tirimoLeave) return 0;
    Module.tirimoLeave();
    return 1;
});

WebHost::~WebHost() {
    if (g_offering == this) g_offering = nullptr;
}

void WebHost::saveImageAndShare(const std::string& fileName) {
    if (!engine::FileUtils::isSafeRelativeName(fileName) || fileName.find('/') != std::string::npos) {
        engine::warn("host: refusing to share \"%s\"", fileName.c_str());
        return;
    }
    if (offering_) {
        engine::warn("host: a picture is already being offered; this share is refused");
        return;
    }
    const std::string source = engine::FileUtils::instance().dataPath(fileName).string();
    g_offering = this;
    offering_ = true;
    // The picture is JPEG data whatever its name says.
    if (!web_offer_picture(source.c_str(), "Tirimo.jpg", "image/jpeg")) {
        offering_ = false;
        engine::warn("host: could not share \"%s\": the file cannot be read or the page cannot offer it",
                     source.c_str());
        return;
    }
    engine::log("host: the picture waits for a grown-up before it is offered as Tirimo.jpg");
}

void WebHost::offerSettled(bool shared) {
    if (!offering_) return;
    offering_ = false;
    if (!shared) {
        engine::log("host: the picture was not shared; nothing left the device");
        return;
    }
    engine::log("host: shared picture offered as Tirimo.jpg");
    callGame("saveShareCallback");
}

void WebHost::getInstance() {
    if (exit_ == Exit::LeavesPage && web_leave_page()) {
        engine::log("host: exit requested; leaving the page");
        return;
    }
    DesktopHost::getInstance();
}
