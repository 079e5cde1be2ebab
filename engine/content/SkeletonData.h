#pragma once
// The shared, read-only part of a skeletal animation: bones, slots, skins with region
// attachments, and animations, read from a Spine 3.8 JSON skeleton (the 3.7 skin layout is
// accepted too). Many skeletons can be built from one SkeletonData. Everything the file gives
// is checked: counts and key counts are bounded, numbers must be finite, every reference must
// name something that exists; a file that breaks a rule is rejected with one log line.
// Attachment kinds other than regions (meshes, bounding boxes, paths…), constraints, events and
// other timeline kinds are skipped quietly; every bone inherits its parent's rotation, scale and
// shear (a bone's "transform" mode is not read).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/Atlas.h"
#include "engine/core/Geometry.h"
#include "engine/core/RenderQueue.h"

namespace engine {

struct BoneData {
    std::string name;
    int parent = -1;  // parents always come before their children
    float length = 0, x = 0, y = 0, rotation = 0;
    float scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
};

enum class SlotBlend : uint8_t { Normal, Additive, Multiply, Screen };

// The GL blend function a slot's blend mode draws with (straight alpha pictures).
BlendFunc blendFuncFor(SlotBlend blend);

struct SlotData {
    std::string name;
    int bone = 0;
    Color4F color;
    std::string attachment;  // the setup attachment; empty for none
    SlotBlend blend = SlotBlend::Normal;
};

// A picture fixed to a bone. The quad corners are precomputed in bone space.
struct RegionAttachment {
    std::string name;  // the key in the skin
    std::string path;  // the atlas region it shows
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    Color4F color;
    const AtlasRegion* region = nullptr;  // null when the atlas lacks it (nothing is drawn)
    int page = -1;
    // Corners in bone space and their texture coordinates, bottom-left, bottom-right, top-left,
    // top-right, as x/y pairs.
    float offsets[8] = {};
    float uvs[8] = {};
};

struct Skin {
    std::string name;
    // Per slot index: attachment name → attachment.
    std::vector<std::unordered_map<std::string, RegionAttachment>> attachments;
    const RegionAttachment* find(int slot, const std::string& name) const;
};

// How a value moves from one key to the next.
struct Curve {
    enum class Kind : uint8_t { Linear, Stepped, Bezier } kind = Kind::Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // The eased fraction for a linear fraction `t` in [0, 1].
    float apply(float t) const;
};

struct BoneTimeline {
    enum class Kind : uint8_t { Rotate, Translate, Scale, Shear } kind = Kind::Rotate;
    int bone = 0;
    std::vector<float> times;
    std::vector<Vec2> values;  // rotate uses x only
    std::vector<Curve> curves;  // curve i runs from key i to key i + 1
};

struct ColorTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<Color4F> colors;
    std::vector<Curve> curves;
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<std::string> names;  // empty removes the attachment
};

struct DrawOrderTimeline {
    std::vector<float> times;
    std::vector<std::vector<int>> orders;  // slot indices in drawing order; empty = setup order
};

struct SkeletonAnimation {
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<ColorTimeline> colors;
    std::vector<AttachmentTimeline> attachments;
    DrawOrderTimeline drawOrder;
};

class SkeletonData {
public:
    // Parses JSON text. `fileName` names the file in log lines; `atlas` (may be null) supplies the
    // regions; `scale` multiplies every length (the load scale). Null on a rejected file.
    static std::shared_ptr<SkeletonData> parse(std::string_view json, const std::string& fileName,
                                               std::shared_ptr<const Atlas> atlas, float scale = 1);
    // Reads the skeleton and its atlas from the assets folder. A skeleton read ahead (see
    // SkeletonPrefetch.h) is shared as it is at scale 1, and copied to be scaled otherwise.
    static std::shared_ptr<const SkeletonData> load(const std::string& jsonFile, const std::string& atlasFile,
                                                    float scale = 1);

    const std::string& fileName() const { return fileName_; }
    const std::string& version() const { return version_; }
    const std::vector<BoneData>& bones() const { return bones_; }
    const std::vector<SlotData>& slots() const { return slots_; }
    const std::vector<Skin>& skins() const { return skins_; }
    const std::vector<SkeletonAnimation>& animations() const { return animations_; }
    const Skin* defaultSkin() const { return skins_.empty() ? nullptr : &skins_[0]; }
    const Skin* findSkin(std::string_view name) const;
    const SkeletonAnimation* findAnimation(std::string_view name) const;
    int findBone(std::string_view name) const;
    int findSlot(std::string_view name) const;
    const Atlas* atlas() const { return atlas_.get(); }

    static constexpr size_t kMaxBytes = 4u << 20;
    static constexpr int kMaxDepth = 64;
    static constexpr size_t kMaxBones = 1000;
    static constexpr size_t kMaxSlots = 1000;
    static constexpr size_t kMaxAnimations = 1000;
    static constexpr size_t kMaxSkins = 100;
    static constexpr size_t kMaxKeys = 200000;  // over all timelines of the file

private:
    friend class SkeletonJsonReader;
    // Multiplies every length by `scale`: the file is read at scale 1 and scaled after, so one
    // reading can serve every scale the game asks for.
    void applyScale(float scale);

    std::string fileName_;
    std::string version_;
    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::vector<Skin> skins_;  // the default skin first (an empty one when the file has none)
    std::vector<SkeletonAnimation> animations_;
    std::shared_ptr<const Atlas> atlas_;
};

}  // namespace engine
