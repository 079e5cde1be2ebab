#include "engine/content/SkeletonData.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/content/SkeletonPrefetch.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {

using nlohmann::json;

BlendFunc blendFuncFor(SlotBlend blend) {
    switch (blend) {
        case SlotBlend::Additive: return BlendFunc::additive();
        // Gives src * dst + dst * (1 - srcAlpha): an opaque 0.5 over 0.8 becomes 0.4.
        case SlotBlend::Multiply: return {BlendFactor::DstColor, BlendFactor::OneMinusSrcAlpha};
        // Gives src + dst * (1 - src), which only brightens: 0.5 over 0.8 becomes 0.9.
        case SlotBlend::Screen: return {BlendFactor::One, BlendFactor::OneMinusSrcColor};
        case SlotBlend::Normal: break;
    }
    return BlendFunc::alphaNormal();
}

const RegionAttachment* Skin::find(int slot, const std::string& name) const {
    // An index outside the list counts as not found, so callers need no range check of their own.
    if (slot < 0 || size_t(slot) >= attachments.size()) return nullptr;
    auto it = attachments[size_t(slot)].find(name);
    return it == attachments[size_t(slot)].end() ? nullptr : &it->second;
}

// Maps the fraction of time passed between two keys to the fraction of the value change. Linear
// returns t unclamped, while the other kinds pin the ends to 0 and 1.
float Curve::apply(float t) const {
    switch (kind) {
        case Kind::Linear: return t;
        // Holds the earlier key's value until the next key is reached.
        case Kind::Stepped: return t >= 1 ? 1.0f : 0.0f;
        case Kind::Bezier: break;
    }
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // x(s) is monotonic because both control x values lie in [0, 1]: bisect for x(s) = t.
    auto bez = [](float p1, float p2, float s) {
        // One coordinate of a cubic Bezier whose end points are fixed at 0 and 1, so only the two
        // control values are passed in.
        float u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    // Begins at s = t, which is already exact when the curve is a straight line with evenly spaced
    // control points.
    float lo = 0, hi = 1, s = t;
    // Eighteen rounds bound the work if the tolerance is not met sooner. With both control x
    // values 0, x(s) is s cubed, so t = 0.125 closes in on s = 0.5.
    for (int i = 0; i < 18; ++i) {
        float x = bez(cx1, cx2, s);
        if (std::fabs(x - t) < 1e-5f) break;
        if (x < t) lo = s;
        else hi = s;
        s = (lo + hi) * 0.5f;
    }
    // y is not clamped: control y values outside 0..1 let the result overshoot.
    return bez(cy1, cy2, s);
}

const Skin* SkeletonData::findSkin(std::string_view name) const {
    for (const auto& s : skins_)
        if (s.name == name) return &s;
    return nullptr;
}

const SkeletonAnimation* SkeletonData::findAnimation(std::string_view name) const {
    for (const auto& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

// Returns the index that parents, slots and timelines store, or -1. While the file is being read
// it sees only the bones added so far, which the reader uses to find duplicates and undefined
// parents.
int SkeletonData::findBone(std::string_view name) const {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return int(i);
    return -1;
}

int SkeletonData::findSlot(std::string_view name) const {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].name == name) return int(i);
    return -1;
}

namespace {

// Carries the reason from anywhere in the reader up to parse(), which adds the file name and logs
// it.
struct Reject {
    std::string what;
};

// Being noreturn, it can end a branch without a dummy return value after it.
[[noreturn]] void reject(std::string what) { throw Reject{std::move(what)}; }

// Deepest nesting of arrays and objects, counted outside strings, so a hostile file is refused
// before the JSON library builds it.
int nestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escape = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (escape) escape = false;
            else if (c == '\\') escape = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}') --depth;
    }
    // {"a":[1,{"b":"[["}]} gives 3, as the brackets inside the string do not count. Mismatched
    // brackets are left for the JSON parser to refuse.
    return deepest;
}

