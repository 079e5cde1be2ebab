#pragma once
// The host of the web edition: as the desktop's (advertisements and the promotion show nothing
// and are logged, multi-touch switches the canvas between one finger and several), except for
// sharing and the exit request.
//
// Sharing hands the JPEG data of "Image_Save.png" to the page (Module.tirimoOfferPicture, in
// tirimo-share.js), which asks a grown-up first and then offers it as "Tirimo.jpg" through the
// system's share sheet or as a download. The game is told the share is done only when the
// picture has left; refused, cancelled or failed, it is not told and plays on. One offer at a
// time: a share asked for while one is open is refused with a log line.
//
// The exit request (the title's back key) of a played game leaves the page as the browser's back
// would (Module.tirimoLeave, in tirimo-page.js); a script's run ends as on the desktop.
#include "host/DesktopHost.h"

class WebHost : public DesktopHost {
public:
    enum class Exit { LeavesPage, EndsRun };
    explicit WebHost(Exit exit) : exit_(exit) {}
    ~WebHost() override;

    void saveImageAndShare(const std::string& fileName) override;
    void getInstance() override;

    // The page's answer to an offer: the picture left the device (shared or downloaded) or not.
    void offerSettled(bool shared);

private:
    Exit exit_;
    bool offering_ = false;
};
