#include "engine/graphics/Label.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/graphics/FontCache.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// What a character is assumed to take when no font can measure it.
constexpr float kEstimatedAdvance = 0.6f;
// Also decides when fittingFontSize gives up and leaves a long word to be cut by wrapParagraph.
constexpr float kSmallestShrink = 0.6f;
// Larger text pictures are refused rather than allocated (a runaway string or box).
constexpr int kMaxTextureSide = 4096;

// In UTF-8 the bytes after the first of a character have the form 10xxxxxx.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts the bytes that begin a character, so a two-byte "é" counts once.
size_t utf8Length(const std::string& s) {
    return size_t(std::count_if(s.begin(), s.end(), [](char c) { return !isContinuationByte(c); }));
}

// Byte offset just past the next character from `pos`.
size_t nextCharEnd(const std::string& s, size_t pos) {
    // Steps over the lead byte unconditionally. From the end of the string this gives size + 1,
    // which ends the loop in wrapParagraph.
    ++pos;
    while (pos < s.size() && isContinuationByte(s[pos])) ++pos;
    return pos;
}

// Empty pieces are kept and an empty string gives one empty piece, so blank lines in a text
// survive and an empty text still has one line.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}

}  // namespace

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

std::unique_ptr<Label> Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

std::unique_ptr<Label> Label::create(const std::string& text, const std::string& fontName, float fontSize,
                                     Size dimensions, TextHAlignment h, TextVAlignment v) {
    auto label = std::make_unique<Label>();
    label->text_ = text;
    label->fontName_ = fontName;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->hAlign_ = h;
    label->vAlign_ = v;
    label->relayout();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setFontName(const std::string& name) {
    fontName_ = name;
    relayout();
}

void Label::setFontSize(float size) {
    fontSize_ = size;
    relayout();
}

void Label::setDimensions(Size box) {
    dimensions_ = box;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    // Alignment moves the lines inside the box but changes neither the breaks nor the size, so no
    // relayout is needed.
    hAlign_ = a;
    pixelsDirty_ = true;
}

void Label::setVerticalAlignment(TextVAlignment a) {
    vAlign_ = a;
    pixelsDirty_ = true;
}

float Label::lineWidth(const std::string& line) const {
    // Five characters at size 20 are taken as 5 × 20 × 0.6 = 60 wide.
    if (!font_) return float(utf8Length(line)) * fontSize_ * kEstimatedAdvance;
    if (line.empty()) return 0;
    return float(font_->lineWidth(line).value_or(0));
}

// Greedy wrapping: words join the current line while it still fits, and the first that does not
// starts a new one. Runs of spaces shrink to one, because empty pieces are skipped.
void Label::wrapParagraph(const std::string& paragraph, float maxWidth) {
    std::string current;
    for (const std::string& word : split(paragraph, ' ')) {
        if (word.empty()) continue;
        std::string candidate = current.empty() ? word : current + " " + word;
        if (lineWidth(candidate) <= maxWidth) {
            current = std::move(candidate);
            continue;
        }
        if (!current.empty()) lines_.push_back(current);
        current = word;
        // A word wider than the box: cut it where it overflows, keeping at least one character.
        while (lineWidth(current) > maxWidth && utf8Length(current) > 1) {
            // The first character is taken without measuring. Even a box narrower than one
            // character therefore shortens the word on each pass, and the loop ends.
            size_t cut = nextCharEnd(current, 0);
            for (size_t next = nextCharEnd(current, cut); next <= current.size(); next = nextCharEnd(current, next)) {
                if (lineWidth(current.substr(0, next)) > maxWidth) break;
                cut = next;
                if (next == current.size()) break;
            }
            lines_.push_back(current.substr(0, cut));
            current.erase(0, cut);
        }
    }
    // Pushed even when empty, so a blank paragraph keeps its line height.
    lines_.push_back(current);
}

// A word that does not fit its box at the label's size is drawn a little smaller rather than cut
// in the middle (a board's "Passengers" stays one word), down to kSmallestShrink of the size.
int Label::fittingFontSize(int size) const {
    if (dimensions_.width <= 0 || !font_) return size;
    // Rounded up so the size stays at or above the limit: a 24 point label tries 24 down to 15.
    const int smallest = std::max(1, int(std::ceil(float(size) * kSmallestShrink)));
    for (int s = size; s >= smallest; --s) {
        const Font* font = FontCache::instance().font(fontName_, s);
        if (!font) return size;
        bool fits = true;
        for (const std::string& paragraph : split(text_, '\n'))
            for (const std::string& word : split(paragraph, ' ')) {
                if (word.empty()) continue;
                // A word that cannot be measured counts as fitting.
                if (auto w = font->lineWidth(word); w && float(*w) > dimensions_.width) fits = false;
            }
        if (fits) return s;
    }
    // No size fits the longest word, so the full size is kept and wrapParagraph cuts the word.
    return size;
}

void Label::relayout() {
    const int asked = int(std::lround(fontSize_));
    font_ = FontCache::instance().font(fontName_, asked);
    // The font must be settled before anything below, since line height, wrapping and widths are
    // all measured with it.
    if (int fitting = fittingFontSize(asked); fitting != asked) font_ = FontCache::instance().font(fontName_, fitting);
    lineHeight_ = font_ ? float(font_->lineSkip()) : fontSize_;
    lines_.clear();
    for (const std::string& paragraph : split(text_, '\n')) {
        if (dimensions_.width > 0) {
            wrapParagraph(paragraph, dimensions_.width);
        } else {
            lines_.push_back(paragraph);
        }
    }
    float textWidth = 0;
    for (const std::string& line : lines_) textWidth = std::max(textWidth, lineWidth(line));
    const float textHeight = lineHeight_ * float(lines_.size());
    // Each axis is decided alone: a box with width 200 and height 0 wraps at 200 and grows as tall
    // as its lines.
    setContentSize({dimensions_.width > 0 ? dimensions_.width : textWidth,
                    dimensions_.height > 0 ? dimensions_.height : textHeight});
    pixelsDirty_ = true;
}

void Label::renderText() {
    const Size size = getContentSize();
    const int w = int(std::ceil(size.width)), h = int(std::ceil(size.height));
    if (!font_ || w <= 0 || h <= 0) {
        texture_.reset();
        return;
    }
    if (w > kMaxTextureSide || h > kMaxTextureSide) {
        warn("label \"%.40s\" is %dx%d, too large to draw", text_.c_str(), w, h);
        texture_.reset();
        return;
    }
    PixelData pixels;
    pixels.width = w;
    pixels.height = h;
    pixels.rgba.assign(size_t(w) * size_t(h) * 4, 0);

    const float blockHeight = lineHeight_ * float(lines_.size());
    float top = 0;
    if (vAlign_ == TextVAlignment::Center) top = (float(h) - blockHeight) * 0.5f;
    if (vAlign_ == TextVAlignment::Bottom) top = float(h) - blockHeight;

    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].empty()) continue;
        std::string why;
        std::optional<PixelData> line = font_->renderLine(lines_[i], &why);
        if (!line) {
            warn("label \"%.40s\": cannot render a line: %s", text_.c_str(), why.c_str());
            continue;
        }
        int x0 = 0;
        if (hAlign_ == TextHAlignment::Center) x0 = (w - line->width) / 2;
        if (hAlign_ == TextHAlignment::Right) x0 = w - line->width;
        const int y0 = int(std::lround(top + lineHeight_ * float(i)));
        for (int y = 0; y < line->height; ++y) {
            const int ty = y0 + y;
            if (ty < 0 || ty >= h) continue;
            const uint8_t* src = line->rgba.data() + size_t(y) * size_t(line->width) * 4;
            for (int x = 0; x < line->width; ++x) {
                const int tx = x0 + x;
                if (tx < 0 || tx >= w) continue;
                uint8_t* dst = &pixels.rgba[(size_t(ty) * size_t(w) + size_t(tx)) * 4];
                if (src[x * 4 + 3] > dst[3]) std::copy(src + x * 4, src + x * 4 + 4, dst);
            }
        }
    }
    if (texture_) {
        texture_->replacePixels(std::move(pixels));
    } else {
        texture_ = Texture2D::fromPixels("label", std::move(pixels));
    }
}

