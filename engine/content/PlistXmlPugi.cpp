// The desktop's property-list reader: pugixml.
#include <pugixml.hpp>

#include <algorithm>

#include "engine/content/PlistXml.h"

namespace engine {

// Parses the whole buffer, finds the dict, measures its nesting, and only then copies the direct
// children out, so a refused file yields no partial list.
std::optional<std::vector<PlistElement>> readPlistDict(std::string_view text, std::string& why) {
    pugi::xml_document doc;
    pugi::xml_parse_result ok = doc.load_buffer(text.data(), text.size(), pugi::parse_default & ~pugi::parse_doctype);
    if (!ok) {
        why = std::string("not valid XML (") + ok.description() + ")";
        return std::nullopt;
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) dict = doc.child("dict");
    if (!dict) {
        why = "no <plist><dict> at the top";
        return std::nullopt;
    }
    struct DepthCheck : pugi::xml_tree_walker {
        int deepest = 0;
        // Returning false ends the walk at the first node that is too deep; deepest then already
        // exceeds the limit, which the test below relies on.
        bool for_each(pugi::xml_node&) override {
            deepest = std::max(deepest, depth());
            return deepest <= kPlistMaxDepth;
        }
    } walker;
    dict.traverse(walker);
    if (walker.deepest > kPlistMaxDepth) {
        why = "nested deeper than " + std::to_string(kPlistMaxDepth) + " levels";
        return std::nullopt;
    }
    std::vector<PlistElement> out;
    // Comments and stray text are skipped. An element without text of its own, such as <true/>,
    // gets an empty string.
    for (pugi::xml_node n : dict.children())
        if (n.type() == pugi::node_element) out.push_back({n.name(), n.child_value()});
    return out;
}

}  // namespace engine
