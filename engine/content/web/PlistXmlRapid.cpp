// The web build's property-list reader: rapidxml (header only), on a copy of the text since it
// parses in place.
#include <rapidxml/rapidxml.hpp>

#include <algorithm>

#include "engine/content/PlistXml.h"

namespace engine {
namespace {

// The depth of the deepest element below `node` (its children are depth 0, as pugixml counts).
int deepestBelow(const rapidxml::xml_node<>* node, int depth, int limit) {
    int deepest = -1;
    for (auto* c = node->first_node(); c; c = c->next_sibling()) {
        deepest = std::max(deepest, depth);
        if (depth > limit) return depth;
        deepest = std::max(deepest, deepestBelow(c, depth + 1, limit));
    }
    return deepest;
}

}  // namespace

std::optional<std::vector<PlistElement>> readPlistDict(std::string_view text, std::string& why) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rapidxml::xml_document<> doc;
    try {
        doc.parse<rapidxml::parse_default>(buffer.data());
    } catch (const rapidxml::parse_error& e) {
        why = std::string("not valid XML (") + e.what() + ")";
        return std::nullopt;
    }
    rapidxml::xml_node<>* dict = nullptr;
    if (auto* plist = doc.first_node("plist")) dict = plist->first_node("dict");
    if (!dict) dict = doc.first_node("dict");
    if (!dict) {
        why = "no <plist><dict> at the top";
        return std::nullopt;
    }
    if (deepestBelow(dict, 0, kPlistMaxDepth) > kPlistMaxDepth) {
        why = "nested deeper than " + std::to_string(kPlistMaxDepth) + " levels";
        return std::nullopt;
    }
    std::vector<PlistElement> out;
    for (auto* n = dict->first_node(); n; n = n->next_sibling())
        if (n->type() == rapidxml::node_element) out.push_back({std::string(n->name(), n->name_size()), std::string(n->value(), n->value_size())});
    return out;
}

}  // namespace engine
