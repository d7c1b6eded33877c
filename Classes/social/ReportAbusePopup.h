/*
 * Declares a popup that is built from a scene file and then driven by touches, the keyboard and
 * one server answer. The loader creates it, the assigner methods hand over the named nodes, and
 * `onNodeLoaded` completes the controls. The owner then calls `setAbusingPlayer`, and from there
 * the chosen reason and the typed message are the state that a report is made from.
 */
#pragma once

#include <string>

#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "engine/TextFieldDelegate.h"
#include "records/RestStructDefinition.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"
#include "social/ReportAbuseCode.h"

namespace engine {
// Forward declarations are enough, as the header uses these types through pointers only.
class LabelTTF;
class LayerColor;
class Sprite;
class TextFieldTTF;
}  // namespace engine
class CCBProxySprite;
class RestStatusObject;

/// Reports another player to the operators: the player's name in the title, one of three reasons,
/// a free message, and the server's answer in a message box, after which the popup closes.
/// Claims every touch.
class ReportAbusePopup : public ZelvaroPopup,
                         public engine::MemberVariableAssigner,
                         public engine::SelectorResolver,
                         public engine::TextFieldDelegate {
  public:
    static constexpr const char* kSceneFile = "ReportAbusePopup.ccbi";
    static constexpr int kTouchPriority = -20021;
    static constexpr int kCloseButtonPriority = -256;
    static constexpr float kTickTapFactor = 4.f;

    ReportAbusePopup() : ZelvaroPopup(popupType::ReportAbuse) {}
    bool init() override;

    /// Keeps a copy of the player and puts the name in place of the first "%s" of the header's
    /// localised text (a plain replacement: the text is never a format).
    void setAbusingPlayer(const RestStructDefinition::User& user);
    // Picking the reason that is already ticked clears it again.
    void highlightRadioButton(int reason);
    static std::string reportStringForCode(int reason);
    void handleReportAbuseResponse(RestStatusObject* result);

    // `None` until a reason is picked, and again after it has been unticked.
    int getChosenReason() const { return m_reason; }
    engine::TextFieldTTF* getMessageField() const { return m_messageField; }
    CCBProxySprite* getCloseButton() const { return m_closeButton; }
    // Zero until the keyboard first shows; the last distance is kept after it hides.
    float getKeyboardShift() const { return m_keyboardShift; }

    void keyboardWillShow(engine::IMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(engine::IMEKeyboardNotificationInfo& info) override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    bool onAssignCCBCustomProperty(engine::Ref* target, const char* memberVariableName,
                                   const engine::SceneValue& value) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    using ZelvaroScreen::onNodeLoaded;
    // The using declaration above keeps the overload without arguments visible, which this one
    // would otherwise hide.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;

  protected:
    // Protected, so outside code can neither delete the popup directly nor put it on the stack.
    ~ReportAbusePopup() override = default;

  private:
    void makeMessageField();
    void makeCloseButton();
    bool reasonTapped(engine::Touch* touch, engine::Node* tick, engine::Node* label) const;
    void sendReport();
    void closeThroughParent();

    // The nodes from here to `m_tickName` come from the scene file and stay null if it lacks them,
    // so the code checks before use.
    engine::Sprite* m_popupBg = nullptr;
    engine::LayerColor* m_colorLayer = nullptr;
    engine::LabelTTF* m_labelHeader = nullptr;
    engine::Sprite* m_spriteMessage = nullptr;
    engine::Sprite* m_spriteReport = nullptr;
    // Null again once `makeCloseButton` has put `m_closeButton` in its place.
    engine::Sprite* m_closeSprite = nullptr;
    engine::LabelTTF* m_labelMessage = nullptr;
    engine::LabelTTF* m_labelChat = nullptr;
    engine::LabelTTF* m_labelPoker = nullptr;
    engine::LabelTTF* m_labelName = nullptr;
    engine::Sprite* m_tickChat = nullptr;
    engine::Sprite* m_tickPoker = nullptr;
    engine::Sprite* m_tickName = nullptr;
    // Created in code as a child of `m_spriteMessage`; null if that sprite is not bound.
    engine::TextFieldTTF* m_messageField = nullptr;
    CCBProxySprite* m_closeButton = nullptr;
    // The field for which a tap opened the keyboard; null again when the keyboard hides.
    engine::TextFieldTTF* m_keyboardField = nullptr;
    // Stored when lifting, so that lowering uses the same distance.
    float m_keyboardShift = 0.f;
    // True between the lift and the lowering, so each happens once per keyboard showing.
    bool m_lifted = false;
    // A copy, so the caller's record need not outlive the popup.
    RestStructDefinition::User m_player;
    int m_reason = ReportAbuseCode::None;
};

class ReportAbusePopupLoader : public ZelvaroPopupLoader<ReportAbusePopupLoader, ReportAbusePopup> {};
