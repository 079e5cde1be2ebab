#include "engine/audio/AudioDuration.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "AudioTestSupport.h"

using engine::probeAudioDuration;
using engine::probeAudioDurationOfFile;

namespace {

std::string readFixture(const std::string& name) {
    std::ifstream in(audio_test::fixtures() / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(AudioDuration, ReadsTheLengthOfEveryFormatTheGameShips) {
    struct Case {
        const char* file;
        double seconds;
        double tolerance;
    };
    // MP3 lengths carry the encoder's delay and padding (a frame or two).
    const Case cases[] = {
        {"tone_quarter.wav", 0.25, 1e-6},
        {"tone_half.ogg", 0.5, 1e-6},
        {"tone_long.ogg", 10.0, 1e-6},
        {"tone_half.mp3", 0.5, 0.08},             // MPEG-2, frames walked
        {"tone_half_stereo44k.mp3", 0.5, 0.08},   // MPEG-1 stereo, frames walked
        {"tone_half_tagged_vbr.mp3", 0.5, 0.08},  // ID3v2 tag, then a Xing frame count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto d = probeAudioDurationOfFile(audio_test::fixtures() / c.file);
        ASSERT_TRUE(d.has_value());
        EXPECT_NEAR(*d, c.seconds, c.tolerance);
    }
}

TEST(AudioDuration, RefusesWhatIsNotSound) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string wav = readFixture("tone_quarter.wav");
    std::string wavNoRate = wav;
    wavNoRate.replace(28, 4, std::string(4, '\0'));  // the fmt chunk's byte rate
    std::string ogg = readFixture("tone_half.ogg");
    std::string oggOtherCodec = ogg;
    oggOtherCodec.replace(oggOtherCodec.find("vorbis"), 6, "theora");
    const Case cases[] = {
        {"empty", ""},
        {"text", "this is not a sound file\n"},
        {"stray frame sync in text", std::string("abc\xff\xfb\x90\x64 not audio", 16)},
        {"RIFF header only", wav.substr(0, 12)},
        {"WAV with no byte rate", wavNoRate},
        {"Ogg of another codec", oggOtherCodec},
        {"Ogg cut inside its first page", ogg.substr(0, 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(probeAudioDuration(c.bytes).has_value());
    }
}

TEST(AudioDuration, ACutFilePlaysOnlyWhatIsLeft) {
    std::string mp3 = readFixture("tone_half_stereo44k.mp3");
    auto whole = probeAudioDuration(mp3);
    auto half = probeAudioDuration(std::string_view(mp3).substr(0, mp3.size() / 2));
    ASSERT_TRUE(whole && half);
    EXPECT_LT(*half, *whole * 0.6);
    EXPECT_GT(*half, *whole * 0.3);

    std::string wav = readFixture("tone_quarter.wav");
    auto wavHalf = probeAudioDuration(std::string_view(wav).substr(0, 44 + (wav.size() - 44) / 2));
    ASSERT_TRUE(wavHalf);
    EXPECT_NEAR(*wavHalf, 0.125, 0.01);
}

TEST(AudioDuration, EveryCutOfEveryFixtureIsReadSafely) {
    // A file cut short anywhere (a broken download, a torn copy) must never be read past its end
    // or be given more time than the whole file.
    for (const char* name : {"tone_quarter.wav", "tone_half.ogg", "tone_long.ogg", "tone_half.mp3",
                             "tone_half_stereo44k.mp3", "tone_half_tagged_vbr.mp3"}) {
        SCOPED_TRACE(name);
        std::string bytes = readFixture(name);
        auto whole = probeAudioDuration(bytes);
        ASSERT_TRUE(whole);
        for (size_t cut = 0; cut < bytes.size(); cut += 3) {
            // A copy of exactly the cut length, so a read past it is a read past the buffer.
            std::string part = bytes.substr(0, cut);
            auto d = probeAudioDuration(part);
            if (d) {
                EXPECT_GE(*d, 0.0) << "cut at " << cut;
                EXPECT_LE(*d, *whole + 1e-9) << "cut at " << cut;
            }
        }
    }
}

TEST(AudioDuration, MissingFileIsNotAnError) {
    EXPECT_FALSE(probeAudioDurationOfFile(audio_test::fixtures() / "nope.ogg").has_value());
}

}  // namespace
