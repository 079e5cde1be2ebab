#pragma once
// Groups of asset files that may arrive after the game has started. Where every file ships with
// the program (the desktop, Android) every group is there from the start and nothing waits. The
// web edition's page fetches the levels' packages in the background once the title runs: a screen
// about to open a level asks whether the level's group is there, hurries it when it is not, and
// waits (showing that it does) until it is. A group is named by the game ("level3").
//
// The platform's source answers (AssetGroupsBundled.cpp on the desktop, web/AssetGroupsBrowser.cpp
// in the browser) unless a test has put one of its own in its place for a while.
#include <string>

namespace engine {

class AssetGroupSource {
public:
    virtual ~AssetGroupSource() = default;
    // Every file of the group is in the assets folder now.
    virtual bool ready(const std::string& group) = 0;
    // Have the group fetched before the others still on their way; nothing when it is there.
    virtual void hurry(const std::string& group) = 0;
};

bool assetGroupReady(const std::string& group);
void hurryAssetGroup(const std::string& group);

// The platform's own source.
AssetGroupSource& platformAssetGroups();

// Puts `source` in the platform's place for as long as this lives (a test's fake network); the
// one it replaced answers again afterwards. `source` must outlive it.
class ReplacedAssetGroups {
public:
    explicit ReplacedAssetGroups(AssetGroupSource& source);
    ~ReplacedAssetGroups();
    ReplacedAssetGroups(const ReplacedAssetGroups&) = delete;
    ReplacedAssetGroups& operator=(const ReplacedAssetGroups&) = delete;

private:
    AssetGroupSource* before_;
};

}  // namespace engine
