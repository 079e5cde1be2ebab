/*
 * Shares a saved picture by reading it from emscripten's file system and clicking a temporary
 * download link in the page.
 */
#include "host/web/WebHost.h"

#include <emscripten.h>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

// Offers the bytes of a file in emscripten's file system as a download named `name`.
EM_JS(int, web_offer_download, (const char* path, const char* name, const char* type), {
    var bytes;
    try { bytes = FS.readFile(UTF8ToString(path)); } catch (e) { return 0; }
    var url = URL.createObjectURL(new Blob([bytes], {type: UTF8ToString(type)}));
    var link = document.createElement("a");
    link.href = url;
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(url); }, 10000);
    return 1;
});

void WebHost::saveImageAndShare(const std::string& fileName) {
    // Only a bare file name is accepted: "a/b.png" is refused for its slash even when it is a
    // valid relative name.
    if (!engine::FileUtils::isSafeRelativeName(fileName) || fileName.find('/') != std::string::npos) {
        engine::log("host: refusing to share \"%s\"", fileName.c_str());
        return;
    }
    const std::string source = engine::FileUtils::instance().dataPath(fileName).string();
    // The picture is JPEG data whatever its name says.
    if (!web_offer_download(source.c_str(), "Tirimo.jpg", "image/jpeg")) {
        engine::log("host: could not share \"%s\": the file cannot be read", source.c_str());
        return;
    }
    engine::log("host: shared picture offered as the download Tirimo.jpg");
    // Reached only when the file could be read; after either early return the game gets no
    // callback. It means that the link was clicked, not that the browser has finished saving.
    callGame("saveShareCallback");
}
