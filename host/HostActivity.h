#pragma once
// What the game asks of the platform it runs on: on a phone the Android activity behind the
// surface, on the desktop the DesktopHost. The game reaches it only through its bridge
// (demoClass) and relies on no answer.
#include <functional>
#include <mutex>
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
    // A phone's host calls back from its own threads, so the entry is set and read under a lock;
    // the entry itself must be safe to call from any thread (the game's posts to its input queue).
    using GameEntry = std::function<void(const std::string& name, const std::string& arg)>;
    void setGameEntry(GameEntry entry) {
        std::lock_guard<std::mutex> hold(entryMutex_);
        toGame_ = std::move(entry);
    }

protected:
    void callGame(const std::string& name, const std::string& arg = "") {
        GameEntry entry;
        {
            std::lock_guard<std::mutex> hold(entryMutex_);
            entry = toGame_;
        }
        if (entry) entry(name, arg);
    }

private:
    std::mutex entryMutex_;
    GameEntry toGame_;
};
