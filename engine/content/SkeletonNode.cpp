/*
 * Plays a skeletal animation as a scene node. Every update advances the animation state, writes
 * its pose into the node's own skeleton and recomputes the bones' world transforms; drawing then
 * turns each visible slot into a textured quad. The parsed data is shared between nodes through
 * one cache for the whole program. The constructor makes skeleton and state together or not at
 * all, and a node without them accepts every call but plays and draws nothing.
 */
#include "engine/content/SkeletonNode.h"

#include <algorithm>
#include <map>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/core/RenderQueue.h"
#include "engine/graphics/Texture2D.h"

namespace engine {
namespace {

// Skeleton files by (json, atlas, scale); failures are remembered too, so a broken file logs once.
std::map<std::tuple<std::string, std::string, float>, std::shared_ptr<const SkeletonData>>& dataCache() {
    // The scale is compared exactly as part of the key, so one file asked for at 1 and at 0.5 is
    // loaded twice and held as two entries.
    static std::map<std::tuple<std::string, std::string, float>, std::shared_ptr<const SkeletonData>> cache;
    return cache;
}

}  // namespace

SkeletonNode::SkeletonNode() { scheduleUpdate(); }

SkeletonNode::SkeletonNode(std::shared_ptr<const SkeletonData> data) {
    // Null data leaves an empty node. The move into the state comes last because the two lines
    // before it still read `data`.
    if (data) {
        file_ = data->fileName();
        skeleton_ = std::make_unique<Skeleton>(data);
        state_ = std::make_unique<AnimationState>(std::move(data));
    }
    scheduleUpdate();
}

std::unique_ptr<SkeletonNode> SkeletonNode::create(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    auto key = std::make_tuple(jsonFile, atlasFile, scale);
    auto& cache = dataCache();
    auto it = cache.find(key);
    // A failed load is stored as null, so later calls find that entry and get an empty node
    // without reading the file again.
    if (it == cache.end()) it = cache.emplace(key, SkeletonData::load(jsonFile, atlasFile, scale)).first;
    auto node = std::make_unique<SkeletonNode>(it->second);
    // Set here as well because the constructor leaves the name empty for null data; `describe` can
    // then still report which file was asked for.
    node->file_ = jsonFile;
    return node;
}

size_t SkeletonNode::forgetUnusedData() {
    // A use count of 1 means the cache is the only owner. Null entries stay, so known broken files
    // are not retried.
    return size_t(std::erase_if(dataCache(), [](const auto& entry) { return entry.second && entry.second.use_count() == 1; }));
}

std::unique_ptr<SkeletonNode> SkeletonNode::createWithData(std::shared_ptr<const SkeletonData> data) {
    return std::make_unique<SkeletonNode>(std::move(data));
}

// Drops the remembered failures too, so the next `create` reads those files again.
void SkeletonNode::clearCache() { dataCache().clear(); }

std::vector<std::pair<std::string, std::string>> SkeletonNode::heldFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& [key, data] : dataCache()) {
        auto file = std::make_pair(std::get<0>(key), std::get<1>(key));
        // Failed loads are left out, and a pair held at several scales is listed once.
        if (data && std::find(files.begin(), files.end(), file) == files.end()) files.push_back(std::move(file));
    }
    return files;
}

bool SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    return state_ && state_->setAnimation(track, name, loop);
}

bool SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return state_ && state_->addAnimation(track, name, loop, delay);
}

void SkeletonNode::clearTracks() {
    if (state_) state_->clearTracks();
}

void SkeletonNode::clearTrack(int track) {
    if (state_) state_->clearTrack(track);
}

bool SkeletonNode::hasQueued(int track) const { return state_ && state_->hasQueued(track); }

std::string SkeletonNode::currentAnimationName(int track) const {
    return state_ ? state_->currentAnimationName(track) : std::string();
}

void SkeletonNode::setTimeScale(float scale) {
    if (state_) state_->setTimeScale(scale);
}

float SkeletonNode::getTimeScale() const { return state_ ? state_->getTimeScale() : 1.0f; }