void Label::draw(RenderQueue& queue, const AffineTransform& nodeToWindow) {
    if (pixelsDirty_) {
        renderText();
        pixelsDirty_ = false;
    }
    if (!texture_ || !texture_->valid() || getOpacity() == 0) return;
    const Size size = getContentSize();
    // The texture is rounded up to whole pixels but the quad keeps the exact size: 100.5 wide
    // gives 101 pixels and u1 = 100.5 / 101, so the text is not stretched.
    const float u1 = size.width / float(texture_->pixelsWide());
    const float v1 = size.height / float(texture_->pixelsHigh());
    const Color3B c = getColor();
    // The glyphs are rendered white, so colour and opacity are applied here and changing them
    // needs no new texture.
    const Color4F colour{c.r / 255.f, c.g / 255.f, c.b / 255.f, getOpacity() / 255.f};
    Quad q;
    // Texture rows run from the top while node y runs upwards, so the bottom corners take v1 and
    // the top ones 0.
    q.v[0] = {nodeToWindow.apply({0, 0}), 0, v1, colour};
    q.v[1] = {nodeToWindow.apply({size.width, 0}), u1, v1, colour};
    q.v[2] = {nodeToWindow.apply({0, size.height}), 0, 0, colour};
    q.v[3] = {nodeToWindow.apply({size.width, size.height}), u1, 0, colour};
    queue.addQuad(texture_, BlendFunc::alphaNormal(), q);
}

void Label::describe(nlohmann::json& out) const { out["text"] = text_; }

}  // namespace engine
