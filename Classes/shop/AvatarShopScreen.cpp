/*
 * Runs the avatar shop: browsing categories, trying items on, and saving or buying the result. The
 * shared shop model holds the wardrobe, basket and cached lists, and answers queries through
 * listener calls that fill the sub-category table and then the item table. Tapping an item flips
 * its row first; the screen then updates wardrobe and basket and asks for a new preview picture.
 * Saving sends the worn item ids and matches the reply by serial number. Leaving the screen stops
 * listening before it empties the model, and a flag then makes the tap and preview handlers return
 * early.
 */
#include "shop/AvatarShopScreen.h"

#include <array>
#include <string>
#include <vector>

#include "controls/QelTableView.h"
#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/IntervalActions.h"
#include "engine/LabelTTF.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/TableViewCell.h"
#include "engine/Touch.h"
#include "frame/BuildSettings.h"
#include "frame/GameCallback.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "qelkit/Loca.h"
#include "qelkit/StringUtils.h"
#include "records/RestAvatarPreview.h"
#include "records/RestShopItemList.h"
#include "records/RestUser.h"
#include "rest/RestCommunication.h"
#include "rest/RestImage.h"
#include "rest/RestNotificationCenter.h"
#include "rest/RestPicturePath.h"
#include "screens/SceneMemberBinding.h"
#include "shop/AvatarShopCellCategoryItem.h"
#include "shop/AvatarShopCellCategoryItemDetail.h"
#include "shop/AvatarShopScreenCompletionHandler.h"
#include "shop/AvatarShopUndressPopup.h"
#include "shop/ConsumableCategory.h"
#include "shop/DynamicTableDataSourceAvatarShopCellCategoryItem.h"
#include "shop/DynamicTableDataSourceAvatarShopCellCategoryItemDetail.h"
#include "shop/DynamicTableDelegateAvatarShopCellCategoryItem.h"
#include "shop/DynamicTableDelegateAvatarShopCellCategoryItemDetail.h"
#include "shop/PowerUpPopup.h"
#include "shop/ShopItemManager.h"

using RestStructDefinition::ShopItem;

namespace {

// Item category ids whose picture opens the description popup. An item with id 48 opens it; one
// with 50 does not.
constexpr std::array<int, 3> powerUpCategoryIds = {47, 48, 78};

std::string text(const char* key) {
    return qelkit::Loca::getLocalizedString(key);
}

ShopItemManager* model() {
    return ShopItemManager::sharedShopItemManager();
}

// Sets the title for both button states, since the shop's buttons are often left highlighted and
// would otherwise show the scene file's text.
void setTitle(engine::ControlButton* button, const std::string& title) {
    if (!button) return;
    button->setTitleForState(title, engine::controlState::Normal);
    button->setTitleForState(title, engine::controlState::Highlighted);
}

}  // namespace

// The tables receive these delegates as plain pointers, so the screen creates them before any
// table exists and owns them for its whole life.
AvatarShopScreen::AvatarShopScreen()
    : m_subCategoryDelegate(std::make_unique<DynamicTableDelegateAvatarShopCellCategoryItem>()),
      m_itemDelegate(std::make_unique<DynamicTableDelegateAvatarShopCellCategoryItemDetail>()) {
    setScreenName("AvatarShop");
}

// Repeats the removal done in onExit, so that a screen destroyed without leaving normally is not
// called by the notification center.
AvatarShopScreen::~AvatarShopScreen() {
    RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
}

