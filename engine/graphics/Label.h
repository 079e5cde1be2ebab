#pragma once
// A line or a box of text in one font, size and colour. Its content size is the box
// (dimensions) when one is given, else the text's own size; a box of width 0 means one line
// per paragraph with no wrapping, a box of height 0 takes the wrapped text's height. Text wraps
// at spaces; a word wider than the box breaks between characters. The text is rendered into a
// picture only when the label is drawn after a change, so building many labels costs only their
// metrics. Without any usable font the label estimates its size (0.6 × font size per character,
// one font size per line) and draws nothing; the font cache logs that once per font name.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/RenderQueue.h"
#include "engine/graphics/Texture2D.h"


namespace engine {

class Font;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
public:
    Label();
    static std::unique_ptr<Label> create(const std::string& text, const std::string& fontName, float fontSize);
    static std::unique_ptr<Label> create(const std::string& text, const std::string& fontName, float fontSize,
                                         Size dimensions, TextHAlignment h = TextHAlignment::Center,
                                         TextVAlignment v = TextVAlignment::Top);
    const char* typeName() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setDimensions(Size box);
    Size getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment a);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlignment a);
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    // The text as laid out (after wrapping), one entry a line.
    const std::vector<std::string>& getLines() const { return lines_; }
    // Whether a font could be opened; without one the size is an estimate and nothing draws.
    bool hasFont() const { return font_ != nullptr; }
    // The rendered picture (null until first drawn, or when there is nothing to show).
    const std::shared_ptr<Texture2D>& getTexture() const { return texture_; }

    void draw(RenderQueue& queue, const AffineTransform& nodeToWindow) override;
    void describe(nlohmann::json& out) const override;

private:
    void relayout();
    void renderText();
    float lineWidth(const std::string& line) const;
    void wrapParagraph(const std::string& paragraph, float maxWidth);
    int fittingFontSize(int size) const;

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Center;
    TextVAlignment vAlign_ = TextVAlignment::Top;

    const Font* font_ = nullptr;
    std::vector<std::string> lines_;
    float lineHeight_ = 0;
    std::shared_ptr<Texture2D> texture_;
    bool pixelsDirty_ = true;
};

}  // namespace engine
