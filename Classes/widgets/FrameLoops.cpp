/*
 * Wraps a one-picture-per-frame animation in an endless repeat, so the action does not finish by
 * itself.
 */
#include "Classes/widgets/FrameLoops.h"

#include "engine/core/Actions.h"
#include "engine/graphics/Animation.h"

std::unique_ptr<engine::Action> repeatFramesForever(const std::vector<std::string>& files, float delay) {
    using namespace engine;
    return RepeatForever::create(Animate::create(Animation::createWithFiles(files, delay)));
}
