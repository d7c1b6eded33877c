#pragma once

#include <string>

#include "MessageBoxDialog/MessageBoxPopupDialogDelegate.h"
#include "engine/MemberVariableAssigner.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"

namespace engine {
class ControlButton;
class LabelTTF;
class Sprite;
}  // namespace engine

/// The two-button dialog of "MessageBoxPopupDialog.ccbi" (OK and deny) about a table (its game
/// id). It never closes on a button: it tells its delegate, which decides. It claims every touch;
/// the first tap on a button schedules the one answer, later taps only bump. The back key reaches
/// it while it is the topmost popup.
class MessageBoxPopupDialog : public ZelvaroPopup, public engine::MemberVariableAssigner {
  public:
    MessageBoxPopupDialog() : ZelvaroPopup(popupType::MessageBox) {}
    bool init() override;

    int getGameId() override { return m_gameId; }
    virtual void setGameId(int gameId) { m_gameId = gameId; }
    void setDelegate(MessageBoxPopupDialogDelegate* delegate) { m_delegate = delegate; }
    /// Both buttons' normal and highlighted titles, then the game id.
    void initWithButtonTitlesAndGameId(const std::string& ok, const std::string& deny, int id);
    void setTitle(const std::string& title) { m_title = title; }
    void setText(const std::string& text) { m_text = text; }
    void setButtonTexts(const std::string& ok, const std::string& deny);
    /// Shows the title, the text and the two buttons' normal titles.
    void scheduledUpdate();

    void ok();
    void deny();
    /// Tells the delegate, then asks the parent screen to close the dialog; nothing without one.
    void close();
    void backButtonTapped(engine::Ref* sender, unsigned event) override;

    engine::ControlButton* getOkButton() const { return m_buttonOk; }
    engine::ControlButton* getDenyButton() const { return m_buttonDeny; }
    engine::LabelTTF* getHeaderLabel() const { return m_labelHeader; }
    engine::LabelTTF* getDescriptionLabel() const { return m_labelDescription; }

    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

  protected:
    ~MessageBoxPopupDialog() override = default;

  private:
    int m_gameId = 0;
    MessageBoxPopupDialogDelegate* m_delegate = nullptr;
    std::string m_title;
    std::string m_text;
    std::string m_okText;
    std::string m_denyText;
    bool m_answerScheduled = false;
    engine::Sprite* m_spriteBg = nullptr;
    engine::LabelTTF* m_labelDescription = nullptr;
    engine::LabelTTF* m_labelHeader = nullptr;
    engine::ControlButton* m_buttonOk = nullptr;
    engine::ControlButton* m_buttonDeny = nullptr;
};

class MessageBoxPopupDialogLoader
    : public ZelvaroPopupLoader<MessageBoxPopupDialogLoader, MessageBoxPopupDialog> {};
