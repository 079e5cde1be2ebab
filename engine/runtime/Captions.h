#pragma once
// Captions of the spoken prompts. While they are on, the sentence of the prompt sounding now (the
// newest one, when two overlap) shows in a plain band across the bottom of every frame, over
// whatever scene runs: white text in the game's font on a dark band, large enough to read on a
// 480x320 screen. It goes when the prompt ends, and with it when the game stops the prompt early.
// The sentences come from the captions file the asset generator writes (CaptionTable); a prompt
// it does not name shows none.
//
// Off (the default) the captions do nothing at all: the file is not read, no node exists, nothing
// is traced, so a run without them is the run it always was. Turning them on reads the file once.
//
// Call update() once a fixed step, after the audio engine's. The band is the director's overlay
// node while a caption shows (band(): null while none does); the captions set and clear it
// themselves. Trace events, each time a caption appears, changes to another prompt's or goes:
//   {"ev":"caption","op":"show","file":F,"text":T}   {"ev":"caption","op":"hide"}
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/runtime/CaptionTable.h"

namespace engine {

class AudioEngine;
class Director;
class Node;
class Trace;

class Captions {
public:
    static constexpr const char* kFontName = "Felt";
    // Laid out for a 768-unit-high design and scaled with it: 44 units are about 18 pixels on a
    // 480x320 screen, about the smallest a grown-up reads aloud from at arm's length.
    static constexpr float kTextSize = 44;

    // Both may be null (tests of the captions alone); neither is owned, and the director must
    // outlive the captions' last update.
    explicit Captions(Trace* trace = nullptr, Director* director = nullptr);
    ~Captions();

    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // Replaces the sentences (tests); without it the first setEnabled(true) reads the file.
    void setTable(CaptionTable table);

    // Follows the prompts sounding now; `winSize` is the design size the band is laid out for.
    void update(const AudioEngine& audio, Size winSize);
    Node* band() const { return band_.get(); }
    // The prompt and sentence shown now, if any.
    const std::optional<std::string>& shownFile() const { return shownFile_; }
    const std::string& shownText() const { return shownText_; }
    // The band's rectangle in window coordinates (empty when nothing shows).
    Rect bandRect() const;

private:
    void show(const std::string& file, const std::string& text, Size winSize);
    void hide();

    void setBand(std::unique_ptr<Node> band);

    Trace* trace_;
    Director* director_;
    bool enabled_ = false;
    std::optional<CaptionTable> table_;
    std::optional<std::string> shownFile_;
    std::string shownText_;
    std::unique_ptr<Node> band_;
    Size bandSize_;
};

}  // namespace engine
