// Feeds arbitrary bytes to the skeleton reader, then poses every animation it accepted, so the
// runtime is exercised on whatever a hostile file manages to get past the checks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/content/AnimationState.h"
#include "engine/content/Skeleton.h"
#include "engine/content/SkeletonData.h"
#include "engine/platform/Log.h"

namespace {

// Parsed once and shared by all inputs, so results depend only on the fuzzed bytes. It offers two
// regions: "body" is plain, while "head" is rotated and trimmed, 8 by 16 out of an original 10 by
// 20.
std::shared_ptr<const engine::Atlas> fixedAtlas() {
    static std::shared_ptr<const engine::Atlas> atlas = [] {
        auto a = engine::Atlas::parse("page.png\nsize: 64,64\nbody\n  xy: 0, 0\n  size: 32, 16\nhead\n  rotate: true\n"
                                      "  xy: 32, 0\n  size: 8, 16\n  orig: 10, 20\n  offset: 1, 2\n",
                                      "fuzz.atlas");
        return std::make_shared<const engine::Atlas>(std::move(*a));
    }();
    return atlas;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogToStderr(false);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto skeletonData = engine::SkeletonData::parse(text, "fuzz.json", fixedAtlas(), 1);
    // Rejected input is a normal outcome, and there is nothing to pose.
    if (!skeletonData) return 0;
    engine::Skeleton skeleton(skeletonData);
    engine::AnimationState state(skeletonData);
    int track = 0;
    for (const auto& anim : skeletonData->animations()) {
        // Spreads the animations over tracks 0 to 2 and loops every other one. The fourth lands on
        // track 0 again, so it replaces an animation that is already set there.
        state.setAnimation(track % 3, anim.name, track % 2 == 0);
        state.addAnimation(track % 3, anim.name, false);
        ++track;
    }
    for (int i = 0; i < 8; ++i) {
        // Eight updates cover 2.96 s. Each round advances time, poses the bones, then computes
        // world transforms, which the bounding box is measured from.
        state.update(0.37f);
        state.apply(skeleton);
        skeleton.updateWorldTransform();
        (void)skeleton.boundingBox();
    }
    skeleton.setToSetupPose();
    for (const auto& slot : skeletonData->slots()) skeleton.setAttachment(slot.name, "");
    return 0;
}
