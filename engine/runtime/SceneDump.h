#pragma once
// The scene graph as the trace's "dump" event shows it: every node of a scene, depth first in
// drawing order, with its path of child indices from the scene and its window-space geometry.
#include <nlohmann/json.hpp>

namespace engine {

class Node;

nlohmann::json dumpNode(const Node& node, const std::vector<int>& path);
// Every node below `root` (not the root itself), depth first.
nlohmann::json dumpTree(const Node& root);

}  // namespace engine
