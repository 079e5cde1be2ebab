#pragma once
// Fonts by the game's font name and point size, each opened once. A name such as "Felt" means
// the asset "fonts/Felt.ttf" (a name ending in ".ttf" is taken as an asset path as it is). When
// that file is missing or cannot be opened the cache falls back to a system font (DejaVuSans)
// with one log line per name; when no font at all can be opened it yields null, again with one
// log line per name, and labels then estimate their size and draw nothing.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/graphics/Font.h"

namespace engine {

class FontCache {
public:
    static FontCache& instance();
    ~FontCache();

    // The font for `name` at `pointSize`, or null (logged once per name).
    const Font* font(const std::string& name, int pointSize);

    // The file tried when a game font is missing; "" disables the fallback.
    void setFallbackFont(std::string path);
    const std::string& fallbackFont() const { return fallback_; }

    // Closes every font and forgets which names were reported (tests, asset-root changes).
    void clear();

private:
    FontCache();
    // The file to open for a name: the asset, else the fallback, else "".
    std::string fileFor(const std::string& name);
    // The font, or null with `why` the first time the file fails at that size.
    const Font* open(const std::string& file, int pointSize, std::string* why = nullptr);

    bool ttfReady_ = false;
    std::string fallback_;
    std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts_;  // null entries: failed to open
    std::map<std::string, std::string> files_;                // name → file chosen
    std::set<std::string> reported_;
};

}  // namespace engine
