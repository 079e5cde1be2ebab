#pragma once
// Frame animation. An Animation is a list of pictures (asset names or textures) shown one after
// another, `delay` seconds each, played `loops` times. Animate is the timed action that plays
// it on a sprite: frame i (counting across loops) is shown from i × delay after the start, the
// last frame stays once it ends, and with the restore flag the sprite gets back the picture it
// had before when the action ends or is stopped. Animations are shared: Animate actions, their
// clones and the scene that built them may all hold the same one.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture2D.h"

namespace engine {

struct AnimationFrame {
    std::string file;                     // through the texture cache, when set
    std::shared_ptr<Texture2D> texture;   // used when no file is named
};

class Animation {
public:
    static std::shared_ptr<Animation> create(float delayPerUnit = 0, unsigned loops = 1);
    static std::shared_ptr<Animation> createWithFiles(const std::vector<std::string>& files, float delayPerUnit,
                                                      unsigned loops = 1);

    void addSpriteFrameWithFileName(const std::string& file) { frames_.push_back({file, nullptr}); }
    void addSpriteFrameWithTexture(std::shared_ptr<Texture2D> texture) { frames_.push_back({"", std::move(texture)}); }
    const std::vector<AnimationFrame>& getFrames() const { return frames_; }

    void setDelayPerUnit(float seconds) { delay_ = seconds > 0 ? seconds : 0; }
    float getDelayPerUnit() const { return delay_; }
    void setLoops(unsigned loops) { loops_ = loops ? loops : 1; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool on) { restore_ = on; }
    bool getRestoreOriginalFrame() const { return restore_; }
    // One pass through the frames times the loops.
    float getDuration() const { return delay_ * float(frames_.size()) * float(loops_); }

    // The same frames in the opposite order.
    std::shared_ptr<Animation> reversed() const;

private:
    std::vector<AnimationFrame> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

class Animate : public ActionInterval {
public:
    static std::unique_ptr<Animate> create(std::shared_ptr<Animation> animation);
    std::unique_ptr<Action> clone() const override;
    std::unique_ptr<Action> reverse() const override;

    const std::shared_ptr<Animation>& getAnimation() const { return animation_; }
    // The frame shown now (counting across loops), −1 before the first.
    int currentFrameIndex() const { return shown_; }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    void show(Sprite& sprite, const AnimationFrame& frame);

    std::shared_ptr<Animation> animation_;
    Sprite* sprite_ = nullptr;
    // Expires when the sprite is being destroyed (its actions are stopped from ~Node).
    NodeRef spriteAlive_;
    int shown_ = -1;
    // The picture the sprite had when the action started, for the restore flag.
    std::string originalFile_;
    std::shared_ptr<Texture2D> originalTexture_;
    Rect originalRect_;
};

}  // namespace engine
