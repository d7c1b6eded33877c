/*
 * Brings four sources of events together in one screen object: the scene loader that binds nodes
 * and selectors, the shop model's callbacks, the undress popup's requests and the changes made on
 * item rows. A choice narrows in steps, from category to sub-category to items, with one update
 * method for the sub-category table and another for the item table. The selection, the basket mode
 * and the progress of a save are kept as fields. The screen owns its table delegates and row
 * templates, while the scene nodes are plain pointers that start null.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroScreen.h"
#include "shop/AvatarShopCellCategoryItemDetailDelegate.h"
#include "shop/AvatarShopUndressPopupDelegate.h"
#include "shop/ShopItemManagerListener.h"

namespace engine {
class ControlButton;
class LabelTTF;
class Scale9Sprite;
class Sprite;
}  // namespace engine
class AvatarShopCellCategoryItem;
class AvatarShopScreenCompletionHandler;
class DynamicTableDataSourceAvatarShopCellCategoryItemDetail;
class DynamicTableDelegateAvatarShopCellCategoryItem;
class DynamicTableDelegateAvatarShopCellCategoryItemDetail;
class RestUser;
struct ConsumableCategory;
struct ConsumableItemSubCategory;

/// The avatar shop ("AvatarShopScreen.ccbi"): four level-1 category buttons, the chosen category's
/// sub-categories, the chosen sub-category's items (all or only the player's own), the avatar
/// preview, the basket's count and totals, and one button that buys the basket or saves the
/// outfit. Pushed as a scene of its own; it listens to the shop model while shown.
class AvatarShopScreen : public ZelvaroScreen,
                         public engine::SelectorResolver,
                         public engine::MemberVariableAssigner,
                         public ShopItemManagerListener,
                         public AvatarShopUndressPopupDelegate,
                         public AvatarShopCellCategoryItemDetailDelegate {
  public:
    // Lower numbers come first in the engine's touch order, so the undress popup, at -20001, is
    // offered a touch before this screen at -2.
    static constexpr int kTouchPriority = -2;
    static constexpr const char* kSceneFile = "AvatarShopScreen.ccbi";

    virtual AvatarShopScreenCompletionHandler* getAvatarShopCompletionHandler() const { return m_completion; }
    // The handler's destructor is protected and not virtual, so the screen cannot delete it
    // through this pointer. The caller keeps ownership and must keep the handler alive, or set
    // null, for as long as the screen may report to it.
    virtual void setAvatarShopCompletionHandler(AvatarShopScreenCompletionHandler* h) { m_completion = h; }
    virtual bool getAllItemsShown() const { return m_allItemsShown; }
    // Stores the flag and nothing more: no table is reloaded and no button restyled by this call.
    virtual void setAllItemsShown(bool shown) { m_allItemsShown = shown; }

    bool init() override;
    using ZelvaroScreen::onNodeLoaded;
    // The using declaration above keeps the base's overload without parameters visible; this
    // two-parameter override would otherwise hide it by name.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;
    void appEnterBackground() override;
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target, const char* name) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* name) override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void handleButtonTapped(engine::Ref* sender, unsigned event);
    void backButtonTapped(engine::Ref* sender, unsigned event) override;
    using ZelvaroScreen::handleTapOnCellOfTable;
    void handleTapOnCellOfTable(ZelvaroTableCell* cell, QelTableView* table, engine::Touch* touch) override;

    // Shop model
    void handleTableCategoriesLoaded() override {}
    void handleShopCategoriesLoaded() override;
    void handlePullRequest() override;
    void handleUserAvatarUpdate(RestAvatarPreview* preview) override;
    void handleEquippedItemsUpdate(ShopItemSet* items) override;
    void handleWardrobeChanged(WardrobeMap) override {}
    void handleShopSubCategoriesReceived() override;
    void handleShopSubCategoryItemsLoaded(RestShopItemList* items, int subCategoryId) override;

    // Undress popup
    void handleDressedStatusUpdate() override;
    // The popup sends this for its take-everything row, without a preceding
    // handleDressedStatusUpdate, and closes itself once the call returns.
    void handleUndressAvatarRequest() override;
    // The popup calls handleDressedStatusUpdate first and then this, deletes the item's row
    // afterwards and stays open, so several of these calls can come in one showing.
    void handleUndressItem(RestStructDefinition::ShopItem* item) override;

    // Item rows
    void handleDressedStatusChangeForCell(AvatarShopCellCategoryItemDetail* cell) override;
    void handleItemDetailCellReloaded(AvatarShopCellCategoryItemDetail* cell) override;

    bool handleRestImageLoaded(RestImage* image) override;
    void handleRestImageLoadingError(RestImage* image, engine::HttpResponse* response) override;

    void handleUserAvatar(RestAvatarPreview* result);
    void handleRestUserInfo(RestUser* result);

    void refreshLabels();
    /// 0: "_buy_", 1: "_dress_".
    void changeButtonLabel(int mode);

    int getBasketMode() const { return m_basketMode; }
    bool getSaveRequestSent() const { return m_saveRequestSent; }
    bool getItemsRequestPending() const { return m_itemsRequestPending; }
    QelTableView* getSubCategoryTable() const { return m_subCategoryTable; }
    QelTableView* getItemTable() const { return m_itemTable; }
    RestImage* getAvatarPreviewImage() const { return m_avatarPreviewImage; }
    DynamicTableDataSourceAvatarShopCellCategoryItemDetail* getItemDataSource() const;

    AvatarShopScreen();

  protected:
    // Must be defined where the delegate classes are complete: the unique_ptr members point to
    // types that are only forward-declared here, and deleting them through an inline destructor in
    // this header would not compile.
    ~AvatarShopScreen() override;

  private:
    void setupTables();
    void setupRestImage();
    void setupOrRefreshButtonsAndTables();
    void switchToCat(ConsumableCategory* category);
    void updateSubCategoryTableViewWithCategory(ConsumableCategory* category);
    void updateItemsTableViewWithSubCategory(ConsumableItemSubCategory* sub);
    void populateSubCatItems(RestShopItemList* list);
    void handleCategoryButton(engine::ControlButton* button, unsigned index);
    void exclusivelyHighlightCategoryButton(engine::ControlButton* button);
    void titleCategoryButton(engine::ControlButton* button, ConsumableCategory* category);
    void handleSubCategoryTapped(ZelvaroTableCell* cell);
    void checkPowerUp(ZelvaroTableCell* cell, engine::Touch* touch);
    void sendShopAvatar();
    void dismissShoppingCart();
    void undressBasket();
    void undressAvatar();
    void openUndressPopup();
    void showAllItems(bool all);
    void refreshItemsPosessionStatii();
    void loadPreview(std::string path);
    void startItemSpinner();
    void stopItemSpinner();
    AvatarShopCellCategoryItem* firstSubCategoryRow() const;

    AvatarShopScreenCompletionHandler* m_completion = nullptr;
    bool m_allItemsShown = true;
    int m_basketMode = 1;
    // Kept apart from m_saveInFlight because the completion handler is told whether a save was
    // sent during the visit, not whether one is still running.
    bool m_saveRequestSent = false;
    bool m_saveInFlight = false;
    std::uint64_t m_saveSerial = 0;
    bool m_itemsRequestPending = false;
    bool m_left = false;
    ConsumableCategory* m_selectedCategory = nullptr;
    engine::ControlButton* m_selectedCategoryButton = nullptr;
    // Parallel to m_buttonCat, with the same four slots 0 to 3; a further category button needs
    // both arrays widened together.
    bool m_categoryButtonTitled[4] = {false, false, false, false};
    QelTableView* m_subCategoryTable = nullptr;
    QelTableView* m_itemTable = nullptr;
    // Both delegates are freed with the screen's members, which happens before the base class
    // destructors run. Nothing called from those destructors may still reach a delegate through a
    // table.
    std::unique_ptr<DynamicTableDelegateAvatarShopCellCategoryItem> m_subCategoryDelegate;
    std::unique_ptr<DynamicTableDelegateAvatarShopCellCategoryItemDetail> m_itemDelegate;
    // Counted references keep the row templates alive as long as the screen, without a parent node
    // holding them.
    engine::RefPtr<engine::Node> m_subCategoryRowTemplate;
    engine::RefPtr<engine::Node> m_itemRowTemplate;
    RestImage* m_avatarPreviewImage = nullptr;
    std::string m_pendingPreviewPath;

    engine::ControlButton* m_buttonBack = nullptr;
    engine::ControlButton* m_buttonAllItems = nullptr;
    engine::ControlButton* m_buttonMyItems = nullptr;
    engine::ControlButton* m_buttonCat[4] = {nullptr, nullptr, nullptr, nullptr};
    engine::LabelTTF* m_labelCartHeader = nullptr;
    engine::LabelTTF* m_labelCartChips = nullptr;
    engine::LabelTTF* m_labelCartGold = nullptr;
    engine::ControlButton* m_buttonDismissBasket = nullptr;
    engine::Scale9Sprite* m_proxySubCategories = nullptr;
    engine::Scale9Sprite* m_proxyItemsBg = nullptr;
    engine::Scale9Sprite* m_proxyItems = nullptr;
    engine::Scale9Sprite* m_proxyItemsFg = nullptr;
    engine::Sprite* m_proxyAvatar = nullptr;
    engine::ControlButton* m_buttonBuy = nullptr;
    engine::ControlButton* m_buttonUndress = nullptr;
    engine::Sprite* m_spriteSpinner = nullptr;
};

class AvatarShopScreenLoader : public ZelvaroScreenLoader<AvatarShopScreenLoader, AvatarShopScreen> {};
