#pragma once
// A network for the asset groups (engine/platform/AssetGroups.h) that has delivered the groups a
// test puts in `in`, and notes which were hurried; it stands in for the web edition's page.
#include <set>
#include <string>
#include <vector>

#include "engine/platform/AssetGroups.h"

struct FakeNetwork : engine::AssetGroupSource {
    std::set<std::string> in;
    std::vector<std::string> hurried;
    bool ready(const std::string& group) override { return in.count(group) > 0; }
    void hurry(const std::string& group) override { hurried.push_back(group); }
};