void SkeletonNode::setToSetupPose() {
    if (!skeleton_) return;
    skeleton_->setToSetupPose();
    // Recomputed at once, so that bounds or drawing before the next update don't use the old world
    // transforms.
    skeleton_->updateWorldTransform();
}

void SkeletonNode::setBonesToSetupPose() {
    if (!skeleton_) return;
    skeleton_->setBonesToSetupPose();
    skeleton_->updateWorldTransform();
}

void SkeletonNode::setSlotsToSetupPose() {
    if (skeleton_) skeleton_->setSlotsToSetupPose();
}

Slot* SkeletonNode::findSlot(const std::string& name) { return skeleton_ ? skeleton_->findSlot(name) : nullptr; }

Bone* SkeletonNode::findBone(const std::string& name) { return skeleton_ ? skeleton_->findBone(name) : nullptr; }

bool SkeletonNode::setAttachment(const std::string& slot, const std::string& attachment) {
    return skeleton_ && skeleton_->setAttachment(slot, attachment);
}

void SkeletonNode::update(float dt) {
    if (!skeleton_) return;
    // The order matters: time moves first, the pose is taken at the new time, and world transforms
    // are derived from that pose. `state_` needs no test, since it exists whenever `skeleton_`
    // does.
    state_->update(dt);
    state_->apply(*skeleton_);
    skeleton_->updateWorldTransform();
}

Rect SkeletonNode::getSkeletonBounds() const { return skeleton_ ? skeleton_->boundingBox() : Rect(); }

Rect SkeletonNode::localBounds() const { return getSkeletonBounds(); }

void SkeletonNode::draw(RenderQueue& queue, const AffineTransform& nodeToWindow) {
    if (!skeleton_ || getOpacity() == 0) return;
    const Atlas* atlas = skeleton_->data().atlas();
    if (!atlas) return;
    const Color3B nc = getColor();
    const Color4F node{nc.r / 255.f, nc.g / 255.f, nc.b / 255.f, getOpacity() / 255.f};
    Vec2 corners[4];
    for (int index : skeleton_->drawOrder()) {
        const Slot& slot = skeleton_->slots()[size_t(index)];
        const RegionAttachment* att = slot.attachment;
        // The page test also guards the index below, as an attachment's page is -1 until one is
        // set.
        if (!att || !att->region || att->page < 0) continue;
        const auto& texture = atlas->pages()[size_t(att->page)].texture;
        if (!texture) continue;
        // Slot, attachment and node colors multiply per channel: alphas of 0.5 and 0.5 with a node
        // opacity of 128 give about 0.125.
        Color4F c{std::clamp(slot.color.r * att->color.r * node.r, 0.f, 1.f),
                  std::clamp(slot.color.g * att->color.g * node.g, 0.f, 1.f),
                  std::clamp(slot.color.b * att->color.b * node.b, 0.f, 1.f),
                  std::clamp(slot.color.a * att->color.a * node.a, 0.f, 1.f)};
        if (c.a <= 0) continue;
        skeleton_->slotQuad(index, corners);
        Quad q;
        // Corner i pairs with the uvs at 2i and 2i + 1, so corner 2, the top-left, takes entries 4
        // and 5.
        for (int i = 0; i < 4; ++i) q.v[i] = {nodeToWindow.apply(corners[i]), att->uvs[2 * i], att->uvs[2 * i + 1], c};
        queue.addQuad(texture, blendFuncFor(slot.data->blend), q);
    }
}

void SkeletonNode::describe(nlohmann::json& out) const {
    if (!file_.empty()) out["file"] = file_;
    nlohmann::json tracks = nlohmann::json::object();
    if (state_)
        for (int t = 0; t < state_->trackCount(); ++t)
            if (auto name = state_->currentAnimationName(t); !name.empty()) tracks[std::to_string(t)] = name;
    // Written even when no track plays, as an empty object; otherwise keyed by track number, such
    // as "0" and "2" when track 1 is idle.
    out["animation"] = tracks;
}

}  // namespace engine
