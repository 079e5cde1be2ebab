#pragma once
// The game's launch handler: the application object the runtime starts once the drawing surface
// exists. It fixes the screen profile, writes the launch-time progress keys, tells the host the
// language, starts the title music and runs the first scene.
#include <memory>

#include "engine/platform/runtime/Application.h"

class AppDelegate : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    bool hostCallback(const std::string& name, const std::string& arg) override;
};
