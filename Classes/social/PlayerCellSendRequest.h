/*
 * Declares the row for a sent friend request together with its loader. The owner sets the id, name
 * and delegate, and scheduledUpdate then shows the name and avatar. Taps on the two buttons enter
 * through handleButtonTapped, and each answer comes back through the received method for its kind
 * of request. A separate serial for each action links the two halves.
 */
#pragma once

#include <cstdint>
#include <string>

#include "controls/ZelvaroTableCellLoader.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroTableCell.h"

namespace engine {
class ControlButton;
class LabelTTF;
class Sprite;
}  // namespace engine
class PlayerCellSendRequestDelegate;
class RestStatusObject;

/// A friend request the player sent: counter, avatar and name, with a delete and a reminder
/// button. Either locks the current screen until its own reply, whose message it shows. Main thread.
class PlayerCellSendRequest : public ZelvaroTableCell,
                              public engine::SelectorResolver,
                              public engine::MemberVariableAssigner {
  public:
    PlayerCellSendRequest() = default;

    virtual PlayerCellSendRequestDelegate* getPlayerCellSendRequestDelegate() const { return m_delegate; }
    // The delegate is held as a plain pointer and called after a reply, so it has to outlive the
    // row's use of it or be reset to null first.
    virtual void setPlayerCellSendRequestDelegate(PlayerCellSendRequestDelegate* delegate) {
        m_delegate = delegate;
    }

    void setPlayerID(int id) { m_playerId = id; }
    int getID() const { return m_playerId; }
    // Writes straight into the label and keeps no copy, so a counter set before the label is bound
    // is lost.
    void setLabelCounter(int counter);
    // Only stores the text; the label changes with the next scheduledUpdate.
    void setNameText(const std::string& text) { m_nameText = text; }
    const std::string& getNameText() const { return m_nameText; }
    engine::ControlButton* getDeleteButton() const { return m_buttonDelete; }
    engine::ControlButton* getReminderButton() const { return m_buttonReminder; }

    void scheduledUpdate() override;
    // Ends the picture's callbacks and all reply observing before the base class cleans up.
    void cleanup() override;

    void handleButtonTapped(engine::Ref* sender, unsigned event);
    // Ignores null and any reply whose serial is not that of the row's latest delete request.
    void receivedDeleteFriend(RestStatusObject* result);
    void receivedRequestFriend(RestStatusObject* result);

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
    ~PlayerCellSendRequest() override = default;

  private:
    /// Shows the reply's message and unlocks the current screen.
    static void showReply(RestStatusObject* result);

    PlayerCellSendRequestDelegate* m_delegate = nullptr;
    RestImage* m_picture = nullptr;  // a child of the row's tree
    int m_playerId = 0;
    std::string m_nameText;
    // Serial of the latest delete request, 0 until one is sent; it is not reset after the reply.
    std::uint64_t m_deleteSerial = 0;
    std::uint64_t m_reminderSerial = 0;

    engine::LabelTTF* m_labelCounter = nullptr;
    // Set only between binding and onNodeLoaded, which replaces the sprite by the picture and
    // clears this pointer.
    engine::Sprite* m_spriteAvatarProxy = nullptr;
    engine::LabelTTF* m_labelName = nullptr;
    engine::ControlButton* m_buttonDelete = nullptr;
    engine::ControlButton* m_buttonReminder = nullptr;
};

class PlayerCellSendRequestLoader
    : public ZelvaroTableCellLoader<PlayerCellSendRequestLoader, PlayerCellSendRequest> {};
