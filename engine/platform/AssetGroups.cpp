#include "engine/platform/AssetGroups.h"

namespace engine {

namespace {

AssetGroupSource*& replacement() {
    static AssetGroupSource* source = nullptr;
    return source;
}

AssetGroupSource& current() { return replacement() ? *replacement() : platformAssetGroups(); }

}  // namespace

bool assetGroupReady(const std::string& group) { return current().ready(group); }

void hurryAssetGroup(const std::string& group) { current().hurry(group); }

ReplacedAssetGroups::ReplacedAssetGroups(AssetGroupSource& source) : before_(replacement()) { replacement() = &source; }

ReplacedAssetGroups::~ReplacedAssetGroups() { replacement() = before_; }

}  // namespace engine
