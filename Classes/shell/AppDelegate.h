#pragma once
// The game's launch handler: the application object the runtime starts once the drawing surface
// exists. In order, it fixes the screen profile, writes the first-run progress, tells the host
// the language, starts the title music, writes the launch-time keys, runs the title screen and
// sets up the banner and promotion. Going to the background stops the frame loop and silences
// the music; coming back restarts both.
#include <memory>

#include "engine/runtime/Application.h"

class DesktopHost;
class HostActivity;

class AppDelegate : public engine::Application {
public:
    // `host`: where bridge calls go (not owned); null = a DesktopHost of the app's own.
    explicit AppDelegate(HostActivity* host = nullptr);
    ~AppDelegate() override;

    // Runs that are headless or have a data folder of their own keep shared pictures in it, so
    // tests and scripted runs leave nothing in the user's pictures folder.
    void runModeIs(const engine::RunMode& mode) override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    bool hostCallback(const std::string& name, const std::string& arg) override;

private:
    std::unique_ptr<DesktopHost> ownHost_;
    HostActivity* host_ = nullptr;
};

// The launch-time writes of the progress store, each followed by a flush.
void writeFirstRunProgress();
void writeLaunchKeys();
