#pragma once
// A particle system in the scene graph, made from a particle property-list file. It starts
// emitting at once and runs its emitter every step. Free positioning (the default) leaves
// emitted particles where they were emitted when the node moves; relative keeps them in the
// parent's space; grouped carries them with the node. A missing or broken file still gives a
// node (the loader has logged why) that shows nothing and is finished at once.
#include <memory>
#include <string>

#include "engine/content/ParticleEmitter.h"
#include "engine/core/Node.h"

namespace engine {

class Texture2D;

class ParticleSystemNode : public Node {
public:
    enum class PositionType { Free, Relative, Grouped };

    ParticleSystemNode(std::shared_ptr<const ParticleConfig> config, Random& random);

    // Uses the game's random source (setDefaultRandom) for the particles.
    static std::unique_ptr<ParticleSystemNode> create(const std::string& plistFile);
    static std::unique_ptr<ParticleSystemNode> create(const std::string& plistFile, Random& random);
    // The random source create(file) uses; it must outlive the nodes. Null restores the
    // module's own (seed 1).
    static void setDefaultRandom(Random* random);
    static void clearCache();

    const char* typeName() const override { return "ParticleSystem"; }
    bool isValid() const { return emitter_ != nullptr; }

    void resetSystem();
    void stopSystem();
    bool isActive() const;
    void setDuration(float seconds);
    float getDuration() const;
    void setStartSize(float size);
    void setEndSize(float size);
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }
    // Removes the node from its parent once it has stopped and its last particle has died.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    size_t getParticleCount() const;
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }
    void setTexture(std::shared_ptr<Texture2D> texture) { texture_ = std::move(texture); }
    const std::shared_ptr<Texture2D>& getTexture() const { return texture_; }
    const std::string& getFileName() const { return file_; }
    ParticleEmitter* emitter() { return emitter_.get(); }

    void update(float dt) override;
    void draw(RenderQueue& queue, const AffineTransform& nodeToWindow) override;
    void describe(nlohmann::json& out) const override;

private:
    Vec2 currentOrigin() const;

    std::unique_ptr<ParticleEmitter> emitter_;
    std::shared_ptr<Texture2D> texture_;
    std::string file_;
    BlendFunc blend_ = BlendFunc::additive();
    PositionType positionType_ = PositionType::Free;
    bool autoRemove_ = false;
};

// The picture a particle file names or embeds: a file beside the plist first, then the
// embedded bytes. Null (logged) when neither gives a picture.
std::shared_ptr<Texture2D> loadParticleTexture(const ParticleConfig& config, const std::string& plistFile);

}  // namespace engine
