#pragma once

#include <string>

#include "engine/LabelTTF.h"
#include "engine/Layer.h"

namespace qelkit {

/// A text in a fixed box that fits itself: `setString` lowers the font size in steps of one point
/// from the default size down to the minimum until the text fits, and when it does not fit even
/// then it cuts the text and ends it with "..." (at the first size below the minimum).
///
/// An inner engine label, the only child, draws the text; colour and opacity are that label's.
/// Main thread only.
class TTFLabelAuto : public engine::Layer {
  public:
    TTFLabelAuto() = default;
    /// A new label with the font, pending release. The box is (0, 0), so the text is shown whole
    /// at the first size below the minimum.
    [[nodiscard]] static TTFLabelAuto* create(const std::string& text, const std::string& fontName,
                                              float defaultFontSize, float minFontSize);
    [[nodiscard]] static TTFLabelAuto* create(const std::string& text, const std::string& fontName,
                                              float defaultFontSize, float minFontSize,
                                              const engine::Size& dimension,
                                              engine::TextAlignment horizontalAlignment);
    [[nodiscard]] static TTFLabelAuto* create(const std::string& text, const std::string& fontName,
                                              float defaultFontSize, float minFontSize,
                                              const engine::Size& dimension,
                                              engine::TextAlignment horizontalAlignment,
                                              engine::VerticalTextAlignment verticalAlignment);
    /// Takes over `label`'s text, box, alignments, anchor point, position and colour. The old label
    /// is left as it is; the caller adds the new one to its parent and removes the old one. Without
    /// a label: an empty auto-fitting label with a zero box.
    [[nodiscard]] static TTFLabelAuto* create(engine::LabelTTF* label, const std::string& fontName,
                                              float defaultFontSize, float minFontSize);

    virtual bool getAutoscale() const { return m_autoscale; }
    virtual void setAutoscale(bool autoscale) { m_autoscale = autoscale; }
    virtual float getDefaultFontSize() const { return m_defaultFontSize; }
    virtual void setDefaultFontSize(float size) { m_defaultFontSize = size; }
    virtual float getMinFontSize() const { return m_minFontSize; }
    virtual void setMinFontSize(float size) { m_minFontSize = size; }
    /// The box the text must fit. Changes of the box, sizes or multiline flag apply at the next setString.
    virtual const engine::Size& getDefaultDimension() const { return m_defaultDimension; }
    virtual void setDefaultDimension(const engine::Size& dimension) { m_defaultDimension = dimension; }
    virtual engine::LabelTTF* getLabelTTF() const { return m_label.get(); }
    /// Only stores the label (with a reference); it is not added as a child.
    virtual void setLabelTTF(engine::LabelTTF* label) { m_label = label; }
    /// Fits and sets the text. Nothing happens without an inner label.
    virtual void setString(const std::string& text);
    /// The inner label's text; empty without one.
    virtual std::string getString() const;
    virtual bool getIsMultiline() const { return m_isMultiline; }
    virtual void setIsMultiline(bool multiline) { m_isMultiline = multiline; }

    // Colour and opacity are the inner label's: black and 0 without one.
    void setColor(const engine::Color3B& color) override;
    const engine::Color3B& getColor() const override;
    const engine::Color3B& getDisplayedColor() const override;
    std::uint8_t getDisplayedOpacity() const override;
    std::uint8_t getOpacity() const override;
    void setOpacity(std::uint8_t opacity) override;
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() const override { return false; }
    bool isCascadeColorEnabled() const override { return false; }
    /// Does nothing: the label does not cascade.
    void setCascadeColorEnabled(bool) {}
    void updateDisplayedColor(const engine::Color3B&) override {}
    bool isCascadeOpacityEnabled() const override { return false; }
    /// Does nothing: the label does not cascade.
    void setCascadeOpacityEnabled(bool) {}
    void updateDisplayedOpacity(std::uint8_t) override {}

    /// The natural size of the text at that size (no box), measured with a temporary label.
    static engine::Size calcStringSize(const std::string& text, float fontSize, const std::string& fontName);
    /// The truncation step: cuts the text until it fits the box at `fontSize` and sets it.
    void setPlaceholder(const std::string& text, float fontSize);

  protected:
    ~TTFLabelAuto() override = default;

  private:
    [[nodiscard]] bool initWithLabel(const std::string& text, const std::string& fontName,
                                     float defaultFontSize, float minFontSize, const engine::Size& dimension,
                                     engine::TextAlignment horizontalAlignment,
                                     engine::VerticalTextAlignment verticalAlignment);
    bool fits(const engine::Size& textSize) const;

    bool m_autoscale = false;
    float m_defaultFontSize = 0.f;
    float m_minFontSize = 0.f;
    engine::Size m_defaultDimension;
    engine::RefPtr<engine::LabelTTF> m_label;
    bool m_isMultiline = false;
};

}  // namespace qelkit
