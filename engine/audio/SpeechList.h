#pragma once
// The speech list's text read into the names of the spoken prompts, apart from any file so that
// tests and the fuzzer can hand it any bytes. One sound's file name a line, exactly as the game
// plays it (inner spaces included, any "\r" before the line break dropped); blank lines and lines
// starting with '#' are skipped. A list is refused whole, with the reason said of the list, when
// a line is not a plain relative name (absolute, climbing out with "..", holding a NUL or a
// backslash) or when it names no sound at all: an empty list would quietly mean that the music
// is never lowered under speech.
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The names, or why the list cannot be used ("line 3 is not a sound's name", "names no sound").
std::variant<std::set<std::string>, std::string> parseSpeechList(std::string_view text);

}  // namespace engine
