/*
 * Declares the selectable list row for one shop sub-category, together with the loader that lets
 * the scene reader create it. The row only carries state: the list hands it a sub-category, and
 * the shop screen later reads that sub-category back from the tapped row to decide which items to
 * show. The screen also measures the row's background sprite to size the list, and checks the
 * selected flag so that a tap on the chosen row is ignored.
 */
#pragma once

#include "controls/ZelvaroTableCellLoader.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroTableCell.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine
struct ConsumableItemSubCategory;

/// The sub-category row of the avatar shop ("TableViewCellAvatarShopCategoryItem.ccbi"): the
/// sub-category's name on a background that dims while the row is the chosen one. Taps reach the
/// screen through the list.
class AvatarShopCellCategoryItem : public ZelvaroTableCell,
                                   public engine::SelectorResolver,
                                   public engine::MemberVariableAssigner {
  public:
    static constexpr int kTouchPriority = -2;

    virtual ConsumableItemSubCategory* getConsumableSubCategory() const { return m_subCategory; }
    // Stores the pointer only. The row never frees it, so the sub-category must outlive the row's
    // use of it.
    virtual void setConsumableSubCategory(ConsumableItemSubCategory* sub) { m_subCategory = sub; }
    virtual engine::Sprite* getSpriteCellBG() const { return m_spriteCellBg; }
    virtual void setSpriteCellBG(engine::Sprite* sprite) { m_spriteCellBg = sprite; }
    virtual engine::LabelTTF* getLabelTitle() const { return m_labelTitle; }
    virtual void setLabelTitle(engine::LabelTTF* label) { m_labelTitle = label; }
    virtual bool getIsSelected() const { return m_isSelected; }
    // Records the flag and nothing more; calling this alone does not change how the background
    // looks.
    virtual void setIsSelected(bool selected) { m_isSelected = selected; }

    bool init() override;
    using ZelvaroTableCell::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target, const char* name) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* name) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

  protected:
    // Protected because nodes are reference counted: a row is released, not deleted directly or
    // placed on the stack.
    ~AvatarShopCellCategoryItem() override = default;

  private:
    ConsumableItemSubCategory* m_subCategory = nullptr;
    engine::Sprite* m_spriteCellBg = nullptr;
    engine::LabelTTF* m_labelTitle = nullptr;
    bool m_isSelected = false;
};

class AvatarShopCellCategoryItemLoader
    : public ZelvaroTableCellLoader<AvatarShopCellCategoryItemLoader, AvatarShopCellCategoryItem> {};
