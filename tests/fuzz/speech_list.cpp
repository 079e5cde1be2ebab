// Feeds arbitrary bytes to the speech list reader, as text and as the speech_files.txt of an
// assets folder. What it accepts are plain relative names, one a line, that read back the same;
// what it refuses it says why; and the audio engine reading the file agrees with the text
// reader, ducking under exactly the names it accepted.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/audio/SpeechList.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace fs = std::filesystem;

namespace {

const fs::path& assets() {
    static const fs::path root = [] {
        fs::path r = fs::temp_directory_path() / ("tirimo-fuzz-speech-" + std::to_string(::getpid()));
        fs::create_directories(r);
        return r;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogToStderr(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = engine::parseSpeechList(text);

    const auto* names = std::get_if<std::set<std::string>>(&read);
    if (!names) {
        if (std::get<std::string>(read).empty()) __builtin_trap();
    } else {
        if (names->empty()) __builtin_trap();
        std::string again;
        for (const auto& name : *names) {
            if (!engine::FileUtils::isSafeRelativeName(name) || name.find('\n') != std::string::npos ||
                name.front() == '#' || name.back() == '\r')
                __builtin_trap();
            again += name + "\n";
        }
        const auto reread = engine::parseSpeechList(again);
        const auto* same = std::get_if<std::set<std::string>>(&reread);
        if (!same || *same != *names) __builtin_trap();
    }

    {
        std::ofstream out(assets() / engine::AudioEngine::kSpeechListFile, std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
    }
    engine::FileUtils::instance().setAssetsRoot(assets());
    engine::AudioEngine audio(std::make_unique<engine::RecordingBackend>());
    if (audio.loadSpeechList() != (names != nullptr)) __builtin_trap();
    if (names)
        for (const auto& name : *names)
            if (!audio.isSpeech(name)) __builtin_trap();
    return 0;
}
