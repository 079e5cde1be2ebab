#pragma once
// An atlas index for a test's assets folder, written as the packer writes one: each page's and
// each packed picture's SHA-1 (and byte count) taken from the files as they are when it is
// finished, and the digest of its entries over all. A test spoils it afterwards the way it
// needs: an entry edited with the digest left alone (a stale index), or edited and digested
// again (an index the packer could have written wrong).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/graphics/PictureAtlasIndex.h"
#include "engine/graphics/Sha1.h"

namespace graphics_test {

inline std::string fileSha1(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    return engine::sha1Hex(bytes);
}

class AtlasIndexWriter {
public:
    explicit AtlasIndexWriter(std::filesystem::path assetsRoot) : root_(std::move(assetsRoot)) {}

    AtlasIndexWriter& page(const std::string& file, bool keep = false) {
        doc_["pages"].push_back({{"file", file}, {"keep", keep}});
        return *this;
    }
    AtlasIndexWriter& picture(const std::string& name, size_t page, int x, int y, int w, int h) {
        doc_["pictures"][name] = {{"page", page}, {"x", x}, {"y", y}, {"w", w}, {"h", h}};
        return *this;
    }
    AtlasIndexWriter& unpacked(const std::string& name, int w, int h) {
        doc_["unpacked"][name] = {{"w", w}, {"h", h}};
        return *this;
    }

    // The index with the files' SHA-1s and byte counts and its entries' digest filled in.
    nlohmann::json finished() const {
        nlohmann::json doc = doc_;
        for (auto& p : doc["pages"]) p["sha1"] = fileSha1(root_ / p["file"].get<std::string>());
        for (auto& [name, e] : doc["pictures"].items()) {
            std::error_code ec;
            e["bytes"] = std::filesystem::file_size(root_ / name, ec);
            e["sha1"] = fileSha1(root_ / name);
        }
        return redigested(std::move(doc));
    }
    // `doc` with its digest made to match its entries again.
    static nlohmann::json redigested(nlohmann::json doc) {
        doc["entries_sha1"] = engine::PictureAtlasIndex::entriesDigest(doc);
        return doc;
    }

    void write(const nlohmann::json& doc) const { std::ofstream(root_ / engine::PictureAtlasIndex::kIndexFile) << doc.dump(1); }
    void write() const { write(finished()); }

private:
    std::filesystem::path root_;
    nlohmann::json doc_ = {{"pages", nlohmann::json::array()},
                           {"pictures", nlohmann::json::object()},
                           {"unpacked", nlohmann::json::object()}};
};

}  // namespace graphics_test
