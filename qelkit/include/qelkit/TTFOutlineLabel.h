#pragma once

#include <string>
#include <vector>

#include "engine/LabelTTF.h"
#include "engine/Layer.h"

namespace qelkit {

/// A text with an outline: eight copies of the text in the outline colour (z-order 0) sit around
/// the main label (z-order 1), each half the outline width away along one of the eight directions.
/// Colour and opacity are the main label's; opacity also goes to the copies. Main thread only.
class TTFOutlineLabel : public engine::Layer {
  public:
    /// The copies' directions, index 0 to 7, in multiples of half the outline width.
    static constexpr int kCopyCount = 8;
    static constexpr int kOffsetX[kCopyCount] = {-1, 0, 1, 1, 1, 0, -1, -1};
    static constexpr int kOffsetY[kCopyCount] = {1, 1, 1, 0, -1, -1, -1, 0};

    TTFOutlineLabel() = default;
    /// New labels, pending release; null when they cannot be initialised.
    [[nodiscard]] static TTFOutlineLabel* labelWithString(const std::string& text,
                                                          const std::string& fontName, float fontSize,
                                                          float outlineWidth,
                                                          const engine::Color3B& outlineColor);
    [[nodiscard]] static TTFOutlineLabel* labelWithString(
        const std::string& text, const engine::Size& dimensions, engine::TextAlignment horizontalAlignment,
        const std::string& fontName, float fontSize, float outlineWidth, const engine::Color3B& outlineColor);
    /// A main label without a box.
    [[nodiscard]] bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                                      float outlineWidth, const engine::Color3B& outlineColor);
    /// The main label's box is `dimensions` enlarged by a quarter of the font size in width and
    /// half of it in height, so the outline fits inside.
    [[nodiscard]] bool initWithString(const std::string& text, const engine::Size& dimensions,
                                      engine::TextAlignment horizontalAlignment, const std::string& fontName,
                                      float fontSize, float outlineWidth,
                                      const engine::Color3B& outlineColor);

    /// A new text rebuilds the outline; the current text changes nothing. An empty text takes the
    /// main label and its copies off the display (and empties the main label's text).
    void setText(const std::string& text);
    /// The main label's text; empty without one.
    std::string getText() const;
    /// The main label's content size plus the outline width in both dimensions (also kept as
    /// this label's own size, returned by `getOutlineContentSize`).
    const engine::Size& getContentSize();
    const engine::Size& getOutlineContentSize() const { return m_outlineContentSize; }
    /// Replaces the eight copies by new ones of the main label's text; nothing without a text.
    void updateOutline();

    engine::LabelTTF* getMainLabel() const { return m_label.get(); }
    /// The copies, index 0 to 7 (empty before the first outline and after an empty text).
    const std::vector<engine::RefPtr<engine::LabelTTF>>& getCopies() const { return m_copies; }
    const engine::Color3B& getOutlineColor() const { return m_outlineColor; }
    float getOutlineWidth() const { return m_outlineWidth; }

    // Colour and opacity
    const engine::Color3B& getColor() const override;
    /// Kept as the text colour and given to the main label (the copies keep the outline colour).
    void setColor(const engine::Color3B& color) override;
    const engine::Color3B& getDisplayedColor() const override;
    std::uint8_t getDisplayedOpacity() const override;
    std::uint8_t getOpacity() const override;
    /// The main label and every copy.
    void setOpacity(std::uint8_t opacity) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override;
    bool isCascadeColorEnabled() const override { return false; }
    /// Does nothing: the label does not cascade.
    void setCascadeColorEnabled(bool) {}
    void updateDisplayedColor(const engine::Color3B&) override {}
    bool isCascadeOpacityEnabled() const override { return false; }
    /// Does nothing: the label does not cascade.
    void setCascadeOpacityEnabled(bool) {}
    void updateDisplayedOpacity(std::uint8_t) override {}

  protected:
    ~TTFOutlineLabel() override = default;

  private:
    [[nodiscard]] bool initWithLabel(engine::LabelTTF* label, float outlineWidth,
                                     const engine::Color3B& outlineColor);
    void removeCopies();

    engine::RefPtr<engine::LabelTTF> m_label;
    std::vector<engine::RefPtr<engine::LabelTTF>> m_copies;
    engine::Color3B m_outlineColor = engine::Color3B::black();
    engine::Color3B m_textColor = engine::Color3B::white();
    engine::Size m_outlineContentSize;
    float m_outlineWidth = 0.f;
};

}  // namespace qelkit
