#pragma once

#include <string>

#include "controls/ZelvaroTableCellLoader.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "engine/TextFieldDelegate.h"
#include "screens/ZelvaroTableCell.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

/// A row of the rewards list ("TableViewCellPlayerReward.ccbi"): the reward's badge picture,
/// title, description, chips and experience; done rewards in black, open ones in grey. The values
/// are set first and shown by `scheduledUpdate`. Main thread.
class PlayerCellReward : public ZelvaroTableCell,
                         public engine::SelectorResolver,
                         public engine::MemberVariableAssigner,
                         public engine::TextFieldDelegate {
  public:
    static constexpr int kTouchPriority = -2;
    static constexpr int kBadgeZOrder = 100;

    PlayerCellReward() = default;

    engine::Sprite* getSpriteBackground() const { return m_spriteBackground; }
    void setSpriteBackground(engine::Sprite* sprite) { m_spriteBackground = sprite; }
    engine::Sprite* getSpriteBadge() const { return m_spriteBadge; }
    void setSpriteBadge(engine::Sprite* sprite) { m_spriteBadge = sprite; }
    engine::LabelTTF* getLabelTitle() const { return m_labelTitle; }
    void setLabelTitle(engine::LabelTTF* label) { m_labelTitle = label; }
    engine::LabelTTF* getLabelDescription() const { return m_labelDescription; }
    void setLabelDescription(engine::LabelTTF* label) { m_labelDescription = label; }
    engine::LabelTTF* getLabelChips() const { return m_labelChips; }
    void setLabelChips(engine::LabelTTF* label) { m_labelChips = label; }
    engine::LabelTTF* getLabelXp() const { return m_labelXp; }
    void setLabelXp(engine::LabelTTF* label) { m_labelXp = label; }

    const std::string& getNewTitle() const { return m_newTitle; }
    void setNewTitle(const std::string& title) { m_newTitle = title; }
    const std::string& getNewDescription() const { return m_newDescription; }
    void setNewDescription(const std::string& description) { m_newDescription = description; }
    int getNewChips() const { return m_newChips; }
    void setNewChips(int chips) { m_newChips = chips; }
    int getNewXp() const { return m_newXp; }
    void setNewXp(int xp) { m_newXp = xp; }
    const std::string& getNewImage() const { return m_newImage; }
    void setNewImage(const std::string& image) { m_newImage = image; }
    bool getIsDone() const { return m_isDone; }
    void setIsDone(bool done) { m_isDone = done; }
    RestImage* getBadgeRestImage() const { return m_badge; }

    /// A picture in the badge sprite's place, reporting to this row; the sprite is removed.
    void setupBadgeRestImage();
    /// Shows the values set. A badge name the server gave is loaded only when it has a resource
    /// name's safe form.
    void scheduledUpdate() override;
    bool handleRestImageLoaded(RestImage* image) override;

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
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
    ~PlayerCellReward() override = default;

  private:
    engine::Sprite* m_spriteBackground = nullptr;
    engine::Sprite* m_spriteBadge = nullptr;  // null once the picture has taken its place
    engine::LabelTTF* m_labelTitle = nullptr;
    engine::LabelTTF* m_labelDescription = nullptr;
    engine::LabelTTF* m_labelChips = nullptr;
    engine::LabelTTF* m_labelXp = nullptr;
    RestImage* m_badge = nullptr;  // a child of the row's tree

    std::string m_newTitle;
    std::string m_newDescription;
    int m_newChips = 0;
    int m_newXp = 0;
    std::string m_newImage;
    bool m_isDone = false;
};

class PlayerCellRewardLoader : public ZelvaroTableCellLoader<PlayerCellRewardLoader, PlayerCellReward> {};