// Reads an optional number: an absent or null key gives the fallback, but a value of another type
// rejects the whole file.
float number(const json& obj, const char* key, float fallback, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return fallback;
    if (!it->is_number()) reject(where + ": \"" + key + "\" is not a number");
    double v = it->get<double>();
    // Bounds each number to ten million either way, so that later sums and products in float stay
    // finite for ordinary poses.
    if (!std::isfinite(v) || std::fabs(v) > 1e7) reject(where + ": \"" + key + "\" is out of range");
    return float(v);
}

// Follows the same rule as number(). An empty string that is present is returned as it is, not
// replaced by the fallback.
std::string text(const json& obj, const char* key, const std::string& fallback, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return fallback;
    if (!it->is_string()) reject(where + ": \"" + key + "\" is not a string");
    return it->get<std::string>();
}

// Finds an optional array or object. Null means absent, so callers decide whether that is an error
// (bones) or simply nothing to read (slots, animations).
const json* member(const json& obj, const char* key, json::value_t type, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    if (it->type() != type) reject(where + ": \"" + key + "\" has the wrong type");
    return &*it;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "RRGGBBAA" (or "RRGGBB", opaque).
Color4F parseColor(const std::string& s, const std::string& where) {
    if (s.size() != 8 && s.size() != 6) reject(where + ": colour \"" + s + "\" is not RRGGBBAA");
    // Alpha starts at 1 and is overwritten only by an eight-digit colour. "FF8000" gives 1,
    // 128/255 = 0.502, 0 and alpha 1.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        int hi = hexDigit(s[2 * i]), lo = hexDigit(s[2 * i + 1]);
        if (hi < 0 || lo < 0) reject(where + ": colour \"" + s + "\" is not RRGGBBAA");
        c[i] = float(hi * 16 + lo) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
}

// Reads the easing from a key to the next one. The accepted forms are a name, four separate number
// fields, or an array of four numbers.
Curve parseCurve(const json& key, const std::string& where) {
    Curve curve;
    auto it = key.find("curve");
    if (it == key.end() || it->is_null()) return curve;
    if (it->is_string()) {
        std::string s = it->get<std::string>();
        if (s == "stepped") curve.kind = Curve::Kind::Stepped;
        else if (s != "linear") reject(where + ": unknown curve \"" + s + "\"");
        return curve;
    }
    curve.kind = Curve::Kind::Bezier;
    // In this form "curve" itself holds the first x, and missing fields default to 0, 1 and 1.
    // {"curve": 0.25} therefore means control points (0.25, 0) and (1, 1).
    if (it->is_number()) {
        curve.cx1 = number(key, "curve", 0, where);
        curve.cy1 = number(key, "c2", 0, where);
        curve.cx2 = number(key, "c3", 1, where);
        curve.cy2 = number(key, "c4", 1, where);
    } else if (it->is_array() && it->size() == 4) {
        float v[4];
        for (size_t i = 0; i < 4; ++i) {
            const json& e = (*it)[i];
            // Applies the limits of number(), which looks values up by key and so cannot read
            // array elements.
            if (!e.is_number() || !std::isfinite(e.get<double>()) || std::fabs(e.get<double>()) > 1e7)
                reject(where + ": curve values must be numbers");
            v[i] = e.get<float>();
        }
        curve.cx1 = v[0], curve.cy1 = v[1], curve.cx2 = v[2], curve.cy2 = v[3];
    } else {
        reject(where + ": curve must be \"stepped\", a number or four numbers");
    }
    // The time axis of a curve must move forwards.
    curve.cx1 = std::clamp(curve.cx1, 0.0f, 1.0f);
    // The bisection in Curve::apply needs both x values in 0..1. The y values are left alone on
    // purpose of overshoot, which is valid easing.
    curve.cx2 = std::clamp(curve.cx2, 0.0f, 1.0f);
    return curve;
}

}  // namespace

class SkeletonJsonReader {
public:
    explicit SkeletonJsonReader(SkeletonData& data) : d_(data) {}

