#pragma once

#include <string>

#include "engine/LabelProtocol.h"
#include "engine/Sprite.h"
#include "engine/TextLayout.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };
enum class VerticalTextAlignment { Top, Center, Bottom };

/// A label drawn with a TrueType font. Its content size is measured synchronously whenever the
/// text, font, size or box changes, by the rules of TextLayout at the director's content scale
/// factor. Shadow and stroke are kept as properties (nothing is rasterised).
class LabelTTF : public Sprite, public LabelProtocol {
  public:
    LabelTTF() = default;
    [[nodiscard]] static LabelTTF* create();
    [[nodiscard]] static LabelTTF* create(const std::string& text, const std::string& fontName,
                                          float fontSize);
    [[nodiscard]] static LabelTTF* create(const std::string& text, const std::string& fontName,
                                          float fontSize, const Size& dimensions, TextAlignment hAlignment);
    [[nodiscard]] static LabelTTF* create(const std::string& text, const std::string& fontName,
                                          float fontSize, const Size& dimensions, TextAlignment hAlignment,
                                          VerticalTextAlignment vAlignment);

    [[nodiscard]] bool init() override;
    [[nodiscard]] bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                                      const Size& dimensions = Size(),
                                      TextAlignment hAlignment = TextAlignment::Center,
                                      VerticalTextAlignment vAlignment = VerticalTextAlignment::Top);

    void setString(const std::string& text) override;
    const std::string& getString() const override { return m_string; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float fontSize);
    float getFontSize() const { return m_fontSize; }
    /// The box; a zero width means no wrapping, a zero height means the measured height.
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextAlignment alignment) { m_hAlignment = alignment; }
    TextAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setVerticalAlignment(VerticalTextAlignment alignment) { m_vAlignment = alignment; }
    VerticalTextAlignment getVerticalAlignment() const { return m_vAlignment; }

    void setFontFillColor(const Color3B& color) { m_fillColor = color; }
    const Color3B& getFontFillColor() const { return m_fillColor; }

    void enableShadow(const Size& offset, float opacity, float blur);
    void disableShadow() { m_shadowEnabled = false; }
    bool isShadowEnabled() const { return m_shadowEnabled; }
    const Size& getShadowOffset() const { return m_shadowOffset; }
    float getShadowOpacity() const { return m_shadowOpacity; }
    float getShadowBlur() const { return m_shadowBlur; }

    void enableStroke(const Color3B& color, float size);
    void disableStroke() { m_strokeEnabled = false; }
    bool isStrokeEnabled() const { return m_strokeEnabled; }
    const Color3B& getStrokeColor() const { return m_strokeColor; }
    float getStrokeSize() const { return m_strokeSize; }

    /// The font file the name resolved to (the fallback face for unknown names).
    const std::string& getFontFile() const { return m_fontFile; }
    /// The lines of the last layout.
    const TextLayout::Result& getLayout() const { return m_layout; }
    /// Measures again (after the content scale factor changed, say).
    void updateLayout();

  protected:
    ~LabelTTF() override = default;

  private:
    std::string m_string;
    std::string m_fontName = "Open Sans Regular.ttf";
    std::string m_fontFile;
    float m_fontSize = 12.f;
    Size m_dimensions;
    TextAlignment m_hAlignment = TextAlignment::Center;
    VerticalTextAlignment m_vAlignment = VerticalTextAlignment::Top;
    Color3B m_fillColor;
    bool m_shadowEnabled = false;
    Size m_shadowOffset;
    float m_shadowOpacity = 0.f;
    float m_shadowBlur = 0.f;
    bool m_strokeEnabled = false;
    Color3B m_strokeColor;
    float m_strokeSize = 0.f;
    TextLayout::Result m_layout;
};

}  // namespace engine
