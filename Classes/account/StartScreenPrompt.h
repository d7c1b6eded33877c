#pragma once

#include "account/FacebookWrapperDelegate.h"
#include "account/SharedLoginHelper.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/Ref.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroScreen.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

/// "StartScreenPrompt.ccbi": the first screen of the app and the one every logout returns to. On
/// entering it logs in by itself with a remembered login, or else asks the platform for a silent
/// social-network login. Its four sprites lead to the e-mail login, the social-network login, the
/// guest popup and the account creation; the back key ends the application.
class StartScreenPrompt : public ZelvaroScreen,
                          public FacebookWrapperDelegate,
                          public engine::MemberVariableAssigner,
                          public engine::SelectorResolver {
  public:
    static constexpr const char* kSceneFile = "StartScreenPrompt.ccbi";
    static constexpr int kTouchPriority = -2;

    StartScreenPrompt() = default;
    bool init() override;

    // FacebookWrapperDelegate: a non-empty token starts the social login on the own sequencer.
    void onSetAccessToken(std::string token) override;

    /// Clears the social token, then the e-mail login replaces this screen.
    void showLogin();
    /// Clears the social token, becomes the wrapper's delegate and asks for the platform's dialog.
    void pushFacebookLogin();
    /// Clears the social token, then adds the guest popup.
    void showPlayAsGuestPopup();
    /// Pushes the account creation.
    void showRegister();
    /// Ends the application.
    void backButtonTapped(engine::Ref* sender, unsigned event) override;
    bool handleTouchBeganForNode(engine::Touch* touch, engine::Node* node) override;

    // Control selectors the scene file may wire.
    void tableButtonTapped(engine::Ref* sender, unsigned event);
    void createAccountButtonTapped(engine::Ref* sender, unsigned event);
    void lobbyButtonTapped(engine::Ref* sender, unsigned event);
    void friendsAndGiftsButtonTapped(engine::Ref* sender, unsigned event);
    void tutorialButtonTapped(engine::Ref* sender, unsigned event);

    /// The sequencer of the social login this screen starts itself.
    SharedLoginHelper* getLoginHelper() const { return m_loginHelper.get(); }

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
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

  protected:
    ~StartScreenPrompt() override;

  private:
    /// Bumps the sprite and runs the action 0.25 s later.
    void runTapped(engine::Node* sprite, void (StartScreenPrompt::*action)());

    engine::RefPtr<SharedLoginHelper> m_loginHelper;
    engine::Sprite* m_spriteLogin = nullptr;
    engine::Sprite* m_spriteFacebookLogin = nullptr;
    engine::Sprite* m_spritePlayAsGuest = nullptr;
    engine::Sprite* m_spriteRegister = nullptr;
    engine::LabelTTF* m_labelLogin = nullptr;
    engine::LabelTTF* m_labelFacebookLogin = nullptr;
    engine::LabelTTF* m_labelPlayAsGuest = nullptr;
    engine::LabelTTF* m_labelRegister = nullptr;
};

class StartScreenPromptLoader : public ZelvaroScreenLoader<StartScreenPromptLoader, StartScreenPrompt> {};
