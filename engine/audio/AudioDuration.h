#pragma once
// The playing time of a sound file, read from its headers without decoding any audio: WAV (the
// "data" chunk over the byte rate), Ogg Vorbis and Ogg Opus (the last page's granule position),
// MP3 (the Xing/Info frame count when there is one, else a walk over the frame headers).
// MP3 lengths include the encoder's delay and padding, so they may run a frame or two long.
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// Seconds, or nullopt when the bytes are not one of the formats above or are broken.
std::optional<double> probeAudioDuration(std::string_view bytes);
// True for an MP3 whose last frame, or frames its header counts, are missing: the file was cut
// short. It still plays as far as it goes.
bool audioLooksCutShort(std::string_view bytes);
// Reads the file (at most maxBytes) and probes it; nullopt when it cannot be read.
// `cutShort`, when given, says whether audioLooksCutShort holds for the file.
std::optional<double> probeAudioDurationOfFile(const std::filesystem::path& file, size_t maxBytes = 64u << 20,
                                               bool* cutShort = nullptr);

}  // namespace engine
