#pragma once
// The desktop stand-in for the phone's activity. Advertisements and the promotion overlay show
// nothing and are logged; multi-touch switches whether the window delivers more than one finger;
// the language code is recorded; sharing copies the picture into the user's pictures folder under
// a dated name and tells the game it is done; the exit request closes the program.
#include <filesystem>
#include <optional>

#include "engine/runtime/Runtime.h"
#include "host/HostActivity.h"

class DesktopHost : public HostActivity {
public:
    // `picturesDir`: where shared pictures go; empty = the user's XDG pictures folder.
    explicit DesktopHost(std::filesystem::path picturesDir = {});
    // Where a run's shared pictures go: a windowed run with the user's data folder shares into
    // the user's pictures (empty); headless runs and runs with a data folder of their own keep
    // them in a "shared" folder under it, so tests and scripts leave the user's pictures alone.
    static std::filesystem::path picturesDirFor(const engine::RuntimeOptions& run);
    void setPicturesDir(std::filesystem::path dir) { picturesDir_ = std::move(dir); }

    void showInterstitialAd() override;
    void hideMore() override;
    void multitouch(bool on) override;
    void callMultilang(const std::string& languageCode) override;
    void saveImageAndShare(const std::string& fileName) override;
    void getInstance() override;

    const std::string& languageCode() const { return language_; }
    // The XDG pictures folder: $XDG_PICTURES_DIR, the user-dirs file, or ~/Pictures.
    static std::filesystem::path userPicturesDir();
    // Where the last shared picture was copied.
    const std::optional<std::filesystem::path>& lastShared() const { return lastShared_; }

private:
    std::filesystem::path picturesDir_;
    std::string language_;
    std::optional<std::filesystem::path> lastShared_;
};
