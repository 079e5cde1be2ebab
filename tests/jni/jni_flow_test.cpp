// The game played headless with the JNI host in place of the desktop host: title, map, into
// the bus assembly, the settings panel's share, and the share sheet's answer from a Java
// thread. The Java side sees every request the bridge makes, in the bridge's order.
#include <gtest/gtest.h>

#include "Classes/widgets/SettingPanel.h"
#include "Classes/shell/GameState.h"
#include "GameHarness.h"
#include "JavaSide.h"
#include "engine/graphics/MenuItem.h"
#include "host/jni/JniHost.h"

namespace {

using Calls = std::vector<std::string>;

// The Java call each host-bound bridge event must have made; none for the bridge's own no-ops
// and for callbacks from the host.
std::optional<std::string> javaCallFor(const nlohmann::json& bridge) {
    std::string op = bridge["op"];
    if (op == "ShowFullScreenAd") return "showInterstitialAd";
    if (op == "ZEPPromotion_HideMoreButton") return "hideMore";
    if (op == "setMultiTouchOn") return bridge["arg"].get<bool>() ? "multitouchon" : "multitouchoff";
    if (op == "My_LanguageCodeIs") return "call_multilang " + bridge["arg"].get<std::string>();
    if (op == "Open_Share_Sheet") return "SaveImageAndroidJNI " + bridge["arg"].get<std::string>();
    if (op == "getInstance") return "getInstance";
    return std::nullopt;
}

class JniFlowTest : public javaside::VmCheckedTest {
protected:
    JniHost jni;
    GameHarness game{"jni-flow"};
    void tapOn(engine::Node* node) {
        engine::Vec2 c = game.driver().canvasCentreOf(*node);
        game.driver().tap(c.x, c.y);
    }
    std::string runningClass() { return game.runtime().director().getRunningScene()->getClassName(); }
};

TEST_F(JniFlowTest, TitleMapLevelOneAndShareReachTheJavaSideInOrder) {
    javaside::takeCalls();
    game.launch({1024, 768}, &jni);
    engine::Driver& d = game.driver();

    d.wait(3.2);  // the play button has bounced into place
    d.tap(510, 256);
    d.wait(2);
    ASSERT_EQ(runningClass(), "Level_Screen");
    d.tap(240, 200);  // stop 1; the level opens 2 s later through a 1 s fade
    d.wait(4.2);
    ASSERT_EQ(runningClass(), "Tirimo_Phase_1");
    ASSERT_NE(Setting1, nullptr);
    tapOn(Setting1->gearButton());
    d.wait(1.1);
    tapOn(Setting1->shareButton());
    ASSERT_TRUE(javaside::callBackFromJavaThread("saveShareCallback", nullptr));
    EXPECT_FALSE(game.logged("Sharing Done"));
    d.steps(1);
    EXPECT_TRUE(game.logged("Sharing Done"));

    Calls java = javaside::takeCalls();
    EXPECT_EQ(java, (Calls{"call_multilang 10", "multitouchoff", "multitouchoff", "hideMore", "SaveImageAndroidJNI Image_Save.png"}));
    Calls expected;
    for (auto& e : d.events("bridge"))
        if (auto call = javaCallFor(e)) expected.push_back(*call);
    EXPECT_EQ(java, expected);
    for (auto& e : d.events("log")) EXPECT_NE(e["text"].get<std::string>().rfind("jni: ", 0), 0u) << e["text"];
}

}  // namespace