    void read(const json& root) {
        if (!root.is_object()) reject("the top level is not an object");
        if (const json* sk = member(root, "skeleton", json::value_t::object, "skeleton"))
            d_.version_ = text(*sk, "spine", "", "skeleton");
        readBones(root);
        readSlots(root);
        readSkins(root);
        readAnimations(root);
        if (missingRegions_ > 0)
            warn("skeleton \"%s\": %zu attachments name atlas regions that do not exist (first \"%s\"); they are not drawn",
                d_.fileName_.c_str(), missingRegions_, firstMissing_.c_str());
    }

private:
    void readBones(const json& root) {
        const json* bones = member(root, "bones", json::value_t::array, "bones");
        if (!bones || bones->empty()) reject("has no bones");
        if (bones->size() > SkeletonData::kMaxBones) reject("more than " + std::to_string(SkeletonData::kMaxBones) + " bones");
        for (const json& b : *bones) {
            if (!b.is_object()) reject("a bone is not an object");
            BoneData bone;
            bone.name = text(b, "name", "", "bone");
            std::string where = "bone \"" + bone.name + "\"";
            if (bone.name.empty()) reject("a bone has no name");
            // This bone is not in the list yet, so any match is an earlier bone of the same name.
            if (d_.findBone(bone.name) >= 0) reject(where + " is defined twice");
            std::string parent = text(b, "parent", "", where);
            if (!parent.empty()) {
                // Only earlier bones can be found, so a parent's index is lower than its child's.
                // Skeleton::updateWorldTransform depends on that to pose all bones in a single
                // pass.
                bone.parent = d_.findBone(parent);
                if (bone.parent < 0) reject(where + ": parent \"" + parent + "\" is not defined before it");
            } else if (!d_.bones_.empty()) {
                // Together with the parent lookup this leaves exactly one root, at index 0.
                reject(where + " has no parent; only the first bone may be the root");
            }
            bone.length = number(b, "length", 0, where);
            bone.x = number(b, "x", 0, where);
            bone.y = number(b, "y", 0, where);
            bone.rotation = number(b, "rotation", 0, where);
            bone.scaleX = number(b, "scaleX", 1, where);
            bone.scaleY = number(b, "scaleY", 1, where);
            bone.shearX = number(b, "shearX", 0, where);
            bone.shearY = number(b, "shearY", 0, where);
            d_.bones_.push_back(std::move(bone));
        }
    }

    void readSlots(const json& root) {
        const json* slots = member(root, "slots", json::value_t::array, "slots");
        if (!slots) return;
        if (slots->size() > SkeletonData::kMaxSlots) reject("more than " + std::to_string(SkeletonData::kMaxSlots) + " slots");
        for (const json& s : *slots) {
            if (!s.is_object()) reject("a slot is not an object");
            SlotData slot;
            slot.name = text(s, "name", "", "slot");
            std::string where = "slot \"" + slot.name + "\"";
            if (slot.name.empty()) reject("a slot has no name");
            if (d_.findSlot(slot.name) >= 0) reject(where + " is defined twice");
            std::string bone = text(s, "bone", "", where);
            slot.bone = d_.findBone(bone);
            // Catches a missing "bone" key as well: it reads as an empty name, and no bone has
            // one.
            if (slot.bone < 0) reject(where + ": bone \"" + bone + "\" does not exist");
            slot.color = parseColor(text(s, "color", "FFFFFFFF", where), where);
            // Kept as a name and not checked here, because the skins are read later. A name no
            // skin knows leaves the slot empty when the skeleton is posed.
            slot.attachment = text(s, "attachment", "", where);
            std::string blend = text(s, "blend", "normal", where);
            if (blend == "normal") slot.blend = SlotBlend::Normal;
            else if (blend == "additive") slot.blend = SlotBlend::Additive;
            else if (blend == "multiply") slot.blend = SlotBlend::Multiply;
            else if (blend == "screen") slot.blend = SlotBlend::Screen;
            else reject(where + ": unknown blend \"" + blend + "\"");
            d_.slots_.push_back(std::move(slot));
        }
    }

