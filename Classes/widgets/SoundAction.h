#pragma once
// A timed step that speaks: starting it plays its sound effect once and remembers the id;
// stopping it (early, or when its time is up inside a sequence) stops that effect. It does
// nothing in between, so in a sequence it holds the next step back for its duration.
#include <memory>
#include <string>

#include "engine/core/Action.h"

class SoundAction : public engine::ActionInterval {
public:
    static std::unique_ptr<SoundAction> create(const std::string& fileName, float duration);

    const std::string& getFileName() const { return fileName_; }
    unsigned getID() const { return effectId_; }

    void startWithTarget(engine::Node* target) override;
    void stop() override;
    void update(float) override {}
    std::unique_ptr<engine::Action> clone() const override { return create(fileName_, float(duration_)); }
    std::unique_ptr<engine::Action> reverse() const override { return create(fileName_, float(duration_)); }

private:
    std::string fileName_;
    unsigned effectId_ = 0;
    bool playing_ = false;
};
