/*
 * Flattens a scene graph into one JSON array of node records. dumpTree starts walk with an empty
 * path, and walk appends a child's record before descending into that child, so a parent comes
 * ahead of its descendants. One path vector is shared by the whole recursion.
 */
#include "engine/runtime/SceneDump.h"

#include <cmath>

#include "engine/core/Node.h"

namespace engine {
namespace {

double round3(double v) { return std::round(v * 1000.0) / 1000.0; }

// The push and pop around each child leave the path as the caller had it; the first child of
// root's third child gets [2, 0].
void walk(const Node& node, std::vector<int>& path, nlohmann::json& out) {
    const auto& kids = node.getChildren();
    for (size_t i = 0; i < kids.size(); ++i) {
        path.push_back(int(i));
        out.push_back(dumpNode(*kids[i], path));
        walk(*kids[i], path, out);
        path.pop_back();
    }
}

}  // namespace

nlohmann::json dumpNode(const Node& node, const std::vector<int>& path) {
    nlohmann::json j;
    j["path"] = path;
    j["type"] = node.typeName();
    j["tag"] = node.getTag();
    node.describe(j);  // file, animation, particles, text
    Vec2 anchor = node.convertToWorldSpace(node.getAnchorPointInPoints());
    j["x"] = round3(anchor.x);
    j["y"] = round3(anchor.y);
    j["sx"] = round3(node.getScaleX());
    j["sy"] = round3(node.getScaleY());
    j["rot"] = round3(node.getRotation());
    j["flip"] = {node.isFlippedX(), node.isFlippedY()};
    j["visible"] = node.isVisibleInTree();
    j["opacity"] = node.getOpacity();
    j["z"] = node.getZOrder();
    j["actions"] = node.getNumberOfRunningActions();
    Rect box = node.getWorldBoundingBox();
    j["box"] = {round3(box.minX()), round3(box.minY()), round3(box.size.width), round3(box.size.height)};
    return j;
}

nlohmann::json dumpTree(const Node& root) {
    // Made an array explicitly, so a root without children gives [] and not null.
    nlohmann::json out = nlohmann::json::array();
    std::vector<int> path;
    walk(root, path, out);
    return out;
}

}  // namespace engine
