#pragma once

#include <string>

#include "engine/Sprite.h"
#include "engine/StandardTouchDelegate.h"
#include "screens/TableButtonLabelRefresh.h"
#include "table/PlayerButtonType.h"
#include "table/PlayerButtonVisualState.h"

namespace engine {
class LabelTTF;
class Texture2D;
}  // namespace engine

/// One of the five action buttons under the table: a look (playerButtonVisualState), a caption and
/// the checked mark of a pre-selected auto-action. Looks and captions are applied by steps on the
/// main-thread action queue, so they show from the next frame, in the order asked for; the state
/// field is written when the step runs, the checked flag at once. The table screen handles the
/// taps (the button claims none). Main thread.
class TableButton : public engine::Sprite,
                    public engine::StandardTouchDelegate,
                    public TableButtonLabelRefresh {
  public:
    static constexpr int kTouchPriority = -3;
    static constexpr const char* kBaseFile = "table_buttons_button_inactive.png";
    static constexpr const char* kToggleFile = "table_betting_buttons_button_inactive_active.png";
    static constexpr const char* kCheckedFile =
        "table_betting_buttons_button_auto_action_active_selected.png";

    /// Pending release; null when the sprite cannot be made from the toggle picture.
    [[nodiscard]] static TableButton* create(const std::string& baseFile, const std::string& toggleFile,
                                             const std::string& checkedFile, const std::string& caption,
                                             playerButtonVisualState::PlayerButtonVisualState state);
    /// The three button pictures; the look is applied when the button enters the stage.
    [[nodiscard]] static TableButton* create(const std::string& caption,
                                             playerButtonType::PlayerButtonType type,
                                             playerButtonVisualState::PlayerButtonVisualState state);

    virtual bool getIsActive() const { return m_isActive; }
    virtual bool getIsChecked() const { return m_isChecked; }
    virtual playerButtonVisualState::PlayerButtonVisualState getGetState() const { return m_state; }
    virtual playerButtonType::PlayerButtonType getType() const { return m_type; }
    virtual void setType(playerButtonType::PlayerButtonType type) { m_type = type; }

    void onEnter() override;
    void onExit() override;

    /// Queues the step that applies the look.
    void setState(playerButtonVisualState::PlayerButtonVisualState state);
    /// Only while the state is 2 or 4: the checked or unchecked toggle look, and the flag at once.
    void setIsChecked(bool checked);
    void toggleIsChecked() { setIsChecked(!m_isChecked); }
    /// Stops the button from reacting to taps at once; the look stays.
    void setIsActive(bool active) { m_isActive = active; }

    engine::LabelTTF* getLabel() const { return m_label; }
    /// Queues the step that sets the caption (in black).
    void setLabel(const std::string& text);
    void refreshLabel() override;

  protected:
    TableButton() = default;
    ~TableButton() override;

  private:
    [[nodiscard]] bool initButton(const std::string& baseFile, const std::string& toggleFile,
                                  const std::string& checkedFile, const std::string& caption,
                                  playerButtonVisualState::PlayerButtonVisualState state);
    void applyState(playerButtonVisualState::PlayerButtonVisualState state);
    void applyLook(bool active, engine::Texture2D* texture, std::uint8_t captionOpacity);

    bool m_isActive = false;
    bool m_isChecked = false;
    playerButtonVisualState::PlayerButtonVisualState m_state = playerButtonVisualState::Inactive;
    playerButtonType::PlayerButtonType m_type = playerButtonType::Fold;
    engine::LabelTTF* m_label = nullptr;            // child
    engine::Texture2D* m_baseTexture = nullptr;     // one reference
    engine::Texture2D* m_toggleTexture = nullptr;   // one reference
    engine::Texture2D* m_checkedTexture = nullptr;  // one reference
};
