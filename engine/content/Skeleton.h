#pragma once
// One posable instance of a SkeletonData: bone transforms, slot colours and attachments and the
// draw order. Animations write the local values (AnimationState::apply); updateWorldTransform()
// then turns them into skeleton-space matrices (y up, rotation counter-clockwise as Spine has
// it). Call updateWorldTransform() after changing the pose and before reading positions,
// quads or the bounding box.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/SkeletonData.h"

namespace engine {

struct Bone {
    const BoneData* data = nullptr;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // Skeleton-space transform: (lx, ly) ↦ (a·lx + b·ly + worldX, c·lx + d·ly + worldY).
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    void setToSetupPose();
};

struct Slot {
    const SlotData* data = nullptr;
    int bone = 0;
    Color4F color;
    const RegionAttachment* attachment = nullptr;
    std::string attachmentName;  // empty: no attachment
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& dataPtr() const { return data_; }

    void updateWorldTransform();
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();

    // Chooses the skin whose attachments are looked up first (the default skin is the fallback).
    bool setSkin(std::string_view name);

    Bone* findBone(std::string_view name);
    Slot* findSlot(std::string_view name);
    int findSlotIndex(std::string_view name) const { return data_->findSlot(name); }
    // Shows the named attachment in the slot; an empty name removes it. False (logged) when the
    // slot or attachment does not exist.
    bool setAttachment(std::string_view slot, std::string_view attachment);
    // Without logging; an unknown attachment name leaves the slot empty (as an animation key does).
    void setSlotAttachment(int slot, const std::string& attachment);

    std::vector<Bone>& bones() { return bones_; }
    const std::vector<Bone>& bones() const { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    const std::vector<Slot>& slots() const { return slots_; }
    std::vector<int>& drawOrder() { return drawOrder_; }
    const std::vector<int>& drawOrder() const { return drawOrder_; }

    // The four corners (bottom-left, bottom-right, top-left, top-right) of the slot's region in
    // skeleton space; false when the slot shows nothing.
    bool slotQuad(int slot, Vec2 out[4]) const;
    // The box around every visible attachment, in skeleton space; empty at the origin when
    // nothing is shown. A fully transparent slot still counts: it is attached.
    Rect boundingBox() const;

private:
    std::shared_ptr<const SkeletonData> data_;
    const Skin* skin_ = nullptr;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<int> drawOrder_;
};

}  // namespace engine
