// The desktop's fonts: SDL_ttf (FreeType) at 72 dots an inch, so a point is a pixel.
#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/graphics/Font.h"
#include "engine/graphics/SdlSurfacePixels.h"

namespace engine {
namespace {

// Owns the TTF_Font and closes it when destroyed, which must happen before stopFontLibrary() shuts
// SDL_ttf down.
class TtfFont : public Font {
public:
    explicit TtfFont(TTF_Font* font) : font_(font) {}
    ~TtfFont() override { TTF_CloseFont(font_); }

    int lineSkip() const override { return TTF_FontLineSkip(font_); }

    std::optional<int> lineWidth(const std::string& utf8) const override {
        int w = 0, h = 0;
        // Nonzero means the text could not be measured; nullopt keeps that apart from a width of
        // 0.
        if (TTF_SizeUTF8(font_, utf8.c_str(), &w, &h) != 0) return std::nullopt;
        return w;
    }

    std::optional<PixelData> renderLine(const std::string& utf8, std::string* why) const override {
        const SDL_Color white{255, 255, 255, 255};
        // White text leaves the shape in alpha, so multiplying by a colour later gives that
        // colour.
        SDL_Surface* raw = TTF_RenderUTF8_Blended(font_, utf8.c_str(), white);
        if (!raw) {
            if (why) *why = TTF_GetError();
            return std::nullopt;
        }
        // takeSurfacePixels() frees raw, so it must not be freed here.
        return takeSurfacePixels(raw, why);
    }

private:
    TTF_Font* font_;
};

}  // namespace

bool startFontLibrary(std::string* why) {
    // SDL_ttf counts its starts; the test keeps a repeated call from adding one that a single
    // stopFontLibrary() would not undo.
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    if (why) *why = TTF_GetError();
    return false;
}

void stopFontLibrary() { TTF_Quit(); }

std::unique_ptr<Font> openFont(const std::string& file, int pointSize, std::string* why) {
    TTF_Font* f = TTF_OpenFont(file.c_str(), pointSize);
    if (!f) {
        if (why) *why = TTF_GetError();
        return nullptr;
    }
    return std::make_unique<TtfFont>(f);
}

}  // namespace engine