    // Accepts both layouts of the skins and passes each skin to addSkin(). Afterwards it makes
    // sure that a skin called "default" exists and stands at index 0.
    void readSkins(const json& root) {
        auto it = root.find("skins");
        if (it != root.end() && !it->is_null()) {
            if (it->is_array()) {  // 3.8: [{"name": …, "attachments": {…}}]
                if (it->size() > SkeletonData::kMaxSkins) reject("more than " + std::to_string(SkeletonData::kMaxSkins) + " skins");
                for (const json& s : *it) {
                    if (!s.is_object()) reject("a skin is not an object");
                    std::string name = text(s, "name", "", "skin");
                    if (name.empty()) reject("a skin has no name");
                    // A skin without attachments gives null here and is still added, as an empty
                    // skin.
                    const json* atts = member(s, "attachments", json::value_t::object, "skin \"" + name + "\"");
                    addSkin(name, atts);
                }
            } else if (it->is_object()) {  // 3.7: {"default": {slot: {…}}}
                if (it->size() > SkeletonData::kMaxSkins) reject("more than " + std::to_string(SkeletonData::kMaxSkins) + " skins");
                for (auto s = it->begin(); s != it->end(); ++s) {
                    if (!s.value().is_object()) reject("skin \"" + s.key() + "\" is not an object");
                    addSkin(s.key(), &s.value());
                }
            } else {
                reject("\"skins\" is neither an array nor an object");
            }
        }
        // The default skin sits first so a lookup can always fall back to it.
        auto def = std::find_if(d_.skins_.begin(), d_.skins_.end(), [](const Skin& s) { return s.name == "default"; });
        if (def == d_.skins_.end()) {
            Skin empty;
            empty.name = "default";
            // Sized like a skin that was read, with one empty table per slot.
            empty.attachments.resize(d_.slots_.size());
            d_.skins_.insert(d_.skins_.begin(), std::move(empty));
        } else if (def != d_.skins_.begin()) {
            // Moves the default skin to the front and keeps the others in order: a, b, default
            // becomes default, a, b.
            std::rotate(d_.skins_.begin(), def, def + 1);
        }
    }

    void addSkin(const std::string& name, const json* slots) {
        if (d_.findSkin(name)) reject("skin \"" + name + "\" is defined twice");
        Skin skin;
        skin.name = name;
        // One table per slot, indexed by slot number, which is why the slots have to be complete
        // before any skin is read.
        skin.attachments.resize(d_.slots_.size());
        if (slots) {
            for (auto s = slots->begin(); s != slots->end(); ++s) {
                std::string where = "skin \"" + name + "\", slot \"" + s.key() + "\"";
                int slot = d_.findSlot(s.key());
                if (slot < 0) reject(where + " does not exist");
                if (!s.value().is_object()) reject(where + " is not an object");
                for (auto a = s.value().begin(); a != s.value().end(); ++a) {
                    if (!a.value().is_object()) reject(where + ", attachment \"" + a.key() + "\" is not an object");
                    // Attachments that are not regions give nullopt and are left out, so looking
                    // one up later finds nothing.
                    if (auto att = readAttachment(a.key(), a.value(), where))
                        skin.attachments[size_t(slot)].emplace(a.key(), std::move(*att));
                }
            }
        }
        d_.skins_.push_back(std::move(skin));
    }

