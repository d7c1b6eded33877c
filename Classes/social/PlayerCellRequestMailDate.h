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
}  // namespace engine
class PlayerCellRequestMailDateDelegate;
class RestStatusObject;

/// An invitation the player sent by mail: the address and the date of its last change, with a
/// remove and a reminder button. Either locks the current screen until its own reply. Main thread.
class PlayerCellRequestMailDate : public ZelvaroTableCell,
                                  public engine::SelectorResolver,
                                  public engine::MemberVariableAssigner {
  public:
    static constexpr const char* kDateFormat = "%d.%m.%Y";

    PlayerCellRequestMailDate() = default;

    virtual PlayerCellRequestMailDateDelegate* getPlayerCellRequestMailDateDelegate() const {
        return m_delegate;
    }
    virtual void setPlayerCellRequestMailDateDelegate(PlayerCellRequestMailDateDelegate* delegate) {
        m_delegate = delegate;
    }
    virtual int getInviteID() const { return m_inviteId; }
    virtual void setInviteID(int id) { m_inviteId = id; }

    /// Keeps the address and the time (seconds since 1970) and writes both into the labels once
    /// the row is on stage; the date only when the C library can convert the time.
    void setInviteEmailDate(const std::string& email, std::int64_t modified);
    /// The date text of a time, empty when it cannot be converted.
    static std::string formatDate(std::int64_t modified);

    engine::ControlButton* getRemoveButton() const { return m_buttonRemove; }
    engine::ControlButton* getReminderButton() const { return m_buttonReminder; }
    engine::LabelTTF* getMailLabel() const { return m_labelMail; }
    engine::LabelTTF* getDateLabel() const { return m_labelDate; }

    void cleanup() override;
    void handleButtonTapped(engine::Ref* sender, unsigned event);
    void handleRemoveInvitation(RestStatusObject* result);
    void handleResendInvitation(RestStatusObject* result);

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
    ~PlayerCellRequestMailDate() override = default;

  private:
    void writeLabels();
    /// The end of either reply: the box, then the current screen unlocked.
    static void showReply(RestStatusObject* result, const char* successKey);

    PlayerCellRequestMailDateDelegate* m_delegate = nullptr;
    int m_inviteId = 0;
    std::string m_email;
    std::int64_t m_modified = 0;
    std::uint64_t m_removeSerial = 0;
    std::uint64_t m_resendSerial = 0;

    engine::LabelTTF* m_labelMail = nullptr;
    engine::LabelTTF* m_labelDate = nullptr;
    engine::ControlButton* m_buttonRemove = nullptr;
    engine::ControlButton* m_buttonReminder = nullptr;
};

class PlayerCellRequestMailDateLoader
    : public ZelvaroTableCellLoader<PlayerCellRequestMailDateLoader, PlayerCellRequestMailDate> {};
