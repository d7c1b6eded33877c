#pragma once

#include <string>

#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/Scale9Sprite.h"

/// A toast: a text on a stretchable background that fades in, stays, fades out and removes itself.
/// Every setter only records the change and asks for `scheduleUpdate` once on the next frame, which
/// applies all pending changes together. Main thread.
class QelCCMessageBox : public engine::Layer {
  public:
    static constexpr const char* kBackgroundFile = "general_button_checkbox_normal.png";
    static constexpr float kFadeSeconds = 0.25f;

    enum DirtyFlag : int { Text = 0x1, Background = 0x2, Position = 0x10, Margin = 0x20, Show = 0x100 };

    /// Pending release and invisible; null when the label cannot be made.
    [[nodiscard]] static QelCCMessageBox* create(const std::string& text, const std::string& fontName,
                                                 float fontSize, const engine::Size& margin);

    void setContent(const std::string& text);
    void setBackgroundSprite(const char* file);
    /// The box moves when the pending changes are applied, on the next frame.
    void setPosition(const engine::Point& position) override;
    using engine::Layer::setPosition;
    void setMargin(const engine::Size& margin);
    /// Shows the box for `seconds` between a fade in and a fade out, then removes it.
    void show(float seconds);
    /// Sizes the background to the label plus the margin.
    void autoResize();
    /// Applies the pending changes. It hides the node's per-frame `scheduleUpdate`, which the box
    /// never uses.
    void scheduleUpdate();
    void removeSelf();

    int getDirtyFlags() const { return m_dirty; }
    engine::Scale9Sprite* getBackground() const { return m_background; }
    engine::LabelTTF* getLabel() const { return m_label; }
    const engine::Size& getMargin() const { return m_margin; }

  protected:
    QelCCMessageBox() = default;
    ~QelCCMessageBox() override = default;

  private:
    [[nodiscard]] bool initWithText(const std::string& text, const std::string& fontName, float fontSize,
                                    const engine::Size& margin);
    void mark(int flag);
    void applyScheduled(float dt);
    void applyBackground();
    void startShowing();

    engine::Scale9Sprite* m_background = nullptr;
    engine::LabelTTF* m_label = nullptr;
    engine::Size m_margin;
    int m_dirty = 0;
    std::string m_content;
    engine::Point m_pendingPosition;
    engine::Size m_pendingMargin;
    std::string m_backgroundFile;
    float m_duration = 0.f;
};
