#pragma once

#include "controls/ZelvaroTableCellLoader.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "engine/TextFieldDelegate.h"
#include "screens/ZelvaroTableCell.h"

namespace engine {
class ControlButton;
class EditBox;
class Sprite;
}  // namespace engine

/// A row of the invitation form with a name and an e-mail address field, their clear buttons and
/// a button that removes the row. It opens its fields itself, and only while the friends screen
/// shows the invitation tab. Main thread.
class PlayerCellInviteNameMail : public ZelvaroTableCell,
                                 public engine::SelectorResolver,
                                 public engine::MemberVariableAssigner,
                                 public engine::TextFieldDelegate {
  public:
    static constexpr int kTouchPriority = -200;

    PlayerCellInviteNameMail() = default;

    engine::EditBox* getTextFieldName() const { return m_textFieldName; }
    engine::EditBox* getTextFieldMail() const { return m_textFieldMail; }

    void handleButtonTapped(engine::Ref* sender, unsigned event);
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    bool onAssignCCBCustomProperty(engine::Ref* target, const char* memberVariableName,
                                   const engine::SceneValue& value) override;
    using ZelvaroTableCell::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

  protected:
    ~PlayerCellInviteNameMail() override = default;

  private:
    /// An edit box filling the host sprite but for the clear button's margin.
    static engine::EditBox* createField(engine::Sprite* host, const char* placeholder, int inputMode,
                                        int inputFlag);
    void removeThisRow();

    engine::EditBox* m_textFieldName = nullptr;
    engine::EditBox* m_textFieldMail = nullptr;
    engine::Sprite* m_spriteName = nullptr;
    engine::Sprite* m_spriteMail = nullptr;
    engine::Sprite* m_spriteNameClear = nullptr;
    engine::Sprite* m_spriteMailClear = nullptr;
    engine::Sprite* m_spriteRemove = nullptr;
    engine::ControlButton* m_buttonNameClear = nullptr;
    engine::ControlButton* m_buttonMailClear = nullptr;
    engine::ControlButton* m_buttonRemove = nullptr;
};

class PlayerCellInviteNameMailLoader
    : public ZelvaroTableCellLoader<PlayerCellInviteNameMailLoader, PlayerCellInviteNameMail> {};
