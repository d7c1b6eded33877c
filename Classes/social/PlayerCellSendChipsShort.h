#pragma once

#include <string>

#include "controls/ZelvaroTableCellLoader.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "records/RestStructDefinition.h"
#include "screens/ZelvaroTableCell.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine
namespace qelkit {
class TTFLabelAuto;
}

/// One friend in the send-chips picker: avatar thumbnail, name, chips and the choose control,
/// which the picker tests itself. Main thread.
class PlayerCellSendChipsShort : public ZelvaroTableCell,
                                 public engine::SelectorResolver,
                                 public engine::MemberVariableAssigner {
  public:
    PlayerCellSendChipsShort() = default;

    /// Takes the friend's id, name and chips; shown by `scheduledUpdate`.
    void setPlayer(const RestStructDefinition::Friend& player) { m_player = player; }
    const RestStructDefinition::Friend& getPlayer() const { return m_player; }
    int getPlayerId() const { return m_player.id; }

    engine::Sprite* getSpriteBG() const { return m_spriteBg; }
    /// The row's control: choose here, remove in the chosen row.
    engine::Sprite* getButton() const { return m_button; }
    engine::LabelTTF* getNameLabel() const { return m_labelName; }
    qelkit::TTFLabelAuto* getChipsLabel() const { return m_chipsLabel; }
    RestImage* getPicture() const { return m_picture; }

    /// Shows name and chips and loads the thumbnail.
    void scheduledUpdate() override;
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
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

  protected:
    ~PlayerCellSendChipsShort() override = default;
    /// The member name of the row's control in its scene file.
    virtual const char* buttonMember() const { return "ccb_button_choose"; }

  private:
    void replaceChipsLabel();

    RestStructDefinition::Friend m_player;
    RestImage* m_picture = nullptr;                // a child of the row's tree
    qelkit::TTFLabelAuto* m_chipsLabel = nullptr;  // a child of the row's tree
    engine::Sprite* m_spriteBg = nullptr;
    engine::Sprite* m_button = nullptr;
    engine::Sprite* m_spriteAvatarProxy = nullptr;
    engine::LabelTTF* m_labelName = nullptr;
    engine::LabelTTF* m_labelChipCount = nullptr;
};

/// Hands the reader the created row only when it is of this class.
class PlayerCellSendChipsShortLoader
    : public ZelvaroTableCellLoader<PlayerCellSendChipsShortLoader, PlayerCellSendChipsShort> {
  public:
    engine::Node* loadNode(engine::Node* parent, engine::SceneReader* reader) override {
        engine::Node* node = ZelvaroTableCellLoader::loadNode(parent, reader);
        return dynamic_cast<PlayerCellSendChipsShort*>(node) != nullptr ? node : nullptr;
    }
};