bool AvatarShopScreen::init() {
    if (!ZelvaroScreen::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

// Loading.

void AvatarShopScreen::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    setTouchEnabled(true);
    // Drops what the model was still observing before this screen registers and sends its own
    // queries.
    model()->stopObserving();
    // Buttons 1 to 3 stay disabled until their category has arrived and titleCategoryButton
    // enables them. Button 0 starts as the chosen one.
    for (int i = 1; i < 4; ++i)
        if (m_buttonCat[i]) m_buttonCat[i]->setEnabled(false);
    if (m_buttonCat[0]) {
        m_buttonCat[0]->setEnabled(true);
        m_buttonCat[0]->setSelected(true);
    }
    m_selectedCategoryButton = m_buttonCat[0];
    if (m_buttonAllItems) m_buttonAllItems->setHighlighted(true);
    setupTables();
    setupRestImage();
    // The listener and the lock are in place before the queries go out, so an early answer finds
    // both. The lock is lifted by switchToCat, or by handleShopCategoriesLoaded when the shop is
    // empty.
    model()->addListener(this);
    setScreenLockedWithSpinner(true, engine::Point());
    model()->queryShopCategories();
    model()->queryTableCategories();
    model()->queryEquippedItems();
    ZelvaroScreen::onNodeLoaded();
    refreshLabels();
    stopItemSpinner();
}

// Loads one row of each kind as a template, used only to measure the cells. If the item row, its
// background or the proxy is missing, no item table is made, and the methods that use it have to
// check for null.
void AvatarShopScreen::setupTables() {
    m_subCategoryRowTemplate = readNodeFromCCBI(DynamicTableDataSourceAvatarShopCellCategoryItem::kRowFile);
    updateSubCategoryTableViewWithCategory(nullptr);
    m_itemRowTemplate = readNodeFromCCBI(DynamicTableDataSourceAvatarShopCellCategoryItemDetail::kRowFile);
    auto* row = dynamic_cast<AvatarShopCellCategoryItemDetail*>(m_itemRowTemplate.get());
    if (!row || !row->getSpriteBG() || !m_proxyItems) return;
    // Two units wider than the row background: a background of 200 gives a list of 202. All three
    // proxies are resized before the table is built from the first of them.
    const engine::Size size(row->getSpriteBG()->getContentSize().width + 2.f,
                            m_proxyItems->getContentSize().height);
    for (engine::Scale9Sprite* proxy : {m_proxyItems, m_proxyItemsBg, m_proxyItemsFg})
        if (proxy) proxy->setPreferredSize(size);
    m_itemTable = addTableViewWithTableProxyTableCellProxyCellCCBIAndCellHeaderCCCBIDataSourceAndDelegate(
        m_proxyItems, row->getSpriteBG(), new DynamicTableDataSourceAvatarShopCellCategoryItemDetail(),
        m_itemDelegate.get(), true);
}

// Replaces the avatar placeholder with a loadable picture, once. Later calls stop at the first
// check because the image exists.
void AvatarShopScreen::setupRestImage() {
    if (m_avatarPreviewImage || !m_proxyAvatar || !m_proxyAvatar->getParent()) return;
    RestImage* image = RestImage::createWithImageProxyAndCallbackTarget(m_proxyAvatar, this);
    if (!image) return;
    m_proxyAvatar->getParent()->addChild(image);
    // Invisible until handleRestImageLoaded displays it. With cascading off, this opacity does not
    // pass on to the image's children.
    image->setOpacity(0);
    image->setCascadeOpacityEnabled(false);
    image->setScaleMode(RestImage::ScaleModeAspectFit, true);
    m_proxyAvatar->removeFromParentAndCleanup(true);
    m_proxyAvatar = nullptr;
    m_avatarPreviewImage = image;
}

// Entering, leaving, background.

void AvatarShopScreen::onEnter() {
    ZelvaroScreen::onEnter();
    auto* session = SessionValues::sharedSessionValues();
    // Registered before the request is sent, so the reply cannot arrive without an observer.
    RestNotificationCenter::sharedNotificationCenter()->observe<getType::UserInfo>(
        this, &AvatarShopScreen::handleRestUserInfo);
    (void)RestCommunication::sharedRestCommunication()->getInfo(static_cast<int>(session->userId));
    // A category request sets this flag to true while it waits; entering the screen clears it so
    // that row pictures can load.
    model()->setAbortLoadingImages(false);
    setKeypadEnabled(true);
    Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(this);
    refreshLabels();
    // The two numberings run opposite ways: basket mode 1 asks for label 0, the buy text, and
    // basket mode 0 for label 1, the dress text.
    changeButtonLabel(m_basketMode == 1 ? 0 : 1);
    if (auto* callback = Zelvaro::GameConfiguration::sharedGameConfiguration()->getGameCallback())
        callback->showInterstitial();
}

// The flag makes the teardown run once, however often the node exits. The screen stops listening
// before the model is emptied, so clearing the wardrobe, basket and lists does not call back into
// a screen that is leaving.
void AvatarShopScreen::onExit() {
    if (!m_left) {
        m_left = true;
        setKeypadEnabled(false);
        model()->clearBufferedImageLoaderQueue();
        model()->stopObserving();
        model()->removeListener(this);
        RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
        model()->clearWardrobeAndBasket();
        model()->hardReset();
        // Tells the opener whether a save was sent, not whether it succeeded; the reply may still
        // be on its way.
        if (m_completion) m_completion->handleAvatarShopReturned(m_saveRequestSent);
    }
    ZelvaroScreen::onExit();
}

void AvatarShopScreen::appEnterBackground() {
    ZelvaroScreen::appEnterBackground();
    model()->clearImageBuffer();
}

// Scene file.

bool AvatarShopScreen::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                 engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_button_back", engine::ControlButton, m_buttonBack);
    ZELVARO_BIND_MEMBER("ccb_button_all_items", engine::ControlButton, m_buttonAllItems);
    ZELVARO_BIND_MEMBER("ccb_button_my_items", engine::ControlButton, m_buttonMyItems);
    ZELVARO_BIND_MEMBER("ccb_button_cat1", engine::ControlButton, m_buttonCat[0]);
    ZELVARO_BIND_MEMBER("ccb_button_cat2", engine::ControlButton, m_buttonCat[1]);
    ZELVARO_BIND_MEMBER("ccb_button_cat3", engine::ControlButton, m_buttonCat[2]);
    ZELVARO_BIND_MEMBER("ccb_button_cat4", engine::ControlButton, m_buttonCat[3]);
    ZELVARO_BIND_MEMBER("ccb_label_shopping_cart_header", engine::LabelTTF, m_labelCartHeader);
    ZELVARO_BIND_MEMBER("ccb_label_shopping_cart_chips", engine::LabelTTF, m_labelCartChips);
    ZELVARO_BIND_MEMBER("ccb_label_shopping_cart_gold", engine::LabelTTF, m_labelCartGold);
    ZELVARO_BIND_MEMBER("ccb_button_dismiss_basket", engine::ControlButton, m_buttonDismissBasket);
    ZELVARO_BIND_MEMBER("ccb_sprite_proxy_category_items_scroller", engine::Scale9Sprite,
                        m_proxySubCategories);
    ZELVARO_BIND_MEMBER("ccb_sprite_proxy_category_items_details_scroller_bg", engine::Scale9Sprite,
                        m_proxyItemsBg);
    ZELVARO_BIND_MEMBER("ccb_sprite_proxy_category_items_details_scroller", engine::Scale9Sprite,
                        m_proxyItems);
    ZELVARO_BIND_MEMBER("ccb_sprite_proxy_category_items_details_scroller_fg", engine::Scale9Sprite,
                        m_proxyItemsFg);
    ZELVARO_BIND_MEMBER("ccb_sprite_proxy_avatar_composite", engine::Sprite, m_proxyAvatar);
    ZELVARO_BIND_MEMBER("ccb_button_buy", engine::ControlButton, m_buttonBuy);
    ZELVARO_BIND_MEMBER("ccb_button_undress", engine::ControlButton, m_buttonUndress);
    ZELVARO_BIND_MEMBER("spriteSpinner", engine::Sprite, m_spriteSpinner);
    return true;
}

