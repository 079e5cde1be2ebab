#include "engine/content/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Skeleton.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// The key segment holding `t`: index of the last key at or before it and the eased fraction
// towards the next key. Before the first key the first value holds; after the last, the last.
struct Segment {
    size_t key = 0;
    float fraction = 0;  // 0 when there is no next key
    bool beforeFirst = false;
};

// Times must be ascending. With keys at 0, 1 and 3 and t = 2, the search stops at the key at 3, so
// key is 1 and the fraction before easing is (2 - 1) / 2 = 0.5. When several keys share a time,
// the last of them wins.
Segment locate(const std::vector<float>& times, const std::vector<Curve>* curves, float t) {
    Segment s;
    auto it = std::upper_bound(times.begin(), times.end(), t);
    if (it == times.begin()) {
        s.beforeFirst = true;
        return s;
    }
    s.key = size_t(it - times.begin()) - 1;
    if (it == times.end()) return s;
    float span = times[s.key + 1] - times[s.key];
    float f = span > 0 ? (t - times[s.key]) / span : 1.0f;
    s.fraction = curves ? (*curves)[s.key].apply(f) : f;
    return s;
}

float lerp(float a, float b, float f) { return a + (b - a) * f; }

}  // namespace

void applyAnimation(const SkeletonAnimation& animation, float time, Skeleton& skeleton) {
    auto& bones = skeleton.bones();
    for (const BoneTimeline& tl : animation.bones) {
        Segment s = locate(tl.times, &tl.curves, time);
        // Before the first key s.key is 0, so this reads the first value; a bone timeline
        // therefore needs at least one key.
        Vec2 v = tl.values[s.key];
        if (!s.beforeFirst && s.key + 1 < tl.values.size()) {
            Vec2 next = tl.values[s.key + 1];
            if (tl.kind == BoneTimeline::Kind::Rotate) {
                // Angles turn the short way round between keys.
                float diff = next.x - v.x;
                // Brings the difference into the range from -180 up to but not including 180: from
                // 10 to 350 it is 340, the floor gives 1, and the bone turns by -20 instead.
                diff -= 360.0f * std::floor((diff + 180.0f) / 360.0f);
                v.x += diff * s.fraction;
            } else {
                v = {lerp(v.x, next.x, s.fraction), lerp(v.y, next.y, s.fraction)};
            }
        }
        Bone& bone = bones[size_t(tl.bone)];
        // Keyed values are relative to the setup pose: scale multiplies it, the rest add to it.
        // Starting from setup rather than from the bone's current value keeps repeated calls from
        // accumulating.
        const BoneData& setup = *bone.data;
        switch (tl.kind) {
            case BoneTimeline::Kind::Rotate: bone.rotation = setup.rotation + v.x; break;
            case BoneTimeline::Kind::Translate:
                bone.x = setup.x + v.x;
                bone.y = setup.y + v.y;
                break;
            case BoneTimeline::Kind::Scale:
                bone.scaleX = setup.scaleX * v.x;
                bone.scaleY = setup.scaleY * v.y;
                break;
            case BoneTimeline::Kind::Shear:
                bone.shearX = setup.shearX + v.x;
                bone.shearY = setup.shearY + v.y;
                break;
        }
    }
    auto& slots = skeleton.slots();
    for (const ColorTimeline& tl : animation.colors) {
        Segment s = locate(tl.times, &tl.curves, time);
        Color4F c = tl.colors[s.key];
        if (!s.beforeFirst && s.key + 1 < tl.colors.size()) {
            const Color4F& n = tl.colors[s.key + 1];
            c = {lerp(c.r, n.r, s.fraction), lerp(c.g, n.g, s.fraction), lerp(c.b, n.b, s.fraction),
                 lerp(c.a, n.a, s.fraction)};
        }
        slots[size_t(tl.slot)].color = c;
    }
    for (const AttachmentTimeline& tl : animation.attachments) {
        Segment s = locate(tl.times, nullptr, time);
        // Names are not blended: each holds until the next key, and before the first key the slot
        // keeps what it has.
        if (s.beforeFirst) continue;
        if (slots[size_t(tl.slot)].attachmentName != tl.names[s.key]) skeleton.setSlotAttachment(tl.slot, tl.names[s.key]);
    }
    const DrawOrderTimeline& dt = animation.drawOrder;
    if (!dt.times.empty()) {
        Segment s = locate(dt.times, nullptr, time);
        if (!s.beforeFirst) {
            auto& order = skeleton.drawOrder();
            const auto& keyed = dt.orders[s.key];
            if (keyed.empty())
                for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
            else
                order = keyed;
        }
    }
}

