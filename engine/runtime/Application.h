#pragma once
// What the game gives the runtime: the launch handler with its two lifecycle events, and the
// host's callbacks into the game by name (the desktop host and headless scripts call them).
#include <string>

namespace engine {

class Application {
public:
    virtual ~Application() = default;
    // Called once, after the drawing surface exists. Returns false if the game cannot start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // A host callback by name ("ScaleMyView" with "50", "saveShareCallback" …); false when the
    // name is unknown.
    virtual bool hostCallback(const std::string& name, const std::string& arg) = 0;
};

}  // namespace engine