engine::SEL_MenuHandler AvatarShopScreen::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler AvatarShopScreen::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                             const char* name) {
    // Every button of the scene resolves to this single handler, which tells them apart by sender.
    if (target == this && std::string(name) == "handleButtonTapped")
        return cccontrol_selector(AvatarShopScreen::handleButtonTapped);
    return nullptr;
}

bool AvatarShopScreen::ccTouchBegan(engine::Touch*, engine::Event*) {
    // The screen claims no touch of its own; input comes through the buttons and the tables.
    return false;
}

// Buttons.

void AvatarShopScreen::handleButtonTapped(engine::Ref* sender, unsigned) {
    // A null sender must stop here, because it would compare equal to any button the scene file
    // did not bind.
    if (m_left || !sender) return;
    for (unsigned i = 0; i < 4; ++i)
        if (sender == m_buttonCat[i]) return handleCategoryButton(m_buttonCat[i], i);
    if (sender == m_buttonBack) return backButtonTapped(sender, 0);
    if (sender == m_buttonBuy) return sendShopAvatar();
    if (sender == m_buttonAllItems) return showAllItems(true);
    if (sender == m_buttonMyItems) return showAllItems(false);
    if (sender == m_buttonDismissBasket) return dismissShoppingCart();
    if (sender == m_buttonUndress) return openUndressPopup();
}

void AvatarShopScreen::backButtonTapped(engine::Ref*, unsigned) {
    if (!m_left) pop();
}

// The button index is also the model's category index. A tap on the button already chosen only
// restores its marks, without rebuilding the list. Choosing another category replaces the
// sub-category table, while the item table keeps its rows until a sub-category is tapped.
void AvatarShopScreen::handleCategoryButton(engine::ControlButton* button, unsigned index) {
    if (button == m_selectedCategoryButton) {
        exclusivelyHighlightCategoryButton(button);
        return;
    }
    m_selectedCategoryButton = button;
    ConsumableCategory* category = model()->getShopConsumableCategory(index);
    exclusivelyHighlightCategoryButton(button);
    // The button stays marked even if the model has no category for it; the lists are then left as
    // they were.
    if (!category) return;
    m_selectedCategory = category;
    switchToCat(category);
}

