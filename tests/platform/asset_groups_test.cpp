// Which asset groups have arrived: where the files ship with the program every group is there,
// and a replaced source (the web edition's page in the browser, a fake network here) answers in
// its place until it is put back.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "FakeNetwork.h"
#include "engine/platform/AssetGroups.h"

using namespace engine;

namespace {

TEST(AssetGroupsTest, WhereEveryFileShipsWithTheProgramEveryGroupIsThereAndNothingIsFetched) {
    for (const char* group : {"level1", "level9", "", "no such group"}) {
        SCOPED_TRACE(group);
        hurryAssetGroup(group);
        EXPECT_TRUE(assetGroupReady(group));
        EXPECT_TRUE(platformAssetGroups().ready(group));
    }
}

TEST(AssetGroupsTest, AReplacedSourceAnswersUntilItGoesAndThePlatformsAnswersAgain) {
    FakeNetwork network;
    network.in = {"level1"};
    {
        ReplacedAssetGroups replaced(network);
        EXPECT_TRUE(assetGroupReady("level1"));
        EXPECT_FALSE(assetGroupReady("level3"));
        hurryAssetGroup("level3");
        EXPECT_EQ(network.hurried, std::vector<std::string>{"level3"});
        network.in.insert("level3");
        EXPECT_TRUE(assetGroupReady("level3"));
    }
    EXPECT_TRUE(assetGroupReady("level5"));
    hurryAssetGroup("level5");
    EXPECT_EQ(network.hurried, std::vector<std::string>{"level3"});
}

TEST(AssetGroupsTest, ReplacementsNestAndEachPutsBackTheOneItReplaced) {
    FakeNetwork outer, inner;
    outer.in = {"level1"};
    inner.in = {"level3"};
    ReplacedAssetGroups first(outer);
    {
        ReplacedAssetGroups second(inner);
        EXPECT_FALSE(assetGroupReady("level1"));
        EXPECT_TRUE(assetGroupReady("level3"));
    }
    EXPECT_TRUE(assetGroupReady("level1"));
    EXPECT_FALSE(assetGroupReady("level3"));
}

}  // namespace
