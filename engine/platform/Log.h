#pragma once
// The engine's log calls: printf-style, one line each, written to stderr and as a
// {"ev":"log"} trace event. Two levels, which only the console tells apart (the trace holds every
// line the same way): log() for ordinary lines (layout notes, the game's own prints, what a host
// did), shown on the console only when asked (setLogVerbose), and warn() for every recoverable
// fault (a missing file, a bad line), always shown.
#include <string>
#include <vector>

namespace engine {

class Trace;

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

struct LogLine {
    std::string text;
    bool warning = false;
};
void logLine(const std::string& text);
void warnLine(const std::string& text);
void logLine(const LogLine& line);

// The trace that log lines also go to; null sends them to stderr only.
void setLogTrace(Trace* trace);
// Headless test runs keep stderr quiet; log lines still reach the trace.
void setLogToStderr(bool on);
// Ordinary lines on stderr too (warnings always are); off by default.
void setLogVerbose(bool on);

// While one lives, the lines logged on its thread are kept in it instead of written: work done
// on a worker thread hands them to the main thread, which writes them (the trace and stderr
// are the main thread's).
class ThreadLogCapture {
public:
    ThreadLogCapture();
    ~ThreadLogCapture();
    ThreadLogCapture(const ThreadLogCapture&) = delete;
    ThreadLogCapture& operator=(const ThreadLogCapture&) = delete;

    std::vector<LogLine> take() { return std::move(lines_); }

private:
    friend void logLine(const LogLine& line);
    std::vector<LogLine> lines_;
    ThreadLogCapture* outer_;
};

}  // namespace engine