// Clears both marks on all category buttons, then sets them on the given one. Null leaves none
// marked.
void AvatarShopScreen::exclusivelyHighlightCategoryButton(engine::ControlButton* button) {
    for (engine::ControlButton* each : m_buttonCat) {
        if (!each) continue;
        each->setHighlighted(false);
        each->setSelected(false);
    }
    if (!button) return;
    button->setSelected(true);
    button->setHighlighted(true);
}

// Switches between all items and owned items. The flag also changes what a tap means: in the owned
// list an owned item cannot be taken off.
void AvatarShopScreen::showAllItems(bool all) {
    m_allItemsShown = all;
    // The owned list has to be rebuilt before reloadData, which reads its rows from the source.
    if (!all)
        if (auto* source = getItemDataSource()) source->updateOwnedItemsCellList();
    if (m_buttonAllItems) m_buttonAllItems->setHighlighted(all);
    if (m_buttonMyItems) m_buttonMyItems->setHighlighted(!all);
    if (m_itemTable) m_itemTable->reloadData();
    if (auto* source = getItemDataSource()) source->updatePosessionStatii();
}

// Categories and lists.

void AvatarShopScreen::handleShopCategoriesLoaded() {
    handlePullRequest();
    ConsumableCategory* first = model()->getShopConsumableCategory(0u);
    if (!first) {
        setScreenLockedWithSpinner(false, engine::Point());  // an empty shop opens with empty lists
        return;
    }
    if (!first->subCategories.empty())
        updateItemsTableViewWithSubCategory(first->subCategories.begin()->second.get());
    m_subCategoryDelegate->exclusivelyHighlightCell(m_subCategoryTable, firstSubCategoryRow());
}

void AvatarShopScreen::handlePullRequest() {
    model()->getShopConsumables(true);
    setupOrRefreshButtonsAndTables();
}

// Both arguments must be non-null; the one caller checks them.
void AvatarShopScreen::titleCategoryButton(engine::ControlButton* button, ConsumableCategory* category) {
    setTitle(button, category->category.lvl1);
    button->setEnabled(true);
}

// Safe to repeat as categories arrive: button 0 is retitled each time, the others once, and the
// first category is opened only while none is selected. Categories still absent leave their
// buttons disabled.
void AvatarShopScreen::setupOrRefreshButtonsAndTables() {
    for (unsigned i = 0; i < 4; ++i) {
        ConsumableCategory* category = model()->getShopConsumableCategory(i);
        engine::ControlButton* button = m_buttonCat[i];
        if (!category || !button) continue;
        if (i == 0) {
            titleCategoryButton(button, category);
            button->setHighlighted(true);
            if (!m_selectedCategory) {
                m_selectedCategory = category;
                switchToCat(category);
            }
        } else if (!m_categoryButtonTitled[i]) {
            m_categoryButtonTitled[i] = true;
            titleCategoryButton(button, category);
        }
    }
}

// The lock set while loading ends here, once the table has been rebuilt for the category.
void AvatarShopScreen::switchToCat(ConsumableCategory* category) {
    updateSubCategoryTableViewWithCategory(category);
    setScreenLockedWithSpinner(false, engine::Point());
}

// Builds a new table for the category instead of refilling the old one. Null is passed during
// setup, to put a table in place before any category is known. Row size comes from the background
// sprite, or from the whole template when there is none.
void AvatarShopScreen::updateSubCategoryTableViewWithCategory(ConsumableCategory* category) {
    if (!m_proxySubCategories || !m_subCategoryRowTemplate) return;
    auto* row = dynamic_cast<AvatarShopCellCategoryItem*>(m_subCategoryRowTemplate.get());
    engine::Node* rowSize = row && row->getSpriteCellBG() ? static_cast<engine::Node*>(row->getSpriteCellBG())
                                                          : m_subCategoryRowTemplate.get();
    cleanupTableView(m_subCategoryTable);
    // The old table is gone after the cleanup; clearing the pointer keeps other methods off it if
    // no new table can be made.
    m_subCategoryTable = nullptr;
    auto* source = new DynamicTableDataSourceAvatarShopCellCategoryItem();
    source->initWithTableProxyAndProxyCellSizes(m_proxySubCategories->boundingBox().size,
                                                rowSize->boundingBox().size);
    source->switchToCategory(category);
    m_subCategoryTable =
        addTableViewWithTableProxyTableCellProxyCellCCBIAndCellHeaderCCCBIDataSourceAndDelegate(
            m_proxySubCategories, rowSize, source, m_subCategoryDelegate.get(), false);
    // Without a table nothing has taken the source over, so it is freed here.
    if (!m_subCategoryTable) delete source;
}

