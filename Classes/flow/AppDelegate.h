#pragma once
// The game's launch handler: the application object the runtime starts once the drawing surface
// exists. In order, it fixes the screen profile, writes the first-run progress, tells the host
// the language, starts the title music, writes the launch-time keys, writes and applies the
// grown-ups' options, runs the title screen and sets up the banner and promotion. Going to the
// background stops the frame loop, silences the music and sends the helping hand away; coming
// back restarts the loop and the music.
//
// The host it talks to is the program's: the desktop program, the web page or the phone's entry
// builds it and hands it in; the game never builds one itself.
#include "Classes/shell/GrownUpOptions.h"
#include "engine/runtime/Application.h"

class HostActivity;

class AppDelegate : public engine::Application {
public:
    // `host`: where bridge calls go (not owned); it must outlive the game. `grownUps`: options
    // the program was started with (the desktop's command line), written to the store at launch;
    // none leaves the store as it is.
    explicit AppDelegate(HostActivity& host, GrownUpChanges grownUps = {});
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    bool hostCallback(const std::string& name, const std::string& arg) override;

private:
    HostActivity* host_;
    GrownUpChanges grownUps_;
};

// The launch-time writes of the progress store, each followed by a flush.
void writeFirstRunProgress();
void writeLaunchKeys();
