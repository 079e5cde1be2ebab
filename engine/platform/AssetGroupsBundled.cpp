// The asset groups where every file ships with the program (the desktop, Android): all of them
// are there from the start, and there is nothing to fetch.
#include "engine/platform/AssetGroups.h"

namespace engine {

namespace {

class BundledAssets : public AssetGroupSource {
public:
    bool ready(const std::string&) override { return true; }
    void hurry(const std::string&) override {}
};

}  // namespace

AssetGroupSource& platformAssetGroups() {
    static BundledAssets bundled;
    return bundled;
}

}  // namespace engine
