#pragma once
// A skeletal animation in the scene graph. The node's own space is the skeleton's space (y up,
// origin at the skeleton's root), so position, scale and rotation place the whole figure. Every
// step it advances its AnimationState, poses the skeleton and recomputes the bone transforms.
// A node whose files are missing or broken still exists (the loader has logged why): it draws
// nothing, every track call is a no-op, and the scene goes on.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/AnimationState.h"
#include "engine/content/Skeleton.h"
#include "engine/core/Node.h"

namespace engine {

class SkeletonNode : public Node {
public:
    SkeletonNode();
    explicit SkeletonNode(std::shared_ptr<const SkeletonData> data);

    // Loads (or reuses) "bus.json" with "bus.atlas" at a load scale.
    static std::unique_ptr<SkeletonNode> create(const std::string& jsonFile, const std::string& atlasFile, float scale = 1);
    // Forgets the loaded skeleton files no node uses any more, and with them their atlas pages
    // (called when a scene has gone). Files that failed stay remembered, so they still log once.
    static size_t forgetUnusedData();
    static std::unique_ptr<SkeletonNode> createWithData(std::shared_ptr<const SkeletonData> data);
    // Forgets the loaded skeleton files (nodes keep theirs).
    static void clearCache();
    // The (json, atlas) files whose data is held now, each once: what the scenes alive loaded.
    static std::vector<std::pair<std::string, std::string>> heldFiles();

    const char* typeName() const override { return "SkeletonNode"; }
    bool isValid() const { return skeleton_ != nullptr; }

    // ---- tracks ----
    bool setAnimation(int track, const std::string& name, bool loop);
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void clearTracks();
    void clearTrack(int track);
    bool hasQueued(int track) const;
    std::string currentAnimationName(int track) const;
    void setTimeScale(float scale);
    float getTimeScale() const;

    // ---- pose ----
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    Slot* findSlot(const std::string& name);
    Bone* findBone(const std::string& name);
    // An empty attachment name removes the slot's attachment.
    bool setAttachment(const std::string& slot, const std::string& attachment);
    bool setAttachment(const std::string& slot, std::nullptr_t) { return setAttachment(slot, std::string()); }

    Skeleton* skeleton() { return skeleton_.get(); }
    AnimationState* animationState() { return state_.get(); }

    void update(float dt) override;
    // The box around the visible attachments, which every bounding box and hit test uses.
    Rect localBounds() const override;
    // The box around the visible attachments in the node's own (skeleton) space.
    Rect getSkeletonBounds() const;
    void draw(RenderQueue& queue, const AffineTransform& nodeToWindow) override;
    void describe(nlohmann::json& out) const override;

private:
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    std::string file_;
};

}  // namespace engine