    // Builds one region attachment: its placement, its atlas region if there is one, and the
    // corners derived from both.
    std::optional<RegionAttachment> readAttachment(const std::string& key, const json& a, const std::string& slotWhere) {
        std::string where = slotWhere + ", attachment \"" + key + "\"";
        if (text(a, "type", "region", where) != "region") return std::nullopt;
        RegionAttachment r;
        r.name = key;
        std::string shown = text(a, "name", key, where);
        // The atlas path falls back to the name and then to the key. Key "hand" with name
        // "hand-open" and no path looks up "hand-open".
        r.path = text(a, "path", shown, where);
        r.x = number(a, "x", 0, where);
        r.y = number(a, "y", 0, where);
        r.rotation = number(a, "rotation", 0, where);
        r.scaleX = number(a, "scaleX", 1, where);
        r.scaleY = number(a, "scaleY", 1, where);
        r.width = number(a, "width", 32, where);
        r.height = number(a, "height", 32, where);
        // Zero is allowed and gives a picture without area; mirroring is done with a negative
        // scale instead.
        if (r.width < 0 || r.height < 0) reject(where + " has a negative size");
        r.color = parseColor(text(a, "color", "FFFFFFFF", where), where);
        // Without an atlas the region stays null, nothing is counted as missing, and the corners
        // come from width and height alone.
        if (d_.atlas_) {
            r.region = d_.atlas_->findRegion(r.path);
            if (!r.region) {
                if (missingRegions_++ == 0) firstMissing_ = r.path;
            } else {
                r.page = r.region->page;
            }
        }
        // Must follow the region lookup and all the fields above, since the corners are computed
        // from them.
        computeCorners(r);
        return r;
    }

public:
    // Places the packed picture inside its untrimmed frame, scales it, rotates it about the
    // attachment's origin and moves it to x, y. The result is in bone space. It recomputes
    // everything from the fields, so it can run again after they change, as applyScale() does.
    static void computeCorners(RegionAttachment& r) {
        const AtlasRegion* reg = r.region;
        float origW = reg ? float(reg->originalWidth) : r.width;
        float origH = reg ? float(reg->originalHeight) : r.height;
        float packedW = reg ? float(reg->width) : r.width;
        float packedH = reg ? float(reg->height) : r.height;
        // Bone-space units per pixel of the untrimmed picture. An original size of 0 gives 0
        // rather than a division by zero.
        float rsx = origW > 0 ? r.width / origW * r.scaleX : 0;
        float rsy = origH > 0 ? r.height / origH * r.scaleY : 0;
        // The frame is centred on the origin and the trimmed part starts at its offset. With width
        // and original width 100, scaleX 2, offset 10 and packed width 80, x0 is -100 + 20 = -80
        // and x1 is -80 + 160 = 80.
        float x0 = -r.width / 2 * r.scaleX + (reg ? float(reg->offsetX) : 0) * rsx;
        float y0 = -r.height / 2 * r.scaleY + (reg ? float(reg->offsetY) : 0) * rsy;
        float x1 = x0 + packedW * rsx;
        float y1 = y0 + packedH * rsy;
        float rad = r.rotation * float(M_PI) / 180.0f;
        float cs = std::cos(rad), sn = std::sin(rad);
        // The same corner order as the texture coordinates below and as Skeleton::slotQuad, so
        // index i means one corner in all three.
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
        for (int i = 0; i < 4; ++i) {
            r.offsets[2 * i] = corners[i][0] * cs - corners[i][1] * sn + r.x;
            r.offsets[2 * i + 1] = corners[i][0] * sn + corners[i][1] * cs + r.y;
        }
        // With no region there are no texture coordinates to set; the corners are still valid for
        // measuring.
        if (!reg) return;
        // Order: bottom-left, bottom-right, top-left, top-right of the picture.
        float u = reg->u, v = reg->v, u2 = reg->u2, v2 = reg->v2;
        // v2 belongs to the bottom corners, so v grows downwards in the picture while y grows
        // upwards in the skeleton.
        const float plain[8] = {u, v2, u2, v2, u, v, u2, v};
        // Stored turned a quarter counter-clockwise: the picture's top edge runs down the
        // footprint's left side.
        const float turned[8] = {u2, v2, u2, v, u, v2, u, v};
        std::copy(reg->rotate ? turned : plain, (reg->rotate ? turned : plain) + 8, r.uvs);
    }

private:
    void countKeys(size_t n) {
        // A running total for the whole file, so many short timelines are limited just like one
        // long one.
        keys_ += n;
        if (keys_ > SkeletonData::kMaxKeys) reject("more than " + std::to_string(SkeletonData::kMaxKeys) + " animation keys");
    }

