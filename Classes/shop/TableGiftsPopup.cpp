/*
 * Lets the player pick one table gift from a horizontal list and hands it to a delegate, for one
 * seated player or the whole table. Loading the scene locks the popup and builds an empty-handed
 * list; entering the stage then asks the shared shop model for categories, then for items, and the
 * items' arrival refills the list and lifts the lock. A touch is tested against the buttons first
 * and only then passed to the list, whose tap callback sets the picked gift. Both give paths read
 * that pick and share one in-flight flag, which a reply from the notification centre clears.
 */
#include "shop/TableGiftsPopup.h"

#include <string>

#include "controls/QelTableView.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/TableViewCell.h"
#include "game/BasePlayer.h"
#include "game/Table.h"
#include "records/RestStatusObject.h"
#include "rest/RestImage.h"
#include "rest/RestNotificationCenter.h"
#include "rest/RestPicturePath.h"
#include "screens/SceneMemberBinding.h"
#include "shop/DynamicTableDataSourceTableGiftsPopup.h"
#include "shop/ShopItemManager.h"
#include "shop/TableGiftsPopupCell.h"
#include "table/TableGiftsPopupDelegate.h"

namespace {

ShopItemManager* model() {
    return ShopItemManager::sharedShopItemManager();
}

RestNotificationCenter* centre() {
    return RestNotificationCenter::sharedNotificationCenter();
}

/// Loads a half's picture once; a refused name loads nothing but counts as done.
void loadOnce(RestImage* image, const std::string& name, bool& loaded) {
    // A null image leaves the flag unset, so a later reload can still try. The flag is set before
    // the name is checked, so a refused name is not tested again at each reload.
    if (loaded || image == nullptr) return;
    loaded = true;
    if (RestPicturePath::isAcceptedResourceName(name)) image->loadImageFromDevice(name, false);
}

}  // namespace

TableGiftsPopup::~TableGiftsPopup() {
    // The model keeps listeners as plain pointers, so the popup must be gone from its list before
    // it dies, even if onExit has not run.
    model()->removeListener(this);
}

