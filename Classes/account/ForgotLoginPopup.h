#pragma once

#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"

namespace engine {
class ControlButton;
class EditBox;
class LabelTTF;
class LayerColor;
class Sprite;
}  // namespace engine
class CCBProxySprite;
class RestStatusObject;

/// Asks the server to mail a new password to an address, or opens the mail composer to write to
/// support ("ForgotLoginPopup.ccbi"). Modal: its handler (-13001, swallowing) claims every touch
/// outside its two buttons and its e-mail box; a touch on the close button closes it through the
/// parent screen. Stays open after either answer. Main thread.
class ForgotLoginPopup : public ZelvaroPopup,
                         public engine::MemberVariableAssigner,
                         public engine::SelectorResolver {
  public:
    static constexpr int kTouchPriority = -13001;
    static constexpr int kCloseTouchPriority = -256;
    static constexpr int kEmailBoxTag = 2001;
    /// The support mail composer opens this long after the tap.
    static constexpr float kSupportDelay = 0.3f;

    ForgotLoginPopup() : ZelvaroPopup(popupType::ForgotLogin) {}

    /// Sends the lost-password request with the box's text as it is.
    void emailButtonTapped(engine::Ref* sender, unsigned event);
    /// Schedules contactSupport once, kSupportDelay later.
    void supportButtonTapped(engine::Ref* sender, unsigned event);
    void contactSupport(float dt = 0.f);
    void handleLostPasswordResponse(RestStatusObject* result);
    void handleTapOnCCCBProxySprite(CCBProxySprite* sprite, engine::Touch* touch) override;

    engine::EditBox* getEmailBox() const { return m_emailBox; }
    CCBProxySprite* getCloseButton() const { return m_closeButton; }

    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

  protected:
    ~ForgotLoginPopup() override = default;

  private:
    void makeEmailBox();
    void makeCloseButton();

    engine::Sprite* m_closeSprite = nullptr;
    engine::Sprite* m_popupBg = nullptr;
    engine::LayerColor* m_colorLayer = nullptr;
    engine::LabelTTF* m_labelTitle = nullptr;
    engine::LabelTTF* m_labelQuestion = nullptr;
    engine::LabelTTF* m_passwordQuestion = nullptr;
    engine::LabelTTF* m_labelAdvice = nullptr;
    engine::Sprite* m_mailBg = nullptr;
    engine::LabelTTF* m_labelMail = nullptr;
    engine::LabelTTF* m_labelSupport = nullptr;
    engine::ControlButton* m_buttonEmail = nullptr;
    engine::ControlButton* m_buttonSupport = nullptr;
    engine::EditBox* m_emailBox = nullptr;    // child of the e-mail background
    CCBProxySprite* m_closeButton = nullptr;  // child of the popup
};

class ForgotLoginPopupLoader : public ZelvaroPopupLoader<ForgotLoginPopupLoader, ForgotLoginPopup> {};
