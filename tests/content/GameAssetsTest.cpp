// The game's own skeletons, atlases and particle files load without a single log line, and
// every skeleton's animations can be played: the asset generator and the loaders agree.
#include <gtest/gtest.h>

#include <filesystem>

#include "ContentTestSupport.h"
#include "engine/content/AnimationState.h"
#include "engine/content/ParticleEmitter.h"
#include "engine/content/Skeleton.h"
#include "engine/content/SkeletonData.h"
#include "engine/graphics/TextureCache.h"

using namespace engine;
using contenttest::LogCapture;

namespace {

// Returns bare file names, as the loaders expect names relative to the assets root. The extension
// includes its dot, and subfolders are not searched.
std::vector<std::string> assetsEndingIn(const std::string& ext) {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list, which makes the
    // tests skip, instead of an exception.
    for (const auto& e : std::filesystem::directory_iterator(TIRIMO_ASSETS, ec))
        if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path().filename().string());
    // Directory order is unspecified, so sorting keeps the order of checks and failures the same
    // between runs.
    std::sort(out.begin(), out.end());
    return out;
}

class GameAssets : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::instance().setAssetsRoot(TIRIMO_ASSETS);
        // Drops pictures cached under the fixture root, which could share a name with the game's
        // own.
        TextureCache::instance().removeAllTextures();
    }
};

TEST_F(GameAssets, EverySkeletonLoadsWithItsAtlasAndPlays) {
    auto skeletons = assetsEndingIn(".json");
    if (skeletons.empty()) GTEST_SKIP() << "no skeletons in the assets folder yet";
    for (const auto& json : skeletons) {
        // Five is the length of ".json", so hero.json pairs with hero.atlas.
        std::string atlas = json.substr(0, json.size() - 5) + ".atlas";
        if (!std::filesystem::exists(std::filesystem::path(TIRIMO_ASSETS) / atlas)) continue;  // not a skeleton
        // Created anew for each file, so one file's log lines cannot be counted against the next.
        LogCapture logs;
        auto data = SkeletonData::load(json, atlas);
        ASSERT_TRUE(data) << json << ": " << logs.joined();
        EXPECT_TRUE(logs.lines().empty()) << json << ": " << logs.joined();
        EXPECT_FALSE(data->animations().empty()) << json;
        Skeleton skeleton(data);
        AnimationState state(data);
        for (const auto& anim : data->animations()) {
            state.setAnimation(0, anim.name, true);
            // Lands just past the middle, for example 0.51 for a 1 s animation; the added 0.01
            // still moves time on when the duration is zero.
            state.update(anim.duration * 0.5f + 0.01f);
            state.apply(skeleton);
            skeleton.updateWorldTransform();
            Rect box = skeleton.boundingBox();
            // A NaN or infinity from a bad key, curve or transform that reaches the attachments'
            // corners would show up in the box size.
            EXPECT_TRUE(std::isfinite(box.size.width) && std::isfinite(box.size.height)) << json << " " << anim.name;
        }
    }
}

TEST_F(GameAssets, EveryParticleFileLoads) {
    auto files = assetsEndingIn(".plist");
    if (files.empty()) GTEST_SKIP() << "no particle files in the assets folder yet";
    for (const auto& file : files) {
        auto text = FileUtils::instance().readAsset(file);
        ASSERT_TRUE(text) << file;
        LogCapture logs;
        auto config = ParticleConfig::parse(*text, file);
        ASSERT_TRUE(config) << file << ": " << logs.joined();
        EXPECT_TRUE(logs.lines().empty()) << file << ": " << logs.joined();
        EXPECT_GT(config->maxParticles, 0) << file;
    }
}

}  // namespace
