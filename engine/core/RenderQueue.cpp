/*
 * Collects one frame's quads and clips as an ordered command list, batching neighbours that match.
 * Clearing it moves the quad lists to a spare pool, from which newCommand takes storage for the
 * next frame.
 */
#include "engine/core/RenderQueue.h"

namespace engine {

// Only the last command is a candidate, since merging further back would change the drawing order:
// textures A, A, B, A give three commands, and a clip in between also ends a batch.
void RenderQueue::addQuad(const std::shared_ptr<Texture2D>& texture, BlendFunc blend, const Quad& quad) {
    if (!commands_.empty()) {
        RenderCommand& last = commands_.back();
        if (last.kind == RenderCommand::Kind::Quads && last.texture == texture && last.blend == blend) {
            last.quads.push_back(quad);
            return;
        }
    }
    RenderCommand& cmd = newCommand(RenderCommand::Kind::Quads);
    cmd.texture = texture;
    cmd.blend = blend;
    cmd.quads.push_back(quad);
}

// The reference holds only until the next command is added, which may move the list.
RenderCommand& RenderQueue::newCommand(RenderCommand::Kind kind) {
    RenderCommand& cmd = commands_.emplace_back();
    cmd.kind = kind;
    if (kind == RenderCommand::Kind::Quads && !spare_.empty()) {
        cmd.quads = std::move(spare_.back());
        spare_.pop_back();
    }
    return cmd;
}

void RenderQueue::clear() {
    for (RenderCommand& c : commands_)
        if (c.quads.capacity() > 0) {
            // Clearing keeps the capacity, which then moves to the pool.
            c.quads.clear();
            spare_.push_back(std::move(c.quads));
        }
    commands_.clear();
}

void RenderQueue::pushClip(const Rect& windowRect) { newCommand(RenderCommand::Kind::PushClip).clip = windowRect; }

void RenderQueue::popClip() { newCommand(RenderCommand::Kind::PopClip); }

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
