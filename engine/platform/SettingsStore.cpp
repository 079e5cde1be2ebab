#include "engine/platform/SettingsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/platform/NumberText.h"
#include "engine/platform/Trace.h"

namespace engine {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A store file this large is not ours: the game keeps a few dozen keys.
constexpr std::uintmax_t kMaxStoreBytes = 16u << 20;
// A file with thousands of unreadable entries names the first few and counts the rest.
constexpr size_t kMaxDropLines = 10;
// "<name>.broken-1" up to this: past it the folder is someone else's, not the game's.
constexpr int kMaxAsideNames = 1000000;

std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The shortest text that reads back as the same float ("0.3", not "0.30000001192092896").
std::string floatText(float v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return shortestFloatText(v);
}

// A float as the JSON number a reader expects: 0.3f is written 0.3.
json floatJson(float v) {
    // JSON has no literal for NaN or infinity, so these become strings, which valueFromJson()
    // turns back.
    if (!std::isfinite(v)) return floatText(v);
    // A direct cast to double would keep the float's rounding error and print 0.30000001192092896;
    // the detour through text yields the double nearest 0.3.
    return std::strtod(floatText(v).c_str(), nullptr);
}

// Reads the whole text as a number after trimming and lowering it: " 1E3 " gives 1000 and "12px"
// gives nothing. A leading '+' is skipped below because readDecimal() refuses it.
std::optional<double> parseNumber(const std::string& text) {
    std::string t = lowered(trimmed(text));
    if (t.empty()) return std::nullopt;
    if (t == "nan") return std::numeric_limits<double>::quiet_NaN();
    if (t == "inf" || t == "+inf") return std::numeric_limits<double>::infinity();
    if (t == "-inf") return -std::numeric_limits<double>::infinity();
    const char* first = t.data();
    if (*first == '+') ++first;
    return readDecimal(std::string_view(first, size_t(t.data() + t.size() - first)));
}

// Truncates towards zero and clamps: 2.7 gives 2, -2.7 gives -2 and 1e10 gives the largest int.
// NaN has no int form, so the caller picks the fallback.
std::optional<int> toInt(double d) {
    if (std::isnan(d)) return std::nullopt;
    // The clamps come before the cast because converting a double outside the int range is
    // undefined behaviour.
    if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

// The inverse of typeName(); an unknown name makes load() reject the whole file.
std::optional<SettingsStore::Type> typeFromName(const std::string& name) {
    if (name == "bool") return SettingsStore::Type::Bool;
    if (name == "int") return SettingsStore::Type::Int;
    if (name == "float") return SettingsStore::Type::Float;
    if (name == "string") return SettingsStore::Type::String;
    return std::nullopt;
}

// One stored entry back from its JSON form; nullopt when the value does not fit its type.
std::optional<SettingsStore::Value> valueFromJson(SettingsStore::Type type, const json& v) {
    switch (type) {
        case SettingsStore::Type::Bool:
            if (v.is_boolean()) return SettingsStore::Value(v.get<bool>());
            return std::nullopt;
        case SettingsStore::Type::Int:
            // The parser holds non-negative integers as unsigned and negative ones as signed, so
            // each is range-checked in its own type. A value written as 3.0 is a float to the
            // parser and is refused.
            if (v.is_number_integer()) {
                if (v.is_number_unsigned()) {
                    auto u = v.get<std::uint64_t>();
                    if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
                    return SettingsStore::Value(static_cast<int>(u));
                }
                auto i = v.get<std::int64_t>();
                if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
                return SettingsStore::Value(static_cast<int>(i));
            }
            return std::nullopt;
        case SettingsStore::Type::Float:
            // This also takes an integer, so a float entry written as 1 loads as 1.0.
            if (v.is_number()) {
                // A double beyond the float range would turn into infinity, which is not what
                // was written.
                const double d = v.get<double>();
                if (std::fabs(d) > double(std::numeric_limits<float>::max())) return std::nullopt;
                return SettingsStore::Value(static_cast<float>(d));
            }
            if (v.is_string()) {
                const auto& s = v.get_ref<const std::string&>();
                if (s == "nan") return SettingsStore::Value(std::numeric_limits<float>::quiet_NaN());
                if (s == "inf") return SettingsStore::Value(std::numeric_limits<float>::infinity());
                if (s == "-inf") return SettingsStore::Value(-std::numeric_limits<float>::infinity());
            }
            return std::nullopt;
        case SettingsStore::Type::String:
            if (v.is_string()) return SettingsStore::Value(v.get<std::string>());
            return std::nullopt;
    }
    return std::nullopt;
}

// One entry of the file, {"type": T, "value": V}; nullopt with `why` (said of the entry) when it
// cannot be read.
std::optional<SettingsStore::Value> entryFromJson(const json& entry, std::string& why) {
    const auto type = entry.is_object() ? entry.find("type") : entry.end();
    if (!entry.is_object() || type == entry.end() || !type->is_string() || !entry.contains("value")) {
        why = "is not a {\"type\", \"value\"} pair";
        return std::nullopt;
    }
    const auto& typeText = type->get_ref<const std::string&>();
    auto known = typeFromName(typeText);
    if (!known) {
        why = "has unknown type \"" + typeText + "\"";
        return std::nullopt;
    }
    auto value = valueFromJson(*known, entry.at("value"));
    if (!value) why = std::string("has a value that is not a ") + SettingsStore::typeName(*known);
    return value;
}

json valueToJson(const SettingsStore::Value& value) {
    switch (value.index()) {
        case 0: return std::get<bool>(value);
        case 1: return std::get<int>(value);
        case 2: return floatJson(std::get<float>(value));
        default: return std::get<std::string>(value);
    }
}

// Relies on Type listing its names in the same order as the alternatives of Value; reordering one
// without the other would mislabel values.
SettingsStore::Type typeOf(const SettingsStore::Value& value) {
    return static_cast<SettingsStore::Type>(value.index());
}

std::string errnoText(int err) { return std::strerror(err); }

// write(2) until everything is out; false with errno set on failure.
bool writeAll(int fd, const std::string& data) {
    // write() may accept only part of the data, so each pass resumes at the first byte not yet
    // taken.
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            // Writing zero bytes makes no progress and sets no error code, so one is supplied for
            // flush() to report.
            errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// These names are written to the file and read back by typeFromName(), so changing one makes
// existing files fail to load.
const char* SettingsStore::typeName(Type type) {
    switch (type) {
        case Type::Bool: return "bool";
        case Type::Int: return "int";
        case Type::Float: return "float";
        case Type::String: return "string";
    }
    return "?";
}

SettingsStore::SettingsStore(std::filesystem::path file, Trace* trace) : file_(std::move(file)), trace_(trace) {
    load();
}

void SettingsStore::load() {
    std::error_code ec;
    auto status = fs::status(file_, ec);
    if (!fs::exists(status)) return;  // first run
    if (!fs::is_regular_file(status)) {
        warn("settings store \"%s\" is not a regular file; starting from defaults", file_.string().c_str());
        return;
    }
    auto size = fs::file_size(file_, ec);
    if (ec) {
        warn("settings store \"%s\" cannot be read (%s); starting from defaults", file_.string().c_str(),
            ec.message().c_str());
        return;
    }
    if (size > kMaxStoreBytes) {
        setAside("larger than 16 MB");
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        warn("settings store \"%s\" cannot be opened (%s); starting from defaults", file_.string().c_str(),
            errnoText(errno).c_str());
        return;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        warn("settings store \"%s\" cannot be read; starting from defaults", file_.string().c_str());
        return;
    }
    std::string text = ss.str();

    // Every way the reader can fail (bad syntax, a number beyond a double, anything else it
    // throws) is a store that cannot be read: the launch must go on from defaults.
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        setAside(text.empty() ? std::string("empty file") : "broken JSON at byte " + std::to_string(e.byte));
        return;
    } catch (const json::out_of_range& e) {
        setAside(std::string("a number out of range (") + e.what() + ")");
        return;
    } catch (const std::exception& e) {
        setAside(std::string("unreadable (") + e.what() + ")");
        return;
    }
    if (!doc.is_object()) {
        setAside("not a JSON object");
        return;
    }
    std::map<std::string, Value> loaded;
    std::vector<DroppedEntry> dropped;
    for (const auto& [key, entry] : doc.items()) {
        std::string why;
        if (auto value = entryFromJson(entry, why))
            loaded.emplace(key, std::move(*value));
        else
            dropped.push_back({key, std::move(why)});
    }
    values_ = std::move(loaded);
    if (!dropped.empty()) dropEntries(dropped, text);
}

void SettingsStore::dropEntries(const std::vector<DroppedEntry>& dropped, const std::string& text) {
    const std::string name = file_.string();
    // With every entry dropped the file is as useless as a broken one and goes aside whole; with
    // some left, a copy goes aside and the store is saved again at once, so the next launch reads
    // what this one kept instead of dropping the same entries into a second copy.
    const bool nothingLeft = values_.empty();
    std::string why;
    const fs::path aside = nothingLeft ? moveAside(why) : copyAside(text, why);
    const std::string kept = aside.empty() ? "the file as it was could not be kept (" + why + ")"
                                           : "the file as it was is kept as \"" + aside.string() + "\"";
    for (size_t i = 0; i < dropped.size() && i < kMaxDropLines; ++i) {
        // Quoted as JSON, so a key with a line break in it still makes one line.
        const std::string key = json(dropped[i].key).dump();
        warn("settings store \"%s\": entry %s %s; dropped, %s", name.c_str(), key.c_str(), dropped[i].why.c_str(),
            kept.c_str());
    }
    if (dropped.size() > kMaxDropLines)
        warn("settings store \"%s\": %zu more entries dropped, %s", name.c_str(), dropped.size() - kMaxDropLines,
            kept.c_str());
    if (!nothingLeft && !aside.empty()) save();
}

fs::path SettingsStore::asideName(int n) const { return file_.string() + ".broken-" + std::to_string(n); }

fs::path SettingsStore::moveAside(std::string& why) {
    std::error_code ec;
    for (int n = 1; n < kMaxAsideNames; ++n) {
        fs::path aside = asideName(n);
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(file_, aside, ec);
        if (!ec) return aside;
        why = ec.message();
        return {};
    }
    why = "every set-aside name is taken";
    return {};
}

fs::path SettingsStore::copyAside(const std::string& text, std::string& why) {
    for (int n = 1; n < kMaxAsideNames; ++n) {
        fs::path aside = asideName(n);
        // O_EXCL: a name taken in the meantime (or a dangling link) is skipped, never written through.
        int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            why = errnoText(errno);
            return {};
        }
        const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
        int err = errno;
        const bool closed = ::close(fd) == 0;
        if (closed && written) return aside;
        if (written) err = errno;  // the close failed
        ::unlink(aside.c_str());
        why = errnoText(err);
        return {};
    }
    why = "every set-aside name is taken";
    return {};
}

void SettingsStore::setAside(const std::string& reason) {
    const std::string name = file_.string();
    std::string why;
    const fs::path aside = moveAside(why);
    if (!aside.empty())
        warn("settings store \"%s\" is broken (%s); set aside as \"%s\", starting from defaults", name.c_str(),
            reason.c_str(), aside.string().c_str());
    else
        warn("settings store \"%s\" is broken (%s) and could not be set aside (%s); starting from defaults",
            name.c_str(), reason.c_str(), why.c_str());
}

std::optional<SettingsStore::Type> SettingsStore::typeOfKey(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return typeOf(it->second);
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const Value& v = it->second;
    switch (typeOf(v)) {
        case Type::Bool: return std::get<bool>(v);
        case Type::Int: return std::get<int>(v) != 0;
        case Type::Float: {
            float f = std::get<float>(v);
            // NaN compares unequal to zero, so without the check it would read as true.
            return !std::isnan(f) && f != 0.f;
        }
        case Type::String: {
            // Words come first, then numbers: " Yes " and "0.5" give true, "0" and "no" give
            // false. The caller's default serves only a missing key.
            std::string s = lowered(trimmed(std::get<std::string>(v)));
            if (s == "true" || s == "yes") return true;
            auto d = parseNumber(s);
            return d && !std::isnan(*d) && *d != 0.0;
        }
    }
    return defaultValue;
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const Value& v = it->second;
    switch (typeOf(v)) {
        case Type::Bool: return std::get<bool>(v) ? 1 : 0;
        case Type::Int: return std::get<int>(v);
        case Type::Float: return toInt(std::get<float>(v)).value_or(defaultValue);
        case Type::String: {
            const std::string t = trimmed(std::get<std::string>(v));
            int i = 0;
            const char* first = t.data();
            if (!t.empty() && *first == '+') ++first;
            // Plain integers are read directly as int. "2.7" stops at the dot and "3000000000"
            // overflows, so both fall through to parseNumber() and toInt(), which give 2 and the
            // largest int.
            auto [end, ec] = std::from_chars(first, t.data() + t.size(), i);
            if (ec == std::errc() && end == t.data() + t.size() && !t.empty()) return i;
            auto d = parseNumber(t);
            return d ? toInt(*d).value_or(defaultValue) : defaultValue;
        }
    }
    return defaultValue;
}

float SettingsStore::getFloatForKey(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const Value& v = it->second;
    switch (typeOf(v)) {
        case Type::Bool: return std::get<bool>(v) ? 1.f : 0.f;
        case Type::Int: return static_cast<float>(std::get<int>(v));
        case Type::Float: return std::get<float>(v);
        case Type::String: {
            auto d = parseNumber(std::get<std::string>(v));
            return d ? static_cast<float>(*d) : defaultValue;
        }
    }
    return defaultValue;
}

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const Value& v = it->second;
    switch (typeOf(v)) {
        case Type::Bool: return std::get<bool>(v) ? "true" : "false";
        case Type::Int: return std::to_string(std::get<int>(v));
        case Type::Float: return floatText(std::get<float>(v));
        case Type::String: return std::get<std::string>(v);
    }
    return defaultValue;
}

