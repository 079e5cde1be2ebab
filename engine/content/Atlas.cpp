#include "engine/content/Atlas.h"

#include <charconv>
#include <cstdint>
#include <filesystem>

#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

void logMissingPage(const std::string& atlasFile, const std::string& page) {
    warn("atlas \"%s\": page picture \"%s\" is missing; its regions are not drawn", atlasFile.c_str(), page.c_str());
}

// A trailing '\r' goes too, so files with Windows line ends parse alike. The result still points
// into the caller's text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Reads up to `n` comma-separated integers; false when a field is not a number.
bool readInts(std::string_view value, int* out, int n, int& count) {
    count = 0;
    // With n = 4, "2, 4" returns true at the last field with count = 2, so callers must check
    // count themselves. "1,2,3,4,5" leaves "5" over after four fields and fails on the last line.
    while (count < n) {
        size_t comma = value.find(',');
        std::string_view field = trim(value.substr(0, comma));
        if (field.empty()) return false;
        int v = 0;
        auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
        // from_chars reports a number too big for int through ec, and stops early on text such as
        // "12px"; both make the field invalid.
        if (ec != std::errc() || end != field.data() + field.size()) return false;
        out[count++] = v;
        if (comma == std::string_view::npos) return true;
        value.remove_prefix(comma + 1);
    }
    return trim(value).empty();
}

struct ParseError {
    std::string what;
};

// Keeps a view of the text and references to the file name and loader, so it must not outlive the
// arguments of Atlas::parse. An instance is meant for one run: the line count and flags are not
// reset.
class AtlasParser {
public:
    AtlasParser(std::string_view text, const std::string& fileName, const Atlas::PageLoader& loader)
        : text_(text), fileName_(fileName), loader_(loader) {}

