#include "engine/graphics/PictureAtlasIndex.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/graphics/PictureFileCheck.h"
#include "engine/graphics/Sha1.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

using nlohmann::json;

// The largest picture file a packed picture may have: far beyond any the game ships.
constexpr int64_t kMaxPictureBytes = int64_t(1) << 40;

// A field's text in the digested lines: a string as it is, anything else as JSON ("null" when
// the field is not there).
std::string fieldText(const json& entry, const char* key) {
    if (!entry.is_object()) return "null";
    auto it = entry.find(key);
    if (it == entry.end()) return "null";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// A number read whole in a wide type and checked against [lo, hi] before it is converted:
// nullopt, with `why`, for anything else (a fraction, a float beyond every int, a string).
std::optional<int64_t> wholeNumber(const json& entry, const char* key, int64_t lo, int64_t hi, std::string& why) {
    auto it = entry.find(key);
    if (it == entry.end()) {
        why = std::string("no ") + key;
        return std::nullopt;
    }
    const json& v = *it;
    bool inRange = false;
    int64_t value = 0;
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        inRange = hi >= 0 && u <= uint64_t(hi) && int64_t(u) >= lo;
        if (inRange) value = int64_t(u);
    } else if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        inRange = i >= lo && i <= hi;
        value = i;
    } else if (v.is_number_float()) {
        const double d = v.get<double>();
        if (d != std::floor(d)) {
            why = std::string(key) + " " + v.dump() + " is not a whole number";
            return std::nullopt;
        }
        inRange = d >= double(lo) && d <= double(hi);  // false for NaN and the infinities too
        if (inRange) value = int64_t(d);
    } else {
        why = std::string(key) + " is not a number";
        return std::nullopt;
    }
    if (!inRange) {
        why = std::string(key) + " " + v.dump() + " is out of range";
        return std::nullopt;
    }
    return value;
}

bool isSha1(const json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) return false;
    const std::string& s = it->get_ref<const std::string&>();
    return s.size() == 40 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

PictureAtlasIndex PictureAtlasIndex::load(const std::filesystem::path& assetsRoot) {
    std::ifstream in(assetsRoot / kIndexFile, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), assetsRoot, kIndexFile);
}

std::string PictureAtlasIndex::entriesDigest(const json& index) {
    std::string lines;
    const json none;
    const json& pages = index.is_object() && index.contains("pages") ? index["pages"] : none;
    if (pages.is_array())
        for (const json& p : pages)
            lines += "page\t" + fieldText(p, "file") + "\t" + fieldText(p, "keep") + "\t" + fieldText(p, "sha1") + "\n";
    const json& pictures = index.is_object() && index.contains("pictures") ? index["pictures"] : none;
    if (pictures.is_object())
        for (const auto& [name, e] : pictures.items()) {
            lines += "picture\t" + name;
            for (const char* key : {"page", "x", "y", "w", "h", "bytes", "sha1"}) lines += "\t" + fieldText(e, key);
            lines += "\n";
        }
    const json& unpacked = index.is_object() && index.contains("unpacked") ? index["unpacked"] : none;
    if (unpacked.is_object())
        for (const auto& [name, e] : unpacked.items())
            lines += "unpacked\t" + name + "\t" + fieldText(e, "w") + "\t" + fieldText(e, "h") + "\n";
    return sha1Hex(lines);
}

PictureAtlasIndex PictureAtlasIndex::parse(const std::string& text, [[maybe_unused]] const std::filesystem::path& assetsRoot,
                                           const std::string& from) {
    PictureAtlasIndex index;
    index.from_ = from;
    json j;
    try {
        j = json::parse(text);
        if (!j.is_object()) throw std::runtime_error("not an object");
        if (!j.contains("pages") || !j["pages"].is_array()) throw std::runtime_error("no list of pages");
        if (!j.contains("pictures") || !j["pictures"].is_object()) throw std::runtime_error("no table of pictures");
        if (j.contains("unpacked") && !j["unpacked"].is_object()) throw std::runtime_error("no table of unpacked pictures");
    } catch (const std::exception& e) {
        warn("atlas index \"%s\" is broken (%s); every picture loads from its own file", from.c_str(), e.what());
        return {};
    }
    // The digest first: when it does not match, which entry changed cannot be told, and one line
    // says so for all of them.
    auto digest = j.find("entries_sha1");
    if (digest == j.end() || !digest->is_string()) {
        warn("atlas index \"%s\" is stale (it has no checksum of its entries); every picture loads from its own file",
             from.c_str());
        index.stale_ = true;
    } else if (digest->get<std::string>() != entriesDigest(j)) {
        warn("atlas index \"%s\" is stale (its entries do not match their checksum); every picture loads from its "
             "own file",
             from.c_str());
        index.stale_ = true;
    }
    // A stale index still records the pictures' sizes; its entries are read without a line each.
    index.readPages(j["pages"], index.stale_);
    index.readPictures(j["pictures"], index.stale_);
    if (j.contains("unpacked")) index.readUnpacked(j["unpacked"], index.stale_);
    return index;
}

