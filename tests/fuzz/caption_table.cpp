// Feeds arbitrary bytes to the captions file reader. A text it refuses it says why; one it reads
// is a JSON object whose every key is either a sentence it keeps, word for word, or an entry it
// counts as left out, so that one odd entry never costs the others their captions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/runtime/CaptionTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = engine::CaptionTable::parse(text);
    if (const auto* why = std::get_if<std::string>(&read)) {
        if (why->empty()) __builtin_trap();
        return 0;
    }
    const auto& parsed = std::get<engine::CaptionTable::Parsed>(read);
    const auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) __builtin_trap();
    if (parsed.table.size() + size_t(parsed.leftOut) != json.size()) __builtin_trap();
    for (const auto& [file, sentence] : json.items()) {
        const auto kept = parsed.table.sentenceFor(file);
        const bool usable = sentence.is_string() && !sentence.get_ref<const std::string&>().empty();
        if (usable != kept.has_value()) __builtin_trap();
        if (kept && *kept != sentence.get<std::string>()) __builtin_trap();
    }
    return 0;
}
