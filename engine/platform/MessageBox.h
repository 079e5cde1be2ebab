#pragma once
// The engine's message box. It never blocks the frame loop: show() logs the message, emits
// {"ev":"messagebox","title":T,"text":X} and keeps it as the pending message, which a window
// build draws as an overlay until dismiss(). A newer message replaces the pending one.
// Process-wide, main thread only, like the log call.
#include <optional>
#include <string>

namespace engine {

class Trace;

struct PendingMessage {
    std::string title;
    std::string text;
};

class MessageBox {
public:
    // The trace messages go to; null (the default) sends them to the log only.
    static void setTrace(Trace* trace);
    static void show(const std::string& title, const std::string& text);
    // The latest message not yet dismissed.
    static std::optional<PendingMessage> pendingMessage();
    static void dismiss();
};

inline void showMessageBox(const std::string& title, const std::string& text) { MessageBox::show(title, text); }

}  // namespace engine
