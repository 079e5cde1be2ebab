// Labels: metrics, wrapping inside a box, alignment of the rendered text, and the font
// fallbacks (a missing game font, no font at all).
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "GraphicsTestSupport.h"
#include "engine/graphics/FontCache.h"
#include "engine/graphics/Label.h"
#include "engine/platform/FileUtils.h"

using namespace engine;
using namespace graphics_test;

namespace {

// Measures labels and reads the pixels they render to check text size, wrapping, alignment and
// font fallback. The fixture points the shared FileUtils and FontCache at a known state before
// each test and puts them back afterwards, so results depend on this one system font. Size checks
// compare labels with each other instead of with fixed numbers, since exact metrics belong to the
// font. Alignment checks go through inkOf, which visits a label and then scans its texture.
const char* const kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class LabelTest : public SceneFixture {
protected:
    // The assets root belongs to a shared instance, so it is kept here and handed back in TearDown
    // for the tests that follow.
    std::filesystem::path savedRoot;
    void SetUp() override {
        SceneFixture::SetUp();
        // An assets folder without fonts: every game font falls back to the system one.
        savedRoot = FileUtils::instance().assetsRoot();
        FileUtils::instance().setAssetsRoot(std::filesystem::path(TIRIMO_FIXTURES) / "graphics");
        FontCache::instance().setFallbackFont(kSystemFont);
        // The skip comes last because TearDown still runs after it and needs savedRoot to be
        // filled in.
        if (!std::filesystem::exists(kSystemFont)) GTEST_SKIP() << "no DejaVuSans on this system";
    }
    void TearDown() override {
        // One test replaces the fallback font, so it is set again here for whatever runs next.
        FontCache::instance().setFallbackFont(kSystemFont);
        FileUtils::instance().setAssetsRoot(savedRoot);
        SceneFixture::TearDown();
    }
    // Columns [first, last] that hold any ink in the rendered text, and likewise rows.
    struct Ink {
        // The limits start the wrong way round so that the first inked pixel replaces all four. If
        // nothing was drawn, maxX stays -1, which callers can test.
        int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    };
    static Ink inkOf(Label& label) {
        RenderQueue q;
        // The visit comes before the texture is read, so the pixels belong to the label's present
        // text and settings.
        label.visit(q, AffineTransform::identity());
        Ink ink;
        auto texture = label.getTexture();
        if (!texture) return ink;
        const PixelData& p = texture->pixels();
        // Each pixel has four bytes with alpha at offset 3. Only alpha above 64 counts as ink,
        // which leaves out the faintest edge pixels. Row 0 is the top of the text.
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (p.rgba[(size_t(y) * p.width + x) * 4 + 3] > 64) {
                    ink.minX = std::min(ink.minX, x);
                    ink.maxX = std::max(ink.maxX, x);
                    ink.minY = std::min(ink.minY, y);
                    ink.maxY = std::max(ink.maxY, y);
                }
        return ink;
    }
};

TEST_F(LabelTest, OneLineLabelTakesTheTextsSize) {
    auto shortLabel = Label::create("Bus", "Felt", 20);
    auto longLabel = Label::create("Bus Race", "Felt", 20);
    auto bigLabel = Label::create("Bus", "Felt", 40);
    ASSERT_TRUE(shortLabel->hasFont());
    EXPECT_GT(shortLabel->getContentSize().width, 0);
    EXPECT_GT(longLabel->getContentSize().width, shortLabel->getContentSize().width);
    EXPECT_FLOAT_EQ(longLabel->getContentSize().height, shortLabel->getContentSize().height);
    // Doubling the font size should roughly double the height; 1.6 leaves room for metrics that do
    // not scale exactly.
    EXPECT_GT(bigLabel->getContentSize().height, shortLabel->getContentSize().height * 1.6f);
    EXPECT_EQ(shortLabel->getAnchorPoint(), Vec2(0.5f, 0.5f));
    auto twoLines = Label::create("Bus\nRace", "Felt", 20);
    EXPECT_EQ(twoLines->getLines().size(), 2u);
    // Height is the number of lines times one line's height, whichever letters the lines hold.
    EXPECT_FLOAT_EQ(twoLines->getContentSize().height, 2 * shortLabel->getContentSize().height);
}

TEST_F(LabelTest, LongTextWrapsInANarrowBoxAndKeepsTheBox) {
    const std::string text = "Drop the passengers at their own stops along the road";
    auto label = Label::create(text, "Felt", 14, Size(90, 120), TextHAlignment::Center);
    EXPECT_EQ(label->getContentSize(), Size(90, 120));
    const auto& lines = label->getLines();
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (const std::string& line : lines) {
        // Each wrapped line is measured again as a label without a box, which gives its natural
        // width at the same font size.
        EXPECT_LE(Label::create(line, "Felt", 14)->getContentSize().width, 90) << "line \"" << line << "\"";
        // Joining with one space rebuilds the text only if each break replaced exactly one space
        // and no word was split or lost.
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, text) << "wrapping breaks only at spaces here";
}

TEST_F(LabelTest, AWordALittleWiderThanTheBoxIsDrawnSmallerInsteadOfCut) {
    const float wide = Label::create("Passengers", "Felt", 18)->getContentSize().width;
    // The box is 8 units narrower than the longer word, so "Passengers" cannot fit at size 18. It
    // must still stay whole on its own line, unlike the far longer word in the next test.
    auto label = Label::create("Pick Passengers", "Felt", 18, Size(wide - 8, 60), TextHAlignment::Center);
    EXPECT_EQ(label->getLines(), (std::vector<std::string>{"Pick", "Passengers"}));
    EXPECT_FLOAT_EQ(label->getFontSize(), 18);  // the size asked for is kept
    EXPECT_EQ(label->getContentSize(), Size(wide - 8, 60));
}

TEST_F(LabelTest, AWordWiderThanTheBoxBreaksBetweenCharacters) {
    auto label = Label::create("Supercalifragilistic", "Felt", 20, Size(60, 0));
    const auto& lines = label->getLines();
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const std::string& line : lines) {
        // A word that does not fit even on a fresh line must not leave an empty line before its
        // first piece.
        EXPECT_FALSE(line.empty());
        EXPECT_LE(Label::create(line, "Felt", 20)->getContentSize().width, 60);
        // No separator here: breaks inside a word neither drop nor add a character.
        joined += line;
    }
    EXPECT_EQ(joined, "Supercalifragilistic");
    // A box of height 0 takes the wrapped text's height.
    EXPECT_FLOAT_EQ(label->getContentSize().height,
                    float(lines.size()) * Label::create("S", "Felt", 20)->getContentSize().height);
}

