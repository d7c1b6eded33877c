#pragma once

#include <string>

#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "popups/MessageBoxPopupDelegate.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"

namespace engine {
class ControlButton;
class LabelTTF;
class Sprite;
}  // namespace engine

/// The one-button message box of "MessageBoxPopup.ccbi": a title, a text and a button caption.
/// A tap anywhere bumps the button and closes the box a quarter second later; nothing below it
/// sees the touch.
class MessageBoxPopup : public ZelvaroPopup,
                        public engine::MemberVariableAssigner,
                        public engine::SelectorResolver {
  public:
    MessageBoxPopup() : ZelvaroPopup(popupType::MessageBox) {}
    bool init() override;

    void setDelegate(MessageBoxPopupDelegate* delegate) { m_delegate = delegate; }
    /// Stored as given; shown by scheduledUpdate.
    void setTexts(const std::string& title, const std::string& text, const std::string& button);
    /// Puts the texts into the labels and the button's normal title.
    void scheduledUpdate();
    /// Tells the delegate, then asks the parent screen to close the box; nothing without one.
    void close();
    /// Tells the delegate of the button, then closes.
    void buttonPressed();
    void okButtonTapped(engine::Ref* sender, unsigned event);

    const std::string& getTitle() const { return m_title; }
    const std::string& getText() const { return m_text; }
    engine::LabelTTF* getHeaderLabel() const { return m_labelHeader; }
    engine::LabelTTF* getDescriptionLabel() const { return m_labelDescription; }
    engine::ControlButton* getOkButton() const { return m_buttonOk; }

    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

  protected:
    ~MessageBoxPopup() override = default;

  private:
    std::string m_title;
    std::string m_text;
    std::string m_buttonText;
    engine::Sprite* m_spriteBg = nullptr;
    engine::LabelTTF* m_labelDescription = nullptr;
    engine::LabelTTF* m_labelHeader = nullptr;
    engine::ControlButton* m_buttonOk = nullptr;
    MessageBoxPopupDelegate* m_delegate = nullptr;
};

class MessageBoxPopupLoader : public ZelvaroPopupLoader<MessageBoxPopupLoader, MessageBoxPopup> {};
