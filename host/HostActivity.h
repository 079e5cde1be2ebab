#pragma once
// What the game asks of the platform it runs on: on a phone the Android activity behind the
// surface, on the desktop the DesktopHost. The game reaches it only through its bridge
// (demoClass) and relies on no answer.
#include <functional>
#include <string>

class HostActivity {
public:
    virtual ~HostActivity() = default;
    virtual void showInterstitialAd() = 0;
    virtual void hideMore() = 0;
    virtual void multitouch(bool on) = 0;
    virtual void callMultilang(const std::string& languageCode) = 0;
    // Hands a picture in the game's data folder to the share sheet.
    virtual void saveImageAndShare(const std::string& fileName) = 0;
    virtual void getInstance() = 0;

    // How the host calls back into the game ("saveShareCallback", "ScaleMyView" with "50" …).
    using GameEntry = std::function<void(const std::string& name, const std::string& arg)>;
    void setGameEntry(GameEntry entry) { toGame_ = std::move(entry); }

protected:
    void callGame(const std::string& name, const std::string& arg = "") {
        if (toGame_) toGame_(name, arg);
    }

private:
    GameEntry toGame_;
};
