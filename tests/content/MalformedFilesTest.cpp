// Every broken or hostile content file is refused with exactly one log line that names the file
// and says what is wrong; nothing crashes and nothing outside the assets folder is read.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "ContentTestSupport.h"
#include "engine/content/Atlas.h"
#include "engine/content/ParticleEmitter.h"
#include "engine/content/SkeletonData.h"
#include "engine/graphics/TextureCache.h"

using namespace engine;
using contenttest::LogCapture;

namespace {

// A row of the tables below. Both pointers refer to string literals, which live as long as the
// program, so rows can be copied by value into the parameter generators with nobody owning the
// text.
struct BadFile {
    const char* file;
    const char* reason;  // a fragment the log line must contain
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the same namespace as BadFile. Without it a failing case would be shown as raw bytes instead
// of a file name.
void PrintTo(const BadFile& f, std::ostream* os) { *os << f.file; }

// The file as its test's name: "bad_outside.atlas" → bad_outside_atlas.
std::string fileAsName(const ::testing::TestParamInfo<BadFile>& info) {
    std::string n = info.param.file;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

// The ASSERT leaves this helper only, not the test that called it, and it protects lines[0]: with
// nothing logged there would be no element to index. Two lines fail just as none does, so a fault
// reported once by a reader and again by its caller is caught here.
void expectOneLine(const LogCapture& logs, const BadFile& bad) {
    auto lines = logs.lines();
    ASSERT_EQ(lines.size(), 1u) << logs.joined();
    EXPECT_NE(lines[0].find(bad.file), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(bad.reason), std::string::npos) << lines[0];
}

class BadAtlas : public ::testing::TestWithParam<BadFile> {
protected:
    // The texture cache is shared by the whole process, so it is emptied before each atlas case;
    // page pictures held from an earlier test must not decide how this one ends.
    void SetUp() override {
        contenttest::useFixturesAsAssets();
        TextureCache::instance().removeAllTextures();
    }
};

TEST_P(BadAtlas, IsRejectedWithOneLine) {
    // Opened before the load, because the load itself both reads the file and reports the fault.
    LogCapture logs;
    EXPECT_FALSE(Atlas::load(GetParam().file));
    expectOneLine(logs, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BadAtlas,
                         ::testing::Values(BadFile{"bad_outside.atlas", "outside its page"},
                                           BadFile{"bad_rotated_outside.atlas", "outside its page"},
                                           BadFile{"bad_overflow.atlas", "outside its page"},
                                           BadFile{"bad_page_escape.atlas", "outside the assets folder"},
                                           BadFile{"bad_number.atlas", "needs 2 numbers"},
                                           BadFile{"bad_no_page.atlas", "expected a page picture name"},
                                           BadFile{"bad_no_size.atlas", "has no size"},
                                           BadFile{"bad_huge_page.atlas", "impossible size"},
                                           BadFile{"no_such.atlas", "missing asset"}),
                         fileAsName);

class BadSkeleton : public ::testing::TestWithParam<BadFile> {
protected:
    void SetUp() override { contenttest::useFixturesAsAssets(); }
};

TEST_P(BadSkeleton, IsRejectedWithOneLine) {
    // Reading is kept apart from parsing, so a fixture that has gone missing stops the test here
    // instead of passing for a refused skeleton. The capture opens only afterwards and counts what
    // the parser logs.
    auto text = FileUtils::instance().readAsset(GetParam().file);
    ASSERT_TRUE(text);
    LogCapture logs;
    // The file name is passed along with the text because the parser sees no path, yet its log
    // line has to name the file. No atlas is given, so the refusal must come from the JSON alone.
    EXPECT_EQ(SkeletonData::parse(*text, GetParam().file, nullptr), nullptr);
    expectOneLine(logs, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BadSkeleton,
                         ::testing::Values(BadFile{"bad_truncated.json", "not valid JSON"},
                                           BadFile{"bad_parent.json", "parent \"ghost\""},
                                           BadFile{"bad_slot_bone.json", "bone \"ghost\" does not exist"},
                                           BadFile{"bad_key_order.json", "out of time order"},
                                           BadFile{"bad_draw_order.json", "impossible place"},
                                           BadFile{"bad_color.json", "RRGGBBAA"},
                                           BadFile{"bad_anim_slot.json", "slot \"ghost\" does not exist"},
                                           BadFile{"bad_type.json", "\"rotation\" is not a number"},
                                           BadFile{"bad_huge_number.json", "\"length\" is out of range"},
                                           BadFile{"bad_deep.json", "nested deeper"},
                                           BadFile{"bad_top_array.json", "not an object"},
                                           BadFile{"bad_negative_size.json", "negative size"}),
                         fileAsName);

// Goes through load, which takes both names, so either file can be the one at fault. The first two
// cases look for the name of the missing file in the line; the third looks for the reason, since
// its path climbs out of the folder.
TEST(BadSkeletonFiles, MissingSkeletonOrAtlasLogsOnceAndGivesNothing) {
    contenttest::useFixturesAsAssets();
    struct Case {
        const char *json, *atlas, *named;
    };
    const Case cases[] = {{"nothing.json", "simple.atlas", "nothing.json"},
                          {"figure.json", "nothing.atlas", "nothing.atlas"},
                          {"../content/figure.json", "simple.atlas", "outside the assets folder"}};
    for (const Case& c : cases) {
        // A new capture on each turn starts the count from nothing; one shared by the loop would
        // hold two lines by the second case.
        LogCapture logs;
        EXPECT_EQ(SkeletonData::load(c.json, c.atlas), nullptr) << c.json;
        auto lines = logs.lines();
        ASSERT_EQ(lines.size(), 1u) << logs.joined();
        EXPECT_NE(lines[0].find(c.named), std::string::npos) << lines[0];
    }
}

class BadParticles : public ::testing::TestWithParam<BadFile> {
protected:
    void SetUp() override { contenttest::useFixturesAsAssets(); }
};

TEST_P(BadParticles, IsRejectedWithOneLine) {
    auto text = FileUtils::instance().readAsset(GetParam().file);
    ASSERT_TRUE(text);
    LogCapture logs;
    // The result is tested as a truth value: a refused file gives no config at all, not one filled
    // with defaults.
    EXPECT_FALSE(ParticleConfig::parse(*text, GetParam().file));
    expectOneLine(logs, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BadParticles,
                         ::testing::Values(BadFile{"bad_max_particles.plist", "maxParticles"},
                                           BadFile{"bad_negative_count.plist", "maxParticles"},
                                           BadFile{"bad_nan.plist", "\"speed\" is not a finite number"},
                                           BadFile{"bad_truncated.plist", "not valid XML"},
                                           BadFile{"bad_escape.plist", "outside the assets folder"},
                                           BadFile{"bad_emitter_type.plist", "emitterType"},
                                           BadFile{"bad_word.plist", "\"particleLifespan\" is not a number"},
                                           BadFile{"bad_no_dict.plist", "no <plist><dict>"},
                                           BadFile{"bad_deep.plist", "nested deeper"}),
                         fileAsName);

TEST(OddParticleFiles, NegativeSizeIsClampedWithALogLine) {
    contenttest::useFixturesAsAssets();
    auto text = FileUtils::instance().readAsset("odd_negative_size.plist");
    ASSERT_TRUE(text);
    // Unlike the refused files above, this one still yields a config: the value is brought to 0
    // and the single line names the key that was changed.
    LogCapture logs;
    auto config = ParticleConfig::parse(*text, "odd_negative_size.plist");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->startSize, 0);
    auto lines = logs.lines();
    ASSERT_EQ(lines.size(), 1u) << logs.joined();
    EXPECT_NE(lines[0].find("startParticleSize"), std::string::npos);
}

// Found by fuzzing: a negative blend factor used to be cast straight to an unsigned GL enum.
TEST(OddParticleFiles, BlendFactorThatIsNoGlEnumDrawsAdditivelyWithALogLine) {
    contenttest::useFixturesAsAssets();
    auto text = FileUtils::instance().readAsset("odd_negative_blend.plist");
    ASSERT_TRUE(text);
    LogCapture logs;
    auto config = ParticleConfig::parse(*text, "odd_negative_blend.plist");
    ASSERT_TRUE(config);
    // The bad pair is replaced as a whole by the additive blend, and the line below must quote it
    // as -1/1, the numbers to look for in the file.
    EXPECT_EQ(config->blend, BlendFunc::additive());
    auto lines = logs.lines();
    ASSERT_EQ(lines.size(), 1u) << logs.joined();
    EXPECT_NE(lines[0].find("blend function -1/1"), std::string::npos) << lines[0];
}

TEST(OddParticleFiles, GzippedEmbeddedPictureFallsBackToTheFileName) {
    contenttest::useFixturesAsAssets();
    auto text = FileUtils::instance().readAsset("gzipped_texture.plist");
    ASSERT_TRUE(text);
    LogCapture logs;
    auto config = ParticleConfig::parse(*text, "gzipped_texture.plist");
    ASSERT_TRUE(config);
    // The embedded bytes are left empty instead of holding data that is still compressed, and the
    // file name survives for finding the picture. Only the word "compressed" is looked for, so the
    // number of log lines is not fixed here.
    EXPECT_TRUE(config->textureImageData.empty());
    EXPECT_EQ(config->textureFileName, "spark.png");
    EXPECT_NE(logs.joined().find("compressed"), std::string::npos) << logs.joined();
}

}  // namespace
