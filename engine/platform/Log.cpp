#include "engine/platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "engine/platform/Trace.h"

namespace engine {
namespace {
Trace* g_trace = nullptr;
bool g_stderr = true;
bool g_verbose = false;
thread_local ThreadLogCapture* t_capture = nullptr;
}  // namespace

// Captures nest: each remembers the one it displaced, so they must be destroyed in reverse order
// of creation.
ThreadLogCapture::ThreadLogCapture() : outer_(t_capture) { t_capture = this; }
ThreadLogCapture::~ThreadLogCapture() { t_capture = outer_; }

void setLogTrace(Trace* trace) { g_trace = trace; }
void setLogToStderr(bool on) { g_stderr = on; }
void setLogVerbose(bool on) { g_verbose = on; }

void logLine(const LogLine& line) {
    if (t_capture) {
        t_capture->lines_.push_back(line);
        return;
    }
    if (g_stderr && (line.warning || g_verbose)) std::fprintf(stderr, "%s\n", line.text.c_str());
    if (g_trace) g_trace->emit({{"ev", "log"}, {"text", line.text}});
}

void logLine(const std::string& text) { logLine(LogLine{text, false}); }
void warnLine(const std::string& text) { logLine(LogLine{text, true}); }

namespace {

std::string formatted(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        text.assign(buf.data(), static_cast<size_t>(n));
    }
    return text;
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatted(format, args);
    va_end(args);
    logLine(LogLine{std::move(text), false});
}

void warn(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatted(format, args);
    va_end(args);
    logLine(LogLine{std::move(text), true});
}

}  // namespace engine