TEST_F(LabelTest, AlignmentPlacesTheInkInTheBox) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        bool nearLeft, nearRight, nearTop, nearBottom;
    };
    // Each case names the edges the ink must touch, and the false entries matter as much: centred
    // text must stay away from all four.
    const Case cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, true, false, true, false},
        {TextHAlignment::Right, TextVAlignment::Bottom, false, true, false, true},
        {TextHAlignment::Center, TextVAlignment::Center, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.h) * 10 + int(c.v));
        auto label = Label::create("Hi", "Felt", 20, Size(300, 200), c.h, c.v);
        Ink ink = inkOf(*label);
        ASSERT_GE(ink.maxX, 0) << "the text drew something";
        EXPECT_EQ(ink.minX < 10, c.nearLeft);
        // The box has columns 0 to 299 and rows 0 to 199, so this asks for ink in the last 10
        // columns. The row limits below are a little wider because a line has some empty height
        // around its letters.
        EXPECT_EQ(ink.maxX > 289, c.nearRight);
        EXPECT_EQ(ink.minY < 15, c.nearTop);
        EXPECT_EQ(ink.maxY > 185, c.nearBottom);
        if (c.h == TextHAlignment::Center) {
            // The middle of the ink is compared with the box centre, 300 / 2 = 150, with 6 pixels
            // allowed for uneven space beside the letters.
            EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 150, 6);
        }
    }
}

TEST_F(LabelTest, DrawsItsBoxAndRerendersOnChange) {
    auto label = Label::create("Jigsaw", "Felt", 15);
    label->setPosition(100, 50);
    label->setColor({255, 0, 0});
    RenderQueue q;
    label->visit(q, AffineTransform::identity());
    auto quads = allQuads(q);
    ASSERT_EQ(quads.size(), 1u);
    const Size size = label->getContentSize();
    // The anchor is the label's middle, so its quad reaches half the size to each side of (100,
    // 50). Corner 0 gives the left edge and corner 3 the largest y.
    EXPECT_NEAR(quads[0].v[0].pos.x, 100 - size.width / 2, 1e-3);
    EXPECT_NEAR(quads[0].v[3].pos.y, 50 + size.height / 2, 1e-3);
    EXPECT_FLOAT_EQ(quads[0].v[0].color.g, 0);
    auto texture = label->getTexture();
    ASSERT_TRUE(texture);
    // The texture object stays the same when the text changes, so its version is the only sign of
    // new pixels. It has to be read before setString.
    const uint64_t before = texture->version();
    label->setString("Puzzle");
    // A fresh queue and a second visit let the label render the new string without mixing in the
    // first quad.
    RenderQueue again;
    label->visit(again, AffineTransform::identity());
    EXPECT_EQ(label->getTexture(), texture) << "one texture, refilled";
    EXPECT_GT(texture->version(), before);
    EXPECT_EQ(label->getString(), "Puzzle");
    nlohmann::json out;
    label->describe(out);
    EXPECT_EQ(out["text"], "Puzzle");
}

TEST_F(LabelTest, MissingGameFontFallsBackAndLogsOnce) {
    auto a = Label::create("Jigsaw", "NoSuchFontA", 15);
    auto b = Label::create("Puzzle", "NoSuchFontA", 30);
    // Two labels, two font sizes and a change of text all ask for the same missing font, yet one
    // log line must cover them.
    b->setString("Travelling");
    EXPECT_TRUE(a->hasFont());
    EXPECT_TRUE(b->hasFont());
    EXPECT_EQ(logLinesWith("NoSuchFontA"), 1);
    EXPECT_EQ(logLinesWith("fonts/NoSuchFontA.ttf"), 1) << "the line names the file looked for";
}

TEST_F(LabelTest, WithoutAnyFontTheLabelEstimatesItsSizeAndDrawsNothing) {
    FontCache::instance().setFallbackFont("");
    auto label = Label::create("Dressup", "NoSuchFontB", 20);
    EXPECT_FALSE(label->hasFont());
    // The estimate is 0.6 of the font size per character: 7 × 20 × 0.6 = 84 wide, and one font
    // size high.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 7 * 20 * 0.6f);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 20);
    auto boxed = Label::create("Dressup", "NoSuchFontB", 20, Size(50, 40));
    // A given box is kept as it is, so layouts hold their size even without a font.
    EXPECT_EQ(boxed->getContentSize(), Size(50, 40));
    RenderQueue q;
    label->visit(q, AffineTransform::identity());
    boxed->visit(q, AffineTransform::identity());
    // Both labels were visited into the same queue, so zero quads covers the boxed one too.
    EXPECT_EQ(q.quadCount(), 0u);
    EXPECT_EQ(logLinesWith("NoSuchFontB"), 1);
}

}  // namespace
