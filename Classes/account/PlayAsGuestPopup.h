#pragma once

#include "account/SharedLoginHelper.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/Ref.h"
#include "engine/SelectorResolver.h"
#include "engine/Texture2D.h"
#include "frame/GameCallback.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"

namespace engine {
class ControlButton;
class LabelTTF;
class MenuItemImage;
}  // namespace engine
class RestAuthToken;
class RestStatusObject;

/// "PlayAsGuestPopup.ccbi": play without typing anything. Choosing the male or female character
/// registers an account made from the platform's user record, remembers that login and logs in
/// with it through the member sequencer. It also leads to the full account creation. Added to the
/// start prompt; claims every touch while shown.
class PlayAsGuestPopup : public ZelvaroPopup,
                         public engine::MemberVariableAssigner,
                         public engine::SelectorResolver {
  public:
    static constexpr const char* kSceneFile = "PlayAsGuestPopup.ccbi";
    static constexpr int kTouchPriority = -13002;
    static constexpr float kCloseTapFactor = 2.f;

    PlayAsGuestPopup() : ZelvaroPopup(popupType::PlayAsGuest) {}
    bool init() override;

    /// Chooses the character of the item and registers (ignored while busy).
    void selectMenuItem(engine::MenuItem* item) override;
    void menuItemTapped(engine::Ref* sender, unsigned event) override;
    void registerButtonTapped(engine::Ref* sender, unsigned event);
    void showCreateAccount();
    void handleRegisterUser(RestStatusObject* result);
    void highlightMenuItemMale();
    void highlightMenuItemFemale();
    bool handleTouchBeganForNode(engine::Touch* touch, engine::Node* node) override;
    /// Cancels the member sequencer's login, then closes.
    void backButtonTapped(engine::Ref* sender, unsigned event) override;

    bool isBusy() const { return m_busy; }
    bool isMale() const { return m_gender; }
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
    ~PlayAsGuestPopup() override = default;

  private:
    void menuItemSelected(engine::Ref* sender);
    void handleLoginReply(RestAuthToken* result);
    /// Closes through the parent screen after cancelling the login; false without a parent screen.
    bool closeFromTouch();
    static void highlight(engine::MenuItemImage* chosen, engine::Texture2D* chosenSelected,
                          engine::MenuItemImage* other, engine::Texture2D* otherNormal);

    engine::RefPtr<SharedLoginHelper> m_loginHelper;
    engine::RefPtr<Zelvaro::GameCallback> m_callback;
    bool m_gender = true;
    bool m_busy = false;
    std::uint64_t m_registerSerial = 0;
    engine::RefPtr<engine::Texture2D> m_maleSelected;
    engine::RefPtr<engine::Texture2D> m_maleNormal;
    engine::RefPtr<engine::Texture2D> m_femaleSelected;
    engine::RefPtr<engine::Texture2D> m_femaleNormal;

    engine::Node* m_closeSprite = nullptr;
    engine::Node* m_closeBox = nullptr;
    engine::LabelTTF* m_labelHeader = nullptr;
    engine::Node* m_labelExplanation = nullptr;
    engine::Node* m_labelChooseCharacter = nullptr;
    engine::MenuItemImage* m_itemMale = nullptr;
    engine::MenuItemImage* m_itemFemale = nullptr;
    engine::Node* m_buttonRegister = nullptr;
};

class PlayAsGuestPopupLoader : public ZelvaroPopupLoader<PlayAsGuestPopupLoader, PlayAsGuestPopup> {};
