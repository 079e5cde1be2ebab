#include "engine/content/Skeleton.h"

#include <cmath>
#include <limits>

#include "engine/platform/Log.h"

namespace engine {

namespace {
constexpr float kDegToRad = float(M_PI) / 180.0f;
}

// Resets the local values only; the matrix keeps the old pose until updateWorldTransform() runs.
void Bone::setToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
    shearX = data->shearX;
    shearY = data->shearY;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    // Chosen before the setup pose is applied, because that already looks attachments up in the
    // skin.
    skin_ = data_->defaultSkin();
    bones_.resize(data_->bones().size());
    for (size_t i = 0; i < bones_.size(); ++i) {
        bones_[i].data = &data_->bones()[i];
        bones_[i].parent = data_->bones()[i].parent;
    }
    slots_.resize(data_->slots().size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].data = &data_->slots()[i];
        slots_[i].bone = data_->slots()[i].bone;
    }
    setToSetupPose();
    updateWorldTransform();
}

void Skeleton::updateWorldTransform() {
    for (Bone& bone : bones_) {
        float rx = (bone.rotation + bone.shearX) * kDegToRad;
        // The y axis is the x axis turned by 90 degrees, with its own shear. Rotation 30 at scale
        // 1 gives columns (0.866, 0.5) and (-0.5, 0.866).
        float ry = (bone.rotation + 90 + bone.shearY) * kDegToRad;
        float la = std::cos(rx) * bone.scaleX, lb = std::cos(ry) * bone.scaleY;
        float lc = std::sin(rx) * bone.scaleX, ld = std::sin(ry) * bone.scaleY;
        if (bone.parent < 0) {
            bone.a = la, bone.b = lb, bone.c = lc, bone.d = ld;
            bone.worldX = bone.x;
            bone.worldY = bone.y;
            continue;
        }
        const Bone& p = bones_[size_t(bone.parent)];  // parents come first, so p is already posed
        // A parent at (10, 0) turned by 90 degrees has a 0, b -1, c 1, d 0, so a child at (5, 0)
        // lands at (10, 5).
        bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
        bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
        bone.a = p.a * la + p.b * lc;
        bone.b = p.a * lb + p.b * ld;
        bone.c = p.c * la + p.d * lc;
        bone.d = p.c * lb + p.d * ld;
    }
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& bone : bones_) bone.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    drawOrder_.resize(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        // Position i draws slot i: the setup order is the slot order of the data.
        drawOrder_[i] = int(i);
        slots_[i].color = slots_[i].data->color;
        setSlotAttachment(int(i), slots_[i].data->attachment);
    }
}

bool Skeleton::setSkin(std::string_view name) {
    const Skin* skin = data_->findSkin(name);
    if (!skin) {
        warn("skeleton \"%s\": no skin \"%.*s\"", data_->fileName().c_str(), int(name.size()), name.data());
        return false;
    }
    skin_ = skin;
    for (size_t i = 0; i < slots_.size(); ++i) setSlotAttachment(int(i), slots_[i].attachmentName);
    return true;
}

Bone* Skeleton::findBone(std::string_view name) {
    int i = data_->findBone(name);
    return i < 0 ? nullptr : &bones_[size_t(i)];
}

Slot* Skeleton::findSlot(std::string_view name) {
    int i = data_->findSlot(name);
    return i < 0 ? nullptr : &slots_[size_t(i)];
}

void Skeleton::setSlotAttachment(int slot, const std::string& name) {
    Slot& s = slots_[size_t(slot)];
    s.attachmentName = name;
    s.attachment = nullptr;
    if (name.empty()) return;
    if (skin_) s.attachment = skin_->find(slot, name);
    if (!s.attachment && data_->defaultSkin()) s.attachment = data_->defaultSkin()->find(slot, name);
    // setSkin() passes the slot's own attachmentName as name, so it may be cleared only after the
    // last lookup.
    if (!s.attachment) s.attachmentName.clear();
}

bool Skeleton::setAttachment(std::string_view slotName, std::string_view attachment) {
    int slot = data_->findSlot(slotName);
    if (slot < 0) {
        warn("skeleton \"%s\": no slot \"%.*s\"", data_->fileName().c_str(), int(slotName.size()), slotName.data());
        return false;
    }
    setSlotAttachment(slot, std::string(attachment));
    if (!attachment.empty() && !slots_[size_t(slot)].attachment) {
        warn("skeleton \"%s\": slot \"%.*s\" has no attachment \"%.*s\"", data_->fileName().c_str(), int(slotName.size()),
            slotName.data(), int(attachment.size()), attachment.data());
        return false;
    }
    return true;
}

bool Skeleton::slotQuad(int slot, Vec2 out[4]) const {
    const Slot& s = slots_[size_t(slot)];
    if (!s.attachment) return false;
    const Bone& b = bones_[size_t(s.bone)];
    const float* o = s.attachment->offsets;
    for (int i = 0; i < 4; ++i) {
        float lx = o[2 * i], ly = o[2 * i + 1];
        // The offsets are already in bone space with the attachment's own rotation and scale
        // included, so the bone matrix alone finishes the job.
        out[i] = {b.a * lx + b.b * ly + b.worldX, b.c * lx + b.d * ly + b.worldY};
    }
    return true;
}

Rect Skeleton::boundingBox() const {
    // Starts inside out, so the first corner sets all four limits.
    float x0 = std::numeric_limits<float>::max(), y0 = x0;
    float x1 = -x0, y1 = -x0;
    bool any = false;
    Vec2 q[4];
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (!slotQuad(int(i), q)) continue;
        any = true;
        for (const Vec2& p : q) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    }
    if (!any) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
