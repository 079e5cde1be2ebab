#include "engine/runtime/CaptionTable.h"

#include <nlohmann/json.hpp>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {
// A few hundred sentences at most; a larger file is not ours.
constexpr size_t kMaxBytes = 1u << 20;
}  // namespace

std::variant<CaptionTable::Parsed, std::string> CaptionTable::parse(std::string_view text) {
    auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) return std::string("is not JSON");
    if (!json.is_object()) return std::string("is not an object of sentences");
    Parsed out;
    for (auto& [file, sentence] : json.items()) {
        if (!sentence.is_string() || sentence.get_ref<const std::string&>().empty()) {
            ++out.leftOut;
            continue;
        }
        out.table.sentences_.emplace(file, sentence.get<std::string>());
    }
    return out;
}

CaptionTable CaptionTable::load() {
    if (!FileUtils::instance().resolveAsset(kFile)) {
        warn("no captions file \"%s\"; prompts show no captions", kFile);
        return {};
    }
    auto text = FileUtils::instance().readAsset(kFile, kMaxBytes);
    if (!text) return {};  // the file helper said why
    auto parsed = parse(*text);
    if (auto* why = std::get_if<std::string>(&parsed)) {
        warn("captions file \"%s\" %s; prompts show no captions", kFile, why->c_str());
        return {};
    }
    auto& done = std::get<Parsed>(parsed);
    if (done.leftOut > 0)
        warn("captions file \"%s\": %d entries without a sentence left out", kFile, done.leftOut);
    return std::move(done.table);
}

std::optional<std::string> CaptionTable::sentenceFor(const std::string& file) const {
    auto it = sentences_.find(file);
    if (it == sentences_.end()) return std::nullopt;
    return it->second;
}

}  // namespace engine
