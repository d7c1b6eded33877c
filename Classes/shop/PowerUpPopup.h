/*
 * Declares the power-up popup and its loader. The popup registers with its base as
 * popupType::PowerUp, and its node pointers stay null until the scene loader binds them by name.
 * Callers load kSceneFile, fill the two labels through the getters and then call adjustLabels.
 */
#pragma once

#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"

namespace engine {
// Forward declarations are enough here, since the header only handles pointers to these types.
class ControlButton;
class LabelTTF;
class Sprite;
}  // namespace engine

/// Explains a power-up item of the avatar shop ("PowerUpPopup.ccbi"): its name as the title and
/// its description below; closes with OK, the close sprite or the back key.
class PowerUpPopup : public ZelvaroPopup,
                     public engine::SelectorResolver,
                     public engine::MemberVariableAssigner {
  public:
    static constexpr int kTouchPriority = -13000;
    static constexpr const char* kSceneFile = "PowerUpPopup.ccbi";

    PowerUpPopup() : ZelvaroPopup(popupType::PowerUp) {}

    virtual engine::LabelTTF* getLabelHeader() const { return m_labelHeader; }
    // Replaces the pointer only: the old label stays where it is, and adjustLabels works on the
    // new one.
    virtual void setLabelHeader(engine::LabelTTF* label) { m_labelHeader = label; }
    virtual engine::LabelTTF* getLabelDescription() const { return m_labelDescription; }
    virtual void setLabelDescription(engine::LabelTTF* label) { m_labelDescription = label; }

    /// The description below the header's rendered text (set the header first).
    void adjustLabels();
    // Handler for the OK control, handed out by onResolveCCBCCControlSelector under this same
    // name.
    void buttonTapped(engine::Ref* sender, unsigned event);

    bool init() override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target, const char* name) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* name) override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    engine::ControlButton* getButtonOk() const { return m_buttonOk; }
    engine::Sprite* getCloseSprite() const { return m_closeSprite; }

  protected:
    // Protected, so code outside can't delete the popup directly or create it on the stack.
    ~PowerUpPopup() override = default;

  private:
    // Plain pointers that this class doesn't release. Each stays null when the scene has no node
    // of its name, so test before use.
    engine::Sprite* m_spriteBg = nullptr;
    engine::LabelTTF* m_labelDescription = nullptr;
    engine::Sprite* m_closeSprite = nullptr;
    engine::LabelTTF* m_labelHeader = nullptr;
    engine::ControlButton* m_buttonOk = nullptr;
};

// Takes its creation code from the shared template, which gets the loader itself and the popup
// type.
class PowerUpPopupLoader : public ZelvaroPopupLoader<PowerUpPopupLoader, PowerUpPopup> {};
