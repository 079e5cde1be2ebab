// Frame animation: which picture a sprite shows at each step, loops, the restore flag,
// reverse and clone.
#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"
#include "engine/graphics/Animation.h"
#include "engine/graphics/Sprite.h"

using namespace engine;
using namespace graphics_test;

namespace {

// Runs Animate actions on a sprite in a small scene and compares the picture shown after every
// step with a written-out timeline. A test starts an action, shownOver advances the scene and
// notes the file name each time, and repeated builds the expected list from (name, step count)
// runs. Because shownOver really moves time on, a second call continues where the first stopped.
// The scene owns the sprite, and the fixture only holds a plain pointer to it.
class AnimateTest : public SceneFixture {
protected:
    Sprite* sprite = nullptr;
    void SetUp() override {
        SceneFixture::SetUp();
        registerPicture("still.png", 30, 30);
        registerPicture("f1.png", 10, 10);
        registerPicture("f2.png", 20, 10);
        registerPicture("f3.png", 40, 10);
        sprite = scene->addChild(Sprite::create("still.png"));
        sprite->setPosition(100, 100);
    }
    // The picture shown after each of `n` steps.
    std::vector<std::string> shownOver(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            // The step comes before the reading, so entry 0 is the picture after the first step,
            // not the one before the action began.
            steps(1);
            out.push_back(sprite->getFileName());
        }
        return out;
    }
    static std::vector<std::string> repeated(std::initializer_list<std::pair<const char*, int>> runs) {
        std::vector<std::string> out;
        for (auto& [name, count] : runs) out.insert(out.end(), size_t(count), name);
        return out;
    }
};

TEST_F(AnimateTest, FrameIShowsFromITimesTheDelay) {
    // 0.1 s a frame is 6 steps. The first step starts the action at 0 s.
    auto animation = Animation::createWithFiles({"f1.png", "f2.png", "f3.png"}, 0.1f);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);
    sprite->runAction(Animate::create(animation));
    // Two frames take 6 steps each and the last takes the other 10 of 22: its own 6, then 4 more,
    // because without the restore flag the last frame stays on.
    EXPECT_EQ(shownOver(22), repeated({{"f1.png", 6}, {"f2.png", 6}, {"f3.png", 10}}));
    EXPECT_EQ(sprite->getContentSize(), Size(40, 10)) << "the frame's own size";
    EXPECT_EQ(sprite->getPosition(), Vec2(100, 100));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, RestoreFlagAndLoops) {
    struct Case {
        bool restore;
        unsigned loops;
        std::vector<std::string> expected;
    };
    // One pass over two frames is 12 steps. The rest of each list shows what stays afterwards:
    // with two loops and no restore, f2.png gets its 6 steps plus 2 more, 26 in all.
    const Case cases[] = {
        {true, 1, repeated({{"f1.png", 6}, {"f2.png", 6}, {"still.png", 4}})},
        {false, 2, repeated({{"f1.png", 6}, {"f2.png", 6}, {"f1.png", 6}, {"f2.png", 8}})},
        {true, 2, repeated({{"f1.png", 6}, {"f2.png", 6}, {"f1.png", 6}, {"f2.png", 6}, {"still.png", 2}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.restore) + " loops " + std::to_string(c.loops));
        // The case without restore leaves f2.png on the sprite, so the original picture is put
        // back before the next action can remember it.
        sprite->setTexture("still.png");
        auto animation = Animation::createWithFiles({"f1.png", "f2.png"}, 0.1f, c.loops);
        animation->setRestoreOriginalFrame(c.restore);
        sprite->runAction(Animate::create(animation));
        EXPECT_EQ(shownOver(int(c.expected.size())), c.expected);
        if (c.restore) {
            EXPECT_EQ(sprite->getContentSize(), Size(30, 30));
        }
    }
}

TEST_F(AnimateTest, StoppingEarlyRestoresTheOriginalPicture) {
    auto animation = Animation::createWithFiles({"f1.png", "f2.png", "f3.png"}, 0.1f);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    // Step 8 is 7 steps after the start, about 0.117 s, which is past the 0.1 s where f2.png
    // begins.
    steps(8);
    EXPECT_EQ(sprite->getFileName(), "f2.png");
    sprite->stopAllActions();
    EXPECT_EQ(sprite->getFileName(), "still.png");
}

TEST_F(AnimateTest, ReverseAndCloneOfAKeptAction) {
    auto animate = Animate::create(Animation::createWithFiles({"f1.png", "f2.png", "f3.png"}, 0.1f));
    sprite->runAction(animate->reverse());
    // The 13th step is the first one of the third frame, enough to prove the whole order is turned
    // round.
    EXPECT_EQ(shownOver(13), repeated({{"f3.png", 6}, {"f2.png", 6}, {"f1.png", 1}}));
    // The reversed action is still running here and would go on setting pictures alongside the
    // next one.
    sprite->stopAllActions();
    // The kept prototype runs again from its first frame.
    sprite->runAction(*animate);
    EXPECT_EQ(shownOver(7), repeated({{"f1.png", 6}, {"f2.png", 1}}));
}

TEST_F(AnimateTest, FramesGivenAsTextures) {
    auto red = registerPicture("red.png", 5, 5);
    auto animation = Animation::create(0.05f);
    animation->addSpriteFrameWithTexture(red);
    animation->addSpriteFrameWithFileName("f1.png");
    sprite->runAction(Animate::create(animation));
    steps(1);
    EXPECT_EQ(sprite->getTexture(), red);
    // At 0.05 s a frame lasts 3 steps, so step 4 is the first to show f1.png.
    steps(3);
    EXPECT_EQ(sprite->getFileName(), "f1.png");
}

TEST_F(AnimateTest, ANodeThatIsNotASpriteIsLeftAlone) {
    Node* plain = scene->addChild(Node::create());
    plain->runAction(Animate::create(Animation::createWithFiles({"f1.png"}, 0.1f)));
    // Ten steps outlast the 6-step animation, so a single log line also shows that the message is
    // not repeated at each step.
    steps(10);
    EXPECT_EQ(logLinesWith("not a sprite"), 1);
}

TEST_F(AnimateTest, ASpriteDestroyedWhileAnimatingIsNotTouched) {
    auto animation = Animation::createWithFiles({"f1.png", "f2.png"}, 0.1f);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    steps(3);
    sprite->removeFromParent();
    // The sprite pointer must not be used from here on. Reaching the end of the test is the check.
    steps(2);  // destroyed at the end of the step; the action stops without restoring into it
    SUCCEED();
}

}  // namespace
