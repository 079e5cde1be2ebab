#pragma once
// The grown-ups' options: the helping hand for a child who is stuck (widgets/HelpingHand.h),
// captions of the spoken prompts, and three volumes of their own for the voice, the sound effects
// and the music. They are kept in the settings store under keys of our own, beside the game's
// keys (which stay as they are):
//   GrownUps_Helper, GrownUps_Captions                        bool
//   GrownUps_VoiceVolume, GrownUps_EffectsVolume, GrownUps_MusicVolume   int, 0-100 percent
// A key never written reads as off, or as 100 for a volume, so a store without them plays the
// game as it always was; a stored volume outside 0-100 is taken as the nearest end, with a log
// line. The volumes scale on top of the game's own music switch and volume requests.
//
// Three ways in, each writing the same keys: the desktop command line (app/main.cpp hands the
// changes to the launch handler, which writes them at launch), a host's call "GrownUpOptions"
// (demoClass::hostEntry) with a text of `name=value` items separated by commas, e.g.
// "helper=1,captions=0,voice=80" (names: helper, captions (0 or 1), voice, effects, music
// (0-100)), and the store itself as the launch finds it. applyGrownUpOptions() hands the volumes
// to the audio engine and the captions switch to the engine's captions at once; the helping hand
// reads the current options as each level opens and at every step.
#include <optional>
#include <string>
#include <variant>

struct GrownUpOptions {
    static constexpr const char* kHelperKey = "GrownUps_Helper";
    static constexpr const char* kCaptionsKey = "GrownUps_Captions";
    static constexpr const char* kVoiceKey = "GrownUps_VoiceVolume";
    static constexpr const char* kEffectsKey = "GrownUps_EffectsVolume";
    static constexpr const char* kMusicKey = "GrownUps_MusicVolume";
    static constexpr int kFullVolume = 100;

    bool helper = false;
    bool captions = false;
    int voice = kFullVolume, effects = kFullVolume, music = kFullVolume;  // percent

    bool operator==(const GrownUpOptions&) const = default;
};

// Some of the options, as a command line or a host's call gives them; the rest stay as stored.
struct GrownUpChanges {
    std::optional<bool> helper, captions;
    std::optional<int> voice, effects, music;  // 0-100

    bool empty() const { return !helper && !captions && !voice && !effects && !music; }
};

// The options as the store holds them now.
GrownUpOptions readGrownUpOptions();
// Writes the keys the changes give, then flushes once; an empty change writes nothing.
void writeGrownUpChanges(const GrownUpChanges& changes);
// Hands the volumes and the captions switch to the engine, and keeps the options as current.
void applyGrownUpOptions(const GrownUpOptions& options);
// The options last applied (all off and at full before the first launch applies them).
const GrownUpOptions& currentGrownUpOptions();

// A host's text ("helper=1,voice=80") as changes, or why it is refused whole ("\"loud\" is not a
// volume from 0 to 100"): an empty text, an item without "=", an unknown name, a name given twice,
// a switch other than 0 or 1 or a volume that is not a whole number from 0 to 100.
std::variant<GrownUpChanges, std::string> parseGrownUpChanges(const std::string& text);
// A volume's text, whole: decimal digits only, 0 to 100 ("080" is 80).
std::optional<int> parseGrownUpVolume(const std::string& text);
