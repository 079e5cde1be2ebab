#include "engine/runtime/Captions.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture2D.h"
#include "engine/platform/Trace.h"

namespace engine {
namespace {

constexpr float kReferenceHeight = 768;
constexpr float kPadding = 14;      // above and below the text
constexpr float kSideMargin = 40;   // the text keeps this far from either side
// Near-black with a touch of blue, mostly opaque: white text on it stands out over any scene.
constexpr uint8_t kBandRgba[4] = {16, 20, 34, 222};
const Color3B kTextColour{255, 255, 255};
constexpr int kBandTexels = 4;  // one colour, scaled to the band

std::shared_ptr<Texture2D> bandTexture() {
    PixelData p{kBandTexels, kBandTexels, {}};
    for (int i = 0; i < kBandTexels * kBandTexels; ++i) p.rgba.insert(p.rgba.end(), kBandRgba, kBandRgba + 4);
    return Texture2D::fromPixels("caption band", std::move(p));
}

}  // namespace

Captions::Captions(Trace* trace, Director* director) : trace_(trace), director_(director) {}
Captions::~Captions() = default;

void Captions::setEnabled(bool on) {
    enabled_ = on;
    if (on && !table_) table_ = CaptionTable::load();
    if (!on) hide();
}

void Captions::setTable(CaptionTable table) { table_ = std::move(table); }

void Captions::update(const AudioEngine& audio, Size winSize) {
    if (!enabled_ || !table_) return;
    const auto& prompts = audio.promptsSounding();
    // The newest prompt that has a sentence.
    for (auto it = prompts.rbegin(); it != prompts.rend(); ++it) {
        auto sentence = table_->sentenceFor(it->file);
        if (!sentence) continue;
        if (!shownFile_ || *shownFile_ != it->file) show(it->file, *sentence, winSize);
        return;
    }
    hide();
}

void Captions::show(const std::string& file, const std::string& text, Size winSize) {
    shownFile_ = file;
    shownText_ = text;
    if (trace_) trace_->emit({{"ev", "caption"}, {"op", "show"}, {"file", file}, {"text", text}});

    const float k = winSize.height > 0 ? winSize.height / kReferenceHeight : 1.0f;
    const float maxText = std::max(winSize.width - 2 * kSideMargin * k, 1.0f);
    auto label = Label::create(text, kFontName, kTextSize * k);
    if (label->getContentSize().width > maxText) label->setDimensions({maxText, 0});
    label->setColor(kTextColour);
    const float h = label->getContentSize().height + 2 * kPadding * k;
    bandSize_ = {winSize.width, h};

    auto root = std::make_unique<Node>();
    root->setPosition(winSize.width / 2, h / 2);
    auto band = Sprite::createWithTexture(bandTexture());
    band->setScale(winSize.width / kBandTexels, h / kBandTexels);
    root->addChild(std::move(band));
    root->addChild(std::move(label));
    setBand(std::move(root));
}

void Captions::setBand(std::unique_ptr<Node> band) {
    band_ = std::move(band);
    if (director_) director_->setOverlayNode(band_.get());
}

void Captions::hide() {
    if (!shownFile_) return;
    shownFile_.reset();
    shownText_.clear();
    setBand(nullptr);
    bandSize_ = {};
    if (trace_) trace_->emit({{"ev", "caption"}, {"op", "hide"}});
}

Rect Captions::bandRect() const {
    if (!band_) return {};
    return {0, 0, bandSize_.width, bandSize_.height};
}

}  // namespace engine