bool TableGiftsPopup::init() {
    if (!ZelvaroPopup::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

void TableGiftsPopup::setGiftRecipient(BasePlayer* player) {
    // No player is stored as 0. getGiftRecipient takes 0 and anything below it as nobody and skips
    // the table lookup.
    m_recipientSerial = player ? static_cast<int>(player->getSerial()) : 0;
}

BasePlayer* TableGiftsPopup::getGiftRecipient() const {
    if (m_recipientSerial <= 0) return nullptr;
    return Table::sharedTable()->getPlayer(static_cast<std::uint32_t>(m_recipientSerial));
}

const RestStructDefinition::ShopItem* TableGiftsPopup::getSelectedGift() const {
    // The pointer leads into the popup's own optional, so it holds only until the next pick,
    // unpick or arrival of items.
    return m_selectedGift ? &*m_selectedGift : nullptr;
}

void TableGiftsPopup::setGiftSprite(engine::Sprite* sprite) {
    m_giftSprite = sprite;
}

// --- loading -------------------------------------------------------------------------------------

void TableGiftsPopup::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroScreen::onNodeLoaded();
    setZOrder(kZOrder);
    // handleTableItemsLoaded lifts this lock.
    setScreenLockedWithSpinner(true, engine::Point());
    setTouchEnabled(true);
    buildList();
}

void TableGiftsPopup::buildList() {
    if (m_layerProxyScrollView == nullptr) return;
    // The row file is read here only to measure a cell. The reference must outlive the call that
    // adds the table, because sizeNode is a child of this template.
    engine::RefPtr<engine::Node> rowTemplate(
        readNodeFromCCBI(DynamicTableDataSourceTableGiftsPopup::kRowFile));
    engine::Node* sizeNode = rowTemplate ? rowTemplate->getChildByTag(CELL_SIZE_NODE_TAG) : nullptr;
    if (sizeNode == nullptr) return;
    auto* source = new DynamicTableDataSourceTableGiftsPopup();
    m_table = addTableViewWithTableProxyTableCellProxyCellCCBIAndCellHeaderCCCBIDataSourceAndDelegate(
        m_layerProxyScrollView, sizeNode, source, this, true);
    // Without a table nothing has taken the source over, so it is deleted here. m_source is set
    // only past this point, so a non-null m_source means that m_table was built too.
    if (m_table == nullptr) {
        delete source;
        return;
    }
    m_source = source;
    m_table->setDirection(engine::ScrollView::Direction::Horizontal);
    m_table->reloadData();
}

// Asked once the popup is on stage, so a popup that is only read asks the web API nothing.
void TableGiftsPopup::onEnter() {
    ZelvaroPopup::onEnter();
    centre()->observe<postType::GiveItem>(this, &TableGiftsPopup::handleGiveReply);
    centre()->observe<postType::GiveItemToTable>(this, &TableGiftsPopup::handleGiveReply);
    loadGifts();
}

void TableGiftsPopup::loadGifts() {
    // Entering the stage again neither adds the listener twice nor starts another pull.
    if (m_giftsAsked) return;
    m_giftsAsked = true;
    // Gifts already in the model are shown at once, without joining its listeners.
    if (model()->tableItemsLoaded) {
        handleTableItemsLoaded(model()->getTableGifts());
        return;
    }
    // Joining comes before asking, so the answer cannot arrive while the popup is not yet
    // listening.
    model()->addListener(this);
    model()->queryTableCategories();
}

void TableGiftsPopup::onExit() {
    model()->removeListener(this);
    centre()->removeAllObservers(this);
    ZelvaroPopup::onExit();
}

void TableGiftsPopup::handleTableCategoriesLoaded() {
    // Second step of the load: the item pull runs over the categories that have just arrived, so
    // it cannot be started together with them.
    model()->queryAllTableItems();
}

void TableGiftsPopup::handleTableItemsLoaded(RestShopItemList*) {
    // The pick belongs to the list being replaced, so it is dropped first. The source is refreshed
    // before the table reloads, as the reload reads its rows from it. The list argument is not
    // used.
    m_selectedGift.reset();
    if (m_source != nullptr) m_source->updateDatasource(this);
    if (m_table != nullptr) m_table->reloadData();
    setScreenLockedWithSpinner(false, engine::Point());
}

// --- picking and giving --------------------------------------------------------------------------

void TableGiftsPopup::callbackTapOnTableAndCell(engine::Touch* touch, QelTableView*,
                                                engine::TableViewCell* row) {
    TableGiftsPopupCell* cell = DynamicTableDataSourceTableGiftsPopup::contentOf(row);
    if (cell == nullptr || touch == nullptr) return;
    // A column holds two gifts, so the touch is tested against each sprite, the top one first. A
    // tap that hits neither leaves the current pick alone.
    if (cell->getSpriteGiftTop() && isNodeTapped(touch, cell->getSpriteGiftTop()))
        pick(row, cell, true);
    else if (cell->getSpriteGiftBottom() && isNodeTapped(touch, cell->getSpriteGiftBottom()))
        pick(row, cell, false);
}

void TableGiftsPopup::pick(engine::TableViewCell* row, TableGiftsPopupCell* cell, bool upper) {
    bumpNode(upper ? cell->getSpriteGiftTop() : cell->getSpriteGiftBottom(), kBumpSeconds, kBumpScale);
    engine::Sprite* mark = upper ? cell->getUpperMark() : cell->getLowerMark();
    // Read before the marks are cleared, or a second tap could not be told from a first. With the
    // upper gift picked, tapping it again ends with no pick, while tapping the lower one moves the
    // pick there.
    const bool wasPicked = mark != nullptr && mark->isVisible();
    if (m_source != nullptr) m_source->deselectAllGifts();
    if (wasPicked) {
        m_selectedGift.reset();
        return;
    }
    // The optional holds the gift by value, so the pick does not depend on the row staying on
    // screen.
    m_selectedGift = upper ? cell->getUpperGift() : cell->getLowerGift();
    exchangeGiftSprite(row, upper ? cell->getUpperImage() : cell->getLowerImage());
    if (upper)
        cell->selectUpper();
    else
        cell->selectBottom();
}

void TableGiftsPopup::exchangeGiftSprite(engine::TableViewCell*, engine::Sprite* picture) {
    // A new sprite is made over the same texture, so the row keeps its own picture node. Without a
    // picture or texture the kept sprite becomes null.
    engine::Texture2D* texture = picture ? picture->getTexture() : nullptr;
    setGiftSprite(texture ? engine::Sprite::createWithTexture(texture) : nullptr);
}

void TableGiftsPopup::handleCellReloaded(engine::TableViewCell* row) {
    TableGiftsPopupCell* cell = DynamicTableDataSourceTableGiftsPopup::contentOf(row);
    if (cell == nullptr) return;
    // The loaded flags live in the cell. Each is copied out for loadOnce to update and then
    // written back, so reloading the same cell does not load its pictures again.
    bool upper = cell->getUpperPictureLoaded();
    loadOnce(cell->getUpperImage(), cell->getUpperPicturePath(), upper);
    cell->setUpperPictureLoaded(upper);
    bool lower = cell->getLowerPictureLoaded();
    loadOnce(cell->getLowerImage(), cell->getLowerPicturePath(), lower);
    cell->setLowerPictureLoaded(lower);
}

void TableGiftsPopup::giveItem() {
    if (m_delegate == nullptr || !m_selectedGift || m_giveInFlight) return;
    BasePlayer* recipient = getGiftRecipient();
    // Checked before the flag is raised: a recipient who has left must not block later gives,
    // since no reply would come to clear it.
    if (recipient == nullptr) return;
    // Raised before the delegate is called, so a reply that comes during the call is not
    // overwritten afterwards.
    m_giveInFlight = true;
    m_delegate->handleBoughtGift(static_cast<int>(recipient->getSerial()), *m_selectedGift);
}

void TableGiftsPopup::giveItemToTable() {
    // Shares the flag with giveItem, so a give to one player also holds back a give to the table,
    // and the reverse. No recipient is needed here.
    if (m_delegate == nullptr || !m_selectedGift || m_giveInFlight) return;
    m_giveInFlight = true;
    m_delegate->handleBoughtGiftForTable(*m_selectedGift);
}

void TableGiftsPopup::handleGiveReply(RestStatusObject*) {
    // Serves both kinds of give and does not read the reply, so a refused give frees the buttons
    // just as a successful one does.
    m_giveInFlight = false;
}

// --- touches -------------------------------------------------------------------------------------

void TableGiftsPopup::close() {
    // A second close tap must not send the parent another request. The flag also stops the touch
    // handlers from acting on the popup while it goes away.
    if (m_closing) return;
    m_closing = true;
    if (ZelvaroScreen* parent = parentScreen()) (void)parent->handleClosePopupRequest(this);
}

bool TableGiftsPopup::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    // Still claims the touch while closing, so it does not fall through to what lies beneath.
    if (m_closing) return true;
    if (m_spriteClose && isNodeTapped(touch, m_spriteClose)) {
        close();
    } else if (m_spriteBuy && isNodeTapped(touch, m_spriteBuy)) {
        bumpNode(m_spriteBuy, kBumpSeconds, kBumpScale);
        if (m_selectedGift) giveItem();
    } else if (m_spriteBuyForAll && isNodeTapped(touch, m_spriteBuyForAll)) {
        bumpNode(m_spriteBuyForAll, kBumpSeconds, kBumpScale);
        if (m_selectedGift) giveItemToTable();
    } else if (m_table && m_table->isTapped(touch)) {
        m_table->ccTouchBegan(touch, event);
    }
    return true;
}

