#include "engine/graphics/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"

namespace engine {
namespace {
// Frame boundaries fall on whole steps (0.1 s = 6 steps of 1/60 s); progress arrives as a float,
// so a boundary reached exactly must not read as a hair before it.
constexpr double kBoundarySlack = 1e-3;
}  // namespace

std::shared_ptr<Animation> Animation::create(float delayPerUnit, unsigned loops) {
    auto a = std::make_shared<Animation>();
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

std::shared_ptr<Animation> Animation::createWithFiles(const std::vector<std::string>& files, float delayPerUnit,
                                                      unsigned loops) {
    auto a = create(delayPerUnit, loops);
    for (const std::string& f : files) a->addSpriteFrameWithFileName(f);
    return a;
}

std::shared_ptr<Animation> Animation::reversed() const {
    // Works on a copy because other actions may hold this animation; delay, loops and the restore
    // flag come along.
    auto a = std::make_shared<Animation>(*this);
    std::reverse(a->frames_.begin(), a->frames_.end());
    return a;
}

std::unique_ptr<Animate> Animate::create(std::shared_ptr<Animation> animation) {
    auto a = std::make_unique<Animate>();
    if (!animation) {
        warn("Animate: no animation given; the action does nothing");
        animation = Animation::create();
    }
    a->setDuration(animation->getDuration());
    a->animation_ = std::move(animation);
    return a;
}

std::unique_ptr<Action> Animate::clone() const { return create(animation_); }

std::unique_ptr<Action> Animate::reverse() const { return create(animation_->reversed()); }

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    shown_ = -1;
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_) {
        warn("Animate run on a %s, not a sprite: ignored", target ? target->typeName() : "null node");
        return;
    }
    spriteAlive_ = NodeRef(sprite_);
    originalFile_ = sprite_->getFileName();
    originalTexture_ = sprite_->getTexture();
    originalRect_ = sprite_->getTextureRect();
}

void Animate::show(Sprite& sprite, const AnimationFrame& frame) {
    if (!frame.file.empty()) {
        sprite.setTexture(frame.file);
    } else {
        sprite.setTexture(frame.texture);
    }
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (!sprite_ || !target_ || frames.empty()) return;
    const int total = int(frames.size() * animation_->getLoops());
    // With 3 frames and 2 loops total is 6: t = 0.5 gives 3.001, so index 3, the first frame of
    // the second loop. At t = 1 the floor is 6, which the min below holds at 5, the last frame.
    const double position = double(std::clamp(t, 0.0f, 1.0f)) * total + kBoundarySlack;
    const int index = std::min(int(std::floor(position)), total - 1);
    if (index == shown_) return;
    shown_ = index;
    show(*sprite_, frames[size_t(index) % frames.size()]);
}

void Animate::stop() {
    // spriteAlive_ is tested before sprite_ is followed, as the sprite may be in its destructor.
    if (sprite_ && spriteAlive_ && animation_->getRestoreOriginalFrame()) {
        if (!originalFile_.empty() && originalTexture_ && originalFile_ == originalTexture_->name()) {
            sprite_->setTexture(originalFile_);
        } else {
            sprite_->setTexture(originalTexture_);
        }
        sprite_->setTextureRect(originalRect_);
    }
    sprite_ = nullptr;
    spriteAlive_ = NodeRef();
    ActionInterval::stop();
}

}  // namespace engine
