#pragma once
// The game's launch handler: the application object the runtime starts once the drawing surface
// exists. In order, it fixes the screen profile, writes the first-run progress, tells the host
// the language, starts the title music, writes the launch-time keys, runs the title screen and
// sets up the banner and promotion. Going to the background stops the frame loop and silences
// the music; coming back restarts both.
//
// The host it talks to is the program's: the desktop program, the web page or the phone's entry
// builds it and hands it in; the game never builds one itself.
#include "engine/runtime/Application.h"

class HostActivity;

class AppDelegate : public engine::Application {
public:
    // `host`: where bridge calls go (not owned); it must outlive the game.
    explicit AppDelegate(HostActivity& host);
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    bool hostCallback(const std::string& name, const std::string& arg) override;

private:
    HostActivity* host_;
};

// The launch-time writes of the progress store, each followed by a flush.
void writeFirstRunProgress();
void writeLaunchKeys();
