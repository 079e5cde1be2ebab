#pragma once
// Where the pictures packed on atlas pages lie: the index the asset generator writes beside the
// pages (atlases/index.json in the assets folder). The texture cache asks it for a picture by
// its file name before opening the picture's own file, so game code names pictures as before.
//
// An entry is trusted only while the picture's own file still has the byte count recorded when
// the pages were made: a picture redrawn since (and not yet packed again) is loaded from its
// own file. A missing index means no atlases; a broken one logs one line and means the same.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class PictureAtlasIndex {
public:
    static constexpr const char* kIndexFile = "atlases/index.json";

    struct Page {
        std::string file;
        bool keep = false;  // stays loaded across scene changes (the shared screens' pages)
    };
    struct Placement {
        size_t page = 0;
        int x = 0, y = 0, width = 0, height = 0;
    };

    // Reads the index of the assets folder; empty (no atlases) when there is none.
    static PictureAtlasIndex load(const std::filesystem::path& assetsRoot);
    // Reads index text; `from` names it in the log line of a broken index.
    static PictureAtlasIndex parse(const std::string& text, const std::filesystem::path& assetsRoot,
                                   const std::string& from);

    // The picture's place, if it is packed and its own file is still the one that was packed.
    std::optional<Placement> find(const std::string& picture) const;
    const Page& page(size_t i) const { return pages_[i]; }
    size_t pageCount() const { return pages_.size(); }
    size_t pictureCount() const { return pictures_.size(); }

private:
    struct Entry {
        Placement at;
        uintmax_t bytes = 0;
    };
    std::filesystem::path root_;
    std::vector<Page> pages_;
    std::unordered_map<std::string, Entry> pictures_;
};

}  // namespace engine
