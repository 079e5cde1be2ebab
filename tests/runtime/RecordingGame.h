#pragma once
// A game for the runtime's tests: one scene whose layer records every touch (phase, finger, view
// and window point, step) and back key it gets, launched on a Runtime of the test's frame size
// (which is also its design size) with its files in a folder of the test's own, and a Driver on
// it. Only what the dispatcher delivers is recorded: what the game sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/graphics/Sprite.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Driver.h"

namespace runtime_test {

using namespace engine;

struct RecordingLayer : Layer {
    struct Seen {
        char phase;  // 'b'egan, 'm'oved, 'e'nded
        int finger;
        Vec2 view;
        Vec2 window;
        uint64_t step;
    };
    std::vector<Seen> seen;
    int backs = 0;
    void record(char phase, const TouchSet& t) {
        for (Touch* touch : t)
            seen.push_back({phase, touch->getID(), touch->getLocationInView(),
                            Director::getInstance()->convertToGL(touch->getLocationInView()),
                            Director::getInstance()->getStepCount()});
    }
    void touchesBegan(const TouchSet& t) override { record('b', t); }
    void touchesMoved(const TouchSet& t) override { record('m', t); }
    void touchesEnded(const TouchSet& t) override { record('e', t); }
    void keyBackClicked() override { ++backs; }
};

struct RecordingApp : Application {
    RecordingLayer* layer = nullptr;
    std::vector<std::string> calls;
    bool applicationDidFinishLaunching() override {
        Director* d = Director::getInstance();
        d->setDesignResolutionSize(d->getFrameSize().width, d->getFrameSize().height);
        auto scene = Scene::create();
        scene->setClassName("TestScene");
        auto l = std::make_unique<RecordingLayer>();
        l->setTouchEnabled(true);
        l->setBackKeyEnabled(true);
        auto sprite = Sprite::create("missing-picture.png");
        sprite->setTag(77);
        sprite->setPosition(100, 50);
        l->addChild(std::move(sprite), 3);
        layer = scene->addChild(std::move(l));
        d->runWithScene(std::move(scene));
        return true;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    bool hostCallback(const std::string& name, const std::string& arg) override {
        if (name != "ScaleMyView") return false;
        calls.push_back(name + ":" + arg);
        return true;
    }
};

class RecordingGameTest : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / folderName();
    std::unique_ptr<Runtime> rt;
    RecordingApp app;
    std::unique_ptr<Driver> driver;

    void start(Size frame, bool keepTrace = true) {
        RuntimeOptions o;
        o.keepTraceInMemory = keepTrace;
        o.frame = frame;
        o.dataDir = dir / "data";
        o.tracePath = dir / "trace.jsonl";
        o.assetsDir = dir / "assets";
        o.logToStderr = false;
        std::filesystem::create_directories(dir);
        rt = std::make_unique<Runtime>(o);
        ASSERT_TRUE(rt->launch(app));
        driver = std::make_unique<Driver>(*rt);
    }
    void TearDown() override {
        driver.reset();
        rt.reset();
        std::filesystem::remove_all(dir);
    }

private:
    // One folder per test; a table's test names end in "/N", which must not make a subfolder.
    static std::string folderName() {
        std::string name = "tirimo-runtime-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        return name;
    }
};

}  // namespace runtime_test
