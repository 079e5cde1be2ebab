// The asset groups in the browser: the page's package loader (app/web/tirimo-packages.js, as
// Module.tirimoPackages) knows which packages have arrived and which package each level's group
// needs. A page without that loader packed every file before the game started: everything is there.
#include <emscripten.h>

#include "engine/platform/AssetGroups.h"

EM_JS(int, tirimo_asset_group_ready, (const char* group), {
    var packages = Module.tirimoPackages;
    return !packages || packages.groupReady(UTF8ToString(group)) ? 1 : 0;
});

EM_JS(void, tirimo_asset_group_hurry, (const char* group), {
    var packages = Module.tirimoPackages;
    if (packages) packages.hurry(UTF8ToString(group));
});

namespace {

class PagePackages : public engine::AssetGroupSource {
public:
    bool ready(const std::string& group) override { return tirimo_asset_group_ready(group.c_str()) != 0; }
    void hurry(const std::string& group) override { tirimo_asset_group_hurry(group.c_str()); }
};

}  // namespace

namespace engine {

AssetGroupSource& platformAssetGroups() {
    static PagePackages page;
    return page;
}

}  // namespace engine
