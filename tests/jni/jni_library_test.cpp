// libtirimo.so as the VM loads it: System.loadLibrary("tirimo") found the library on the VM's
// library path and ran its JNI_OnLoad, which took the VM and registered the natives; and the
// library the VM opened is the one this program is linked with, so the game the tests drive is
// the game the natives reach.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "Classes/shell/demoClass.h"
#include "GameHarness.h"
#include "JavaSide.h"
#include "engine/platform/Log.h"
#include "host/jni/JavaVmLink.h"
#include "host/jni/JniHost.h"
#include "host/jni/JniNatives.h"

namespace {

using Lines = std::vector<std::string>;

// The file the dynamic loader mapped the code at `address` from; empty when none.
std::filesystem::path fileHolding(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return {};
    return info.dli_fname;
}

template <class Function>
const void* addressOf(Function* f) {
    return reinterpret_cast<const void*>(f);
}

TEST(JniLibraryTest, TheVmsLoadRanJniOnLoadWhichTookTheVm) {
    // Nothing in this program hands the VM over: only the library's JNI_OnLoad does.
    EXPECT_EQ(tirimo::jni::javaVm(), javaside::vm());
}

TEST(JniLibraryTest, TheLibraryExportsJniOnLoadAndEveryNativeUnderItsJniName) {
    void* library = dlopen(TIRIMO_JNI_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "libtirimo.so is not mapped: " << dlerror();
    struct Case {
        const char* name;
        const void* entry;  // as this program links it
    };
    const Case cases[] = {
        {"JNI_OnLoad", addressOf(&JNI_OnLoad)},
        {"Java_io_github_tirimo_TirimoUtils_ScaleMyView", addressOf(&Java_io_github_tirimo_TirimoUtils_ScaleMyView)},
        {"Java_io_github_tirimo_TirimoUtils_isAdColonyAdAvailable", addressOf(&Java_io_github_tirimo_TirimoUtils_isAdColonyAdAvailable)},
        {"Java_io_github_tirimo_TirimoUtils_AdColonyVideoShown", addressOf(&Java_io_github_tirimo_TirimoUtils_AdColonyVideoShown)},
        {"Java_io_github_tirimo_TirimoUtils_saveShareCallback", addressOf(&Java_io_github_tirimo_TirimoUtils_saveShareCallback)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What the VM finds when it looks the name up in the library it opened.
        EXPECT_EQ(dlsym(library, c.name), c.entry);
    }
    dlclose(library);
}

TEST(JniLibraryTest, TheGameThisProgramDrivesComesFromTheLibraryTheVmOpened) {
    // Had the program a game of its own, its calls would bind to that copy, not the library's.
    struct Case {
        const char* what;
        const void* code;
    };
    const Case cases[] = {
        {"JNI_OnLoad", addressOf(&JNI_OnLoad)},
        {"the JNI host", addressOf(&JniHost::deliverToGame)},
        {"the game's bridge", addressOf(&demoClass::setHost)},
        {"the host's VM link", addressOf(&tirimo::jni::setJavaVm)},
        {"the engine's log", addressOf(&engine::warnLine)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::path file = fileHolding(c.code);
        ASSERT_FALSE(file.empty());
        EXPECT_TRUE(std::filesystem::equivalent(file, TIRIMO_JNI_LIBRARY)) << file;
    }
}

TEST(JniLibraryTest, TheVmBoundTheNativesByJniOnLoadsRegistrationAndTheyReachTheDrivenGame) {
    JniHost jni;
    GameHarness game{"jni-library"};
    game.launch({1024, 768}, &jni);
    game.driver().wait(1.0);
    ASSERT_TRUE(javaside::callBackFromJavaThread("saveShareCallback", nullptr));
    ASSERT_TRUE(javaside::callBackFromJavaThread("ScaleMyView", "50"));
    game.driver().steps(1);
    EXPECT_TRUE(game.logged("Sharing Done"));
    EXPECT_TRUE(game.logged("50 View Scale"));

    // Every native was registered; none had to be looked up by its exported name.
    std::set<std::string> registered;
    Lines lookedUp;
    for (const std::string& line : javaside::nativeBindings()) {
        const std::string prefix = "[Registering JNI native method io.github.tirimo.TirimoUtils.";
        size_t at = line.find(prefix);
        if (at != std::string::npos) registered.insert(line.substr(at + prefix.size(), line.size() - at - prefix.size() - 1));
        else if (line.find("native method io.github.tirimo.") != std::string::npos) lookedUp.push_back(line);
    }
    EXPECT_EQ(registered, (std::set<std::string>{"ScaleMyView", "isAdColonyAdAvailable", "AdColonyVideoShown", "saveShareCallback"}));
    EXPECT_EQ(lookedUp, Lines{});
}

}  // namespace
