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
class PlayerCellRequestDelegate;
class RestStatusObject;

/// A friend request another player sent: counter, avatar and name, with a confirm and a deny
/// button. Each answer goes to the web API; a failed one is asked again a second later. The
/// row acts only on the replies to its own requests. Main thread.
class PlayerCellRequest : public ZelvaroTableCell,
                          public engine::SelectorResolver,
                          public engine::MemberVariableAssigner {
  public:
    static constexpr float kRetryDelay = 1.f;

    PlayerCellRequest() = default;

    virtual PlayerCellRequestDelegate* getPlayerCellRequestDelegate() const { return m_delegate; }
    virtual void setPlayerCellRequestDelegate(PlayerCellRequestDelegate* delegate) { m_delegate = delegate; }

    void setPlayerID(int id) { m_playerId = id; }
    int getID() const { return m_playerId; }
    void setLabelCounter(int counter);
    void setNameText(const std::string& text) { m_nameText = text; }
    const std::string& getNameText() const { return m_nameText; }
    engine::ControlButton* getConfirmButton() const { return m_buttonConfirm; }
    engine::ControlButton* getDenyButton() const { return m_buttonDeny; }
    RestImage* getPicture() const { return m_picture; }

    /// Shows the name and loads the avatar.
    void scheduledUpdate() override;
    void cleanup() override;

    void handleButtonTapped(engine::Ref* sender, unsigned event);
    void handleAcceptFriend(RestStatusObject* result);
    void handleRejectFriend(RestStatusObject* result);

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
    ~PlayerCellRequest() override = default;

  private:
    void sendAccept();
    void sendReject();

    PlayerCellRequestDelegate* m_delegate = nullptr;
    RestImage* m_picture = nullptr;  // a child of the row's tree
    int m_playerId = 0;
    std::string m_nameText;
    std::uint64_t m_acceptSerial = 0;
    std::uint64_t m_rejectSerial = 0;

    engine::LabelTTF* m_labelCounter = nullptr;
    engine::Sprite* m_spriteAvatarProxy = nullptr;
    engine::LabelTTF* m_labelName = nullptr;
    engine::ControlButton* m_buttonConfirm = nullptr;
    engine::ControlButton* m_buttonDeny = nullptr;
};

class PlayerCellRequestLoader : public ZelvaroTableCellLoader<PlayerCellRequestLoader, PlayerCellRequest> {};
