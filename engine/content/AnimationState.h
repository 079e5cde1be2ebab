#pragma once
// Plays animations on numbered tracks. Each track has a current entry and a queue behind it.
// A queued entry starts exactly when the one before it ends (a looping one at the end of the
// loop it was playing when the entry was queued), and the time left over from that step carries
// into the new entry, so a chain of animations never drifts. Tracks are applied in order, each
// writing the values its animation keys: a higher track overrides a lower one where both key the
// same property; nothing is cross-faded. Clearing tracks leaves the pose where it is.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/SkeletonData.h"

namespace engine {

class Skeleton;

struct TrackEntry {
    const SkeletonAnimation* animation = nullptr;
    bool loop = false;
    // While positive, the entry waits before it plays (current entries only). For a queued
    // entry: the time on the entry before it at which this one takes over.
    float delay = 0;
    float trackTime = 0;
    // The animation time to pose: wrapped for a loop, held at the end otherwise.
    float animationTime() const;
};

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    // Replaces whatever the track plays or has queued. An unknown name logs and changes nothing.
    bool setAnimation(int track, const std::string& name, bool loop);
    // Queues after the track's last entry. A delay of 0 or less counts from that entry's end
    // (negative starts earlier); a positive delay counts from that entry's start, as Spine
    // defines it. On an empty track the entry starts after `delay`.
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void clearTracks();
    void clearTrack(int track);

    void update(float dt);
    // Poses the skeleton's local values; call Skeleton::updateWorldTransform() afterwards.
    void apply(Skeleton& skeleton) const;

    void setTimeScale(float scale);
    float getTimeScale() const { return timeScale_; }

    // An entry waiting behind the current one on the track.
    bool hasQueued(int track) const;
    // The animation the track is playing; empty when it plays nothing.
    std::string currentAnimationName(int track) const;
    const TrackEntry* current(int track) const;
    // Track numbers in use go from 0 to trackCount() - 1 (some may be empty).
    int trackCount() const { return int(tracks_.size()); }

    static constexpr int kMaxTracks = 16;
    static constexpr size_t kMaxQueued = 64;
    static constexpr float kRewindLoops = 1024;

private:
    struct Track {
        bool active = false;
        TrackEntry current;
        std::deque<TrackEntry> queue;
    };
    const SkeletonAnimation* find(const std::string& name, int track) const;
    Track* track(int index, bool create);

    std::shared_ptr<const SkeletonData> data_;
    std::vector<Track> tracks_;
    float timeScale_ = 1;
};

// Poses one animation at `time` onto the skeleton's local values.
void applyAnimation(const SkeletonAnimation& animation, float time, Skeleton& skeleton);

}  // namespace engine
