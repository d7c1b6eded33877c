#pragma once

#include <optional>

#include "controls/QelCCControlDynamicTableViewDelegate.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/Ref.h"
#include "engine/SelectorResolver.h"
#include "engine/Sprite.h"
#include "records/RestStructDefinition.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"
#include "shop/ShopItemManagerListener.h"
#include "shop/TableGiftsPopupCellDelegate.h"
#include "table/TableGiftsPopupInterface.h"

namespace engine {
class LabelTTF;
class LayerColor;
}  // namespace engine
class BasePlayer;
class DynamicTableDataSourceTableGiftsPopup;
class RestStatusObject;
class TableGiftsPopupCell;
class TableGiftsPopupDelegate;

/// The gifts popup at the table ("TableGiftsPopup.ccbi"): the table gifts two to a column in a
/// horizontal list with their chip prices; the picked one goes to one seated player or to the whole
/// table through the delegate (the table screen). It claims every touch. Locked with the spinner
/// until the gifts are shown. The recipient is kept by serial and looked up in the table model at
/// give time, so a player who left gets nothing. After a give the give buttons only bump until the
/// web API answers a give, so one tap buys one gift.
class TableGiftsPopup : public ZelvaroPopup,
                        public engine::SelectorResolver,
                        public engine::MemberVariableAssigner,
                        public QelCCControlDynamicTableViewDelegate,
                        public ShopItemManagerListener,
                        public TableGiftsPopupCellDelegate,
                        public TableGiftsPopupInterface {
  public:
    static constexpr int kTouchPriority = -20001;
    static constexpr int kZOrder = 199;
    static constexpr float kBumpSeconds = 0.25f;
    static constexpr float kBumpScale = 1.05f;
    static constexpr const char* kSceneFile = "TableGiftsPopup.ccbi";

    TableGiftsPopup() : ZelvaroPopup(popupType::TableGifts) {}

    void setGiftRecipient(BasePlayer* player) override;
    /// The recipient as seated now; null when that player has left the table.
    BasePlayer* getGiftRecipient() const;
    void setTableGiftsPopupDelegate(TableGiftsPopupDelegate* delegate) override { m_delegate = delegate; }
    TableGiftsPopupDelegate* getTableGiftsPopupDelegate() const { return m_delegate; }
    /// Null while no gift is picked.
    const RestStructDefinition::ShopItem* getSelectedGift() const;
    void setGiftSprite(engine::Sprite* sprite);
    engine::Sprite* getGiftSprite() const { return m_giftSprite.get(); }
    QelTableView* getTableView() const { return m_table; }
    DynamicTableDataSourceTableGiftsPopup* getDataSource() const { return m_source; }
    /// Whether a give waits for the web API's answer.
    bool isGiveInFlight() const { return m_giveInFlight; }

    void giveItem();
    void giveItemToTable();
    /// Keeps a new gift sprite with the picture's texture; the previous one is released.
    void exchangeGiftSprite(engine::TableViewCell* row, engine::Sprite* picture);
    /// Loads each half's picture the first time the row is shown.
    void handleCellReloaded(engine::TableViewCell* row);

    bool init() override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target, const char* name) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* name) override;

    // ShopItemManagerListener
    void handleTableCategoriesLoaded() override;
    void handleShopCategoriesLoaded() override {}
    void handlePullRequest() override {}
    void handleUserAvatarUpdate(RestAvatarPreview*) override {}
    void handleWardrobeChanged(WardrobeMap) override {}
    void handleTableItemsLoaded(RestShopItemList* gifts) override;

    // TableGiftsPopupCellDelegate
    void handleSelectedItem(engine::Sprite*, RestStructDefinition::ShopItem) override {}

    using QelCCControlDynamicTableViewDelegate::callbackTapOnTableAndCell;
    void callbackTapOnTableAndCell(engine::Touch* touch, QelTableView* table,
                                   engine::TableViewCell* row) override;

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

  protected:
    ~TableGiftsPopup() override;

  private:
    void buildList();
    void loadGifts();
    void pick(engine::TableViewCell* row, TableGiftsPopupCell* cell, bool upper);
    void handleGiveReply(RestStatusObject* reply);
    void close();

    std::optional<RestStructDefinition::ShopItem> m_selectedGift;
    int m_recipientSerial = 0;
    engine::RefPtr<engine::Sprite> m_giftSprite;
    TableGiftsPopupDelegate* m_delegate = nullptr;
    QelTableView* m_table = nullptr;
    DynamicTableDataSourceTableGiftsPopup* m_source = nullptr;
    bool m_giftsAsked = false;
    bool m_giveInFlight = false;
    bool m_closing = false;
    engine::Sprite* m_popupBg = nullptr;
    engine::Sprite* m_spriteBuy = nullptr;
    engine::Sprite* m_spriteBuyForAll = nullptr;
    engine::LabelTTF* m_labelHeader = nullptr;
    engine::LayerColor* m_layerProxyScrollView = nullptr;
    engine::Sprite* m_spriteClose = nullptr;
};

class TableGiftsPopupLoader : public ZelvaroPopupLoader<TableGiftsPopupLoader, TableGiftsPopup> {};
