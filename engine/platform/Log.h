#pragma once
// The engine's log call: printf-style, one line to stderr and a {"ev":"log"} trace event.
// Used for layout notes and for every recoverable fault (a missing file, a bad line).
#include <string>

namespace engine {

class Trace;

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& text);

// The trace that log lines also go to; null sends them to stderr only.
void setLogTrace(Trace* trace);
// Headless test runs keep stderr quiet; log lines still reach the trace.
void setLogToStderr(bool on);

}  // namespace engine
