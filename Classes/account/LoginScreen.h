#pragma once

#include <string>

#include "account/SharedLoginHelper.h"
#include "engine/EditBoxDelegate.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/Ref.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroScreen.h"

namespace engine {
class ControlButton;
class EditBox;
class LabelTTF;
}  // namespace engine

/// "LoginScreen.ccbi": the e-mail and password login. The values typed are remembered as the login
/// for the next start (also when the login then fails) and handed to the member sequencer; the
/// screen also opens the lost-password popup and goes back to the start prompt. While the login
/// runs the screen is locked: its buttons are off and an edit box lets go of the keyboard at once.
class LoginScreen : public ZelvaroScreen,
                    public engine::EditBoxDelegate,
                    public engine::MemberVariableAssigner,
                    public engine::SelectorResolver {
  public:
    static constexpr const char* kSceneFile = "LoginScreen.ccbi";
    static constexpr int kTouchPriority = 5;
    static constexpr int kEmailTag = 111;
    static constexpr int kPasswordTag = 222;

    LoginScreen() = default;
    bool init() override;

    void loginButtonTapped(engine::Ref* sender, unsigned event);
    /// Writes both boxes' texts as the remembered login.
    void saveLogin();
    void loginForgottonButtonTapped(engine::Ref* sender, unsigned event);
    /// The back key and the scene file's back selector: to the start prompt at once.
    void backButtonTapped(engine::Ref* sender, unsigned event) override;
    /// Replaces the running scene with the start prompt.
    void gotoStartScreen();
    void onScreenLocked(bool locked) override;
    bool handleTouchBeganForNode(engine::Touch* touch, engine::Node* node) override;

    // EditBoxDelegate
    void editBoxEditingDidBegin(engine::EditBox* box) override;
    void editBoxReturn(engine::EditBox* box) override;

    engine::EditBox* getEmailBox() const { return m_emailBox; }
    engine::EditBox* getPasswordBox() const { return m_passwordBox; }
    engine::ControlButton* getLoginButton() const { return m_loginButton; }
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
    ~LoginScreen() override = default;

  private:
    /// An edit box over the marker node, fitted to the input frame; the marker goes.
    engine::EditBox* makeEditBox(engine::Node* marker, const char* placeholderKey, int inputFlag, int tag);

    engine::RefPtr<SharedLoginHelper> m_loginHelper;
    engine::EditBox* m_emailBox = nullptr;
    engine::EditBox* m_passwordBox = nullptr;
    engine::LabelTTF* m_proxyLoginLabel = nullptr;
    engine::Node* m_proxyDescriptionLabel = nullptr;
    engine::Node* m_mailMarker = nullptr;
    engine::Node* m_passwordMarker = nullptr;
    engine::ControlButton* m_loginButton = nullptr;
    engine::ControlButton* m_forgotButton = nullptr;
    engine::Node* m_inputFieldsBackground = nullptr;
    engine::Node* m_backButton = nullptr;
    engine::Node* m_checkboxRemember = nullptr;
    engine::Node* m_labelRemember = nullptr;
};

class LoginScreenLoader : public ZelvaroScreenLoader<LoginScreenLoader, LoginScreen> {};