    // Checks the key list and returns each key's time; keys must not go back in time.
    std::vector<float> readTimes(const json& keys, const std::string& where) {
        if (!keys.is_array()) reject(where + " is not an array");
        // Counted before the vector is reserved, so an oversized list is refused before memory is
        // set aside for it.
        countKeys(keys.size());
        std::vector<float> times;
        times.reserve(keys.size());
        for (const json& k : keys) {
            if (!k.is_object()) reject(where + ": a key is not an object");
            float t = number(k, "time", 0, where);
            if (t < 0) reject(where + ": negative key time");
            // Equal times are accepted; only a step backwards is refused.
            if (!times.empty() && t < times.back()) reject(where + ": keys are out of time order");
            times.push_back(t);
        }
        return times;
    }

    // Reads each animation's bone, slot and draw order timelines. Each reader raises anim.duration
    // to its last key time, so the animation ends up as long as its longest timeline.
    void readAnimations(const json& root) {
        const json* anims = member(root, "animations", json::value_t::object, "animations");
        if (!anims) return;
        if (anims->size() > SkeletonData::kMaxAnimations)
            reject("more than " + std::to_string(SkeletonData::kMaxAnimations) + " animations");
        for (auto a = anims->begin(); a != anims->end(); ++a) {
            std::string where = "animation \"" + a.key() + "\"";
            if (!a.value().is_object()) reject(where + " is not an object");
            SkeletonAnimation anim;
            anim.name = a.key();
            readBoneTimelines(a.value(), anim, where);
            readSlotTimelines(a.value(), anim, where);
            readDrawOrder(a.value(), anim, where);
            d_.animations_.push_back(std::move(anim));
        }
    }

    // Turns each supported bone timeline into parallel lists of times, values and curves, where
    // entry i of each describes key i.
    void readBoneTimelines(const json& a, SkeletonAnimation& anim, const std::string& animWhere) {
        const json* bones = member(a, "bones", json::value_t::object, animWhere);
        if (!bones) return;
        for (auto b = bones->begin(); b != bones->end(); ++b) {
            std::string where = animWhere + ", bone \"" + b.key() + "\"";
            int bone = d_.findBone(b.key());
            if (bone < 0) reject(where + " does not exist");
            if (!b.value().is_object()) reject(where + " is not an object");
            for (auto t = b.value().begin(); t != b.value().end(); ++t) {
                BoneTimeline tl;
                tl.bone = bone;
                // The value for a coordinate a key leaves out: 0 adds nothing, while scale uses 1
                // below because it is a factor.
                float defaultValue = 0;
                const char *xKey = "x", *yKey = "y";
                if (t.key() == "rotate") {
                    tl.kind = BoneTimeline::Kind::Rotate;
                    // Rotation is a single number, stored in the x part of the value.
                    xKey = "angle";
                } else if (t.key() == "translate") {
                    tl.kind = BoneTimeline::Kind::Translate;
                } else if (t.key() == "scale") {
                    tl.kind = BoneTimeline::Kind::Scale;
                    defaultValue = 1;
                } else if (t.key() == "shear") {
                    tl.kind = BoneTimeline::Kind::Shear;
                } else {
                    // Skipped before readTimes(), so these keys are neither checked nor counted
                    // towards the limit.
                    continue;  // other timeline kinds are not played
                }
                std::string tw = where + " " + t.key();
                tl.times = readTimes(t.value(), tw);
                // An empty timeline is dropped, which also makes times.back() below valid.
                if (tl.times.empty()) continue;
                for (const json& k : t.value()) {
                    tl.values.push_back({number(k, xKey, defaultValue, tw), number(k, yKey, defaultValue, tw)});
                    tl.curves.push_back(parseCurve(k, tw));
                }
                anim.duration = std::max(anim.duration, tl.times.back());
                anim.bones.push_back(std::move(tl));
            }
        }
    }