// The public setters all end here. The event is emitted before the move, which leaves value
// unspecified, and it is sent even when the new value equals the stored one.
void SettingsStore::set(const std::string& key, Value value) {
    if (trace_) {
        trace_->emit({{"ev", "store"},
                      {"op", "set"},
                      {"key", key},
                      {"type", typeName(typeOf(value))},
                      {"value", valueToJson(value)}});
    }
    values_[key] = std::move(value);
}

// The exact C++ type of the argument picks the variant alternative, and with it the stored Type.
void SettingsStore::setBoolForKey(const std::string& key, bool value) { set(key, value); }
void SettingsStore::setIntegerForKey(const std::string& key, int value) { set(key, value); }
void SettingsStore::setFloatForKey(const std::string& key, float value) { set(key, value); }
void SettingsStore::setStringForKey(const std::string& key, const std::string& value) { set(key, value); }

bool SettingsStore::flush() {
    if (trace_) trace_->emit({{"ev", "store"}, {"op", "flush"}});
    return save();
}

bool SettingsStore::save() {
    const std::string name = file_.string();
    std::string data;
    try {
        json doc = json::object();
        for (const auto& [key, value] : values_)
            doc[key] = json{{"type", typeName(typeOf(value))}, {"value", valueToJson(value)}};
        data = doc.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
    } catch (const std::exception& e) {
        warn("cannot save settings store \"%s\": %s", name.c_str(), e.what());
        return false;
    }

    fs::path folder = file_.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    fs::create_directories(folder, ec);  // a failure shows up as the open below failing

    const std::string tmp = name + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        warn("cannot save settings store \"%s\": cannot create \"%s\" (%s)", name.c_str(), tmp.c_str(),
            errnoText(errno).c_str());
        return false;
    }
    auto fail = [&](const char* step, int err) {
        ::unlink(tmp.c_str());
        warn("cannot save settings store \"%s\": %s failed (%s); the old file is kept", name.c_str(), step,
            errnoText(err).c_str());
        return false;
    };
    if (!writeAll(fd, data)) {
        int err = errno;
        ::close(fd);
        return fail("write", err);
    }
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        return fail("fsync", err);
    }
    if (::close(fd) != 0) return fail("close", errno);
    if (::rename(tmp.c_str(), name.c_str()) != 0) return fail("rename", errno);

    // The rename is durable only once the folder's entry is on disk.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        int rc = ::fsync(dirFd);
        int err = errno;
        ::close(dirFd);
        if (rc != 0 && err != EINVAL && err != ENOTSUP) {
            warn("settings store \"%s\" was written but its folder could not be synced (%s)", name.c_str(),
                errnoText(err).c_str());
            return false;
        }
    }
    return true;
}

}  // namespace engine