// The row is not the table cell itself but a child of it, found by its content tag. Returns null
// when there is no table, no dynamic source or no cell.
AvatarShopCellCategoryItem* AvatarShopScreen::firstSubCategoryRow() const {
    auto* source =
        m_subCategoryTable
            ? dynamic_cast<QelCCControlDynamicTableViewDataSource*>(m_subCategoryTable->getDataSource())
            : nullptr;
    if (!source || source->getCellCount() == 0) return nullptr;
    return dynamic_cast<AvatarShopCellCategoryItem*>(
        source->getCell(0)->getChildByTag(CELL_CONTENT_NODE_TAG));
}

// Fetched anew at each use rather than stored, because populateSubCatItems deletes the old source
// whenever it installs another. Null when there is no item table.
DynamicTableDataSourceAvatarShopCellCategoryItemDetail* AvatarShopScreen::getItemDataSource() const {
    return m_itemTable ? dynamic_cast<DynamicTableDataSourceAvatarShopCellCategoryItemDetail*>(
                             m_itemTable->getDataSource())
                       : nullptr;
}

// The table decides the meaning: a sub-category tap changes the item list, while an item tap here
// only checks for the description popup. Wearing is handled by the row and its delegate call.
void AvatarShopScreen::handleTapOnCellOfTable(ZelvaroTableCell* cell, QelTableView* table,
                                              engine::Touch* touch) {
    if (m_left || !cell) return;
    if (table == m_subCategoryTable)
        handleSubCategoryTapped(cell);
    else if (table == m_itemTable)
        checkPowerUp(cell, touch);
}

void AvatarShopScreen::handleSubCategoryTapped(ZelvaroTableCell* cell) {
    auto* row = dynamic_cast<AvatarShopCellCategoryItem*>(cell);
    // Taps are dropped while an item request is open, so two requests cannot compete for the one
    // table, and also on the row already chosen.
    if (m_itemsRequestPending || !row || row->getIsSelected()) return;
    m_subCategoryDelegate->exclusivelyHighlightCell(m_subCategoryTable, row);
    if (m_itemTable) m_itemTable->setCellsOpacity(100.f, true);
    updateItemsTableViewWithSubCategory(row->getConsumableSubCategory());
}

// Uses the model's cached list at once if there is one. Otherwise it requests the items, starts
// the spinner and sets the pending flag, which blocks further sub-category taps until
// handleShopSubCategoriesReceived clears it.
void AvatarShopScreen::updateItemsTableViewWithSubCategory(ConsumableItemSubCategory* sub) {
    if (!sub) return;
    // Pictures still queued belong to the list about to be replaced.
    model()->clearBufferedImageLoaderQueue();
    if (RestShopItemList* cached = model()->getSubCatItems(sub->category.id)) {
        populateSubCatItems(cached);
        return;
    }
    model()->setAbortLoadingImages(true);
    model()->queryShopCategoryItems(sub->category.id);
    startItemSpinner();
    m_itemsRequestPending = true;
}

// Ends the wait begun by updateItemsTableViewWithSubCategory and lets pictures load again. The
// table is hidden until populateSubCatItems has put the new rows in, so the old ones do not show
// under the new choice.
void AvatarShopScreen::handleShopSubCategoriesReceived() {
    m_itemsRequestPending = false;
    stopItemSpinner();
    model()->setAbortLoadingImages(false);
    if (m_itemTable) m_itemTable->setVisible(false);
}

void AvatarShopScreen::handleShopSubCategoryItemsLoaded(RestShopItemList* items, int) {
    populateSubCatItems(items);
}

// Gives the item table a fresh source for the list and displays it. Does nothing if the table, its
// proxy or the template row is missing.
void AvatarShopScreen::populateSubCatItems(RestShopItemList* list) {
    auto* row = dynamic_cast<AvatarShopCellCategoryItemDetail*>(m_itemRowTemplate.get());
    if (!m_itemTable || !m_proxyItems || !row || !row->getSpriteBG()) return;
    auto* source = new DynamicTableDataSourceAvatarShopCellCategoryItemDetail();
    source->setCallbackTarget(this);
    source->initWithTableProxyAndProxyCellSizes(this, m_proxyItems->boundingBox().size,
                                                row->getSpriteBG()->boundingBox().size, list);
    // The table is pointed at the new source before the old one is deleted, so it never holds a
    // freed source. The reload comes last and reads the new rows.
    engine::TableViewDataSource* old = m_itemTable->getDataSource();
    m_itemTable->setDataSource(source);
    delete old;
    m_itemTable->reloadData();
    m_itemTable->setVisible(true);
}

