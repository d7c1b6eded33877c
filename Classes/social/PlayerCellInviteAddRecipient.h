/*
 * Declares a row that takes input in two ways, by claiming touches on its add sprite and by a
 * control selector for its add button. Both lead to one private method, which changes nothing in
 * the row itself but asks the screen to insert a row. The only state carried between calls, apart
 * from the bound nodes, is the touch being handled.
 */
#pragma once

#include "controls/ZelvaroTableCellLoader.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "engine/TextFieldDelegate.h"
#include "screens/ZelvaroTableCell.h"

namespace engine {
class ControlButton;
class LabelTTF;
class Sprite;
}  // namespace engine

/// The row of the invitation form that adds a name-and-address row just above itself. Main thread.
class PlayerCellInviteAddRecipient : public ZelvaroTableCell,
                                     public engine::SelectorResolver,
                                     public engine::MemberVariableAssigner,
                                     public engine::TextFieldDelegate {
  public:
    static constexpr int kTouchPriority = -2;
    // The scene file of the row to insert, handed to the screen together with this row and its
    // index.
    static constexpr const char* kNewRowFile = "TableViewCellPlayerInviteNameMail.ccbi";

    PlayerCellInviteAddRecipient() = default;

    void handleButtonTapped(engine::Ref* sender, unsigned event);
    void registerWithTouchDispatcher() override;
    /// The list reports a tap it also let this row claim; the same touch adds one row only.
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // Ending and cancelling both have to forget the touch, since a touch finishes in just one of
    // these ways.
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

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
    ~PlayerCellInviteAddRecipient() override = default;

  private:
    // Does nothing when there is no current screen, no invitation list around the row, or no index
    // for it.
    void addRecipientRow();

    const engine::Touch* m_handledTouch = nullptr;  // the claimed touch until it ends; compared only
    engine::Sprite* m_spriteBg = nullptr;
    engine::Sprite* m_spriteAdd = nullptr;
    engine::ControlButton* m_buttonAdd = nullptr;
    engine::LabelTTF* m_labelAddRecipient = nullptr;
};

// Binds this row type to the shared cell loader template, so the loader needs no code of its own.
class PlayerCellInviteAddRecipientLoader
    : public ZelvaroTableCellLoader<PlayerCellInviteAddRecipientLoader, PlayerCellInviteAddRecipient> {};
