// The web build's fonts: stb_truetype, with the game's own TrueType files. A point is a pixel of
// em height, as with SDL_ttf at 72 dots an inch; lines are measured with the font's advances and
// kerning and drawn with sub-pixel glyph placement, white with the coverage in alpha.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "engine/graphics/Font.h"

namespace engine {
namespace {

// Code points of UTF-8 text; a broken sequence reads as U+FFFD.
std::vector<int> codePoints(const std::string& utf8) {
    std::vector<int> out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // n is how many continuation bytes the lead byte announces: 0x41 gives 0, 0xC3 gives 1,
        // 0xE2 gives 2, 0xF0 gives 3. A stray continuation byte such as 0xA9 gives -1.
        int n = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // i + n is the index of the sequence's last byte, so a sequence cut off by the end of the
        // text is caught before the loop below reads past it.
        if (n < 0 || (n > 0 && i + size_t(n) >= utf8.size())) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The shift keeps only the lead byte's payload bits: 0x1F for n = 1, 0x0F for 2, 0x07 for
        // 3. The bytes C3 A9 give 0x03, then 0x03 << 6 | 0x29 = 0xE9.
        int cp = n == 0 ? c : c & (0x3F >> n);
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(utf8[i + size_t(k)]);
            if ((d & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (d & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a broken sequence only the lead byte is skipped, so C3 41 reads as U+FFFD and then
        // "A" instead of losing the letter.
        i += ok ? size_t(n) + 1 : 1;
    }
    return out;
}

// A font file's bytes, read once for all its sizes.
std::shared_ptr<const std::vector<unsigned char>> fontBytes(const std::string& file) {
    // Weak pointers let the fonts own the bytes: once the last font of a file is gone its memory
    // is freed, and the next open reads the file again.
    static std::map<std::string, std::weak_ptr<const std::vector<unsigned char>>> files;
    if (auto kept = files[file].lock()) return kept;
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    auto bytes = std::make_shared<const std::vector<unsigned char>>((std::istreambuf_iterator<char>(in)),
                                                                    std::istreambuf_iterator<char>());
    files[file] = bytes;
    return bytes;
}

class StbFont : public Font {
public:
    // scale_ is computed from info_, which works because members are initialised in declaration
    // order; keep info_ declared before scale_.
    StbFont(std::shared_ptr<const std::vector<unsigned char>> bytes, const stbtt_fontinfo& info, int pointSize)
        : bytes_(std::move(bytes)), info_(info), scale_(stbtt_ScaleForMappingEmToPixels(&info_, float(pointSize))) {
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
        ascent_ = int(std::ceil(float(ascent) * scale_));
        // Descent is negative below the baseline, and both edges round outwards: 15.2 up and -4.3
        // down give an ascent of 16 and a height of 16 + 5 = 21.
        height_ = ascent_ - int(std::floor(float(descent) * scale_));
        lineSkip_ = int(std::lround(float(ascent - descent + gap) * scale_));
    }

    int lineSkip() const override { return lineSkip_; }

    std::optional<int> lineWidth(const std::string& utf8) const override {
        return int(std::ceil(advance(codePoints(utf8))));
    }

    std::optional<PixelData> renderLine(const std::string& utf8, std::string* why) const override {
        const std::vector<int> text = codePoints(utf8);
        PixelData data;
        // An empty text still yields a picture, one transparent pixel wide.
        data.width = std::max(1, int(std::ceil(advance(text))));
        data.height = height_;
        if (data.height <= 0) {
            if (why) *why = "the font has no height";
            return std::nullopt;
        }
        data.rgba.assign(size_t(data.width) * size_t(data.height) * 4, 0);
        float pen = 0;
        std::vector<unsigned char> glyph;
        for (size_t i = 0; i < text.size(); ++i) {
            // The pen's fraction goes to the rasteriser and its whole part into left below: a pen
            // at 12.25 draws with shift 0.25 from column 12 + x0.
            const float shift = pen - std::floor(pen);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetCodepointBitmapBoxSubpixel(&info_, text[i], scale_, scale_, shift, 0, &x0, &y0, &x1, &y1);
            const int gw = x1 - x0, gh = y1 - y0;
            if (gw > 0 && gh > 0) {
                glyph.assign(size_t(gw) * size_t(gh), 0);
                stbtt_MakeCodepointBitmapSubpixel(&info_, glyph.data(), gw, gh, gw, scale_, scale_, shift, 0, text[i]);
                // y0 counts downwards from the baseline and is usually negative: with an ascent of
                // 16, a y0 of -12 starts the glyph in row 4.
                const int left = int(std::floor(pen)) + x0, top = ascent_ + y0;
                for (int y = 0; y < gh; ++y) {
                    const int ty = top + y;
                    if (ty < 0 || ty >= data.height) continue;
                    for (int x = 0; x < gw; ++x) {
                        const int tx = left + x;
                        // Parts of a glyph that overhang the line's box, as with a negative left
                        // bearing on the first letter, are cut off rather than written outside the
                        // buffer.
                        if (tx < 0 || tx >= data.width) continue;
                        uint8_t* px = &data.rgba[(size_t(ty) * size_t(data.width) + size_t(tx)) * 4];
                        px[0] = px[1] = px[2] = 255;
                        // Boxes of neighbouring glyphs may overlap; the larger coverage wins, so a
                        // later glyph's empty corner does not erase the one before it.
                        px[3] = std::max(px[3], glyph[size_t(y) * size_t(gw) + size_t(x)]);
                    }
                }
            }
            // The same step() that advance() sums for the width, so the drawn line and its
            // measured width agree.
            pen += step(text, i);
        }
        return data;
    }

private:
    // The pen's move after character i: its advance and the kerning towards the next one.
    float step(const std::vector<int>& text, size_t i) const {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info_, text[i], &advance, &bearing);
        float w = float(advance) * scale_;
        // Kerning comes in font units like the advance, so it is scaled too; the last character
        // has no partner and gets none.
        if (i + 1 < text.size()) w += float(stbtt_GetCodepointKernAdvance(&info_, text[i], text[i + 1])) * scale_;
        return w;
    }

    float advance(const std::vector<int>& text) const {
        float w = 0;
        for (size_t i = 0; i < text.size(); ++i) w += step(text, i);
        return w;
    }

    std::shared_ptr<const std::vector<unsigned char>> bytes_;  // info_ points into these
    stbtt_fontinfo info_;
    float scale_;
    int ascent_ = 0, height_ = 0, lineSkip_ = 0;
};

}  // namespace

bool startFontLibrary(std::string*) { return true; }
void stopFontLibrary() {}

std::unique_ptr<Font> openFont(const std::string& file, int pointSize, std::string* why) {
    auto bytes = fontBytes(file);
    if (!bytes || bytes->empty()) {
        if (why) *why = "cannot read the file";
        return nullptr;
    }
    // Index 0 picks the first font when the file is a collection; a negative offset means the data
    // is not a font.
    const int offset = stbtt_GetFontOffsetForIndex(bytes->data(), 0);
    stbtt_fontinfo info;
    if (offset < 0 || !stbtt_InitFont(&info, bytes->data(), offset)) {
        if (why) *why = "not a TrueType font";
        return nullptr;
    }
    // info is copied, but its data pointer aims at the vector's buffer, which stays put when the
    // shared pointer moves into the font.
    return std::make_unique<StbFont>(std::move(bytes), info, pointSize);
}

}  // namespace engine