// With a duration of 2 and a trackTime of 5, a loop gives 1 and a single play holds at 2.
float TrackEntry::animationTime() const {
    float duration = animation ? animation->duration : 0;
    if (duration <= 0) return 0;
    if (loop) return std::fmod(trackTime, duration);
    return std::min(trackTime, duration);
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

const SkeletonAnimation* AnimationState::find(const std::string& name, int track) const {
    if (track < 0 || track >= kMaxTracks) {
        warn("skeleton \"%s\": track %d is out of range (0 to %d)", data_->fileName().c_str(), track, kMaxTracks - 1);
        return nullptr;
    }
    const SkeletonAnimation* anim = data_->findAnimation(name);
    if (!anim) warn("skeleton \"%s\": no animation \"%s\"", data_->fileName().c_str(), name.c_str());
    return anim;
}

AnimationState::Track* AnimationState::track(int index, bool create) {
    if (index < 0 || index >= kMaxTracks) return nullptr;
    if (size_t(index) >= tracks_.size()) {
        if (!create) return nullptr;
        tracks_.resize(size_t(index) + 1);
    }
    return &tracks_[size_t(index)];
}

bool AnimationState::setAnimation(int index, const std::string& name, bool loop) {
    const SkeletonAnimation* anim = find(name, index);
    if (!anim) return false;
    Track& t = *track(index, true);
    t.queue.clear();
    t.active = true;
    t.current = TrackEntry{anim, loop, 0, 0};
    return true;
}

bool AnimationState::addAnimation(int index, const std::string& name, bool loop, float delay) {
    const SkeletonAnimation* anim = find(name, index);
    if (!anim) return false;
    if (!std::isfinite(delay)) delay = 0;
    Track& t = *track(index, true);
    if (!t.active) {
        t.active = true;
        t.current = TrackEntry{anim, loop, std::max(delay, 0.0f), 0};
        return true;
    }
    if (t.queue.size() >= kMaxQueued) {
        warn("skeleton \"%s\": track %d already has %zu animations queued; \"%s\" is dropped", data_->fileName().c_str(),
            index, kMaxQueued, name.c_str());
        return false;
    }
    if (delay <= 0) {
        // Measured on the entry before: a queued one has not started, so it is at time 0.
        const TrackEntry& last = t.queue.empty() ? t.current : t.queue.back();
        float lastTime = t.queue.empty() ? last.trackTime : 0;
        float duration = last.animation->duration;
        float end = lastTime;
        if (duration > 0) end = last.loop ? duration * (1 + std::floor(lastTime / duration)) : std::max(duration, lastTime);
        delay = std::max(end + delay, 0.0f);
    }
    t.queue.push_back(TrackEntry{anim, loop, delay, 0});
    return true;
}

void AnimationState::clearTracks() { tracks_.clear(); }

void AnimationState::clearTrack(int index) {
    if (Track* t = track(index, false)) *t = Track{};
}

void AnimationState::update(float dt) {
    if (!(dt > 0)) return;  // also refuses NaN
    dt *= timeScale_;
    for (Track& t : tracks_) {
        if (!t.active) continue;
        float step = dt;
        TrackEntry& cur = t.current;
        if (cur.delay > 0) {
            cur.delay -= step;
            if (cur.delay > 0) continue;
            // The overshoot becomes playing time: a delay of 0.1 with a step of 0.25 starts the
            // animation at 0.15.
            step = -cur.delay;
            cur.delay = 0;
        }
        cur.trackTime += step;
        // Hand over to queued entries whose start has passed, carrying the time beyond it.
        while (!t.queue.empty() && cur.trackTime >= t.queue.front().delay) {
            // One step can pass through several short entries; a clock at 2.5 with a delay of 2
            // starts the next entry at 0.5.
            float left = cur.trackTime - t.queue.front().delay;
            cur = t.queue.front();
            t.queue.pop_front();
            // The queue delay is used up; left in place it would make apply skip this entry and
            // update wait again.
            cur.delay = 0;
            cur.trackTime = left;
        }
        // A loop left running for hours would lose float precision; with nothing queued its
        // whole loops can be dropped without changing the pose.
        float duration = cur.animation->duration;
        if (cur.loop && t.queue.empty() && duration > 0 && cur.trackTime > kRewindLoops * duration)
            cur.trackTime = std::fmod(cur.trackTime, duration);
    }
}

// An entry still waiting out its delay writes nothing, leaving the skeleton as lower tracks or
// earlier calls set it.
void AnimationState::apply(Skeleton& skeleton) const {
    for (const Track& t : tracks_)
        if (t.active && t.current.delay <= 0) applyAnimation(*t.current.animation, t.current.animationTime(), skeleton);
}

void AnimationState::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        warn("skeleton \"%s\": time scale %g is not usable; using 0", data_->fileName().c_str(), double(scale));
        scale = 0;
    }
    timeScale_ = scale;
}

bool AnimationState::hasQueued(int index) const {
    return index >= 0 && size_t(index) < tracks_.size() && !tracks_[size_t(index)].queue.empty();
}

// The entry may still be waiting out its delay. The pointer leads into the track's own storage, so
// use it before changing the tracks.
const TrackEntry* AnimationState::current(int index) const {
    if (index < 0 || size_t(index) >= tracks_.size() || !tracks_[size_t(index)].active) return nullptr;
    return &tracks_[size_t(index)].current;
}

std::string AnimationState::currentAnimationName(int index) const {
    const TrackEntry* e = current(index);
    return e ? e->animation->name : std::string();
}

}  // namespace engine
