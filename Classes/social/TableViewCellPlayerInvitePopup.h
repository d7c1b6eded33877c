/*
 * Declares the row that shows one friend in the invite popup, and the loader that builds it from a
 * scene. Calling code passes in ids, texts, online state and picture location, which stay plain
 * fields until scheduledUpdate shows them. The node pointers are filled while the scene loads and
 * hold no reference of their own, so they are good only as long as the row's tree keeps the nodes.
 */
#pragma once

#include <string>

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
namespace qelkit {
class TTFLabelAuto;
}

/// One friend in the invite-to-table popup: avatar, name, chips, online state and the invite
/// button, which the popup tests itself. Main thread.
class TableViewCellPlayerInvitePopup : public ZelvaroTableCell,
                                       public engine::SelectorResolver,
                                       public engine::MemberVariableAssigner,
                                       public engine::TextFieldDelegate {
  public:
    TableViewCellPlayerInvitePopup() = default;

    engine::Sprite* getSpriteBG() const { return m_spriteBg; }
    void setSpriteBG(engine::Sprite* sprite) { m_spriteBg = sprite; }
    int getPlayerId() const { return m_playerId; }
    void setPlayerId(int id) { m_playerId = id; }
    int getGameId() const { return m_gameId; }
    void setGameId(int id) { m_gameId = id; }
    engine::ControlButton* getButtonInvite() const { return m_buttonInvite; }
    void setButtonInvite(engine::ControlButton* button) { m_buttonInvite = button; }

    // Stored only; the label changes with the next scheduledUpdate, as it does for the chips text.
    void setNameText(const std::string& text) { m_nameText = text; }
    void setChipsText(const std::string& text) { m_chipsText = text; }
    void setPicture(const std::string& base, const std::string& path);
    // Read by scheduledUpdate to choose between the online and the offline mark.
    void setOnline(bool online) { m_online = online; }
    bool isOnline() const { return m_online; }
    qelkit::TTFLabelAuto* getChipsLabel() const { return m_chipsLabel; }
    RestImage* getPicture() const { return m_picture; }

    /// Shows the texts and the online state and loads the picture.
    void scheduledUpdate() override;
    // Detaches the picture from this row before the base class clears the tree.
    void cleanup() override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    bool onAssignCCBCustomProperty(engine::Ref* target, const char* memberVariableName,
                                   const engine::SceneValue& value) override;
    using ZelvaroTableCell::onNodeLoaded;
    // Has to run after the members are bound, because it takes the avatar placeholder and the
    // chips label from them.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

  protected:
    // Protected so that outside code cannot delete a row directly or put one on the stack; its
    // life is ruled by its reference count.
    ~TableViewCellPlayerInvitePopup() override = default;

  private:
    void replaceChipsLabel();

    engine::Sprite* m_spriteBg = nullptr;
    int m_playerId = 0;
    int m_gameId = 0;
    engine::ControlButton* m_buttonInvite = nullptr;
    std::string m_nameText;
    std::string m_chipsText;
    std::string m_pictureBase;
    std::string m_picturePath;
    bool m_online = false;
    RestImage* m_picture = nullptr;                // a child of the row's tree
    qelkit::TTFLabelAuto* m_chipsLabel = nullptr;  // a child of the row's tree
    // Null again once onNodeLoaded has put the picture in its place.
    engine::Sprite* m_spriteAvatarProxy = nullptr;
    engine::LabelTTF* m_labelName = nullptr;
    // The scene's own chips label; null after m_chipsLabel has replaced it, and scheduledUpdate
    // writes only to the replacement.
    engine::LabelTTF* m_labelChipCount = nullptr;
    engine::Sprite* m_spriteOnline = nullptr;
    engine::Sprite* m_spriteOffline = nullptr;
};

/// Hands the reader the created row only when it is of this class.
class TableViewCellPlayerInvitePopupLoader
    : public ZelvaroTableCellLoader<TableViewCellPlayerInvitePopupLoader, TableViewCellPlayerInvitePopup> {
  public:
    engine::Node* loadNode(engine::Node* parent, engine::SceneReader* reader) override {
        engine::Node* node = ZelvaroTableCellLoader::loadNode(parent, reader);
        // The cast also yields null for a null node, so a failed load and a row of another class
        // give the caller the same answer.
        return dynamic_cast<TableViewCellPlayerInvitePopup*>(node) != nullptr ? node : nullptr;
    }
};
