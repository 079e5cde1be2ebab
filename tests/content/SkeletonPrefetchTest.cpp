// Skeletons parsed ahead on the worker load exactly as they would have been read on the spot:
// every game skeleton at the scales the game uses, each scale its own copy; a file the worker
// cannot use is read again the usual way and its fault logged as usual.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "engine/content/SkeletonData.h"
#include "engine/content/SkeletonPrefetch.h"
#include "engine/graphics/TextureCache.h"

using namespace engine;
using contenttest::LogCapture;

namespace {

// Prefetching is switched by process-wide state, so it is turned on for each test and off again
// afterwards; left on, it would alter how later tests load their skeletons. The texture cache is
// emptied on both sides for the same reason.
class SkeletonPrefetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::instance().setAssetsRoot(TIRIMO_ASSETS);
        TextureCache::instance().removeAllTextures();
        setSkeletonPrefetch(true);
    }
    void TearDown() override {
        setSkeletonPrefetch(false);
        TextureCache::instance().removeAllTextures();
    }
};

// Floats are compared exactly: the same file at the same scale goes through the same arithmetic,
// so even a last-bit difference means the two ways of loading have parted. Sizes are asserted
// before elements are indexed, and a failed ASSERT leaves this function but not the test that
// called it. The text in what tells which file and scale was being compared.
void expectSameData(const SkeletonData& a, const SkeletonData& b, const std::string& what) {
    ASSERT_EQ(a.bones().size(), b.bones().size()) << what;
    for (size_t i = 0; i < a.bones().size(); ++i) {
        EXPECT_EQ(a.bones()[i].length, b.bones()[i].length) << what << " bone " << i;
        EXPECT_EQ(a.bones()[i].x, b.bones()[i].x) << what << " bone " << i;
        EXPECT_EQ(a.bones()[i].y, b.bones()[i].y) << what << " bone " << i;
        EXPECT_EQ(a.bones()[i].rotation, b.bones()[i].rotation) << what << " bone " << i;
    }
    ASSERT_EQ(a.skins().size(), b.skins().size()) << what;
    for (size_t s = 0; s < a.skins().size(); ++s) {
        const auto& sa = a.skins()[s].attachments;
        const auto& sb = b.skins()[s].attachments;
        ASSERT_EQ(sa.size(), sb.size()) << what;
        for (size_t slot = 0; slot < sa.size(); ++slot) {
            ASSERT_EQ(sa[slot].size(), sb[slot].size()) << what;
            for (const auto& [name, ra] : sa[slot]) {
                // The counts are already equal, so finding each name of one side on the other
                // shows that both hold the same names. A name missing from the second side makes
                // at() throw, which ends the test as a failure.
                const RegionAttachment& rb = sb[slot].at(name);
                // Eight numbers are four corners of two coordinates each.
                for (int k = 0; k < 8; ++k) {
                    EXPECT_EQ(ra.offsets[k], rb.offsets[k]) << what << " attachment " << name;
                    EXPECT_EQ(ra.uvs[k], rb.uvs[k]) << what << " attachment " << name;
                }
                ASSERT_EQ(ra.region == nullptr, rb.region == nullptr) << what << " attachment " << name;
                EXPECT_EQ(ra.page, rb.page) << what;
            }
        }
    }
    ASSERT_EQ(a.animations().size(), b.animations().size()) << what;
    for (size_t n = 0; n < a.animations().size(); ++n) {
        const auto& ta = a.animations()[n].bones;
        const auto& tb = b.animations()[n].bones;
        ASSERT_EQ(ta.size(), tb.size()) << what;
        for (size_t t = 0; t < ta.size(); ++t) {
            ASSERT_EQ(ta[t].values.size(), tb[t].values.size()) << what;
            for (size_t k = 0; k < ta[t].values.size(); ++k) {
                EXPECT_EQ(ta[t].values[k].x, tb[t].values[k].x) << what << " " << a.animations()[n].name;
                EXPECT_EQ(ta[t].values[k].y, tb[t].values[k].y) << what << " " << a.animations()[n].name;
            }
        }
    }
    ASSERT_TRUE(a.atlas() && b.atlas()) << what;
    ASSERT_EQ(a.atlas()->pages().size(), b.atlas()->pages().size()) << what;
    // Textures are compared by identity, not by content: both ways of loading must end at one
    // shared picture, or the same page would be held twice.
    for (size_t p = 0; p < a.atlas()->pages().size(); ++p)
        EXPECT_EQ(a.atlas()->pages()[p].texture, b.atlas()->pages()[p].texture) << what << ": the same page picture";
}