// The change is made in a scheduled callback, not at once, so the sprite is checked when the
// callback runs. Stopping earlier actions first keeps rotations from piling up; one turn takes a
// second.
void AvatarShopScreen::startItemSpinner() {
    scheduleOnce(
        [this](float) {
            if (!m_spriteSpinner) return;
            m_spriteSpinner->stopAllActions();
            m_spriteSpinner->setVisible(true);
            m_spriteSpinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.f, 360.f)));
        },
        "itemSpinner", 0.f);
}

void AvatarShopScreen::stopItemSpinner() {
    scheduleOnce(
        [this](float) {
            if (!m_spriteSpinner) return;
            m_spriteSpinner->stopAllActions();
            m_spriteSpinner->setVisible(false);
        },
        "itemSpinner", 0.f);
}

// Rows.

void AvatarShopScreen::handleItemDetailCellReloaded(AvatarShopCellCategoryItemDetail* cell) {
    if (!cell || !cell->getConsumableItem()) return;
    cell->setIsChosen(model()->getItemIsDressed(cell->getId()));
    RestImage* image = cell->getRestImageItem();
    // A picture already loaded is left alone. Otherwise it is loaded only when its name passes the
    // resource name check; a rejected name loads nothing.
    if (!image || cell->getRestImageLoaded()) return;
    const std::string& name = cell->getConsumableItem()->item->picture;
    if (RestPicturePath::isAcceptedResourceName(name)) image->loadImageFromDevice(name, false);
}

// Called after the row has flipped its own mark, so status 1 means the item was just put on.
// Putting on updates the wardrobe, unmarks the row of the item it replaced, and sets basket and
// buy button by whether the item is owned. Taking off removes the item from both wardrobe and
// basket, except for an owned item in the owned list. The labels and preview are refreshed last,
// from the updated model.
void AvatarShopScreen::handleDressedStatusChangeForCell(AvatarShopCellCategoryItemDetail* cell) {
    if (m_left || !cell || !cell->getConsumableItem()) return;
    ShopItem* item = cell->getConsumableItem()->item.get();
    const bool owned =
        cell->getOwnedStatus() == 1 || model()->getItemIsOwned(static_cast<unsigned>(item->id));
    auto* source = getItemDataSource();
    if (cell->getDressedStatus() == 1) {
        cell->setIsChosen(true);
        // Starts as the "none" value; addToWardrobe writes the id of the item that had to make
        // way.
        int replaced = ShopItemManager::noReplacedItemId;
        const bool worn = model()->addToWardrobe(item, replaced);
        // An item reported as replacing itself keeps its mark. For example, putting on 12 in place
        // of 9 unmarks the row of 9, if the source has one.
        AvatarShopCellCategoryItemDetail* replacedRow =
            source && replaced != item->id ? source->getCellFromItemId(replaced) : nullptr;
        if (replacedRow) replacedRow->setIsChosen(false);
        // A worn item not yet owned goes into the basket, with the replaced id passed along, and
        // the button offers to buy.
        if (worn && !owned) {
            (void)model()->addToShoppingBasket(item, replaced);
            changeButtonLabel(0);
            m_basketMode = 1;
        } else {
            // An owned item in place of an unpaid one: the basket holds worn unowned items only.
            if (worn) model()->removeFromShoppingBasket(std::vector<int>{replaced});
            changeButtonLabel(1);
            m_basketMode = 0;
        }
    } else if (owned && !m_allItemsShown) {
        // The row had already switched its mark off; this restores it, and the model is not
        // touched.
        cell->setIsChosen(true);
        return;
    } else {
        cell->setIsChosen(false);
        (void)model()->removeFromWardrobe(item);
        (void)model()->removeFromShoppingBasket(item);
    }
    refreshLabels();
    model()->queryAvatarImageUpdate();
}

