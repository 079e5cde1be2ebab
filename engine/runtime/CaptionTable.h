#pragma once
// The sentence each spoken prompt says, for the captions: the asset generator writes them from the
// asset inventory beside the sounds, as one JSON object mapping a prompt's file name (exactly as
// the game plays it) to its sentence:
//   {"attach the body of the bus .mp3": "Attach the body of the bus!", ...}
// Parsed apart from any file so that tests can hand it any text. A text that is not such an
// object is refused whole, with the reason; an entry whose sentence is not a non-empty string is
// left out and counted, so one odd entry does not cost the others their captions.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class CaptionTable {
public:
    static constexpr const char* kFile = "captions.json";

    struct Parsed;
    // The table, or why the text cannot be used ("is not JSON", "is not an object of sentences").
    static std::variant<Parsed, std::string> parse(std::string_view text);
    // Reads kFile from the assets folder: an empty table, after one log line naming the file,
    // when it is missing, unreadable or refused; one more line when entries were left out.
    static CaptionTable load();

    // The prompt's sentence, if the table has one.
    std::optional<std::string> sentenceFor(const std::string& file) const;
    size_t size() const { return sentences_.size(); }

private:
    std::map<std::string, std::string, std::less<>> sentences_;
};

struct CaptionTable::Parsed {
    CaptionTable table;
    int leftOut = 0;  // entries whose sentence was not a non-empty string
};

}  // namespace engine