TEST_F(SkeletonPrefetchTest, EveryGameSkeletonLoadsAsIfReadOnTheSpotAtEachScale) {
    int checked = 0;
    for (const auto& e : std::filesystem::directory_iterator(TIRIMO_ASSETS)) {
        if (e.path().extension() != ".json") continue;
        auto atlasPath = e.path();
        atlasPath.replace_extension(".atlas");
        // A JSON file without an atlas of the same name is not taken for a skeleton and is passed
        // over.
        if (!std::filesystem::exists(atlasPath)) continue;
        const std::string json = e.path().filename().string(), atlas = atlasPath.filename().string();
        LogCapture logs;
        prefetchSkeleton(json, atlas);
        // Prefetching is off only while the comparison copy is read, so that copy can't come from
        // the worker. It is then turned on and the pair requested again, which gives the next
        // scale something parsed ahead to load from.
        for (float scale : {1.0f, 0.35f, 0.1f * 1.6f}) {
            auto ahead = SkeletonData::load(json, atlas, scale);
            setSkeletonPrefetch(false);
            auto onTheSpot = SkeletonData::load(json, atlas, scale);
            setSkeletonPrefetch(true);
            prefetchSkeleton(json, atlas);
            ASSERT_TRUE(ahead && onTheSpot) << json;
            expectSameData(*ahead, *onTheSpot, json + " at " + std::to_string(scale));
        }
        // One capture covers all three scales and both ways of loading, so a single line from any
        // of them fails the file.
        EXPECT_EQ(logs.joined(), "") << json;
        ++checked;
    }
    // Without this the test would pass on a wrong or empty folder, where the loop compares
    // nothing.
    EXPECT_GT(checked, 10);
}

TEST_F(SkeletonPrefetchTest, EachScaleIsItsOwnCopy) {
    prefetchSkeleton("bus.json", "bus.atlas");
    auto whole = SkeletonData::load("bus.json", "bus.atlas", 1.0f);  // shares what was read ahead
    ASSERT_TRUE(whole);
    ASSERT_FALSE(whole->bones().empty());
    size_t b = whole->bones().size() - 1;
    const float wholeX = whole->bones()[b].x;
    auto small = SkeletonData::load("bus.json", "bus.atlas", 0.5f);
    auto large = SkeletonData::load("bus.json", "bus.atlas", 2.0f);
    ASSERT_TRUE(small && large);
    EXPECT_FLOAT_EQ(large->bones()[b].x, small->bones()[b].x * 4) << "scaling one copy left the other alone";
    EXPECT_FLOAT_EQ(small->bones()[b].x, wholeX * 0.5f);
    EXPECT_FLOAT_EQ(whole->bones()[b].x, wholeX) << "scaling a copy left the shared skeleton alone";
    EXPECT_EQ(SkeletonData::load("bus.json", "bus.atlas", 1.0f), whole);
}

TEST_F(SkeletonPrefetchTest, ABrokenFileIsReadAgainAndLoggedAsWithoutPrefetching) {
    contenttest::useFixturesAsAssets();
    for (const char* broken : {"bad_truncated.json", "bad_parent.json", "bad_top_array.json"}) {
        std::string withPrefetch, without;
        {
            // The braces end this capture before the second load opens its own, so each string
            // holds the lines of one load only. The request is made inside the capture, so
            // anything logged for the prefetch itself would also break the comparison.
            LogCapture logs;
            prefetchSkeleton(broken, "simple.atlas");
            EXPECT_EQ(SkeletonData::load(broken, "simple.atlas"), nullptr) << broken;
            withPrefetch = logs.joined();
        }
        setSkeletonPrefetch(false);
        {
            LogCapture logs;
            EXPECT_EQ(SkeletonData::load(broken, "simple.atlas"), nullptr) << broken;
            without = logs.joined();
        }
        setSkeletonPrefetch(true);
        // Two empty strings would be equal as well, so the plain load must first be shown to have
        // logged something.
        EXPECT_NE(without, "") << broken;
        EXPECT_EQ(withPrefetch, without) << broken;
    }
}

TEST_F(SkeletonPrefetchTest, WhatTheLevelDidNotTakeGoesOnceTheLevelHasGone) {
    prefetchSkeleton("bus.json", "bus.atlas");  // asked for on the map
    forgetPrefetchedSkeletons();                 // the level settles: still wanted
    // The first call to forget comes right after the request and must leave it in place, since on
    // the way from map to level the skeleton has not been used yet. Once it has been taken and
    // forget has run again, asking for it gives null.
    EXPECT_NE(takePrefetchedSkeleton("bus.json", "bus.atlas"), nullptr);
    forgetPrefetchedSkeletons();  // the map settles again
    EXPECT_EQ(takePrefetchedSkeleton("bus.json", "bus.atlas"), nullptr);
}

TEST_F(SkeletonPrefetchTest, NothingIsAskedForWhileSwitchedOffOrForUnsafeNames) {
    setSkeletonPrefetch(false);
    // A request made while switched off is dropped, not put by: turning the switch on again must
    // not bring it back.
    prefetchSkeleton("bus.json", "bus.atlas");
    setSkeletonPrefetch(true);
    EXPECT_EQ(takePrefetchedSkeleton("bus.json", "bus.atlas"), nullptr);
    // The atlas name is a good one in both requests, so the skeleton's name alone decides: one
    // climbs out of the assets folder, the other has no file. Taking either gives null, which
    // sends a loader back to reading the usual way.
    prefetchSkeleton("../bus.json", "bus.atlas");
    prefetchSkeleton("missing.json", "bus.atlas");
    EXPECT_EQ(takePrefetchedSkeleton("../bus.json", "bus.atlas"), nullptr);
    EXPECT_EQ(takePrefetchedSkeleton("missing.json", "bus.atlas"), nullptr);
}

}  // namespace