// Opens the description popup when the tap lies on the item's picture and its category is one of
// the listed ids. Taps elsewhere on the row, or on other items, do nothing here.
void AvatarShopScreen::checkPowerUp(ZelvaroTableCell* cell, engine::Touch* touch) {
    auto* row = dynamic_cast<AvatarShopCellCategoryItemDetail*>(cell);
    if (!row || !row->getConsumableItem() || !touch || !isNodeTapped(touch, row->getRestImageItem())) return;
    const ShopItem& item = *row->getConsumableItem()->item;
    bool powerUp = false;
    for (int id : powerUpCategoryIds) powerUp = powerUp || item.item_category_id == id;
    if (!powerUp) return;
    auto* popup = dynamic_cast<PowerUpPopup*>(addNodeFromCCBI(PowerUpPopup::kSceneFile));
    if (!popup) return;
    if (popup->getLabelHeader()) popup->getLabelHeader()->setString(item.name);
    if (popup->getLabelDescription()) popup->getLabelDescription()->setString(item.description);
    // Called after both texts are set, since the adjustment depends on them.
    popup->adjustLabels();
}

void AvatarShopScreen::refreshItemsPosessionStatii() {
    if (auto* source = getItemDataSource()) source->updatePosessionStatii();
}

// Wardrobe from the server, previews.

void AvatarShopScreen::handleEquippedItemsUpdate(ShopItemSet* items) {
    if (!items || items->empty()) return;
    for (ShopItem* item : *items) {
        model()->addToOwnedItems(item);
        int replaced = ShopItemManager::noReplacedItemId;
        (void)model()->addToWardrobe(item, replaced);
    }
    // Asked once after the loop, so the preview covers all the items rather than each step.
    model()->queryAvatarImageUpdate();
}

// Accepts a new preview path only if it passes the URL path check; otherwise the current picture
// stays.
void AvatarShopScreen::handleUserAvatarUpdate(RestAvatarPreview* preview) {
    if (m_left || !preview || !m_avatarPreviewImage) return;
    const std::string& path = preview->preview.avatarPath;
    if (!RestPicturePath::isAcceptedUrlPath(path)) return;
    loadPreview(path);
}

// A picture still loading is followed by the newest path once it ends.
void AvatarShopScreen::loadPreview(std::string path) {
    // Only one path waits. If B and then C arrive while A is loading, C overwrites B and is the
    // next one loaded.
    if (m_avatarPreviewImage->getisBusy()) {
        m_pendingPreviewPath = path;
        return;
    }
    // The argument may have come from this very member, so it is taken by value; a reference would
    // be empty by the time it is loaded below.
    m_pendingPreviewPath.clear();
    m_avatarPreviewImage->setOpacity(0);
    m_avatarPreviewImage->loadImageAtURL(BuildSettings::sharedBuildSettings().getPictureHost(), path, false);
}

// Pictures other than the avatar preview go to the base class. If a newer path is waiting, the
// finished picture stays invisible and the newer one is loaded in its place.
bool AvatarShopScreen::handleRestImageLoaded(RestImage* image) {
    if (image != m_avatarPreviewImage) return ZelvaroScreen::handleRestImageLoaded(image);
    if (!m_pendingPreviewPath.empty()) {
        loadPreview(m_pendingPreviewPath);
        return true;
    }
    image->setOpacity(255);
    return true;
}

void AvatarShopScreen::handleRestImageLoadingError(RestImage* image, engine::HttpResponse* response) {
    // A failed preview does not hold up the waiting path. Without one, the base class handles the
    // error.
    if (image == m_avatarPreviewImage && !m_pendingPreviewPath.empty()) {
        loadPreview(m_pendingPreviewPath);
        return;
    }
    ZelvaroScreen::handleRestImageLoadingError(image, response);
}

// Saving.

void AvatarShopScreen::sendShopAvatar() {
    if (m_saveInFlight) return;  // one save at a time
    RestNotificationCenter::sharedNotificationCenter()->observe<postType::UserAvatar>(
        this, &AvatarShopScreen::handleUserAvatar);
    std::vector<int> ids;
    model()->getCurrentWardrobeIds(ids);
    m_saveInFlight = true;
    m_saveSerial = RestCommunication::sharedRestCommunication()->sendUserAvatar(ids, true);
    m_saveRequestSent = true;
}

