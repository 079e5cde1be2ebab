/*
 * Converts floats to text and text to doubles in one of two ways, chosen by whether the library's
 * charconv handles floating point; both readers reject text that is not consumed to its end.
 */
#include "engine/platform/NumberText.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <version>

namespace engine {

#if defined(__cpp_lib_to_chars)

std::string shortestFloatText(float v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

std::optional<double> readDecimal(std::string_view text) {
    double d = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return d;
}

#else

std::string shortestFloatText(float v) {
    char buf[64];
    // Nine significant digits are enough to bring back any finite float, so shorter forms are
    // tried first: 0.3f already matches at one digit.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

std::optional<double> readDecimal(std::string_view text) {
    // strtod() would accept these forms, while from_chars() does not.
    if (text.empty() || text[0] == '+' || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
    for (char c : text)
        if (c == 'x' || c == 'X') return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) return std::nullopt;
    return d;
}

#endif

}  // namespace engine
