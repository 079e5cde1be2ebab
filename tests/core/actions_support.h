#pragma once
// A director with a running scene, and step helpers: time in action tests moves only through
// Director::step(), one fixed 1/60 s step at a time. caseName names the cases of a parameterised
// action test after their `name`.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

namespace actions_test {

class ActionsTest : public ::testing::Test {
protected:
    engine::Director director;
    engine::Scene* scene = nullptr;

    void SetUp() override {
        director.setDesignResolutionSize(1024, 768);
        director.runWithScene(engine::Scene::create());
        scene = director.getRunningScene();
    }

    engine::Node* addNode(engine::Vec2 at = {}) {
        engine::Node* n = scene->addChild(engine::Node::create());
        n->setPosition(at);
        return n;
    }

    // Runs the action and takes the step that counts as step 0 for it (its zero-length first
    // step). Returns that step's number.
    uint64_t start(engine::Node* node, std::unique_ptr<engine::Action> action) {
        node->runAction(std::move(action));
        director.step();
        return director.getStepCount();
    }
    uint64_t start(engine::Node* node, const engine::Action& prototype) {
        node->runAction(prototype);
        director.step();
        return director.getStepCount();
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) director.step();
    }
    // Steps until `step` (a step number from start()) has been taken.
    void stepTo(uint64_t step) {
        while (director.getStepCount() < step) director.step();
    }
};

// A case's `name` as its test's name ("call first" → call_first): a test name has letters,
// digits and '_' only, and must not change from one build to the next.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    }
};

}  // namespace actions_test
