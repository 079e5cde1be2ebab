#include "engine/audio/SpeechList.h"

#include "engine/platform/FileUtils.h"

namespace engine {

std::variant<std::set<std::string>, std::string> parseSpeechList(std::string_view text) {
    std::set<std::string> names;
    size_t lineNo = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(at, end - at));
        at = end + 1;
        ++lineNo;
        // Windows line ends, also converted twice ("\r\r\n"): no sound's name ends in one.
        while (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!FileUtils::isSafeRelativeName(line)) return "line " + std::to_string(lineNo) + " is not a sound's name";
        names.insert(std::move(line));
    }
    if (names.empty()) return std::string(text.empty() ? "is empty" : "names no sound");
    return names;
}

}  // namespace engine
