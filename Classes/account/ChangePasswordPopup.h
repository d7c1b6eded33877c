#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "engine/TextFieldDelegate.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"

namespace engine {
class ControlButton;
class LabelTTF;
class LayerColor;
class Sprite;
class TextFieldTTF;
}  // namespace engine
class CCBProxySprite;
class RestStatusObject;

/// Sets a new password, typed twice ("ChangePasswordPopup.ccbi"). Modal: its handler (-13001,
/// swallowing) lets touches on the submit button through, opens the keyboard for a field whose
/// background is touched and closes the popup when a claimed touch ends on the close button. It
/// moves up while the keyboard shows. Stays open after either answer. Main thread.
class ChangePasswordPopup : public ZelvaroPopup,
                            public engine::MemberVariableAssigner,
                            public engine::SelectorResolver,
                            public engine::TextFieldDelegate {
  public:
    static constexpr int kTouchPriority = -13001;
    static constexpr int kCloseTouchPriority = -256;
    static constexpr int kNewFieldTag = 2002;
    static constexpr int kConfirmFieldTag = 2003;
    /// A field holding this many bytes takes no more.
    static constexpr std::size_t kMaxFieldBytes = 40;

    ChangePasswordPopup() : ZelvaroPopup(popupType::ChangePassword) {}

    /// Checks the rules and, when they pass, sends the new password.
    void submitButtonTapped(engine::Ref* sender, unsigned event);
    void handleChangePassword(RestStatusObject* result);
    /// A secure black text field on the background, at the placeholder label's height; the label
    /// is hidden. Null when either is missing.
    engine::TextFieldTTF* setupTextField(engine::Sprite* background, engine::LabelTTF* placeholder);

    bool onTextFieldInsertText(engine::TextFieldTTF* sender, const char* text, int length) override;
    void keyboardWillShow(engine::IMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(engine::IMEKeyboardNotificationInfo& info) override;

    engine::TextFieldTTF* getNewPasswordField() const { return m_fieldNew; }
    engine::TextFieldTTF* getConfirmPasswordField() const { return m_fieldConfirm; }
    engine::LabelTTF* getNewPasswordPlaceholder() const { return m_placeholderNew; }
    engine::LabelTTF* getConfirmPasswordPlaceholder() const { return m_placeholderConfirm; }
    CCBProxySprite* getCloseButton() const { return m_closeButton; }
    /// How far the popup stands above its place for the keyboard (0 while it is down).
    float getKeyboardOffset() const { return m_keyboardOffset; }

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
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

  protected:
    ~ChangePasswordPopup() override = default;

  private:
    void makeCloseButton();
    /// Makes the field current and opens its keyboard when the touch lies on it.
    void beginEditing(engine::TextFieldTTF* field, engine::LabelTTF* placeholder, engine::Touch* touch,
                      engine::Event* event);
    engine::LabelTTF* placeholderOf(engine::TextFieldTTF* field) const;
    [[nodiscard]] bool isOnClose(engine::Touch* touch) const;

    engine::Sprite* m_popupBg = nullptr;
    engine::LayerColor* m_colorLayer = nullptr;
    engine::LabelTTF* m_labelHeader = nullptr;
    engine::LabelTTF* m_labelNew = nullptr;
    engine::LabelTTF* m_labelConfirm = nullptr;
    engine::Sprite* m_bgNew = nullptr;
    engine::Sprite* m_bgConfirm = nullptr;
    engine::LabelTTF* m_placeholderNew = nullptr;
    engine::LabelTTF* m_placeholderConfirm = nullptr;
    engine::ControlButton* m_buttonSubmit = nullptr;
    engine::Sprite* m_closeSprite = nullptr;
    engine::TextFieldTTF* m_fieldNew = nullptr;      // child of its background
    engine::TextFieldTTF* m_fieldConfirm = nullptr;  // child of its background
    CCBProxySprite* m_closeButton = nullptr;         // child of the popup
    float m_keyboardOffset = 0.f;
    /// The password each request under way carries, by request serial.
    std::map<std::uint64_t, std::string> m_sentPasswords;
};

class ChangePasswordPopupLoader : public ZelvaroPopupLoader<ChangePasswordPopupLoader, ChangePasswordPopup> {
};
