#pragma once

#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"

namespace engine {
class ControlButton;
class LabelTTF;
class Sprite;
}  // namespace engine

/// "WelcomeBonusPopup.ccbi": the welcome text of the login reply, with a play button (close and
/// stay in the lobby) and a tutorial button. Every way out consumes the text, so it shows once per
/// login. It claims every touch but those on its two buttons, which keeps the lobby below untouched.
class WelcomeBonusPopup : public ZelvaroPopup,
                          public engine::MemberVariableAssigner,
                          public engine::SelectorResolver {
  public:
    static constexpr const char* kSceneFile = "WelcomeBonusPopup.ccbi";
    static constexpr int kTouchPriority = -13000;
    static constexpr float kCloseTapFactor = 2.f;
    static constexpr const char* kMarker = "-wantsToShowWelcome-";

    WelcomeBonusPopup() : ZelvaroPopup(popupType::WelcomeBonus) {}
    bool init() override;

    /// The marker removed, then every "<br>" a line break.
    static std::string displayText(const std::string& welcomeText);

    void playButtonTapped(engine::Ref* sender, unsigned event);
    void tutorialButtonTapped(engine::Ref* sender, unsigned event);
    void backButtonTapped(engine::Ref* sender, unsigned event) override;
    bool handleTouchBeganForNode(engine::Touch* touch, engine::Node* node) override;

    engine::LabelTTF* getDescriptionLabel() const { return m_labelDescription; }

    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    bool onAssignCCBCustomProperty(engine::Ref* target, const char* memberVariableName,
                                   const engine::SceneValue& value) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

  protected:
    ~WelcomeBonusPopup() override = default;

  private:
    static void consumeWelcomeText();

    engine::Sprite* m_spriteBg = nullptr;
    engine::LabelTTF* m_labelDescription = nullptr;
    engine::Sprite* m_closeSprite = nullptr;
    engine::LabelTTF* m_labelHeader = nullptr;
    engine::ControlButton* m_buttonTutorial = nullptr;
    engine::ControlButton* m_buttonPlay = nullptr;
};

class WelcomeBonusPopupLoader : public ZelvaroPopupLoader<WelcomeBonusPopupLoader, WelcomeBonusPopup> {};