    // Handles attachment and colour timelines; slot timelines of another kind are passed over
    // without being checked.
    void readSlotTimelines(const json& a, SkeletonAnimation& anim, const std::string& animWhere) {
        const json* slots = member(a, "slots", json::value_t::object, animWhere);
        if (!slots) return;
        for (auto s = slots->begin(); s != slots->end(); ++s) {
            std::string where = animWhere + ", slot \"" + s.key() + "\"";
            int slot = d_.findSlot(s.key());
            if (slot < 0) reject(where + " does not exist");
            if (!s.value().is_object()) reject(where + " is not an object");
            for (auto t = s.value().begin(); t != s.value().end(); ++t) {
                std::string tw = where + " " + t.key();
                if (t.key() == "attachment") {
                    AttachmentTimeline tl;
                    tl.slot = slot;
                    tl.times = readTimes(t.value(), tw);
                    if (tl.times.empty()) continue;
                    // A key with a null or absent name stores an empty one, which means the slot
                    // shows nothing from then on.
                    for (const json& k : t.value()) tl.names.push_back(text(k, "name", "", tw));
                    anim.duration = std::max(anim.duration, tl.times.back());
                    anim.attachments.push_back(std::move(tl));
                } else if (t.key() == "color") {
                    ColorTimeline tl;
                    tl.slot = slot;
                    tl.times = readTimes(t.value(), tw);
                    if (tl.times.empty()) continue;
                    for (const json& k : t.value()) {
                        // A key without a colour means opaque white.
                        tl.colors.push_back(parseColor(text(k, "color", "FFFFFFFF", tw), tw));
                        tl.curves.push_back(parseCurve(k, tw));
                    }
                    anim.duration = std::max(anim.duration, tl.times.back());
                    anim.colors.push_back(std::move(tl));
                }
            }
        }
    }

    // Turns each key's list of slot moves into a complete order, so that applying a key needs no
    // further calculation. An order lists slot numbers by drawing position.
    void readDrawOrder(const json& a, SkeletonAnimation& anim, const std::string& animWhere) {
        auto it = a.find("drawOrder");
        // Both spellings are accepted; the second is tried only when the first is absent.
        if (it == a.end()) it = a.find("draworder");
        if (it == a.end() || it->is_null()) return;
        std::string where = animWhere + " drawOrder";
        DrawOrderTimeline& tl = anim.drawOrder;
        tl.times = readTimes(*it, where);
        const size_t n = d_.slots_.size();
        for (const json& k : *it) {
            const json* offsets = member(k, "offsets", json::value_t::array, where);
            if (!offsets) {
                // An empty order stands for the setup order, and keeps orders as long as times.
                tl.orders.emplace_back();  // back to the setup order
                continue;
            }
            // The offsets count towards the same limit as the keys, since one key can carry many
            // of them.
            countKeys(offsets->size());
            // -1 marks a position that no moved slot has claimed yet.
            std::vector<int> order(n, -1);
            std::vector<int> unchanged;
            // The next slot not yet dealt with. It only moves forwards, so each slot goes either
            // into order or into unchanged, exactly once.
            size_t original = 0;
            for (const json& o : *offsets) {
                if (!o.is_object()) reject(where + ": an offset is not an object");
                std::string name = text(o, "slot", "", where);
                int slot = d_.findSlot(name);
                if (slot < 0) reject(where + ": slot \"" + name + "\" does not exist");
                // Also catches a slot listed twice, because original has already passed it.
                if (size_t(slot) < original) reject(where + ": offsets are not in slot order");
                while (original != size_t(slot)) unchanged.push_back(int(original++));
                float offset = number(o, "offset", 0, where);
                double target = double(original) + double(offset);
                // The range is checked on the double, before the cast to an index. A place already
                // taken is refused, as two slots cannot share one.
                if (target < 0 || target >= double(n) || order[size_t(target)] != -1)
                    reject(where + ": slot \"" + name + "\" is moved to an impossible place");
                order[size_t(target)] = int(original++);
            }
            while (original < n) unchanged.push_back(int(original++));
            // Fills the free positions from the back, which keeps unmoved slots in their old
            // order. With four slots and slot 0 moved by 2, order starts as -1, -1, 0, -1 and
            // unchanged is 1, 2, 3, giving 1, 2, 0, 3. There are as many free places as unmoved
            // slots, so unchanged never runs out.
            for (size_t i = n; i-- > 0;)
                if (order[i] == -1) {
                    order[i] = unchanged.back();
                    unchanged.pop_back();
                }
            tl.orders.push_back(std::move(order));
        }
        // The key list may be empty here, and then there is no last time to read.
        if (!tl.times.empty()) anim.duration = std::max(anim.duration, tl.times.back());
    }

