// The pool behind actions and timers: blocks never overlap and keep their contents, each goes back
// to the size it came from, emptied pages give their blocks in address order again, and spare pages
// go back to the system one per step, never inside a teardown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/SmallObjectPool.h"

using namespace engine;
namespace pool = engine::small_object_pool;

namespace {

struct Block {
    void* at;
    std::size_t bytes;
};

std::vector<Block> take(std::size_t count, std::size_t bytes) {
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < count; ++i) blocks.push_back({pool::allocate(bytes), bytes});
    return blocks;
}

void giveBack(const std::vector<Block>& blocks) {
    for (const Block& b : blocks) pool::deallocate(b.at, b.bytes);
}

void releaseAllSpare() {
    for (std::size_t i = 0, n = pool::usage().pages; i <= n; ++i) pool::releaseSparePage();
}

TEST(SmallObjectPool, BlocksOfEverySizeKeepTheirContentsAcrossPages) {
    const std::size_t blocksBefore = pool::usage().blocks;
    // Sizes at and around the class edges, with enough blocks of each to fill several pages.
    const std::vector<std::size_t> sizes = {1, 8, 16, 17, 48, 100, 255, 256};
    std::vector<Block> all;
    for (std::size_t bytes : sizes) {
        auto blocks = take(1200, bytes);
        all.insert(all.end(), blocks.begin(), blocks.end());
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(all[i].at) % 16, 0u) << all[i].bytes << " bytes";
        std::memset(all[i].at, int(i % 251), all[i].bytes);
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto* bytes = static_cast<const unsigned char*>(all[i].at);
        ASSERT_TRUE(std::all_of(bytes, bytes + all[i].bytes, [&](unsigned char c) { return c == i % 251; }))
            << "block " << i << " of " << all[i].bytes << " bytes was written by another";
    }
    if (pool::pooling()) {
        EXPECT_EQ(pool::usage().blocks, blocksBefore + all.size());
    }
    giveBack(all);
    EXPECT_EQ(pool::usage().blocks, blocksBefore);
}

TEST(SmallObjectPool, LargeAndEmptyRequestsGoToTheSystem) {
    const pool::Usage before = pool::usage();
    for (std::size_t bytes : {std::size_t(0), pool::kLargestBlock + 1, std::size_t(4096)}) {
        void* block = pool::allocate(bytes);
        ASSERT_NE(block, nullptr);
        std::memset(block, 0xab, bytes);
        EXPECT_EQ(pool::usage().blocks, before.blocks) << bytes << " bytes";
        pool::deallocate(block, bytes);
    }
    pool::deallocate(nullptr, 64);
    EXPECT_EQ(pool::usage().blocks, before.blocks);
}

TEST(SmallObjectPool, AnEmptiedPageHandsOutItsBlocksInAddressOrderAgain) {
    if (!pool::pooling()) GTEST_SKIP() << "a sanitizer build takes blocks from the system";
    // Dropped in a scrambled order (as a scene's nodes drop their actions), then taken again.
    auto blocks = take(2000, 240);
    std::shuffle(blocks.begin(), blocks.end(), std::mt19937(7));
    giveBack(blocks);
    auto again = take(2000, 240);
    std::size_t descents = 0;
    for (std::size_t i = 1; i < again.size(); ++i) descents += again[i].at < again[i - 1].at;
    // Only where one page ends and the next begins (about 270 blocks of 240 bytes to a page).
    EXPECT_LE(descents, again.size() / 200) << "blocks came back in the order they were dropped";
    giveBack(again);
}

TEST(SmallObjectPool, SparePagesGoBackOnePerCallDownToTheKeptFew) {
    if (!pool::pooling()) GTEST_SKIP() << "a sanitizer build takes blocks from the system";
    releaseAllSpare();
    const pool::Usage before = pool::usage();
    auto blocks = take(20000, 64);  // about 20 pages
    const std::size_t pagesUsed = pool::usage().pages - before.pages;
    ASSERT_GE(pagesUsed, 15u);
    giveBack(blocks);
    // Dropping blocks never gives a page back by itself.
    EXPECT_EQ(pool::usage().pages, before.pages + pagesUsed);
    EXPECT_GE(pool::usage().emptyPages, pagesUsed);

    pool::releaseSparePage();
    EXPECT_EQ(pool::usage().pages, before.pages + pagesUsed - 1);
    releaseAllSpare();
    EXPECT_EQ(pool::usage().emptyPages, pool::kKeptEmptyPages);
    EXPECT_EQ(pool::usage().blocks, before.blocks);
}

// Actions of many kinds and sizes, made and dropped again and again: each block goes back to the
// size class it came from (a wrong class would hand out blocks too small and grow the pool).
TEST(SmallObjectPool, ActionsGiveBackWhatTheyTook) {
    const std::size_t blocksBefore = pool::usage().blocks;
    auto kinds = [](int i) -> std::unique_ptr<Action> {
        switch (i % 4) {
            case 0: return MoveBy::create(1, {10, 0});
            case 1: return RepeatForever::create(Sequence::create(ScaleTo::create(0.5, 2), DelayTime::create(0.1)));
            case 2: return Spawn::create(FadeTo::create(1, 0), RotateBy::create(1, 90));
            default: return Speed::create(Repeat::create(MoveTo::create(0.2, {0, 0}), 3), 2);
        }
    };
    std::size_t pagesAfterFirstRound = 0;
    for (int round = 0; round < 5; ++round) {
        std::vector<std::unique_ptr<Action>> actions;
        for (int i = 0; i < 4000; ++i) actions.push_back(kinds(i));
        if (round == 0) pagesAfterFirstRound = pool::usage().pages;
        EXPECT_LE(pool::usage().pages, pagesAfterFirstRound) << "round " << round;
    }
    EXPECT_EQ(pool::usage().blocks, blocksBefore);
}

// A torn-down scene's pages stay through the teardown's own step and go back over the next steps.
TEST(SmallObjectPool, DirectorStepsHandBackATornDownScenesPages) {
    if (!pool::pooling()) GTEST_SKIP() << "a sanitizer build takes blocks from the system";
    Director director;
    releaseAllSpare();
    const std::size_t pagesBefore = pool::usage().pages;
    {
        auto scene = Scene::create();
        for (int i = 0; i < 2000; ++i) {
            Node* n = scene->addChild(Node::create());
            n->runAction(RepeatForever::create(Sequence::create(MoveBy::create(1, {5, 0}), MoveBy::create(1, {-5, 0}))));
            director.getScheduler().schedule(n, HandlerId{}, [](float) {}, 0.5, kRepeatForever, 0);
        }
        director.step();
        ASSERT_GT(pool::usage().pages, pagesBefore + 10);
    }
    const std::size_t pagesHeld = pool::usage().pages;
    director.step();
    EXPECT_EQ(pool::usage().pages, pagesHeld - 1);
    for (std::size_t i = 0; i < pagesHeld; ++i) director.step();
    EXPECT_EQ(pool::usage().emptyPages, pool::kKeptEmptyPages);
    EXPECT_LE(pool::usage().pages, pagesBefore + pool::kKeptEmptyPages);
}

}  // namespace
