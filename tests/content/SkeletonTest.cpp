#include <gtest/gtest.h>

#include <cmath>

#include "ContentTestSupport.h"
#include "engine/content/AnimationState.h"
#include "engine/content/Skeleton.h"
#include "engine/content/SkeletonData.h"
#include "engine/graphics/TextureCache.h"

using namespace engine;
using contenttest::LogCapture;

namespace {

std::shared_ptr<const SkeletonData> loadFigure() {
    contenttest::useFixturesAsAssets();
    return SkeletonData::load("figure.json", "simple.atlas");
}

void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3);
    EXPECT_NEAR(r.origin.y, y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}

TEST(SkeletonData, ReadsBonesSlotsSkinsAndAnimations) {
    LogCapture logs;
    auto data = loadFigure();
    ASSERT_TRUE(data) << logs.joined();
    EXPECT_TRUE(logs.lines().empty()) << logs.joined();
    EXPECT_EQ(data->version(), "3.8.99");
    ASSERT_EQ(data->bones().size(), 3u);
    EXPECT_EQ(data->bones()[2].parent, 1);
    ASSERT_EQ(data->slots().size(), 4u);
    EXPECT_EQ(data->slots()[3].blend, SlotBlend::Additive);
    // An alpha of 128 out of 255 is the byte 80 in hexadecimal, so colours are divided by 255 and
    // not by 256.
    EXPECT_NEAR(data->slots()[2].color.a, 128 / 255.0f, 1e-6);
    // Mesh attachments are skipped; the region's own "name" picks the atlas region.
    const Skin* def = data->defaultSkin();
    ASSERT_TRUE(def);
    EXPECT_EQ(def->find(3, "outline"), nullptr);
    const RegionAttachment* glow = def->find(3, "glow");
    ASSERT_TRUE(glow);
    ASSERT_TRUE(glow->region);
    EXPECT_EQ(glow->region->name, "wheel");
    EXPECT_TRUE(data->findSkin("red"));
    EXPECT_FLOAT_EQ(data->findAnimation("move")->duration, 1.0f);
    EXPECT_FLOAT_EQ(data->findAnimation("walk")->duration, 0.5f);
}

TEST(SkeletonData, AcceptsTheOlderSkinLayoutAndCurveArrays) {
    contenttest::useFixturesAsAssets();
    auto data = SkeletonData::load("figure37.json", "simple.atlas");
    ASSERT_TRUE(data);
    ASSERT_TRUE(data->defaultSkin()->find(0, "body"));
    Skeleton skeleton(data);
    EXPECT_NEAR(skeleton.boundingBox().size.width, 100, 1e-3);
}

TEST(SkeletonData, LoadScaleMultipliesLengthsAndMoves) {
    contenttest::useFixturesAsAssets();
    auto data = SkeletonData::load("figure.json", "simple.atlas", 0.5f);
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    // Setup box at scale 1 is (-40, -5, 100, 100).
    expectRect(skeleton.boundingBox(), -20, -2.5f, 50, 50);
    AnimationState state(data);
    state.setAnimation(0, "move", false);
    // Advancing the clock does not touch the skeleton; the pose changes only when the state is
    // applied to it. One second is the whole length of "move", so the bone is read at the end of
    // its path, where the half scale must have shortened the movement too.
    state.update(1);
    state.apply(skeleton);
    EXPECT_NEAR(skeleton.bones()[0].x, 50, 1e-4);
}

TEST(Skeleton, WorldTransformsFollowTheParentChain) {
    auto data = loadFigure();
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    // These are references into the skeleton, so writing a rotation here changes its pose and the
    // world values are read from the same objects after each update. The body sits at (10, 20)
    // with the head 40 above it, which gives the starting (10, 60).
    Bone& body = *skeleton.findBone("body");
    Bone& head = *skeleton.findBone("head");
    EXPECT_NEAR(head.worldX, 10, 1e-4);
    EXPECT_NEAR(head.worldY, 60, 1e-4);
    // Turning the body a quarter (counter-clockwise, y up) swings the head to its left.
    body.rotation = 90;
    skeleton.updateWorldTransform();
    EXPECT_NEAR(head.worldX, 10 - 40, 1e-4);
    EXPECT_NEAR(head.worldY, 20, 1e-4);
    // Scale and shear reach the children too.
    body.rotation = 0;
    body.scaleY = 2;
    skeleton.updateWorldTransform();
    EXPECT_NEAR(head.worldY, 20 + 80, 1e-4);
    body.scaleY = 1;
    body.shearY = -90;  // the y axis now points along +x
    skeleton.updateWorldTransform();
    EXPECT_NEAR(head.worldX, 10 + 40, 1e-4);
    EXPECT_NEAR(head.worldY, 20, 1e-4);
}

