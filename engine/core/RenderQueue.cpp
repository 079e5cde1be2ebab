#include "engine/core/RenderQueue.h"

namespace engine {

void RenderQueue::addQuad(const std::shared_ptr<Texture2D>& texture, BlendFunc blend, const Quad& quad) {
    if (!commands_.empty()) {
        RenderCommand& last = commands_.back();
        if (last.kind == RenderCommand::Kind::Quads && last.texture == texture && last.blend == blend) {
            last.quads.push_back(quad);
            return;
        }
    }
    RenderCommand cmd;
    cmd.texture = texture;
    cmd.blend = blend;
    cmd.quads.push_back(quad);
    commands_.push_back(std::move(cmd));
}

void RenderQueue::pushClip(const Rect& windowRect) {
    RenderCommand cmd;
    cmd.kind = RenderCommand::Kind::PushClip;
    cmd.clip = windowRect;
    commands_.push_back(std::move(cmd));
}

void RenderQueue::popClip() {
    RenderCommand cmd;
    cmd.kind = RenderCommand::Kind::PopClip;
    commands_.push_back(std::move(cmd));
}

void RenderQueue::scaleAlphaFrom(size_t first, float factor) {
    for (size_t i = first; i < commands_.size(); ++i)
        for (auto& q : commands_[i].quads)
            for (auto& v : q.v) v.color.a *= factor;
}

size_t RenderQueue::quadCount() const {
    size_t n = 0;
    for (auto& c : commands_) n += c.quads.size();
    return n;
}

}  // namespace engine
