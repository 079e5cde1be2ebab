/*
 * Turns script text into a list of commands, or into an error holding a line number and a reason.
 * load checks and reads the file, then hands its text to parse, which looks up the first word of
 * each line in a table of kinds. A fresh Parser for the line then checks the argument count and
 * converts the words by index, leaving its reason in error when a check fails.
 */
#include "engine/runtime/Script.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/platform/NumberText.h"

namespace engine {
namespace {

constexpr double kMaxSeconds = 24 * 3600;  // a day of game time: anything longer is a typo
constexpr float kMaxCoordinate = 1e6f;

// Extraction skips a carriage return as white space, so lines ending in CRLF, which load's binary
// read keeps, give the same words as plain ones.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Infinities and NaN are refused here, so the range checks in Parser compare finite values only;
// out is untouched on failure.
bool parseNumber(const std::string& word, double& out) {
    std::optional<double> d = readDecimal(word);
    if (!d || !std::isfinite(*d)) return false;
    out = *d;
    return true;
}

// Holds one line's words, with the command at index 0 and its arguments from 1. count has to pass
// before number, seconds or point is called, because number indexes words without a bounds check.
struct Parser {
    int line;
    std::vector<std::string> words;
    std::string error;

    bool count(size_t min, size_t max) {
        size_t n = words.size() - 1;
        if (n < min || n > max) {
            error = min == max ? words[0] + " takes " + std::to_string(min) + " argument(s)"
                               : words[0] + " takes " + std::to_string(min) + " to " + std::to_string(max) + " arguments";
            return false;
        }
        return true;
    }
    bool number(size_t i, double& out, const char* what) {
        if (!parseNumber(words[i], out)) {
            error = std::string(what) + " \"" + words[i] + "\" is not a number";
            return false;
        }
        return true;
    }
    bool seconds(size_t i, double& out) {
        if (!number(i, out, "time")) return false;
        // Both ends are allowed: 0 and 86400 pass.
        if (out < 0 || out > kMaxSeconds) {
            error = "time " + words[i] + " is out of range";
            return false;
        }
        return true;
    }
    // Reads words i and i + 1. The range is checked on the doubles before narrowing to float, and
    // x and y are written only once both are good.
    bool point(size_t i, float& x, float& y) {
        double a, b;
        if (!number(i, a, "x") || !number(i + 1, b, "y")) return false;
        if (std::fabs(a) > kMaxCoordinate || std::fabs(b) > kMaxCoordinate) {
            error = "point is out of range";
            return false;
        }
        x = float(a);
        y = float(b);
        return true;
    }
    bool finger(size_t i, int& out) {
        // The finger is optional: with the word absent, out keeps the command's default.
        if (i >= words.size()) return true;
        double f;
        // The comparisons run only if the word parsed, so f is set by then; 2.5 fails the floor
        // test. The message below replaces the one number left.
        if (!number(i, f, "finger") || f < 0 || f > 9 || f != std::floor(f)) {
            error = "finger must be a whole number from 0 to 9";
            return false;
        }
        out = int(f);
        return true;
    }
};

}  // namespace

std::variant<Script, ScriptError> Script::parse(const std::string& text) {
    using K = ScriptCommand::Kind;
    static const std::map<std::string, K> kinds = {
        {"wait", K::Wait},         {"tap", K::Tap},       {"down", K::Down},     {"move", K::Move},
        {"up", K::Up},             {"drag", K::Drag},     {"back", K::Back},     {"background", K::Background},
        {"foreground", K::Foreground}, {"host", K::Host}, {"dump", K::Dump},     {"screenshot", K::Screenshot},
        {"quit", K::Quit}};

    Script script;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // The cut comes before splitting and applies inside a word too: "host a#b" is read as
        // "host a".
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        Parser p{lineNo, splitWords(raw), {}};
        if (p.words.empty()) continue;
        auto it = kinds.find(p.words[0]);
        if (it == kinds.end()) return ScriptError{lineNo, "unknown command \"" + p.words[0] + "\""};
        ScriptCommand c;
        c.kind = it->second;
        c.line = lineNo;
        bool ok = true;
        switch (c.kind) {
            // The && chains stop at the first failure, so count guards the indexing after it and
            // error describes the first thing wrong.
            case K::Wait: ok = p.count(1, 1) && p.seconds(1, c.seconds); break;
            case K::Tap: ok = p.count(2, 2) && p.point(1, c.x, c.y); break;
            case K::Down:
            case K::Move:
            case K::Up: ok = p.count(2, 3) && p.point(1, c.x, c.y) && p.finger(3, c.finger); break;
            case K::Drag:
                ok = p.count(5, 5) && p.point(1, c.x, c.y) && p.point(3, c.x2, c.y2) && p.seconds(5, c.seconds);
                break;
            case K::Host:
                ok = p.count(1, 2);
                if (ok) {
                    c.name = p.words[1];
                    if (p.words.size() > 2) c.arg = p.words[2];
                }
                break;
            case K::Screenshot:
                ok = p.count(1, 1);
                if (ok) c.name = p.words[1];
                break;
            case K::Back:
            case K::Background:
            case K::Foreground:
            case K::Dump:
            case K::Quit: ok = p.count(0, 0); break;
        }
        // Returning here drops the commands gathered so far, so a caller cannot run half a script.
        if (!ok) return ScriptError{lineNo, p.error};
        script.commands.push_back(std::move(c));
    }
    return script;
}

std::variant<Script, ScriptError> Script::load(const std::string& path) {
    // A folder opens like a file on this system and reads as nothing, which would be an empty
    // script that runs nothing and succeeds.
    std::error_code ec;
    // This overload reports through ec instead of throwing; a missing path passes the check below
    // and is reported when the open fails.
    auto status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return ScriptError{0, "script \"" + path + "\" is not a file"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return ScriptError{0, "cannot read script \"" + path + "\""};
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return ScriptError{0, "cannot read script \"" + path + "\""};
    return parse(ss.str());
}

}  // namespace engine
