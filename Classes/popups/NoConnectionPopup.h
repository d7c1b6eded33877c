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

/// "NoConnectionPopup.ccbi": the connection is lost. While shown it claims every touch and keeps
/// the spinner on. OK closes it; login abandons the session for the start prompt and a fresh
/// game-server connection. Shown and removed by the screen base's check of the configuration's
/// two flags.
class NoConnectionPopup : public ZelvaroPopup,
                          public engine::MemberVariableAssigner,
                          public engine::SelectorResolver {
  public:
    static constexpr const char* kStartPrompt = "StartScreenPrompt.ccbi";

    NoConnectionPopup() : ZelvaroPopup(popupType::NoConnection) {}
    bool init() override;

    /// Closes through the parent screen, then clears both flags.
    void okButtonTapped(engine::Ref* sender, unsigned event);
    void loginButtonTapped(engine::Ref* sender, unsigned event);
    /// Clears both flags, replaces the scene stack with the start prompt, restarts the link and
    /// removes itself.
    void close();
    void backButtonTapped(engine::Ref* sender, unsigned event) override;

    engine::ControlButton* getOkButton() const { return m_buttonOk; }
    engine::ControlButton* getLoginButton() const { return m_buttonLogin; }

    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

  protected:
    ~NoConnectionPopup() override = default;

  private:
    engine::Sprite* m_spriteBg = nullptr;
    engine::LabelTTF* m_labelDescription = nullptr;
    engine::LabelTTF* m_labelHeader = nullptr;
    engine::ControlButton* m_buttonOk = nullptr;
    engine::ControlButton* m_buttonLogin = nullptr;
};

class NoConnectionPopupLoader : public ZelvaroPopupLoader<NoConnectionPopupLoader, NoConnectionPopup> {};