    void run(std::vector<AtlasPage>& pages, std::vector<AtlasRegion>& regions) {
        pages_ = &pages;
        regions_ = &regions;
        enum class Expect { Page, PageOrRegionLine } expect = Expect::Page;
        size_t pos = 0;
        // The `<=` lets text ending in a newline yield one last empty line; after the final line
        // pos becomes size + 1, which ends the loop.
        while (pos <= text_.size()) {
            size_t nl = text_.find('\n', pos);
            std::string_view raw = text_.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
            pos = nl == std::string_view::npos ? text_.size() + 1 : nl + 1;
            ++lineNo_;
            // Names are later passed on as C strings, for instance to the log, where a NUL would
            // cut them short.
            if (raw.find('\0') != std::string_view::npos) fail("contains a NUL byte");
            std::string_view line = trim(raw);
            // A blank line ends the page, so the next line with content must name a new page.
            // Repeated blank lines do no harm, as finishEntry then has nothing left to close.
            if (line.empty()) {
                finishEntry();
                expect = Expect::Page;
                continue;
            }
            size_t colon = line.find(':');
            if (expect == Expect::Page) {
                if (colon != std::string_view::npos)
                    fail("expected a page picture name, got \"" + std::string(line) + "\"");
                startPage(line);
                expect = Expect::PageOrRegionLine;
                continue;
            }
            // A line without a colon names a region. The entry before it must be closed first,
            // because startRegion overwrites current_.
            if (colon == std::string_view::npos) {
                finishEntry();
                startRegion(line);
            } else {
                property(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
            }
        }
        // Closes the last region when the text does not end in a blank line.
        finishEntry();
        if (pages_->empty()) fail("has no pages");
    }

    // lineNo_ is the line being read when the fault is noticed. For the checks in finishEntry that
    // is the line that closed the region, not the one holding the bad value.
    [[noreturn]] void fail(const std::string& what) { throw ParseError{"line " + std::to_string(lineNo_) + ": " + what}; }

private:
    // Clearing pageSized_ makes ensurePageReady run once for this page. The name is checked before
    // anything tries to load it.
    void startPage(std::string_view name) {
        if (pages_->size() >= Atlas::kMaxPages) fail("more than " + std::to_string(Atlas::kMaxPages) + " pages");
        AtlasPage page;
        page.name = std::string(name);
        if (!FileUtils::isSafeRelativeName(page.name))
            fail("page picture \"" + page.name + "\" is outside the assets folder");
        pages_->push_back(std::move(page));
        hasPage_ = true;
        inRegion_ = false;
        pageSized_ = false;
    }

    // Expects finishEntry to have stored the previous region. The region belongs to the newest
    // page, and the has flags start over so that values from the region before can't satisfy its
    // checks.
    void startRegion(std::string_view name) {
        if (regions_->size() >= Atlas::kMaxRegions) fail("more than " + std::to_string(Atlas::kMaxRegions) + " regions");
        ensurePageReady();
        current_ = AtlasRegion{};
        current_.name = std::string(name);
        current_.page = int(pages_->size()) - 1;
        inRegion_ = true;
        hasSize_ = hasXy_ = hasOrig_ = false;
    }

    // The same key means different things by state: "size" is the page's size before the first
    // region and the packed size inside one. Unknown keys are skipped. `ints` accepts more numbers
    // than it wants, up to four, and the extra ones go unused.
    void property(std::string_view key, std::string_view value) {
        int v[4];
        int n = 0;
        auto ints = [&](int want) {
            if (!readInts(value, v, 4, n) || n < want)
                fail("\"" + std::string(key) + "\" needs " + std::to_string(want) + " numbers, got \"" + std::string(value) + "\"");
        };
        if (!inRegion_) {
            AtlasPage& page = pages_->back();
            if (key == "size") {
                // Zero is let through here: ensurePageReady then takes the size from the picture.
                ints(2);
                if (v[0] < 0 || v[1] < 0 || v[0] > Atlas::kMaxPageSide || v[1] > Atlas::kMaxPageSide)
                    fail("page \"" + page.name + "\" has an impossible size " + std::to_string(v[0]) + "x" + std::to_string(v[1]));
                page.width = v[0];
                page.height = v[1];
            }
            // format, filter, repeat and pma only matter to a GPU loader; accepted as written.
            return;
        }
        if (key == "rotate") {
            if (value == "true") current_.rotate = true;
            else if (value == "false") current_.rotate = false;
            else {
                // Besides true and false, the rotation may be given in degrees: 90 means turned, 0
                // not, and 180 is refused.
                ints(1);
                if (v[0] != 0 && v[0] != 90) fail("region \"" + current_.name + "\" has an unsupported rotation " + std::string(value));
                current_.rotate = v[0] == 90;
            }
        } else if (key == "xy") {
            ints(2);
            current_.x = v[0];
            current_.y = v[1];
            hasXy_ = true;
        } else if (key == "size") {
            ints(2);
            current_.width = v[0];
            current_.height = v[1];
            hasSize_ = true;
        } else if (key == "bounds") {
            // One line that stands for both "xy" and "size", so it sets both flags.
            ints(4);
            current_.x = v[0];
            current_.y = v[1];
            current_.width = v[2];
            current_.height = v[3];
            hasXy_ = hasSize_ = true;
        } else if (key == "orig") {
            ints(2);
            current_.originalWidth = v[0];
            current_.originalHeight = v[1];
            hasOrig_ = true;
        } else if (key == "offset") {
            ints(2);
            current_.offsetX = v[0];
            current_.offsetY = v[1];
        } else if (key == "offsets") {
            ints(4);
            current_.offsetX = v[0];
            current_.offsetY = v[1];
            current_.originalWidth = v[2];
            current_.originalHeight = v[3];
            hasOrig_ = true;
        } else if (key == "index") {
            ints(1);
            current_.index = v[0];
        }
        // split and pad (nine-patch data) are not used by skeletons.
    }

    // The page's size is needed to place regions: from its "size:" line, else from its picture.
    void ensurePageReady() {
        // Runs when the page's own lines are over, at its first region or at its end, so a "size:"
        // line has been seen by then. The flag keeps the loader to one call per page.
        if (pageSized_) return;
        AtlasPage& page = pages_->back();
        if (loader_) page.texture = loader_(fileName_, page.name);
        // A declared size wins over the picture's. If either side is 0, both are replaced.
        if ((page.width == 0 || page.height == 0) && page.texture) {
            page.width = page.texture->pixelsWide();
            page.height = page.texture->pixelsHigh();
        }
        // Comes before the missing-picture log, so that message is kept for pages whose regions
        // can still be placed. It also guarantees the non-zero divisors finishEntry needs.
        if (page.width <= 0 || page.height <= 0) fail("page \"" + page.name + "\" has no size");
        if (loader_ && !page.texture) logMissingPage(fileName_, page.name);
        pageSized_ = true;
    }

    // Closes whatever is open. For a page without regions this still loads and sizes it; for a
    // region it runs the checks and stores it. Calling it again is harmless because inRegion_ is
    // cleared first.
    void finishEntry() {
        if (!inRegion_) {
            if (hasPage_ && !pageSized_ && !pages_->empty()) ensurePageReady();
            return;
        }
        inRegion_ = false;
        AtlasRegion& r = current_;
        const AtlasPage& page = (*pages_)[size_t(r.page)];
        if (!hasXy_ || !hasSize_) fail("region \"" + r.name + "\" has no position or size");
        if (r.width < 0 || r.height < 0) fail("region \"" + r.name + "\" has a negative size");
        // Without a usable original size the region counts as unstripped, and the packed size
        // stands in for both sides.
        if (!hasOrig_ || r.originalWidth <= 0 || r.originalHeight <= 0) {
            r.originalWidth = r.width;
            r.originalHeight = r.height;
        }
        if (r.originalWidth > Atlas::kMaxPageSide || r.originalHeight > Atlas::kMaxPageSide)
            fail("region \"" + r.name + "\" has an impossible original size");
        // A turned region swaps its sides on the page: one of 30x50 covers 50 across and 30 down.
        int footW = r.rotate ? r.height : r.width;
        int footH = r.rotate ? r.width : r.height;
        // 64-bit sums: a hostile xy near INT_MAX must not wrap around into the page.
        if (r.x < 0 || r.y < 0 || int64_t(r.x) + footW > page.width || int64_t(r.y) + footH > page.height)
            fail("region \"" + r.name + "\" lies outside its page \"" + page.name + "\" (" + std::to_string(page.width) +
                 "x" + std::to_string(page.height) + ")");
        // The bounds check above keeps these int sums within the page. With x = 64 and footW = 128
        // on a page 256 wide, u is 0.25 and u2 is 0.75.
        r.u = float(r.x) / float(page.width);
        r.v = float(r.y) / float(page.height);
        r.u2 = float(r.x + footW) / float(page.width);
        r.v2 = float(r.y + footH) / float(page.height);
        regions_->push_back(std::move(r));
    }

    std::string_view text_;
    const std::string& fileName_;
    const Atlas::PageLoader& loader_;
    std::vector<AtlasPage>* pages_ = nullptr;
    std::vector<AtlasRegion>* regions_ = nullptr;
    AtlasRegion current_;
    size_t lineNo_ = 0;
    bool hasPage_ = false, inRegion_ = false, pageSized_ = false;
    bool hasSize_ = false, hasXy_ = false, hasOrig_ = false;
};

}  // namespace