TEST(Skeleton, BoundingBoxCoversVisibleAttachmentsAndDropsARemovedOne) {
    auto data = loadFigure();
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    // body -40..60 × -5..45, head -10..30 × 40..80, hat 0..20 × 85..95.
    expectRect(skeleton.boundingBox(), -40, -5, 100, 100);
    // An empty name takes the attachment off the slot. The hat reached up to 95 and the head
    // reaches 80, so the height falls from 100 to 85 while the other three sides stay.
    ASSERT_TRUE(skeleton.setAttachment("hat", ""));
    EXPECT_EQ(skeleton.findSlot("hat")->attachment, nullptr);
    expectRect(skeleton.boundingBox(), -40, -5, 100, 85);
    ASSERT_TRUE(skeleton.setAttachment("hat", "hat"));
    expectRect(skeleton.boundingBox(), -40, -5, 100, 100);

    LogCapture logs;
    // An unknown slot fails even when asked only to be cleared, and an unknown attachment fails on
    // a slot that exists. Each refusal logs one line, two in all.
    EXPECT_FALSE(skeleton.setAttachment("ghost", ""));
    EXPECT_FALSE(skeleton.setAttachment("hat", "crown"));
    EXPECT_EQ(logs.lines().size(), 2u) << logs.joined();
}

TEST(Skeleton, AnotherSkinReplacesOnlyTheAttachmentsItHas) {
    auto data = loadFigure();
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    ASSERT_TRUE(skeleton.setSkin("red"));
    // The red skin has its own hat, drawn from the "wheel" region, but nothing for the body, which
    // therefore keeps what the default skin gave it.
    EXPECT_EQ(skeleton.findSlot("hat")->attachment->path, "wheel");
    EXPECT_EQ(skeleton.findSlot("body")->attachment->path, "body");
}

TEST(Skeleton, RegionQuadAndTextureCoordinatesMatchTheAtlas) {
    auto data = loadFigure();
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    // Corners run bottom-left, bottom-right, top-left, top-right. The uvs array follows the same
    // order in pairs, so index 1 is the v of the bottom-left corner and indexes 4 and 5 are the u
    // and v of the top-left one.
    Vec2 q[4];
    ASSERT_TRUE(skeleton.slotQuad(0, q));
    EXPECT_NEAR(q[0].x, -40, 1e-4);  // bottom-left
    EXPECT_NEAR(q[0].y, -5, 1e-4);
    EXPECT_NEAR(q[3].x, 60, 1e-4);   // top-right
    EXPECT_NEAR(q[3].y, 45, 1e-4);
    const RegionAttachment& body = *skeleton.findSlot("body")->attachment;
    // The picture's bottom row is the region's v2.
    EXPECT_FLOAT_EQ(body.uvs[1], 50.0f / 128);
    EXPECT_FLOAT_EQ(body.uvs[5], 0);
    // A region stored turned: the picture's top-left corner sits at the footprint's bottom-left.
    const RegionAttachment& head = *skeleton.findSlot("head")->attachment;
    EXPECT_FLOAT_EQ(head.uvs[4], 100.0f / 256);
    EXPECT_FLOAT_EQ(head.uvs[5], 40.0f / 128);
    // Whitespace stripped from a region keeps the picture where the original had it: the wheel
    // is 16 of 20 pixels with a 2-pixel margin, so its quad is 16/20 of the attachment.
    ASSERT_TRUE(skeleton.slotQuad(3, q));
    // The attachment is 16 wide around x = 10, so it would span 2 to 18. Scaled by 16/20, the
    // 2-pixel margin is 1.6 and the 16 pixels left are 12.8, so the quad runs from 3.6 to 16.4.
    EXPECT_NEAR(q[1].x - q[0].x, 16 * 16.0f / 20, 1e-4);
    EXPECT_NEAR(q[0].x, 10 - 8 + 2 * 16.0f / 20, 1e-4);
}

}  // namespace