    // The caller's data, which must outlive the reader.
    SkeletonData& d_;
    size_t keys_ = 0;
    size_t missingRegions_ = 0;
    std::string firstMissing_;
};

namespace {

float usableScale(float scale, const std::string& fileName) {
    if (std::isfinite(scale) && scale > 0) return scale;
    warn("skeleton \"%s\": load scale %g is not a positive number; using 1", fileName.c_str(), double(scale));
    return 1;
}

}  // namespace

// Multiplies the lengths in place: bone offsets, attachment sizes and translation keys. Rotation,
// shear and scale factors have no length and stay as they are. Because it works in place, a second
// call would multiply on top of the first.
void SkeletonData::applyScale(float scale) {
    if (scale == 1) return;
    for (BoneData& b : bones_) {
        b.length *= scale;
        b.x *= scale;
        b.y *= scale;
    }
    for (Skin& skin : skins_)
        for (auto& slot : skin.attachments)
            for (auto& [name, r] : slot) {
                r.x *= scale;
                r.y *= scale;
                r.width *= scale;
                r.height *= scale;
                // The stored corners were derived from the old size and position, so they have to
                // be rebuilt.
                SkeletonJsonReader::computeCorners(r);
            }
    for (SkeletonAnimation& a : animations_)
        for (BoneTimeline& t : a.bones)
            if (t.kind == BoneTimeline::Kind::Translate)
                for (Vec2& v : t.values) v = {v.x * scale, v.y * scale};
}

std::shared_ptr<SkeletonData> SkeletonData::parse(std::string_view jsonText, const std::string& fileName,
                                                  std::shared_ptr<const Atlas> atlas, float scale) {
    scale = usableScale(scale, fileName);
    if (jsonText.size() > kMaxBytes) {
        warn("skeleton \"%s\" rejected: larger than %zu bytes", fileName.c_str(), kMaxBytes);
        return nullptr;
    }
    if (nestingDepth(jsonText) > kMaxDepth) {
        warn("skeleton \"%s\" rejected: nested deeper than %d levels", fileName.c_str(), kMaxDepth);
        return nullptr;
    }
    json root = json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    if (root.is_discarded()) {
        warn("skeleton \"%s\" rejected: not valid JSON", fileName.c_str());
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    data->fileName_ = fileName;
    data->atlas_ = std::move(atlas);
    try {
        SkeletonJsonReader reader(*data);
        reader.read(root);
    } catch (const Reject& e) {
        warn("skeleton \"%s\" rejected: %s", fileName.c_str(), e.what.c_str());
        return nullptr;
    } catch (const json::exception& e) {
        warn("skeleton \"%s\" rejected: %s", fileName.c_str(), e.what());
        return nullptr;
    }
    data->applyScale(scale);
    return data;
}

std::shared_ptr<const SkeletonData> SkeletonData::load(const std::string& jsonFile, const std::string& atlasFile,
                                                       float scale) {
    if (auto ready = takePrefetchedSkeleton(jsonFile, atlasFile)) {
        scale = usableScale(scale, jsonFile);
        if (scale == 1) return ready;
        auto data = std::make_shared<SkeletonData>(*ready);
        data->applyScale(scale);
        return data;
    }
    auto atlas = Atlas::load(atlasFile);
    if (!atlas) return nullptr;  // the atlas has logged why
    auto text = FileUtils::instance().readAsset(jsonFile, kMaxBytes);
    if (!text) return nullptr;  // readAsset has logged why
    return parse(*text, jsonFile, std::make_shared<const Atlas>(std::move(*atlas)), scale);
}

}  // namespace engine