void PictureAtlasIndex::refusePage(bool quiet, const std::string& page, const std::string& why) const {
    if (quiet) return;
    warn("atlas index \"%s\": page \"%s\" refused (%s); its pictures load from their own files", from_.c_str(),
         page.c_str(), why.c_str());
}

void PictureAtlasIndex::refusePicture(bool quiet, const std::string& picture, const std::string& why) const {
    if (quiet) return;
    warn("atlas index \"%s\": picture \"%s\" refused (%s); it loads from its own file", from_.c_str(),
         picture.c_str(), why.c_str());
}

void PictureAtlasIndex::readPages(const json& pages, bool quiet) {
    for (const json& p : pages) {
        Page page;
        const std::string label = "#" + std::to_string(pages_.size());
        if (!p.is_object() || !p.contains("file") || !p["file"].is_string()) {
            refusePage(quiet, label, "no file name");
        } else if (page.file = p["file"].get<std::string>(); !FileUtils::isSafeRelativeName(page.file)) {
            refusePage(quiet, page.file, "outside the assets folder");
        } else if (p.contains("keep") && !p["keep"].is_boolean()) {
            refusePage(quiet, page.file, "keep is not true or false");
        } else if (!isSha1(p, "sha1")) {
            refusePage(quiet, page.file, "no SHA-1 of its file");
        } else {
            page.keep = p.value("keep", false);
            page.sha1 = p["sha1"].get<std::string>();
            page.usable = true;
        }
        pages_.push_back(std::move(page));
    }
}

void PictureAtlasIndex::readPictures(const json& pictures, bool quiet) {
    for (const auto& [name, e] : pictures.items()) {
        if (!e.is_object()) {
            refusePicture(quiet, name, "not a table of its place");
            continue;
        }
        std::string why;
        auto page = wholeNumber(e, "page", 0, int64_t(pages_.size()) - 1, why);
        auto x = page ? wholeNumber(e, "x", 0, kMaxPictureSide, why) : std::nullopt;
        auto y = x ? wholeNumber(e, "y", 0, kMaxPictureSide, why) : std::nullopt;
        auto w = y ? wholeNumber(e, "w", 1, kMaxPictureSide, why) : std::nullopt;
        auto h = w ? wholeNumber(e, "h", 1, kMaxPictureSide, why) : std::nullopt;
        auto bytes = h ? wholeNumber(e, "bytes", 1, kMaxPictureBytes, why) : std::nullopt;
        if (!bytes) {
            refusePicture(quiet, name, why);
            continue;
        }
        // Each of the four fits an int; their sums are taken in the wide type they were read in.
        if (*x + *w > kMaxPictureSide || *y + *h > kMaxPictureSide) {
            refusePicture(quiet, name, "its place reaches beyond the largest page there can be");
            continue;
        }
        if (!isSha1(e, "sha1")) {
            refusePicture(quiet, name, "no SHA-1 of its own file");
            continue;
        }
        const std::string& picture = name;  // a structured binding cannot be captured before C++20
        if (std::any_of(pages_.begin(), pages_.end(), [&](const Page& p) { return p.file == picture; })) {
            refusePicture(quiet, name, "it is an atlas page itself");
            continue;
        }
        Page& on = pages_[size_t(*page)];
        sizes_[name] = {int(*w), int(*h)};
        if (!on.usable) continue;  // the page's own line covers its pictures
        Packed packed;
        packed.at = {size_t(*page), int(*x), int(*y), int(*w), int(*h)};
        packed.bytes = uint64_t(*bytes);
        packed.sha1 = e["sha1"].get<std::string>();
        on.neededWidth = std::max(on.neededWidth, *x + *w);
        on.neededHeight = std::max(on.neededHeight, *y + *h);
        pictures_.emplace(name, std::move(packed));
    }
}

void PictureAtlasIndex::readUnpacked(const json& unpacked, bool quiet) {
    for (const auto& [name, e] : unpacked.items()) {
        std::string why;
        auto w = e.is_object() ? wholeNumber(e, "w", 1, kMaxPictureSide, why) : std::nullopt;
        auto h = w ? wholeNumber(e, "h", 1, kMaxPictureSide, why) : std::nullopt;
        if (!h) {
            refusePicture(quiet, name, e.is_object() ? why : "not a table of its size");
            continue;
        }
        sizes_.emplace(name, PictureSize{int(*w), int(*h)});
    }
}

const PictureAtlasIndex::Packed* PictureAtlasIndex::packed(const std::string& picture) const {
    if (stale_) return nullptr;
    auto it = pictures_.find(picture);
    return it == pictures_.end() ? nullptr : &it->second;
}

std::optional<PictureAtlasIndex::Placement> PictureAtlasIndex::find(const std::string& picture) const {
    const Packed* p = packed(picture);
    if (!p) return std::nullopt;
    return p->at;
}

std::optional<PictureAtlasIndex::PictureSize> PictureAtlasIndex::recordedSize(const std::string& picture) const {
    auto it = sizes_.find(picture);
    if (it == sizes_.end()) return std::nullopt;
    return it->second;
}

}  // namespace engine
