#include "Classes/shell/GrownUpOptions.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Captions.h"
#include "engine/runtime/Services.h"

using namespace engine;

namespace {

GrownUpOptions g_current;

int storedVolume(const char* key) {
    if (!store().hasKey(key)) return GrownUpOptions::kFullVolume;
    const int v = store().getIntegerForKey(key, GrownUpOptions::kFullVolume);
    const int kept = std::clamp(v, 0, GrownUpOptions::kFullVolume);
    if (kept != v) log("%s: %d is not a volume from 0 to 100; taken as %d", key, v, kept);
    return kept;
}

float share(int percent) { return float(percent) / float(GrownUpOptions::kFullVolume); }

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

GrownUpOptions readGrownUpOptions() {
    GrownUpOptions o;
    o.helper = store().getBoolForKey(GrownUpOptions::kHelperKey);
    o.captions = store().getBoolForKey(GrownUpOptions::kCaptionsKey);
    o.voice = storedVolume(GrownUpOptions::kVoiceKey);
    o.effects = storedVolume(GrownUpOptions::kEffectsKey);
    o.music = storedVolume(GrownUpOptions::kMusicKey);
    return o;
}

void writeGrownUpChanges(const GrownUpChanges& c) {
    if (c.empty()) return;
    if (c.helper) store().setBoolForKey(GrownUpOptions::kHelperKey, *c.helper);
    if (c.captions) store().setBoolForKey(GrownUpOptions::kCaptionsKey, *c.captions);
    if (c.voice) store().setIntegerForKey(GrownUpOptions::kVoiceKey, *c.voice);
    if (c.effects) store().setIntegerForKey(GrownUpOptions::kEffectsKey, *c.effects);
    if (c.music) store().setIntegerForKey(GrownUpOptions::kMusicKey, *c.music);
    store().flush();
}

void applyGrownUpOptions(const GrownUpOptions& o) {
    g_current = o;
    audio().setListenerVolume(AudioEngine::Listener::Voice, share(o.voice));
    audio().setListenerVolume(AudioEngine::Listener::Effects, share(o.effects));
    audio().setListenerVolume(AudioEngine::Listener::Music, share(o.music));
    captions().setEnabled(o.captions);
}

const GrownUpOptions& currentGrownUpOptions() { return g_current; }

std::optional<int> parseGrownUpVolume(const std::string& text) {
    int n = 0;
    const char* end = text.data() + text.size();
    if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;  // no sign, no space
    auto [ptr, ec] = std::from_chars(text.data(), end, n);
    if (ec != std::errc() || ptr != end || n > GrownUpOptions::kFullVolume) return std::nullopt;
    return n;
}

std::variant<GrownUpChanges, std::string> parseGrownUpChanges(const std::string& text) {
    if (trimmed(text).empty()) return std::string("names no option");
    GrownUpChanges c;
    std::set<std::string> seen;
    size_t at = 0;
    while (at <= text.size()) {
        size_t comma = text.find(',', at);
        if (comma == std::string::npos) comma = text.size();
        const std::string item = trimmed(text.substr(at, comma - at));
        at = comma + 1;
        const size_t eq = item.find('=');
        if (eq == std::string::npos) return "\"" + item + "\" is not name=value";
        const std::string name = trimmed(item.substr(0, eq)), value = trimmed(item.substr(eq + 1));
        if (!seen.insert(name).second) return "\"" + name + "\" is given twice";
        if (name == "helper" || name == "captions") {
            if (value != "0" && value != "1") return "\"" + value + "\" is not 0 or 1 for " + name;
            (name == "helper" ? c.helper : c.captions) = value == "1";
            continue;
        }
        std::optional<int>* volume = name == "voice" ? &c.voice : name == "effects" ? &c.effects
                                   : name == "music" ? &c.music : nullptr;
        if (!volume) return "\"" + name + "\" is not an option (helper, captions, voice, effects, music)";
        *volume = parseGrownUpVolume(value);
        if (!*volume) return "\"" + value + "\" is not a volume from 0 to 100 for " + name;
    }
    return c;
}
