#include "engine/content/ParticleSystemNode.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/RenderQueue.h"
#include "engine/graphics/ImageDecoder.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// Borrowed, not owned; null selects the fallback in defaultRandom().
Random* g_defaultRandom = nullptr;

Random& defaultRandom() {
    // One static generator serves all nodes that fall back to it, so a second node continues the
    // sequence instead of repeating the first node's particles.
    static Random own(1);
    return g_defaultRandom ? *g_defaultRandom : own;
}

struct LoadedFile {
    std::shared_ptr<const ParticleConfig> config;  // null: the file is missing or rejected
    // May be null beside a valid config: the particles are then simulated but not drawn.
    std::shared_ptr<Texture2D> texture;
};

// Particle files by name; a broken file is remembered so it logs once, not at every burst.
std::map<std::string, LoadedFile>& fileCache() {
    static std::map<std::string, LoadedFile> cache;
    return cache;
}

std::shared_ptr<Texture2D> decodeEmbedded(const std::vector<uint8_t>& bytes, const std::string& name) {
    std::optional<PixelData> data = decodeImage(bytes);
    if (!data) return nullptr;
    return Texture2D::fromPixels(name, std::move(*data));
}

}  // namespace

std::shared_ptr<Texture2D> loadParticleTexture(const ParticleConfig& config, const std::string& plistFile) {
    const std::string& name = config.textureFileName;
    if (!name.empty()) {
        if (!FileUtils::isSafeRelativeName(name)) {
            warn("particle file \"%s\": picture \"%s\" is outside the assets folder", plistFile.c_str(), name.c_str());
        } else if (FileUtils::instance().resolveAssetBeside(plistFile, name)) {
            std::filesystem::path folder = std::filesystem::path(plistFile).parent_path();
            if (auto t = TextureCache::instance().addImage(folder.empty() ? name : (folder / name).generic_string())) return t;
        }
    }
    if (!config.textureImageData.empty()) {
        std::string key = plistFile + "#" + (name.empty() ? std::string("embedded") : name);
        if (auto t = TextureCache::instance().find(key)) return t;
        if (auto t = decodeEmbedded(config.textureImageData, key)) {
            TextureCache::instance().addTexture(key, t);
            return t;
        }
        warn("particle file \"%s\": the embedded picture cannot be decoded", plistFile.c_str());
        return nullptr;
    }
    warn("particle file \"%s\": picture \"%s\" is missing", plistFile.c_str(), name.c_str());
    return nullptr;
}

ParticleSystemNode::ParticleSystemNode(std::shared_ptr<const ParticleConfig> config, Random& random) {
    if (config) {
        blend_ = config->blend;
        setPosition(config->sourcePosition);
        // The config is moved from here, so blend and position have to be read before this line.
        emitter_ = std::make_unique<ParticleEmitter>(std::move(config), random);
    }
    // Scheduled even without an emitter, so that update() can still auto-remove a node whose file
    // failed.
    scheduleUpdate();
}

std::unique_ptr<ParticleSystemNode> ParticleSystemNode::create(const std::string& plistFile) {
    return create(plistFile, defaultRandom());
}

std::unique_ptr<ParticleSystemNode> ParticleSystemNode::create(const std::string& plistFile, Random& random) {
    auto& cache = fileCache();
    auto it = cache.find(plistFile);
    if (it == cache.end()) {
        LoadedFile loaded;
        if (auto text = FileUtils::instance().readAsset(plistFile, ParticleConfig::kMaxBytes)) {
            if (auto config = ParticleConfig::parse(*text, plistFile)) {
                // The picture must be looked up before the next line moves the config's contents
                // away.
                loaded.texture = loadParticleTexture(*config, plistFile);
                loaded.config = std::make_shared<const ParticleConfig>(std::move(*config));
            }
        }
        // Failures are stored too, with a null config; later calls for that name skip the read
        // until clearCache().
        it = cache.emplace(plistFile, std::move(loaded)).first;
    }
    auto node = std::make_unique<ParticleSystemNode>(it->second.config, random);
    node->texture_ = it->second.texture;
    node->file_ = plistFile;
    return node;
}

void ParticleSystemNode::setDefaultRandom(Random* random) { g_defaultRandom = random; }

// Existing nodes keep their settings and texture through their own shared pointers; the next
// create() reads the file again.
void ParticleSystemNode::clearCache() { fileCache().clear(); }

