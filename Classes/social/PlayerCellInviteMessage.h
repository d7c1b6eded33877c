#pragma once

#include <string>

#include "controls/ZelvaroTableCellLoader.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "engine/TextFieldDelegate.h"
#include "screens/ZelvaroTableCell.h"

namespace engine {
class Sprite;
class TextFieldTTF;
}  // namespace engine
class PlayerCellInviteMessageDelegate;

/// The last row of the invitation form: the message field (tag 168, the localised default message
/// until touched), the send button and the button that opens the social network's friend invite.
/// Acts only while the friends screen shows the invitation tab. Main thread.
class PlayerCellInviteMessage : public ZelvaroTableCell,
                                public engine::SelectorResolver,
                                public engine::MemberVariableAssigner,
                                public engine::TextFieldDelegate {
  public:
    static constexpr int kTouchPriority = -200;
    static constexpr int kMessageFieldTag = 168;
    static constexpr float kFriendInviteDelay = 0.25f;

    PlayerCellInviteMessage() = default;

    engine::TextFieldTTF* gettextFieldMessage() const { return m_textFieldMessage; }
    void settextFieldMessage(engine::TextFieldTTF* field) { m_textFieldMessage = field; }
    PlayerCellInviteMessageDelegate* getPlayerCellInviteMessageDelegate() const { return m_delegate; }
    void setPlayerCellInviteMessageDelegate(PlayerCellInviteMessageDelegate* delegate) {
        m_delegate = delegate;
    }

    std::string getMessageString() const;
    void delayedFBOpenFriendInvite();

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    bool handleTouchBeganForNode(engine::Touch* touch, engine::Node* node);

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
    ~PlayerCellInviteMessage() override = default;

  private:
    void buildMessageField();
    /// Attaches the keyboard when the current screen agrees and the touch lies on the field; the
    /// field is emptied then.
    void attachKeyboard(engine::Touch* touch, engine::Event* event);

    PlayerCellInviteMessageDelegate* m_delegate = nullptr;
    engine::TextFieldTTF* m_textFieldMessage = nullptr;
    engine::Node* m_panelIos = nullptr;
    engine::Node* m_panelAndroid = nullptr;
    engine::Sprite* m_spriteFieldBg = nullptr;
    engine::Sprite* m_spriteSend = nullptr;
    engine::Sprite* m_spriteFacebook = nullptr;
};

class PlayerCellInviteMessageLoader
    : public ZelvaroTableCellLoader<PlayerCellInviteMessageLoader, PlayerCellInviteMessage> {};