std::optional<Atlas> Atlas::parse(std::string_view text, const std::string& fileName, const PageLoader& loader) {
    if (text.size() > kMaxBytes) {
        warn("atlas \"%s\" rejected: larger than %zu bytes", fileName.c_str(), kMaxBytes);
        return std::nullopt;
    }
    Atlas atlas;
    atlas.fileName_ = fileName;
    try {
        AtlasParser parser(text, fileName, loader);
        parser.run(atlas.pages_, atlas.regions_);
        for (size_t i = 0; i < atlas.regions_.size(); ++i) atlas.byName_.emplace(atlas.regions_[i].name, i);
    } catch (const ParseError& e) {
        warn("atlas \"%s\" rejected: %s", fileName.c_str(), e.what.c_str());
        return std::nullopt;
    }
    return atlas;
}

std::optional<Atlas> Atlas::load(const std::string& fileName) {
    auto text = FileUtils::instance().readAsset(fileName, kMaxBytes);
    if (!text) return std::nullopt;  // readAsset has logged why
    return parse(*text, fileName, &Atlas::loadPageTexture);
}

// Sizes and texture coordinates stay as parsed; only the textures are set. The loader must be
// callable, since an empty std::function throws when called.
void Atlas::findPages(const PageLoader& loader) {
    for (auto& page : pages_) {
        page.texture = loader(fileName_, page.name);
        if (!page.texture) logMissingPage(fileName_, page.name);
    }
}

std::shared_ptr<Texture2D> Atlas::loadPageTexture(const std::string& atlasFile, const std::string& page) {
    // The parser has refused unsafe page names; a missing picture is reported by the parser,
    // which knows whether the atlas can still be used.
    if (!FileUtils::isSafeRelativeName(page) || !FileUtils::instance().resolveAssetBeside(atlasFile, page)) return nullptr;
    // "spine/hero.atlas" with page "hero.png" gives "spine/hero.png". generic_string writes
    // forward slashes on each platform, so the asset name is spelled the same everywhere.
    std::filesystem::path folder = std::filesystem::path(atlasFile).parent_path();
    std::string name = folder.empty() ? page : (folder / page).generic_string();
    return TextureCache::instance().addImage(name);
}

// The pointer refers into regions_ and is good only while this atlas lives unchanged.
const AtlasRegion* Atlas::findRegion(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : &regions_[it->second];
}

}  // namespace engine