// Only the reply to the open save counts. If the save has serial 7, a result with serial 6 is
// ignored and the save stays open. On a match the flag and the observer are cleared first, so that
// a failed save can be tried again.
void AvatarShopScreen::handleUserAvatar(RestAvatarPreview* result) {
    if (!result || result->requestSerial != m_saveSerial || !m_saveInFlight) return;
    m_saveInFlight = false;
    RestNotificationCenter::sharedNotificationCenter()->removeObserverForPostType(this, postType::UserAvatar);
    if (result->success) {
        // In basket mode 1 the save was also a purchase, so its own message appears and the basket
        // is emptied.
        if (m_basketMode == 1) {
            showMessageBoxPopup(text("_purchase successful_headline_"), text("_purchase successful_content_"),
                                text("_dismiss_"));
            model()->clearBasket();
        } else {
            showMessageBoxPopup(text("_information_"), text("_new avatar saved_"), text("_dismiss_"));
        }
        // The server's answer comes back through handleEquippedItemsUpdate, which records the
        // items as owned.
        model()->queryEquippedItems();
        refreshLabels();
        return;
    }
    // 403 opens the popup for too few chips or gold, and 0 displays the no-connection text. Any
    // other code displays the server's own message.
    if (result->error.code == 403) {
        (void)addNodeFromCCBI("NotEnoughChipsGoldPopup.ccbi");
    } else if (result->error.code == 0) {
        showMessageBoxPopup(text("_noconnectionhead_"), text("_noconnectiontxt_"), text("_dismiss_"));
    } else {
        showMessageBoxPopup("!handleUserAvatar", result->error.message, text("_dismiss_"));
    }
}

// Copies the balance into the session, but only from a successful reply about the current user, as
// replies about other users may pass through the same notification.
void AvatarShopScreen::handleRestUserInfo(RestUser* result) {
    auto* session = SessionValues::sharedSessionValues();
    if (!result || !result->success || result->user.id != static_cast<std::int32_t>(session->userId)) return;
    session->chipsText = result->user.chips;
    session->gold = static_cast<std::uint32_t>(result->user.diamonds);
}

// Basket and labels.

void AvatarShopScreen::refreshLabels() {
    const std::string count = std::to_string(model()->getShoppingBasketSize());
    if (m_labelCartHeader) {
        std::string header = text("_shoppingcart_");
        // Replaces the first "%s" with the item count: "Cart (%s)" with 3 items becomes "Cart
        // (3)". A text without the mark is displayed unchanged.
        const std::size_t at = header.find("%s");
        if (at != std::string::npos) header.replace(at, 2, count);
        m_labelCartHeader->setString(header);
    }
    if (m_labelCartChips) m_labelCartChips->setString(std::to_string(model()->getShoppingBasketTotalPrice()));
    if (m_labelCartGold) m_labelCartGold->setString(std::to_string(model()->getShoppingBasketTotalGold()));
}

// Mode 0 gives the buy text, any other value the dress text. This numbering is the reverse of
// m_basketMode.
void AvatarShopScreen::changeButtonLabel(int mode) {
    setTitle(m_buttonBuy, text(mode == 0 ? "_buy_" : "_dress_"));
}

void AvatarShopScreen::dismissShoppingCart() {
    if (model()->getShoppingBasketSize() > 0) {
        // The basket's items have to leave the wardrobe while the basket still lists them, so this
        // comes before clearBasket.
        undressBasket();
        model()->clearBasket();
        refreshItemsPosessionStatii();
    }
    refreshLabels();
}

// Takes off the items in the basket and leaves the other worn items on. The basket itself is not
// emptied here.
void AvatarShopScreen::undressBasket() {
    model()->removeBasketItemsFromWardrobe();
    model()->queryAvatarImageUpdate();
    refreshItemsPosessionStatii();
    refreshLabels();
}

// Undress popup.

void AvatarShopScreen::openUndressPopup() {
    // With nothing worn there is nothing to take off, so no popup opens.
    if (model()->getWardrobe().empty()) return;
    if (auto* popup =
            dynamic_cast<AvatarShopUndressPopup*>(addNodeFromCCBI(AvatarShopUndressPopup::kSceneFile)))
        popup->setUndressPopupDelegate(this);
}

void AvatarShopScreen::handleDressedStatusUpdate() {
    refreshItemsPosessionStatii();
}

// Empties wardrobe and basket together, since the basket holds only worn items, then brings the
// preview, row marks and totals in line.
void AvatarShopScreen::undressAvatar() {
    model()->clearWardrobeAndBasket();
    model()->queryAvatarImageUpdate();
    refreshItemsPosessionStatii();
    refreshLabels();
}

void AvatarShopScreen::handleUndressAvatarRequest() {
    undressAvatar();
}

// Takes a single item off at the popup's request, removing it from the basket by id as well, then
// updates the row marks and totals.
void AvatarShopScreen::handleUndressItem(ShopItem* item) {
    if (!item) return;
    const int id = item->id;  // the wardrobe's copy stays readable until the wardrobe is cleared
    (void)model()->removeFromWardrobe(item);
    model()->removeFromShoppingBasket(std::vector<int>{id});
    refreshItemsPosessionStatii();
    refreshLabels();
}
