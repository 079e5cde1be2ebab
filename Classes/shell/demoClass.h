#pragma once
// The bridge between the game and the platform it runs on. Game-to-host operations hand each
// request to the host activity and ignore any answer; host-to-game entries are what the host
// calls back. Every call in either direction appears in the trace as a "bridge" event.
#include <string>

class HostActivity;

class demoClass {
public:
    // The host the operations go to (not owned); null sends them nowhere (still traced).
    static void setHost(HostActivity* host);
    static HostActivity* host();

    // ---- game to host ----
    static void ShowFullScreenAd();
    static void ZEPPromotion_HideMoreButton();
    static void setMultiTouchOn(bool on);
    static void My_LanguageCodeIs(int id);
    static void Open_Share_Sheet();
    static void getInstance();
    static void Initialize_AdmobBanner();
    static void LoadZEPPromotion();

    // ---- host to game ----
    // Squeezes the running scene vertically to make room for a bottom banner. The text must be a
    // whole number n with n + 1 > 0; anything else is refused with a log line and changes nothing.
    static void ScaleMyView(const std::string& n);
    static void isAdColonyAdAvailable();
    static void AdColonyVideoShown();
    static void saveShareCallback();
    // Sets grown-ups' options (GrownUpOptions.h) from a port's or the web page's settings, e.g.
    // "helper=1,captions=0,voice=80": stored, then applied at once. A text that cannot be read
    // whole is refused with a log line saying why, and changes nothing.
    static void setGrownUpOptions(const std::string& options);
    // Routes a host callback by name; false for an unknown name.
    static bool hostEntry(const std::string& name, const std::string& arg);
};
