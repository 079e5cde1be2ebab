#pragma once
// The host of the web edition: as the desktop's (advertisements and the promotion show nothing
// and are logged, multi-touch switches the canvas between one finger and several), except that
// sharing hands the saved picture to the browser as a download: the JPEG data of
// "Image_Save.png" arrives as "Tirimo.jpg" in the player's downloads, and the game is told the
// share is done.
#include "host/DesktopHost.h"

class WebHost : public DesktopHost {
public:
    void saveImageAndShare(const std::string& fileName) override;
};