void ParticleSystemNode::resetSystem() {
    if (emitter_) emitter_->resetSystem();
}

void ParticleSystemNode::stopSystem() {
    if (emitter_) emitter_->stopSystem();
}

bool ParticleSystemNode::isActive() const { return emitter_ && emitter_->isActive(); }

void ParticleSystemNode::setDuration(float seconds) {
    if (emitter_) emitter_->setDuration(seconds);
}

float ParticleSystemNode::getDuration() const { return emitter_ ? emitter_->getDuration() : 0; }

void ParticleSystemNode::setStartSize(float size) {
    if (emitter_) emitter_->setStartSize(size);
}

void ParticleSystemNode::setEndSize(float size) {
    if (emitter_) emitter_->setEndSize(size);
}

size_t ParticleSystemNode::getParticleCount() const { return emitter_ ? emitter_->particleCount() : 0; }

// Where new particles record they came from: the node's origin in the space they stay in.
Vec2 ParticleSystemNode::currentOrigin() const {
    switch (positionType_) {
        case PositionType::Free: return convertToWorldSpace({0, 0});
        case PositionType::Relative: return nodeToParentTransform().apply({0, 0});
        case PositionType::Grouped: break;
    }
    // Grouped particles need no start point, since draw() ignores it for them.
    return {};
}

void ParticleSystemNode::update(float dt) {
    if (!emitter_) {
        // The node may be destroyed by this call, so nothing may touch it before the return.
        if (autoRemove_ && getParent()) removeFromParent();
        return;
    }
    emitter_->update(dt, currentOrigin());
    // Last thing: without a director the removal destroys this node at once.
    if (autoRemove_ && emitter_->isFinished() && getParent()) removeFromParent();
}

void ParticleSystemNode::draw(RenderQueue& queue, const AffineTransform& nodeToWindow) {
    if (!emitter_ || !texture_ || !texture_->valid() || getOpacity() == 0 || emitter_->particleCount() == 0) return;
    // Free and relative particles keep the point they were emitted from in another space.
    AffineTransform back = AffineTransform::identity();
    bool anchored = positionType_ != PositionType::Grouped;
    // nodeToWindow is applied to every corner later, so the stored start point is first taken back
    // into node space; the two cancel and the point stays put while the node moves.
    if (positionType_ == PositionType::Free) back = worldToNodeTransform();
    else if (positionType_ == PositionType::Relative) back = parentToNodeTransform();
    const Color3B nc = getColor();
    const float nr = nc.r / 255.f, ng = nc.g / 255.f, nb = nc.b / 255.f, na = getOpacity() / 255.f;
    for (const Particle& p : emitter_->particles()) {
        Vec2 centre = p.pos;
        // Only the start point goes through back. p.pos stays in the node's axes, so the drift
        // turns and scales with the node.
        if (anchored) centre += back.apply(p.start);
        float half = p.size * 0.5f;
        // Particle spin is clockwise, like node rotation.
        float rad = -p.rotation * float(M_PI) / 180.0f;
        // The half size is folded into the sine and cosine. Size 10 with no spin gives cs 5 and sn
        // 0, hence corners (-5,-5), (5,-5), (-5,5), (5,5).
        float cs = std::cos(rad) * half, sn = std::sin(rad) * half;
        const Vec2 corner[4] = {{-cs + sn, -sn - cs}, {cs + sn, sn - cs}, {-cs - sn, -sn + cs}, {cs - sn, sn + cs}};
        const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        // Clamped before tinting, because a colour changing by a delta each step can leave 0..1.
        Color4F c{std::clamp(p.color.r, 0.f, 1.f) * nr, std::clamp(p.color.g, 0.f, 1.f) * ng,
                  std::clamp(p.color.b, 0.f, 1.f) * nb, std::clamp(p.color.a, 0.f, 1.f) * na};
        Quad q;
        for (int i = 0; i < 4; ++i) q.v[i] = {nodeToWindow.apply(centre + corner[i]), uv[i][0], uv[i][1], c};
        queue.addQuad(texture_, blend_, q);
    }
}

void ParticleSystemNode::describe(nlohmann::json& out) const {
    if (!file_.empty()) out["file"] = file_;
    out["particles"] = getParticleCount();
}

}  // namespace engine
