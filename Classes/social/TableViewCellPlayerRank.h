/*
 * Declares a ranking row and the loader for its scene. Calling code fills the row with plain
 * values, the scene reader binds the nodes, and scheduledUpdate brings the two together. The row
 * itself turns touches down, which leaves them to other delegates, while the send-chips button
 * reaches handleButtonTapped through the selector lookup and from there the current screen.
 */
#pragma once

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

/// One friend in the ranking: position, avatar, name, chips and online state. Claims no touch; only
/// its send-chips button acts, through the current screen. Main thread.
class TableViewCellPlayerRank : public ZelvaroTableCell,
                                public engine::SelectorResolver,
                                public engine::MemberVariableAssigner {
  public:
    // Lower numbers are asked first, so the row is offered a touch before delegates at -1 or 0.
    static constexpr int kTouchPriority = -2;

    TableViewCellPlayerRank() = default;

    // The plain number for calling code; the label shows m_chipsText, so setting one does not
    // change the other.
    virtual unsigned getChipCount() const { return m_chipCount; }
    virtual void setChipCount(unsigned chips) { m_chipCount = chips; }
    virtual unsigned getPlayerID() const { return m_playerId; }
    virtual void setPlayerID(unsigned id) { m_playerId = id; }
    virtual const char* getPlayerName() const { return m_playerName; }
    // Keeps the pointer without copying the text, so the characters must live as long as the name
    // may be read. The label shows m_nameText instead.
    virtual void setPlayerName(const char* name) { m_playerName = name; }

    void setNameText(const std::string& text) { m_nameText = text; }
    void setChipsText(const std::string& text) { m_chipsText = text; }
    /// The position in the list, shown at once in the counter label and again by each update.
    void setCounterText(const std::string& text);
    void setAvatar(const std::string& base, const std::string& file);
    void setOnline(bool online) { m_online = online; }
    const std::string& getNameText() const { return m_nameText; }
    const std::string& getCounterText() const { return m_counterText; }
    const std::string& getAvatarFile() const { return m_avatarFile; }
    bool isOnline() const { return m_online; }
    RestImage* getPicture() const { return m_picture; }
    // Null until the scene is loaded, and after that too if the scene names no such button.
    engine::ControlButton* getSendChipsButton() const { return m_buttonSendChips; }

    /// Shows the texts and the online state and loads the avatar.
    void scheduledUpdate() override;
    void cleanup() override;
    // Takes the row out of the touch dispatcher, the counterpart of registerWithTouchDispatcher.
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    // Answers false for every touch and node, in line with ccTouchBegan.
    virtual bool handleTouchBeganForNode(engine::Touch* touch, engine::Node* node);

    // The scene refers to this handler by its name, so renaming it means changing the string in
    // onResolveCCBCCControlSelector and in the scene as well.
    void handleButtonTapped(engine::Ref* sender, unsigned event);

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
    ~TableViewCellPlayerRank() override;

  private:
    unsigned m_chipCount = 0;
    unsigned m_playerId = 0;
    // Not owned, and null until a name is set.
    const char* m_playerName = nullptr;
    RestImage* m_picture = nullptr;  // a child of the row's tree
    std::string m_nameText;
    std::string m_chipsText;
    std::string m_counterText;
    std::string m_avatarBase;
    std::string m_avatarFile;
    bool m_online = false;

    // The nodes below are bound by name during loading and kept alive by the row's tree. One that
    // the scene lacks stays null, hence the tests before each use.
    engine::LabelTTF* m_labelName = nullptr;
    engine::LabelTTF* m_labelChips = nullptr;
    engine::LabelTTF* m_labelCounter = nullptr;
    // Null again once onNodeLoaded has put the picture in its place.
    engine::Sprite* m_spriteAvatarProxy = nullptr;
    engine::Sprite* m_spriteOnline = nullptr;
    engine::Sprite* m_spriteOffline = nullptr;
    engine::ControlButton* m_buttonSendChips = nullptr;
};

// Uses the base loader unchanged; the template arguments name this loader and the row class it
// makes.
class TableViewCellPlayerRankLoader
    : public ZelvaroTableCellLoader<TableViewCellPlayerRankLoader, TableViewCellPlayerRank> {};
