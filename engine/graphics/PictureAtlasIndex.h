#pragma once
// Where the pictures packed on atlas pages lie: the index the asset generator writes beside the
// pages (atlases/index.json in the assets folder). The texture cache asks it for a picture by
// its file name before opening the picture's own file, so game code names pictures as before.
//
// What the index promises is checked before it is used, and what fails is logged once:
//  - every number is read as a whole number in a wide type and range-checked before it becomes
//    an int (a place lies inside kMaxPictureSide); an entry out of range, or on a page that is
//    itself refused, is refused alone and its picture loads from its own file;
//  - the index carries the SHA-1 of its own entries (entriesDigest), written by the packer: a
//    missing or different digest means the index is stale (edited, or older than its entries),
//    and no picture is placed on a page;
//  - each page and each packed picture's own file carry their SHA-1 too, which the texture cache
//    compares with the bytes it reads (a page or a picture changed since packing is not drawn
//    from a page).
// The index also records the size of every picture a scene draws, packed or not ("unpacked"),
// even a stale one: a picture that cannot be read keeps that size as a placeholder.
// A missing index means no atlases; one that is not JSON of that shape logs one line and means
// the same.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class PictureAtlasIndex {
public:
    static constexpr const char* kIndexFile = "atlases/index.json";

    struct Page {
        std::string file;
        bool keep = false;  // stays loaded across scene changes (the shared screens' pages)
        std::string sha1;   // of the page file as packed
        // The smallest page that holds every place the index gives on it.
        int64_t neededWidth = 0, neededHeight = 0;
        bool usable = false;  // false: the entry is refused, its pictures load from their own files
    };
    struct Placement {
        size_t page = 0;
        int x = 0, y = 0, width = 0, height = 0;
    };
    struct Packed {
        Placement at;
        uint64_t bytes = 0;  // of the picture's own file as packed
        std::string sha1;    // of the same
    };
    struct PictureSize {
        int width = 0, height = 0;
    };

    // Reads the index of the assets folder; empty (no atlases) when there is none.
    static PictureAtlasIndex load(const std::filesystem::path& assetsRoot);
    // Reads index text; `from` names it in the log lines. The files it names are not opened
    // here (the texture cache checks them as it reads them), so `assetsRoot` is only its folder.
    static PictureAtlasIndex parse(const std::string& text, const std::filesystem::path& assetsRoot,
                                   const std::string& from);

    // The SHA-1 of an index's entries as the packer computes it (tools/assetgen/atlases): one
    // line a page, then one a packed picture and one an unpacked picture, by name, each field's
    // text tab-separated. Any JSON gives a digest, so an index with a field out of range can be
    // made for a test; the packer writes only strings, booleans and whole numbers.
    static std::string entriesDigest(const nlohmann::json& index);

    // The picture's place, if it is packed on a usable page and the index is not stale. Whether
    // its own file and its page are still the ones packed is for the caller to check (packed()).
    std::optional<Placement> find(const std::string& picture) const;
    const Packed* packed(const std::string& picture) const;
    // The size the index records for a picture a scene draws, packed or not.
    std::optional<PictureSize> recordedSize(const std::string& picture) const;

    const Page& page(size_t i) const { return pages_[i]; }
    size_t pageCount() const { return pages_.size(); }
    size_t pictureCount() const { return pictures_.size(); }
    bool stale() const { return stale_; }

private:
    void readPages(const nlohmann::json& pages, bool quiet);
    void readPictures(const nlohmann::json& pictures, bool quiet);
    void readUnpacked(const nlohmann::json& unpacked, bool quiet);
    // One line for an entry refused, unless the index is stale (its one line covers them all).
    void refusePage(bool quiet, const std::string& page, const std::string& why) const;
    void refusePicture(bool quiet, const std::string& picture, const std::string& why) const;

    std::string from_;
    std::vector<Page> pages_;
    std::unordered_map<std::string, Packed> pictures_;
    std::unordered_map<std::string, PictureSize> sizes_;
    bool stale_ = false;
};

}  // namespace engine
