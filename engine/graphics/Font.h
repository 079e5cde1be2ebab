#pragma once
// One font file opened at one point size, as labels measure and draw text with it. The point
// size is the em height in pixels. Each platform brings its own rasteriser behind this: SDL_ttf
// on the desktop (TtfFont.cpp), stb_truetype in the web build (web/StbFont.cpp); FontCache owns
// the fonts and hands out non-owning pointers that live until it is cleared.
#include <memory>
#include <optional>
#include <string>

#include "engine/graphics/Texture2D.h"

namespace engine {

class Font {
public:
    virtual ~Font() = default;
    // The distance from one baseline to the next, in pixels.
    virtual int lineSkip() const = 0;
    // The advance width of a UTF-8 line in pixels; nullopt when it cannot be measured.
    virtual std::optional<int> lineWidth(const std::string& utf8) const = 0;
    // The line drawn white with coverage in alpha, as wide as its advance and as high as the
    // font's ascent plus descent; nullopt (with `why`) when it cannot be drawn.
    virtual std::optional<PixelData> renderLine(const std::string& utf8, std::string* why) const = 0;
};

// Starts the rasteriser once per process; false (with `why`) when it cannot start.
bool startFontLibrary(std::string* why);
void stopFontLibrary();
// Null (with `why`) when the file is missing or not a font the rasteriser reads.
std::unique_ptr<Font> openFont(const std::string& file, int pointSize, std::string* why);

}  // namespace engine
