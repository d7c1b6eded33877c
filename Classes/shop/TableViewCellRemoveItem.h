#pragma once

#include <memory>

#include "controls/ZelvaroTableCellLoader.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "records/RestStructDefinition.h"
#include "screens/ZelvaroTableCell.h"

namespace engine {
class ControlButton;
class LabelTTF;
class Sprite;
}  // namespace engine
class TableViewCellRemoveItemDelegate;

/// One row of the undress list ("TableViewCellRemoveItem.ccbi"): a worn item with its picture and
/// a remove button, or, without an item, the row that takes everything off. The row keeps its own
/// copy of the item, so it stays valid whatever happens to the wardrobe.
class TableViewCellRemoveItem : public ZelvaroTableCell,
                                public engine::SelectorResolver,
                                public engine::MemberVariableAssigner {
  public:
    static constexpr int kTouchPriority = -10;
    /// The id of the row that takes everything off.
    static constexpr int kRemoveAllId = 188;

    engine::Sprite* getSpriteBg() const { return m_spriteBg; }
    int getItemId() const { return m_itemId; }
    void setItemId(int id) { m_itemId = id; }
    engine::ControlButton* getRemoveButton() const { return m_buttonRemove; }
    TableViewCellRemoveItemDelegate* getRemoveItemDelegate() const { return m_delegate; }
    void setRemoveItemDelegate(TableViewCellRemoveItemDelegate* delegate) { m_delegate = delegate; }
    engine::LabelTTF* getLabelName() const { return m_labelName; }
    RestImage* getItemImage() const { return m_image; }
    /// Null for the row that takes everything off.
    RestStructDefinition::ShopItem* getShopItem() const { return m_item.get(); }
    void setShopItem(const RestStructDefinition::ShopItem* item);

    /// Asks the delegate to take this row's item off.
    void remove();
    void handleButtonTapped(engine::Ref* sender, unsigned event);

    bool init() override;
    using ZelvaroTableCell::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target, const char* name) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* name) override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

  protected:
    ~TableViewCellRemoveItem() override = default;

  private:
    int m_itemId = 0;
    std::unique_ptr<RestStructDefinition::ShopItem> m_item;
    TableViewCellRemoveItemDelegate* m_delegate = nullptr;
    RestImage* m_image = nullptr;
    engine::Sprite* m_proxyAvatar = nullptr;
    engine::LabelTTF* m_labelName = nullptr;
    engine::Sprite* m_spriteBg = nullptr;
    engine::Sprite* m_spriteRemove = nullptr;
    engine::ControlButton* m_buttonRemove = nullptr;
};

class TableViewCellRemoveItemLoader
    : public ZelvaroTableCellLoader<TableViewCellRemoveItemLoader, TableViewCellRemoveItem> {};
