#pragma once
// The engine's log call: printf-style, one line to stderr and a {"ev":"log"} trace event.
// Used for layout notes and for every recoverable fault (a missing file, a bad line).
#include <string>
#include <vector>

namespace engine {

class Trace;

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& text);

// The trace that log lines also go to; null sends them to stderr only.
void setLogTrace(Trace* trace);
// Headless test runs keep stderr quiet; log lines still reach the trace.
void setLogToStderr(bool on);

// While one lives, the lines logged on its thread are kept in it instead of written: work done
// on a worker thread hands them to the main thread, which writes them (the trace and stderr
// are the main thread's).
class ThreadLogCapture {
public:
    ThreadLogCapture();
    ~ThreadLogCapture();
    ThreadLogCapture(const ThreadLogCapture&) = delete;
    ThreadLogCapture& operator=(const ThreadLogCapture&) = delete;

    std::vector<std::string> take() { return std::move(lines_); }

private:
    friend void logLine(const std::string& text);
    std::vector<std::string> lines_;
    ThreadLogCapture* outer_;
};

}  // namespace engine
