/*
 * Logs and traces a message, then keeps it in one process-wide slot where the newest overwrites
 * the last until it is dismissed.
 */
#include "engine/platform/MessageBox.h"

#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"

namespace engine {
namespace {
Trace* g_trace = nullptr;
std::optional<PendingMessage> g_pending;
}  // namespace

void MessageBox::setTrace(Trace* trace) { g_trace = trace; }

void MessageBox::show(const std::string& title, const std::string& text) {
    log("message box \"%s\": %s", title.c_str(), text.c_str());
    if (g_trace) g_trace->emit({{"ev", "messagebox"}, {"title", title}, {"text", text}});
    g_pending = PendingMessage{title, text};
}

// Returns a copy, so reading the message does not dismiss it.
std::optional<PendingMessage> MessageBox::pendingMessage() { return g_pending; }

void MessageBox::dismiss() { g_pending.reset(); }

}  // namespace engine
