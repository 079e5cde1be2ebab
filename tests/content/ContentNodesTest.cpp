/*
 * Drives skeleton and particle nodes as a scene would, by updating, drawing or visiting them, and
 * reads the results from the queued quads, the bounding boxes and the JSON dump. Loaded skeletons,
 * particle files and textures live in process-wide caches that outlast the nodes, so the fixture
 * clears them before each test. Nodes made from missing files must stay usable and do nothing, and
 * several tests count log lines to check that a failure is reported once.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ContentTestSupport.h"
#include "engine/content/ParticleSystemNode.h"
#include "engine/content/SkeletonNode.h"
#include "engine/core/RenderQueue.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureCache.h"

using namespace engine;
using contenttest::LogCapture;

namespace {

class ContentNodes : public ::testing::Test {
protected:
    void SetUp() override {
        contenttest::useFixturesAsAssets();
        TextureCache::instance().removeAllTextures();
        // Failed loads are remembered too, so without this a file that failed in an earlier test
        // would no longer log its line.
        SkeletonNode::clearCache();
        ParticleSystemNode::clearCache();
    }
};

// Flattens the batched commands into one list in drawing order, so that quads can be indexed
// whatever way they were batched.
std::vector<Quad> allQuads(const RenderQueue& q) {
    std::vector<Quad> out;
    for (const auto& c : q.commands()) out.insert(out.end(), c.quads.begin(), c.quads.end());
    return out;
}

// Corners 0 and 3 lie diagonally opposite, so their midpoint is the centre even when the quad is
// rotated.
Vec2 centre(const Quad& q) { return (q.v[0].pos + q.v[3].pos) * 0.5f; }

TEST_F(ContentNodes, SkeletonNodePlaysTracksAndReportsThemForTheDump) {
    auto node = SkeletonNode::create("figure.json", "simple.atlas", 1);
    ASSERT_TRUE(node->isValid());
    node->setTimeScale(0.5f);
    ASSERT_TRUE(node->setAnimation(0, "move", false));
    // Track 1 is empty, so walk starts at once and only lift is left waiting.
    ASSERT_TRUE(node->addAnimation(1, "walk", true));
    ASSERT_TRUE(node->addAnimation(1, "lift", false));
    EXPECT_TRUE(node->hasQueued(1));
    // Half a second at time scale 0.5 is 0.25 s of animation, so move has brought x to 25.
    node->update(0.5f);
    EXPECT_NEAR(node->findBone("root")->x, 25, 1e-4);
    nlohmann::json dump;
    node->describe(dump);
    EXPECT_EQ(dump["file"], "figure.json");
    // Keys are track numbers as strings, and only playing entries appear: the queued lift is
    // absent.
    EXPECT_EQ(dump["animation"], (nlohmann::json{{"0", "move"}, {"1", "walk"}}));
    node->clearTracks();
    // Written into the same object again, so describe has to replace the earlier animation entry,
    // not merge with it.
    node->describe(dump);
    EXPECT_TRUE(dump["animation"].empty());
    node->setToSetupPose();
    EXPECT_EQ(node->findBone("root")->x, 0);
}

TEST_F(ContentNodes, SkeletonNodeDrawsSlotsInDrawOrderWithColourAndBlend) {
    auto node = SkeletonNode::create("figure.json", "simple.atlas", 1);
    // Opacity runs from 0 to 255, so 51 is 51/255 = 0.2. The hat's alpha becomes 128/255 × 0.2,
    // about 0.1, while its red stays 1 because colour is not multiplied by alpha.
    node->setOpacity(51);  // 0.2
    node->setColor({255, 0, 255});
    RenderQueue queue;
    node->draw(queue, AffineTransform::identity());
    auto quads = allQuads(queue);
    ASSERT_EQ(quads.size(), 4u);
    ASSERT_FALSE(queue.commands().empty());
    EXPECT_EQ(queue.commands().back().blend, BlendFunc::additive()) << "the glow slot draws last, additively";
    EXPECT_EQ(queue.commands().front().blend, BlendFunc::alphaNormal());
    ASSERT_TRUE(queue.commands().front().texture);
    EXPECT_EQ(queue.commands().front().texture->name(), "simple.png");
    // The hat: slot colour ff000080 × node colour × opacity.
    const Color4F hat = quads[2].v[0].color;
    EXPECT_FLOAT_EQ(hat.r, 1);
    EXPECT_FLOAT_EQ(hat.g, 0);
    EXPECT_NEAR(hat.a, 128 / 255.0f * 0.2f, 1e-4);
    EXPECT_NEAR(centre(quads[0]).x, 10, 1e-4);  // the body comes first
    EXPECT_NEAR(centre(quads[2]).y, 90, 1e-4);

    node->setAnimation(0, "reorder", false);
    node->update(0.1f);
    // Without this the second draw would be appended and index 2 would still be the old hat quad.
    queue.clear();
    node->draw(queue, AffineTransform::identity());
    EXPECT_NEAR(centre(allQuads(queue)[2]).x, 10, 1e-4) << "the body now draws third";
    EXPECT_NEAR(centre(allQuads(queue)[2]).y, 20, 1e-4);
}

TEST_F(ContentNodes, SkeletonNodeBoundingBoxFollowsTheNodeAndItsAttachments) {
    auto node = SkeletonNode::create("figure.json", "simple.atlas", 1);
    node->setPosition(100, 50);
    node->setScale(2);
    Rect box = node->getBoundingBox();
    // In skeleton units the box starts at (-40, -5) and is 100 high; scale 2 and the position give
    // 20, 40 and 200. Without the hat it is 85 high, hence 170 below.
    EXPECT_NEAR(box.origin.x, 100 - 80, 1e-3);
    EXPECT_NEAR(box.origin.y, 50 - 10, 1e-3);
    EXPECT_NEAR(box.size.height, 200, 1e-3);
    ASSERT_TRUE(node->setAttachment("hat", nullptr));
    EXPECT_NEAR(node->getBoundingBox().size.height, 170, 1e-3);
    RenderQueue queue;
    node->draw(queue, AffineTransform::identity());
    EXPECT_EQ(queue.quadCount(), 3u);
}

TEST_F(ContentNodes, SkeletonNodeFromMissingFilesIsInertAndLogsOnce) {
    LogCapture logs;
    auto a = SkeletonNode::create("ghost.json", "simple.atlas", 1);
    auto b = SkeletonNode::create("ghost.json", "simple.atlas", 1);
    EXPECT_FALSE(a->isValid());
    // Counted before the calls below, so it covers the two creates only: the second finds the
    // remembered failure and stays silent.
    EXPECT_EQ(logs.lines().size(), 1u) << logs.joined();
    EXPECT_FALSE(a->setAnimation(0, "move", true));
    EXPECT_FALSE(a->hasQueued(0));
    EXPECT_EQ(a->findSlot("hat"), nullptr);
    a->update(1);
    RenderQueue queue;
    a->draw(queue, AffineTransform::identity());
    EXPECT_EQ(queue.quadCount(), 0u);
    EXPECT_EQ(a->getBoundingBox().size.width, 0);
}

TEST_F(ContentNodes, ParticleNodeLoadsItsPictureAndStartsAtTheSourcePosition) {
    // Declared before the nodes, so it is destroyed after them; the fixed seed makes runs
    // repeatable.
    Random random(9);
    auto node = ParticleSystemNode::create("burst.plist", random);
    ASSERT_TRUE(node->isValid());
    EXPECT_EQ(node->getPosition(), Vec2(160, 240));
    ASSERT_TRUE(node->getTexture());
    EXPECT_EQ(node->getTexture()->pixelsWide(), 8);
    EXPECT_EQ(node->getBlendFunc(), BlendFunc::additive());

    auto embedded = ParticleSystemNode::create("embedded.plist", random);
    ASSERT_TRUE(embedded->getTexture()) << "the picture inside the file stands in for a missing one";
    EXPECT_EQ(embedded->getTexture()->pixelsWide(), 4);
}

TEST_F(ContentNodes, ParticleBurstRemovesItselfWhenDone) {
    Random random(4);
    auto parent = Node::create();
    auto* burst = parent->addChild(ParticleSystemNode::create("burst.plist", random));
    burst->setScale(2, 3);
    burst->setDuration(0.05f);
    burst->setAutoRemoveOnFinish(true);
    // Five frames are about 0.083 s, past the 0.05 s duration: emission has ended, but live
    // particles keep the node in its parent.
    for (int i = 0; i < 5; ++i) burst->update(1.0f / 60);
    nlohmann::json dump;
    burst->describe(dump);
    EXPECT_EQ(dump["file"], "burst.plist");
    EXPECT_GT(dump["particles"].get<int>(), 0);
    // The child count is tested before each update because burst must not be touched once the
    // parent has dropped it.
    for (int i = 0; i < 70 && parent->getChildrenCount() > 0; ++i) burst->update(1.0f / 60);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(ContentNodes, FreeParticlesStayWhereTheyWereEmittedGroupedOnesMoveWithTheNode) {
    for (auto type : {ParticleSystemNode::PositionType::Free, ParticleSystemNode::PositionType::Relative,
                      ParticleSystemNode::PositionType::Grouped}) {
        Random random(4);
        auto parent = Node::create();
        parent->setPosition(10, 20);
        auto* node = parent->addChild(ParticleSystemNode::create("burst.plist", random));
        node->setPositionType(type);
        node->setPosition(100, 100);
        node->update(0.05f);
        // No update follows, so the same particles are drawn each time and any difference between
        // queues comes from moving the node or its parent.
        node->stopSystem();
        ASSERT_GT(node->getParticleCount(), 0u);
        RenderQueue before, after;
        node->visit(before, parent->nodeToWorldTransform());
        node->setPosition(300, 100);
        node->visit(after, parent->nodeToWorldTransform());
        const float moved = centre(allQuads(after)[0]).x - centre(allQuads(before)[0]).x;
        // The node moved from 100 to 300, so grouped particles shift by 200 and the others stay
        // put.
        EXPECT_NEAR(moved, type == ParticleSystemNode::PositionType::Grouped ? 200 : 0, 1e-3) << int(type);
        // Moving the parent carries relative and grouped particles, not free ones.
        parent->setPosition(60, 20);
        RenderQueue shifted;
        node->visit(shifted, parent->nodeToWorldTransform());
        const float carried = centre(allQuads(shifted)[0]).x - centre(allQuads(after)[0]).x;
        // The parent moved from 10 to 60, which gives the 50.
        EXPECT_NEAR(carried, type == ParticleSystemNode::PositionType::Free ? 0 : 50, 1e-3) << int(type);
    }
}

TEST_F(ContentNodes, ParticleNodeFromAMissingFileIsInert) {
    LogCapture logs;
    Random random(1);
    auto parent = Node::create();
    auto* node = parent->addChild(ParticleSystemNode::create("nope.plist", random));
    EXPECT_EQ(logs.lines().size(), 1u) << logs.joined();
    EXPECT_FALSE(node->isValid());
    node->resetSystem();
    node->setDuration(0.05f);
    EXPECT_EQ(node->getParticleCount(), 0u);
    node->setAutoRemoveOnFinish(true);
    // An inert node still honours its duration: 0.1 s is past 0.05, so it leaves the parent, and
    // node must not be used afterwards.
    node->update(0.1f);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

}  // namespace

// When a scene has gone, the skeletons it loaded are forgotten with their atlas pages, unless a
// node still shows them; a file that failed stays remembered, so it still logs only once.
TEST_F(ContentNodes, ForgettingUnusedSkeletonsReleasesTheirPagesButKeepsFailures) {
    auto kept = SkeletonNode::create("figure.json", "simple.atlas", 1);
    // Differs from kept only in the last argument, yet is cached as an entry of its own, which is
    // why each forgetUnusedData call below can release one.
    auto gone = SkeletonNode::create("figure.json", "simple.atlas", 2);
    auto broken = SkeletonNode::create("no_such_skeleton.json", "simple.atlas", 1);
    ASSERT_TRUE(kept->isValid() && gone->isValid());
    ASSERT_FALSE(broken->isValid());
    gone.reset();
    broken.reset();
    EXPECT_EQ(SkeletonNode::forgetUnusedData(), 1u);
    // Has to come after forgetUnusedData, since a cached skeleton keeps its page textures in use.
    TextureCache::instance().removeUnusedTextures();
    EXPECT_TRUE(TextureCache::instance().find("simple.png"));  // the kept skeleton draws from it
    kept.reset();
    EXPECT_EQ(SkeletonNode::forgetUnusedData(), 1u);
    TextureCache::instance().removeUnusedTextures();
    EXPECT_FALSE(TextureCache::instance().find("simple.png"));
    EXPECT_EQ(SkeletonNode::forgetUnusedData(), 0u);  // the failure is still remembered
}
