#pragma once
// Numbers to text and back without the locale, for the settings store, the trace and scripts:
// the shortest text that reads back as the same float ("0.3", not "0.30000001192092896"), and
// a strict reading of a decimal number. The standard's <charconv> does both where the library
// has its floating-point part (the desktop); elsewhere (the web build's library has only the
// integer part) the same results come from printf-style formatting and strtod.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The shortest decimal text of a finite float that reads back as that float.
std::string shortestFloatText(float v);

// The whole text as a decimal number (no leading '+' or spaces, no hexadecimal; "inf" and "nan"
// read as such); nullopt when any of it is not part of the number or it is out of range.
std::optional<double> readDecimal(std::string_view text);

}  // namespace engine
