// A speech list the engine cannot use is named in one log line: an empty one, one that names no
// sound or cannot be read, would otherwise quietly mean that the music never makes room for a
// spoken prompt.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <variant>

#include "AudioTestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/audio/SpeechList.h"

using engine::AudioEngine;
using engine::parseSpeechList;
using engine::RecordingBackend;

namespace {

namespace fs = std::filesystem;

TEST(SpeechListText, NamesAreReadAsWrittenOrTheListIsRefusedWithItsReason) {
    using Names = std::set<std::string>;
    struct Case {
        const char* name;
        std::string text;
        Names names;         // when read
        const char* fault;   // when refused
    };
    const Case cases[] = {
        {"one name a line", "good .mp3\ntap on the  passenger.mp3\n", {"good .mp3", "tap on the  passenger.mp3"},
         nullptr},
        {"Windows line ends and no last break", "a.mp3\r\nb.mp3", {"a.mp3", "b.mp3"}, nullptr},
        {"line ends converted twice", "a.mp3\r\r\n\r\r\nb.mp3\r\n", {"a.mp3", "b.mp3"}, nullptr},
        {"comments and blank lines", "# prompts\n\n\r\nvoice/a.mp3\n#b.mp3\n", {"voice/a.mp3"}, nullptr},
        {"empty", "", {}, "is empty"},
        {"only comments and blank lines", "# the prompts\n\n\r\n", {}, "names no sound"},
        {"a name that climbs out", "a.mp3\n../a.mp3\n", {}, "line 2 is not a sound's name"},
        {"an absolute name", "# x\n/a.mp3\n", {}, "line 2 is not a sound's name"},
        {"a NUL inside a name", std::string("a.mp3\nb\0.mp3\n", 13), {}, "line 2 is not a sound's name"},
        {"a backslash", "voice\\a.mp3\n", {}, "line 1 is not a sound's name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = parseSpeechList(c.text);
        if (c.fault) {
            ASSERT_TRUE(std::holds_alternative<std::string>(read));
            EXPECT_EQ(std::get<std::string>(read), c.fault);
        } else {
            ASSERT_TRUE(std::holds_alternative<Names>(read)) << std::get<std::string>(read);
            EXPECT_EQ(std::get<Names>(read), c.names);
        }
    }
}

class SpeechListFile : public audio_test::AudioFixture {
protected:
    fs::path dir = fs::temp_directory_path() /
                   ("tirimo-speech-file-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path list = dir / AudioEngine::kSpeechListFile;
    void SetUp() override {
        AudioFixture::SetUp();
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::FileUtils::instance().setAssetsRoot(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        AudioFixture::TearDown();
    }
};

TEST_F(SpeechListFile, AListThatCannotBeUsedIsNamedInOneLineAndDucksNothing) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* says;
    };
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, "no speech list"},
        {"empty", [](const fs::path& p) { std::ofstream{p}; }, "is empty"},
        {"only a comment", [](const fs::path& p) { std::ofstream{p} << "# spoken prompts\n\n"; }, "names no sound"},
        {"a folder in its place", [](const fs::path& p) { fs::create_directory(p); }, "no speech list"},
        {"larger than a list can be", [](const fs::path& p) { std::ofstream{p} << std::string((1 << 20) + 1, 'a'); },
         "larger than 1 MB"},
        {"a bad name", [](const fs::path& p) { std::ofstream{p} << "good .mp3\n/good .mp3\n"; }, "line 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(list);
        c.make(list);
        logs_.clear();
        AudioEngine audio(std::make_unique<RecordingBackend>());
        audio.setSpeechFiles({"good .mp3"});  // a list read before goes
        EXPECT_FALSE(audio.loadSpeechList());
        EXPECT_FALSE(audio.isSpeech("good .mp3"));
        auto lines = logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(AudioEngine::kSpeechListFile), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("the music is not lowered"), std::string::npos) << lines[0];
    }
}

TEST_F(SpeechListFile, TheEngineTheProgramMakesSaysSoWhenItsListIsEmpty) {
    std::ofstream{list};
    auto audio = AudioEngine::createDefault(true);
    EXPECT_FALSE(audio->isSpeech("good .mp3"));
    auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("speech list \"speech_files.txt\" is empty"), std::string::npos) << lines[0];
}

TEST_F(SpeechListFile, AGoodListIsReadWithoutAWord) {
    std::ofstream{list} << "# spoken prompts\r\ngood .mp3\r\n";
    AudioEngine audio(std::make_unique<RecordingBackend>());
    EXPECT_TRUE(audio.loadSpeechList());
    EXPECT_TRUE(audio.isSpeech("good .mp3"));
    EXPECT_TRUE(logLines().empty());
}

}  // namespace
