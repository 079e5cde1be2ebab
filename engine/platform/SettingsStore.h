#pragma once
// The game's persistent key-value store: typed values (bool, int, float, string) under string
// keys, loaded from one file when constructed and written back whole by flush(). Main thread only.
//
// Reading:
//   A key that was never written reads as the caller's default (false, 0, 0.0, "" unless given).
//   A key stored with another type is converted:
//     bool   -> int/float 1 or 0, string "true"/"false"
//     int    -> bool (non-zero), float, string in decimal
//     float  -> bool (non-zero), int (truncated towards zero, clamped to the int range; NaN reads
//               as the default), string in the shortest form that reads back the same ("1.5")
//     string -> bool: "true"/"yes" (any case) or a non-zero number; int/float: the whole text
//               parsed as a number (an int from "2.7" is 2); text that is not a number reads as
//               the default for int and float and as false for bool
// Writing:
//   set*ForKey changes the value in memory (and its type) and emits
//   {"ev":"store","op":"set","key":K,"type":"bool"|"int"|"float"|"string","value":V};
//   nothing reaches the disk until flush(), which emits {"ev":"store","op":"flush"}.
//
// File format: one JSON object, each key mapped to its type and value, e.g.
//   {"Level_3_Complete": {"type":"bool","value":true}, "SpineIndex": {"type":"int","value":1},
//    "Scale_Ratio": {"type":"float","value":1.0}, "": {"type":"string","value":"x"}}
// Keys are any text, the empty key included. A float that is not finite is written as the
// string "nan", "inf" or "-inf". Text that is not valid UTF-8 is written with U+FFFD in place
// of the bad bytes.
//
// Faults: flush() writes a temporary file "<name>.tmp" in the same folder, syncs it, renames it
// over the store and syncs the folder, so a crash leaves either the old or the new store, never a
// torn one. A store file that is not a JSON object of entries (broken JSON, a number beyond a
// double, another shape) is renamed aside to "<name>.broken-<n>" (the first n not taken), with
// one log line, and the store starts from defaults. One odd entry does not cost the rest: an
// entry that is not a {"type", "value"} pair, has an unknown type or a value that does not fit
// its type (an int beyond 32 bits, a float beyond the float range) is dropped with one log line
// naming its key (past ten, one line counts the others), and the file as it was is kept as
// "<name>.broken-<n>": copied there, and the store saved again at once without the dropped
// entries, so the next launch reads only what this one kept. When no entry is left the file is
// renamed aside instead, as a broken one is. A missing store file is the first run: it starts
// empty without a log line. A failed flush logs one line, keeps every value in memory and leaves
// the old file as it was.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Trace;

class SettingsStore {
public:
    enum class Type { Bool, Int, Float, String };
    using Value = std::variant<bool, int, float, std::string>;

    explicit SettingsStore(std::filesystem::path file, Trace* trace = nullptr);

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.f) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);

    // Writes the whole store; false (with one log line) when it could not be saved.
    bool flush();

    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    // The stored type of a key, nullopt when it was never written.
    std::optional<Type> typeOfKey(const std::string& key) const;
    const std::map<std::string, Value>& values() const { return values_; }
    const std::filesystem::path& file() const { return file_; }
    void setTrace(Trace* trace) { trace_ = trace; }

    static const char* typeName(Type type);

private:
    struct DroppedEntry {
        std::string key;
        std::string why;  // said of the entry: "has unknown type \"colour\""
    };

    void load();
    void setAside(const std::string& reason);
    void dropEntries(const std::vector<DroppedEntry>& dropped, const std::string& text);
    // The file moved, or its bytes `text` copied, to the first free "<name>.broken-<n>"; the
    // name taken, or empty with `why`.
    std::filesystem::path moveAside(std::string& why);
    std::filesystem::path copyAside(const std::string& text, std::string& why);
    std::filesystem::path asideName(int n) const;
    // Writes the whole store to the file (flush without its trace event).
    bool save();
    void set(const std::string& key, Value value);

    std::filesystem::path file_;
    Trace* trace_ = nullptr;
    std::map<std::string, Value> values_;
};

}  // namespace engine
