#pragma once
// Reads the XML of a property list down to the element children of its top <dict>, in order:
// the tag of each (key, real, integer, string, true, false, …) and its text. Pairing keys with
// values is the caller's. Each platform brings its own XML parser behind this: pugixml on the
// desktop (PlistXmlPugi.cpp), rapidxml in the web build (web/PlistXmlRapid.cpp). No DOCTYPE is
// processed and no entity beyond the five XML ones is expanded.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PlistElement {
    std::string tag;
    std::string text;
};

// Elements nested deeper than this below the dict are refused: settings are flat.
constexpr int kPlistMaxDepth = 16;

// Nullopt with `why` when the text is not XML, has no <plist><dict> (or bare <dict>) at the top,
// or nests deeper than kPlistMaxDepth.
std::optional<std::vector<PlistElement>> readPlistDict(std::string_view text, std::string& why);

}  // namespace engine