void TableGiftsPopup::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (!m_closing && m_table) m_table->ccTouchMoved(touch, event);
}

void TableGiftsPopup::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!m_closing && m_table) m_table->ccTouchEnded(touch, event);
}

// --- scene file ----------------------------------------------------------------------------------

bool TableGiftsPopup::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                engine::Node* node) {
    // Members meant for another target are reported as handled but not bound.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("popupBG", engine::Sprite, m_popupBg);
    // Each buy button answers to two names in the scene file, and both names fill the same field.
    ZELVARO_BIND_MEMBER("spriteBuy", engine::Sprite, m_spriteBuy);
    ZELVARO_BIND_MEMBER("spriteButtonBuy", engine::Sprite, m_spriteBuy);
    ZELVARO_BIND_MEMBER("spriteBuyForAll", engine::Sprite, m_spriteBuyForAll);
    ZELVARO_BIND_MEMBER("spriteButtonBuyForAll", engine::Sprite, m_spriteBuyForAll);
    ZELVARO_BIND_MEMBER("labelHeader", engine::LabelTTF, m_labelHeader);
    ZELVARO_BIND_MEMBER("layerProxyScrollView", engine::LayerColor, m_layerProxyScrollView);
    ZELVARO_BIND_MEMBER("spriteClose", engine::Sprite, m_spriteClose);
    return true;
}

// No menu or control handlers are offered, because the buttons are plain sprites that ccTouchBegan
// tests for itself.
engine::SEL_MenuHandler TableGiftsPopup::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler TableGiftsPopup::onResolveCCBCCControlSelector(engine::Ref*, const char*) {
    return nullptr;
}
