// The game's skeleton pages and particle pictures reach the texture cache as any picture does:
// each file is read once while its skeleton or particle file loads, and its pixels are decoded
// from those same bytes, on first use and on the worker alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "engine/content/ParticleEmitter.h"
#include "engine/content/ParticleSystemNode.h"
#include "engine/content/SkeletonData.h"
#include "engine/graphics/TextureCache.h"

using namespace engine;
using contenttest::LogCapture;
namespace fs = std::filesystem;

namespace {

std::set<std::string> assetsEndingIn(const std::string& ext) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(TIRIMO_ASSETS))
        if (e.is_regular_file() && e.path().extension() == ext) out.insert(e.path().filename().string());
    return out;
}

}  // namespace

TEST(ShippedPictureReads, EverySkeletonPageAndParticlePictureIsReadOnceALoad) {
    FileUtils& files = FileUtils::instance();
    files.setAssetsRoot(TIRIMO_ASSETS);
    const std::set<std::string> atlases = assetsEndingIn(".atlas"), particles = assetsEndingIn(".plist");
    ASSERT_FALSE(atlases.empty());
    ASSERT_FALSE(particles.empty());
    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "decoded ahead" : "decoded on first use");
        TextureCache& cache = TextureCache::instance();
        cache.removeAllTextures();
        cache.setDecodeAhead(ahead);
        files.countReads(true);
        LogCapture logs;
        std::vector<std::shared_ptr<const SkeletonData>> skeletons;
        for (const std::string& atlas : atlases) {
            const std::string json = atlas.substr(0, atlas.size() - 6) + ".json";
            if (fs::exists(fs::path(TIRIMO_ASSETS) / json)) skeletons.push_back(SkeletonData::load(json, atlas));
        }
        std::vector<std::shared_ptr<Texture2D>> particlePictures;
        for (const std::string& plist : particles) {
            auto text = files.readAsset(plist);
            ASSERT_TRUE(text) << plist;
            auto config = ParticleConfig::parse(*text, plist);
            ASSERT_TRUE(config) << plist;
            particlePictures.push_back(loadParticleTexture(*config, plist));
        }
        size_t pictures = 0;
        for (const std::string& png : assetsEndingIn(".png")) {
            auto texture = cache.find(png);
            if (!texture) continue;
            SCOPED_TRACE(png);
            ++pictures;
            const PixelData& px = texture->pixels();
            EXPECT_EQ(px.width, texture->pixelsWide());
            EXPECT_EQ(px.rgba.size(), size_t(px.width) * size_t(px.height) * 4);
            EXPECT_EQ(files.readsOf(fs::path(TIRIMO_ASSETS) / png), 1u);
        }
        EXPECT_GE(pictures, atlases.size()) << "every skeleton has a page";
        EXPECT_TRUE(logs.lines().empty()) << logs.joined();
        files.countReads(false);
        cache.setDecodeAhead(false);
        cache.removeAllTextures();
    }
}
