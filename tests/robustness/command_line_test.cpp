// What the program is handed from outside: a settings store it cannot read, a script path that
// is a folder, and where a shared picture goes when the run is headless or has its own data
// folder. None of them may stop the game or leave files behind in the user's home.
#include <gtest/gtest.h>

#include "Classes/flow/AppDelegate.h"
#include "host/DesktopHost.h"
#include "Classes/shell/demoClass.h"
#include "RobustnessSupport.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"

using namespace robustness;

namespace {

TEST(CommandLine, AStoreWithANumberBeyondADoubleIsSetAsideAndTheGameStarts) {
    ScratchFolder dir;
    fs::create_directories(dir / "data");
    const std::string broken = R"({"Level_3_Complete":{"type":"bool","value":true},)"
                               R"("Scale_Ratio":{"type":"float","value":1e400}})";
    writeText(dir.path() / "data" / "settings.json", broken);
    writeText(dir / "s.txt", "wait 2\nquit\n");
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        auto r = runProgram("--headless --script " + quoted((dir / "s.txt").string()) + " --data-dir " +
                                quoted((dir / "data").string()) + " --trace " + quoted((dir / "t.jsonl").string()),
                            dir / "err.txt");
        EXPECT_EQ(r.status, 0) << r.err;
        if (launch == 1) {
            EXPECT_NE(r.err.find("settings.json.broken-1"), std::string::npos) << r.err;
        }
        // The launch wrote a fresh store from defaults, and the game reached the title.
        engine::SettingsStore store(dir.path() / "data" / "settings.json");
        EXPECT_TRUE(store.getBoolForKey("LevelStatus"));
        EXPECT_FALSE(store.getBoolForKey("Level_3_Complete"));
        EXPECT_EQ(store.getFloatForKey("Scale_Ratio"), 1.0f);
        EXPECT_NE(readText(dir / "t.jsonl").find("Zud_Main_Screen"), std::string::npos);
    }
    // Set aside once, with its bytes.
    EXPECT_EQ(readText(dir.path() / "data" / "settings.json.broken-1"), broken);
    EXPECT_FALSE(fs::exists(dir.path() / "data" / "settings.json.broken-2"));
}

TEST(CommandLine, AScriptThatIsAFolderIsRefusedWithStatusTwo) {
    ScratchFolder dir;
    fs::create_directories(dir / "scripts");
    const std::string trace = (dir / "t.jsonl").string();
    const std::string data = (dir / "data").string();
    struct Case {
        const char* name;
        fs::path script;
        const char* says;
    } cases[] = {
        {"a folder", dir / "scripts", "is not a file"},
        {"a missing file", dir / "none.txt", "cannot read script"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = runProgram("--headless --script " + quoted(c.script.string()) + " --data-dir " + quoted(data) +
                                " --trace " + quoted(trace),
                            dir / "err.txt");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.script.string()), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(trace));  // nothing ran
    }
}

TEST(CommandLine, AHeadlessRunSharesUnderItsDataFolderNotTheUsersPictures) {
    ScratchFolder dir;
    const fs::path pictures = dir / "Pictures";
    ::setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    {
        engine::RuntimeOptions o;
        o.dataDir = dir / "data";
        o.assetsDir = TIRIMO_ASSETS;
        o.logToStderr = false;
        engine::Runtime runtime(o);
        DesktopHost host(DesktopHost::picturesDirFor(o));  // as the program chooses it
        AppDelegate app(host);
        ASSERT_TRUE(runtime.launch(app));
        writeText(engine::FileUtils::instance().dataPath("Image_Save.png"), "\xFF\xD8 picture");
        demoClass::Open_Share_Sheet();
        runtime.step();
    }
    ::unsetenv("XDG_PICTURES_DIR");
    EXPECT_FALSE(fs::exists(pictures));
    ASSERT_TRUE(fs::is_directory(dir / "data" / "shared"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "data" / "shared"), {}), 1);
}

}  // namespace
