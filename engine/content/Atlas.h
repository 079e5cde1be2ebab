#pragma once
// A texture atlas in the libGDX/Spine text format: pages (a picture each) holding named
// rectangular regions. Parsing never trusts the file: a region must lie inside its page, sizes
// and counts are bounded, and page pictures are looked up beside the atlas, inside the assets
// folder only. A file that breaks a rule is rejected as a whole with one log line naming it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture2D;

struct AtlasPage {
    std::string name;  // the picture's file name as the atlas spells it
    int width = 0, height = 0;
    std::shared_ptr<Texture2D> texture;  // null when the picture is missing (nothing is drawn)
};

struct AtlasRegion {
    std::string name;
    int page = 0;
    int x = 0, y = 0;              // top-left corner in the page, pixels from the top
    int width = 0, height = 0;     // the packed picture, unrotated
    int originalWidth = 0, originalHeight = 0;  // before whitespace was stripped
    int offsetX = 0, offsetY = 0;  // where the packed picture sits in the original, from bottom-left
    int index = -1;
    // Stored turned 90° counter-clockwise in the page, so it covers height × width pixels there.
    bool rotate = false;
    float u = 0, v = 0, u2 = 0, v2 = 0;  // the page footprint, v = 0 at the top
};

class Atlas {
public:
    // Finds a page's picture; given the atlas's asset name and the page line. Null when missing.
    using PageLoader = std::function<std::shared_ptr<Texture2D>(const std::string& atlasFile, const std::string& page)>;

    // Parses atlas text. `fileName` names the file in log lines and is the base for page
    // pictures. Without a loader, pages get no texture (tests, fuzzing).
    static std::optional<Atlas> parse(std::string_view text, const std::string& fileName,
                                      const PageLoader& loader = {});
    // Reads the asset and loads its pages through the texture cache.
    static std::optional<Atlas> load(const std::string& fileName);

    // Looks up every page's picture through `loader`, for an atlas parsed without one (on a
    // worker thread, where the texture cache may not be used); a missing one is logged as the
    // parse would.
    void findPages(const PageLoader& loader);

    // The page picture named `page`, resolved beside `atlasFile` in the assets folder.
    static std::shared_ptr<Texture2D> loadPageTexture(const std::string& atlasFile, const std::string& page);

    // The first region with this name (index ignored), or null.
    const AtlasRegion* findRegion(std::string_view name) const;
    const std::vector<AtlasPage>& pages() const { return pages_; }
    const std::vector<AtlasRegion>& regions() const { return regions_; }
    const std::string& fileName() const { return fileName_; }

    static constexpr size_t kMaxBytes = 4u << 20;
    static constexpr size_t kMaxPages = 64;
    static constexpr size_t kMaxRegions = 20000;
    static constexpr int kMaxPageSide = 16384;

private:
    std::string fileName_;
    std::vector<AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;
    std::unordered_map<std::string, size_t> byName_;  // the first region of each name
};

}  // namespace engine
