#include "Classes/shell/demoClass.h"

#include <charconv>
#include <optional>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/Trace.h"
#include "engine/runtime/Services.h"
#include "Classes/shell/GameState.h"
#include "Classes/shell/GrownUpOptions.h"
#include "host/HostActivity.h"

using namespace engine;

namespace {

HostActivity* g_host = nullptr;

void traceBridge(const char* op) { trace().emit({{"ev", "bridge"}, {"op", op}}); }

// For operations with an argument: the event gains an "arg" field.
template <class Arg>
void traceBridge(const char* op, const Arg& arg) {
    trace().emit({{"ev", "bridge"}, {"op", op}, {"arg", arg}});
}

// The whole text as a decimal integer, or nothing.
std::optional<int> parseWholeNumber(const std::string& text) {
    int n = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars accepts a leading minus but no plus, hence the skip.
    if (begin != end && *begin == '+') ++begin;  // "+50" is a whole number too
    auto [ptr, ec] = std::from_chars(begin, end, n);
    // A text such as "abc" or a number too large for int sets ec, "12px" stops before the end, and
    // an empty text or a lone "+" leaves nothing to read.
    if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
    return n;
}

}  // namespace

void demoClass::setHost(HostActivity* host) { g_host = host; }
HostActivity* demoClass::host() { return g_host; }

void demoClass::ShowFullScreenAd() {
    traceBridge("ShowFullScreenAd");
    if (g_host) g_host->showInterstitialAd();
}

void demoClass::ZEPPromotion_HideMoreButton() {
    traceBridge("ZEPPromotion_HideMoreButton");
    if (g_host) g_host->hideMore();
}

void demoClass::setMultiTouchOn(bool on) {
    traceBridge("setMultiTouchOn", on);
    if (g_host) g_host->multitouch(on);
}

// The host takes the index as text, so 10 goes out as "10".
void demoClass::My_LanguageCodeIs(int id) {
    std::string code = std::to_string(id);
    traceBridge("My_LanguageCodeIs", code);
    if (g_host) g_host->callMultilang(code);
}

void demoClass::Open_Share_Sheet() {
    traceBridge("Open_Share_Sheet", "Image_Save.png");
    if (g_host) g_host->saveImageAndShare("Image_Save.png");
}

void demoClass::getInstance() {
    traceBridge("getInstance");
    if (g_host) g_host->getInstance();
}

// Banners and the promotion overlay need nothing set up on this host.
void demoClass::Initialize_AdmobBanner() { traceBridge("Initialize_AdmobBanner"); }
void demoClass::LoadZEPPromotion() { traceBridge("LoadZEPPromotion"); }

void demoClass::ScaleMyView(const std::string& text) {
    traceBridge("ScaleMyView", text);
    std::optional<int> n = parseWholeNumber(text);
    if (!n) {
        log("ScaleMyView: \"%s\" is not a whole number; view left as it is", text.c_str());
        return;
    }
    // Widened before adding, because the largest int plus one would overflow. With n = -1 the sum
    // is 0 and is refused; n = 0 passes and gives one percent.
    if (static_cast<long long>(*n) + 1 <= 0) {
        log("ScaleMyView: %d would give a scale of zero or less; view left as it is", *n);
        return;
    }
    // For example, n = 89 gives ScalePixels 90 and s = 0.9 below. It is kept even when no scene is
    // running.
    ScalePixels = float(static_cast<long long>(*n) + 1);

    // Make room for a banner at the bottom: squeeze the scene towards its top edge.
    Scene* scene = Director::getInstance() ? Director::getInstance()->getRunningScene() : nullptr;
    if (store().getBoolForKey("Ad_Gravity_Bottom") && scene) scene->setAnchorPoint({0.5f, 1.0f});
    float s = ScalePixels / 100.0f;
    log("Scale : %f", s);
    // A repeat of the current scale starts no animation and saves nothing. Otherwise the scene
    // first jumps back to full height, so the half-second squeeze runs from 1 to s whatever scale
    // it had.
    if (scene && scene->getScaleY() != s) {
        scene->setScaleY(1.0f);
        scene->runAction(ScaleTo::create(0.5f, 1.0f, s));
        store().setFloatForKey("Scale_Ratio", s);
        store().flush();
    }
    log("%d View Scale", *n);
}

// Sets the stored flag that AdColonyVideoShown clears again.
void demoClass::isAdColonyAdAvailable() {
    traceBridge("isAdColonyAdAvailable");
    showMessageBox("AdColony ad Available", "AdColony ad Available");
    store().setBoolForKey("isAdColonyAdAvailable", true);
    store().flush();
}

void demoClass::AdColonyVideoShown() {
    traceBridge("AdColonyVideoShown");
    showMessageBox("AdColony Video Compelte", "AdColony Video Compelte");
    store().setBoolForKey("isAdColonyAdAvailable", false);
    store().flush();
}

void demoClass::saveShareCallback() {
    traceBridge("saveShareCallback");
    log("Sharing Done");
}

void demoClass::setGrownUpOptions(const std::string& text) {
    traceBridge("GrownUpOptions", text);
    auto parsed = parseGrownUpChanges(text);
    if (auto* why = std::get_if<std::string>(&parsed)) {
        log("GrownUpOptions: %s; nothing changed", why->c_str());
        return;
    }
    writeGrownUpChanges(std::get<GrownUpChanges>(parsed));
    applyGrownUpOptions(readGrownUpOptions());
}

bool demoClass::hostEntry(const std::string& name, const std::string& arg) {
    if (name == "ScaleMyView") ScaleMyView(arg);
    else if (name == "GrownUpOptions") setGrownUpOptions(arg);
    else if (name == "isAdColonyAdAvailable") isAdColonyAdAvailable();
    else if (name == "AdColonyVideoShown") AdColonyVideoShown();
    else if (name == "saveShareCallback") saveShareCallback();
    else return false;
    return true;
}
