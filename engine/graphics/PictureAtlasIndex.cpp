/*
 * Reads the atlas index from JSON into a page list and a map from picture name to place, then
 * answers lookups from that map. Loading is all or nothing: one bad page or entry empties the
 * whole index. A lookup also checks the picture's own file on disk, so its answer can change while
 * the index stays the same.
 */
#include "engine/graphics/PictureAtlasIndex.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {

PictureAtlasIndex PictureAtlasIndex::load(const std::filesystem::path& assetsRoot) {
    std::ifstream in(assetsRoot / kIndexFile, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), assetsRoot, kIndexFile);
}

PictureAtlasIndex PictureAtlasIndex::parse(const std::string& text, const std::filesystem::path& assetsRoot,
                                           const std::string& from) {
    PictureAtlasIndex index;
    index.root_ = assetsRoot;
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        // Pages are read before pictures because each picture's page number is checked against the
        // finished list.
        for (const auto& p : j.at("pages")) {
            std::string file = p.at("file").get<std::string>();
            if (!FileUtils::isSafeRelativeName(file)) throw std::runtime_error("page \"" + file + "\" is outside the assets");
            index.pages_.push_back({std::move(file), p.value("keep", false)});
        }
        for (const auto& [name, e] : j.at("pictures").items()) {
            Entry entry;
            entry.at.page = e.at("page").get<size_t>();
            entry.at.x = e.at("x").get<int>();
            entry.at.y = e.at("y").get<int>();
            entry.at.width = e.at("w").get<int>();
            entry.at.height = e.at("h").get<int>();
            entry.bytes = e.at("bytes").get<uintmax_t>();
            // Page numbers count from 0, so with two pages only 0 and 1 pass.
            if (entry.at.page >= index.pages_.size() || entry.at.x < 0 || entry.at.y < 0 || entry.at.width <= 0 ||
                entry.at.height <= 0)
                throw std::runtime_error("picture \"" + name + "\" has no place on a page");
            index.pictures_.emplace(name, entry);
        }
    } catch (const std::exception& e) {
        log("atlas index \"%s\" is broken (%s); every picture loads from its own file", from.c_str(), e.what());
        // Returns a new, empty index, dropping whatever was read before the error.
        return {};
    }
    return index;
}

std::optional<PictureAtlasIndex::Placement> PictureAtlasIndex::find(const std::string& picture) const {
    auto it = pictures_.find(picture);
    if (it == pictures_.end()) return std::nullopt;
    std::error_code ec;
    // The size is read from disk on each call, without opening the file. A picture recorded at
    // 5120 bytes that now has 5300 is not found, and neither is one whose file is missing, since
    // that sets ec.
    if (std::filesystem::file_size(root_ / picture, ec) != it->second.bytes || ec) return std::nullopt;
    return it->second.at;
}

}  // namespace engine
