/*
 * Buys an item in the avatar shop and a pack in the chips-and-gold store by taps, and checks the
 * funds the profile popup shows after each. The script polls one method per step; it acts by
 * `m_stage`, lets the touch finish, waits for the effect and writes a transcript line. Data passes
 * between steps in members: `openProfile` reads `m_start`, `previewItem` notes the item and its
 * price, and `backToLobby` checks the difference and makes the new funds the base for
 * `closeStore`. The steps must therefore run in the order `add` gives them.
 */
#include "ShopSteps.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "AndroidStandIn.h"
#include "HostTexts.h"
#include "account/LobbyScreen.h"
#include "controls/QelCCControlDynamicTableViewDataSource.h"
#include "controls/QelTableView.h"
#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "engine/TableViewCell.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "popups/MessageBoxPopup.h"
#include "rest/RestImage.h"
#include "shop/AvatarShopCellCategoryItem.h"
#include "shop/AvatarShopCellCategoryItemDetail.h"
#include "shop/AvatarShopScreen.h"
#include "shop/BuyChipsAndGoldScreen.h"
#include "shop/BuyChipsButtonLayout.h"
#include "shop/ConsumableItem.h"
#include "shop/DynamicTableDataSourceAvatarShopCellCategoryItemDetail.h"
#include "shop/NotEnoughChipsGoldPopup.h"
#include "shop/PurchaseButton.h"
#include "shop/ShopItemManager.h"
#include "shop/ShopItemManagerListener.h"
#include "social/PlayerProfilePopup.h"
#include "social/PlayerProfileShort.h"

namespace {

using Status = SessionScript::Status;
using ShopItem = RestStructDefinition::ShopItem;

// The seeded shop: a shirt is bought in this sub-category and the owned one put back on.
const char* const kCategory = "Clothes";
const char* const kSubCategory = "Shirts";
// The seeded store pack bought on the gold tab.
const char* const kGoldPack = "10 gold";
const char* const kPreviewFolder = "/images/avatar/preview/";
/// Frames a popup is given after its reply before it is read (its labels are written on the reply).
constexpr int kSettleFrames = 2;
// Covers all stages of a step together. `backToLobby`, for one, has to leave the shop, close the
// profile popup, open it again, read it and close it within these 30 seconds.
constexpr std::chrono::seconds kStepTimeout{30};

Zelvaro::GameConfiguration* configuration() {
    return Zelvaro::GameConfiguration::sharedGameConfiguration();
}

ShopItemManager* model() {
    return ShopItemManager::sharedShopItemManager();
}

// Null also while the lobby is current but not running, so a poll waits out a change of screens.
LobbyScreen* lobby() {
    auto* screen = dynamic_cast<LobbyScreen*>(configuration()->getCurrentScreen());
    return screen != nullptr && screen->isRunning() ? screen : nullptr;
}

// Looks only at the topmost popup: when something else lies over the wanted one, the result is
// null and the polls keep waiting.
template <class T>
T* topPopup() {
    auto* popup = dynamic_cast<T*>(configuration()->getTopPopup());
    return popup != nullptr && popup->isRunning() ? popup : nullptr;
}

// A missing label gives an empty text, which `shownNumber` turns into -1, so `openProfile` fails
// on it and does not take it for zero.
std::string labelText(engine::Node* root, const char* member) {
    auto* label = dynamic_cast<engine::LabelTTF*>(HostTouches::findMember(root, member));
    return label ? label->getString() : std::string();
}

/// A number as a label shows it ("25000", "25,000"); -1 for anything else.
long long shownNumber(const std::string& text) {
    // Separators are dropped wherever they stand, so "25,000" and "25.000" both give 25000. This
    // suits whole numbers only: "1.5" would give 15. A minus sign or a letter, as in "12k", gives
    // -1.
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c != ',' && c != '.' && c != ' ')
            return -1;
    }
    // Fifteen digits always fit a long long; longer texts count as unreadable and do not overflow.
    return digits.empty() || digits.size() > 15 ? -1 : std::atoll(digits.c_str());
}

std::string quoted(const std::string& text) {
    return "\"" + hostText::escaped(text) + "\"";
}

std::string title(engine::ControlButton* button) {
    return button ? button->getTitleForState(engine::controlState::Normal) : std::string();
}

std::string price(const ShopItem& item) {
    return std::to_string(item.price) + " chips, " + std::to_string(item.diamonds) + " gold";
}

// Keeps only rows that have a consumable item, which lets callers use `getConsumableItem()`
// without a null test. An empty list also stands for "no shop" or "no data source yet", so the
// polls that wait for the list treat it as still loading.
std::vector<AvatarShopCellCategoryItemDetail*> itemRows(AvatarShopScreen* shop) {
    std::vector<AvatarShopCellCategoryItemDetail*> rows;
    auto* source = shop ? shop->getItemDataSource() : nullptr;
    if (source == nullptr) return rows;
    for (engine::TableViewCell* cell : source->getShownRows())
        if (auto* row = dynamic_cast<AvatarShopCellCategoryItemDetail*>(
                cell ? cell->getChildByTag(CELL_CONTENT_NODE_TAG) : nullptr);
            row && row->getConsumableItem())
            rows.push_back(row);
    return rows;
}

// Either source is enough: the status the row carries or the model's own record.
bool owned(const AvatarShopCellCategoryItemDetail* row) {
    return row->getOwnedStatus() == 1 || model()->getItemIsOwned(row->getId());
}

// Null when the table, its data source or the title is not there. `chooseShirts` takes that as
// "not loaded yet", so a title that never appears ends in the time-out.
AvatarShopCellCategoryItem* subCategoryRow(AvatarShopScreen* shop, const std::string& name) {
    QelTableView* table = shop->getSubCategoryTable();
    auto* source =
        table ? dynamic_cast<QelCCControlDynamicTableViewDataSource*>(table->getDataSource()) : nullptr;
    if (source == nullptr) return nullptr;
    for (unsigned i = 0; i < source->getCellCount(); ++i)
        if (auto* row = dynamic_cast<AvatarShopCellCategoryItem*>(
                source->getCell(i)->getChildByTag(CELL_CONTENT_NODE_TAG));
            row && row->getLabelTitle() && row->getLabelTitle()->getString() == name)
            return row;
    return nullptr;
}

/// The item ids a preview picture's path names ("/images/avatar/preview/4711_301_502.png"); the
/// first part is the user id.
std::vector<int> previewItems(const RestImage* image) {
    std::vector<int> ids;
    if (image == nullptr) return ids;
    const std::string& url = image->getUrl();
    const std::size_t at = url.find(kPreviewFolder);
    // A path without the folder or without ".png" gives an empty list, which `previewText` words
    // as "no item".
    if (at == std::string::npos) return ids;
    const std::size_t start = at + std::char_traits<char>::length(kPreviewFolder);
    const std::size_t end = url.find(".png", start);
    if (end == std::string::npos) return ids;
    const std::string parts = url.substr(start, end - start);
    // For "4711_301_502" the first round skips 4711 and clears the flag, and the next two add 301
    // and 502. At the last part `find` gives npos, which `min` cuts to the length 12; `from`
    // becomes 13 and the loop ends. A path with the user id alone gives no items.
    bool user = true;
    std::size_t from = 0;
    while (from <= parts.size()) {
        const std::size_t next = std::min(parts.find('_', from), parts.size());
        if (!user) ids.push_back(std::atoi(parts.substr(from, next - from).c_str()));
        user = false;
        from = next + 1;
    }
    return ids;
}

bool contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A picture that is still busy or not yet fully opaque counts as not loaded. This says nothing
// about which picture it is; callers that need a certain item also check `previewItems`.
bool previewLoaded(AvatarShopScreen* shop) {
    RestImage* image = shop->getAvatarPreviewImage();
    return image != nullptr && !image->getisBusy() && image->getOpacity() == 255;
}

/// The amount of a store offer as the store sorts it: the number between its description's first
/// and second '-' ("gold-10-pouch").
long long offerAmount(const PurchaseButton::purchaseButtonSettings& offer) {
    // In "gold-10-pouch" the dash is at 4, parsing starts at "10-pouch" and `atoll` stops at the
    // second dash, giving 10. Without a dash the description is parsed from its start.
    const std::size_t dash = offer.description.find('-');
    return dash == std::string::npos ? std::atoll(offer.description.c_str())
                                     : std::atoll(offer.description.c_str() + dash + 1);
}

// The layout numbers its buttons from 1, so the loop includes `kButtonCount`. Hidden buttons are
// left out, and a null layout gives an empty list.
std::vector<PurchaseButton*> shownOffers(BuyChipsButtonLayout* layout) {
    std::vector<PurchaseButton*> shown;
    for (int i = 1; layout != nullptr && i <= BuyChipsButtonLayout::kButtonCount; ++i)
        if (PurchaseButton* button = layout->getButton(i); button && button->isVisible())
            shown.push_back(button);
    return shown;
}

}  // namespace

/// The shop model's equipped items as the server answers them, heard as a screen hears them.
class ShopSteps::EquippedWatch : public ShopItemManagerListener {
  public:
    EquippedWatch() { model()->addListener(this); }
    void handleTableCategoriesLoaded() override {}
    void handleShopCategoriesLoaded() override {}
    void handlePullRequest() override {}
    void handleUserAvatarUpdate(RestAvatarPreview*) override {}
    void handleWardrobeChanged(WardrobeMap) override {}
    // Each answer replaces the list, so `kept` and `names` describe the latest one only. The items
    // are copied to ids and text here, and no pointer into the set is held after the call.
    void handleEquippedItemsUpdate(ShopItemSet* items) override {
        ++updates;
        kept.clear();
        names.clear();
        for (const ShopItem* item : *items) {
            kept.push_back(item->id);
            names += (names.empty() ? "" : ", ") + hostText::escaped(item->name) + " (" +
                     std::to_string(item->id) + ")";
        }
    }

    // A count and not a flag: `saveOutfit` remembers it and waits for it to change, which tells a
    // new answer from an earlier one even when both list the same items.
    std::size_t updates = 0;
    std::vector<int> kept;
    std::string names;
};

ShopSteps::ShopSteps(SessionScript& script, Transcript& transcript)
    : m_script(script), m_transcript(transcript) {}

// Defined here, where `EquippedWatch` is complete, because the unique_ptr that owns it needs the
// full type to delete it.
ShopSteps::~ShopSteps() = default;

// The avatar shop has to come first: `closeStore` reckons from the funds that `backToLobby` leaves
// in `m_start`.
void ShopSteps::add() {
    addAvatarShop();
    addStore();
}

void ShopSteps::addAvatarShop() {
    addStep(kAvatarShop, "the profile popup opened from the lobby's header", &ShopSteps::openProfile);
    addStep(kAvatarShop, "the avatar shop opened from the profile popup", &ShopSteps::openAvatarShop);
    addStep(kAvatarShop, std::string("the avatar shop's ") + kCategory + " and " + kSubCategory,
            &ShopSteps::chooseShirts);
    addStep(kAvatarShop, "an item previewed on the avatar", &ShopSteps::previewItem);
    addStep(kAvatarShop, "the previewed item bought", &ShopSteps::buyItem);
    addStep(kAvatarShop, "the outfit saved and kept by the server", &ShopSteps::saveOutfit);
    addStep(kAvatarShop, "the lobby after the avatar shop", &ShopSteps::backToLobby);
}

void ShopSteps::addStore() {
    addStep(kStore, "the chips-and-gold store opened from the lobby", &ShopSteps::openStore);
    addStep(kStore, "a gold pack bought and settled", &ShopSteps::buyPack);
    addStep(kStore, "the lobby after the store", &ShopSteps::closeStore);
}

// These are steps of the run, so the first one that fails ends it and the later ones are not
// started. The same name is noted once per script step and therefore repeats in `m_stepNames`.
void ShopSteps::addStep(const char* name, const std::string& waitingFor, Poll poll) {
    m_stepNames.push_back(name);
    m_script.add({waitingFor,
                  [this] {
                      // The begin action resets only the progress within a step. Funds, item ids,
                      // prices and the equipped watch are left alone, since later steps build on
                      // them.
                      m_stage = 0;
                      m_frames = 0;
                      m_profile = Profile::Tap;
                  },
                  [this, poll] { return (this->*poll)(); }, kStepTimeout});
}

// Also moves the touch forward, so each step's poll calls it first; a poll that skipped it would
// leave a started tap unfinished. While a touch is under way the poll does nothing else.
bool ShopSteps::touchesDone() {
    m_touches.update();
    return !m_touches.busy();
}

// Only starts the touch; later `touchesDone` calls carry it through. True means the tap was begun,
// not that it had an effect, so callers move to the next stage and look for the effect there.
// False, for a null node or one not running, lets most callers try again on the next frame.
bool ShopSteps::tap(engine::Node* node) {
    if (node == nullptr || !node->isRunning()) return false;
    m_touches.tap(HostTouches::centreOf(node));
    return true;
}

AvatarShopScreen* ShopSteps::avatarShop() {
    auto* shop = dynamic_cast<AvatarShopScreen*>(configuration()->getCurrentScreen());
    return shop != nullptr && shop->isRunning() ? shop : nullptr;
}

// Keeps the texts beside the numbers, so that a failure message can quote what the label showed
// even when it was no number.
ShopSteps::Funds ShopSteps::readFunds(engine::Node* popup) {
    Funds funds;
    funds.chipsText = labelText(popup, "ccb_label_chip_count");
    funds.goldText = labelText(popup, "ccb_label_gold_count");
    funds.chips = shownNumber(funds.chipsText);
    funds.gold = shownNumber(funds.goldText);
    return funds;
}

// Goes from Tap to Wait to Read over several polls. `funds` is filled only in the poll that passes
// from Wait to Read; in Read it returns true and leaves `funds` untouched. A caller with a local
// `Funds` has to use it in that first true poll. `m_frames` must be 0 at the start.
bool ShopSteps::profileShown(Funds& funds) {
    switch (m_profile) {
        case Profile::Tap: {
            LobbyScreen* screen = lobby();
            PlayerProfileShort* header = screen ? screen->getPlayerProfileShort() : nullptr;
            // The header is tapped only when no popup covers the lobby and the lobby is not
            // locked.
            if (header == nullptr || configuration()->getTopPopup() != nullptr || screen->isScreenLocked())
                return false;
            if (tap(header->getSpriteBG())) m_profile = Profile::Wait;
            return false;
        }
        case Profile::Wait: {
            auto* popup = topPopup<PlayerProfilePopup>();
            if (popup == nullptr || popup->isScreenLocked()) return false;
            // With 2 settle frames the first poll that sees the unlocked popup counts to 1 and
            // waits, and the second reads the labels.
            if (++m_frames < kSettleFrames) return false;
            funds = readFunds(popup);
            m_profile = Profile::Read;
            return true;
        }
        case Profile::Read:
            return true;
    }
    return false;
}

// Taps the close sprite once, then sets the state to Tap, which both prevents a second tap while
// the popup goes away and readies `profileShown` to open it again. Called with the state at Tap
// while the popup is up, it would only wait, so the state must be Wait or Read first.
bool ShopSteps::profileClosed() {
    if (auto* popup = topPopup<PlayerProfilePopup>()) {
        if (m_profile != Profile::Tap && tap(HostTouches::findMember(popup, "ccb_close_sprite")))
            m_profile = Profile::Tap;
        return false;
    }
    return configuration()->getTopPopup() == nullptr && lobby() != nullptr;
}

// The shop's message boxes are looked for among the shop's own children and not through
// `getTopPopup`.
MessageBoxPopup* ShopSteps::shopMessageBox() const {
    AvatarShopScreen* shop = avatarShop();
    if (shop == nullptr) return nullptr;
    for (engine::Node* child : shop->getChildren())
        if (auto* box = dynamic_cast<MessageBoxPopup*>(child); box && box->isRunning()) return box;
    return nullptr;
}

std::string ShopSteps::basketText() const {
    AvatarShopScreen* shop = avatarShop();
    return quoted(labelText(shop, "ccb_label_shopping_cart_header")) + ", " +
           labelText(shop, "ccb_label_shopping_cart_chips") + " chips, " +
           labelText(shop, "ccb_label_shopping_cart_gold") + " gold";
}

std::string ShopSteps::previewText() const {
    AvatarShopScreen* shop = avatarShop();
    std::string items;
    for (int id : previewItems(shop ? shop->getAvatarPreviewImage() : nullptr))
        items += (items.empty() ? "" : ", ") + std::to_string(id);
    return "the preview picture shows the avatar in " +
           (items.empty() ? std::string("no item") : "items " + items);
}

// Both amounts must match exactly. With 25000 chips at the start and an item for 500, 24500 are
// due and a label "24,500" passes. On a mismatch it sets the failure reason, and the caller has
// only to return Failed.
bool ShopSteps::checkFunds(const Funds& shown, long long chips, long long gold, const std::string& why) {
    if (shown.chips == chips && shown.gold == gold) return true;
    m_script.fail("the profile popup shows chips " + quoted(shown.chipsText) + " and gold " +
                  quoted(shown.goldText) + " where " + std::to_string(chips) + " and " +
                  std::to_string(gold) + " were due (" + why + ")");
    return false;
}

// --- the avatar shop ----------------------------------------------------------------------------------

Status ShopSteps::openProfile() {
    if (!touchesDone()) return Status::Waiting;
    // A message box or the welcome popup over the lobby is written down and tapped away first.
    m_finger.update();
    // Asked only before the header is tapped. Afterwards the profile popup is meant to lie over
    // the lobby, and the lobby need not be ready any more.
    if (m_profile == Profile::Tap && (m_finger.busy() || !m_finger.lobbyReady(m_transcript)))
        return Status::Waiting;
    // The lobby's level check on its first user record resets the shop model (the shop lists are
    // reloaded for a new level); a shop opened before it would lose its requests, so it comes first.
    const SessionValues* session = SessionValues::sharedSessionValues();
    if (m_profile == Profile::Tap && static_cast<std::int64_t>(session->level) > session->seenLevel)
        return Status::Waiting;
    if (!profileShown(m_start)) return Status::Waiting;
    m_transcript.line(
        "shop: tapped the lobby's player header; the profile popup (PlayerProfilePopup) shows chips " +
        quoted(m_start.chipsText) + " and gold " + quoted(m_start.goldText));
    // -1 marks a text that was no number; going on would make the later sums meaningless.
    if (m_start.chips < 0 || m_start.gold < 0) {
        m_script.fail("the profile popup's chips and gold are not numbers");
        return Status::Failed;
    }
    return Status::Done;
}

Status ShopSteps::openAvatarShop() {
    if (!touchesDone()) return Status::Waiting;
    if (m_stage == 0) {
        auto* popup = topPopup<PlayerProfilePopup>();
        if (popup && tap(HostTouches::findMember(popup, "ccb_sprite_style_avatar"))) m_stage = 1;
        return Status::Waiting;
    }
    AvatarShopScreen* shop = avatarShop();
    // Waits for the item rows and the finished picture too, so the next steps find a filled shop
    // and the transcript line describes a loaded preview.
    if (shop == nullptr || shop->isScreenLocked() || itemRows(shop).empty() || !previewLoaded(shop))
        return Status::Waiting;
    std::string categories;
    for (const char* member : {"ccb_button_cat1", "ccb_button_cat2", "ccb_button_cat3", "ccb_button_cat4"}) {
        auto* button = dynamic_cast<engine::ControlButton*>(HostTouches::findMember(shop, member));
        if (button && button->isEnabled())
            categories += (categories.empty() ? "" : ", ") + quoted(title(button));
    }
    m_transcript.line(
        "shop: tapped ccb_sprite_style_avatar; the avatar shop is open (AvatarShopScreen) with the "
        "categories " +
        categories + "; " + previewText());
    return Status::Done;
}

Status ShopSteps::chooseShirts() {
    if (!touchesDone()) return Status::Waiting;
    AvatarShopScreen* shop = avatarShop();
    if (shop == nullptr) return Status::Waiting;
    if (m_stage == 0) {
        for (const char* member :
             {"ccb_button_cat1", "ccb_button_cat2", "ccb_button_cat3", "ccb_button_cat4"}) {
            auto* button = dynamic_cast<engine::ControlButton*>(HostTouches::findMember(shop, member));
            // The wanted category is found by its title, not its position. `openAvatarShop` has
            // already waited for the shop to fill, so a missing button fails at once here.
            if (button && button->isEnabled() && title(button) == kCategory && tap(button)) m_stage = 1;
        }
        if (m_stage == 0) {
            m_script.fail(std::string("the avatar shop has no category button ") + kCategory);
            return Status::Failed;
        }
        return Status::Waiting;
    }
    AvatarShopCellCategoryItem* row = subCategoryRow(shop, kSubCategory);
    // While the items are being requested, the rows on show may still belong to the former choice,
    // so neither the tap nor the reading goes on.
    if (row == nullptr || shop->getItemsRequestPending()) return Status::Waiting;
    if (m_stage == 1) {
        // A sub-category that is already selected needs no tap; the stage moves on in both cases.
        if (!row->getIsSelected() && !tap(row->getSpriteCellBG())) return Status::Waiting;
        m_stage = 2;
        return Status::Waiting;
    }
    // The frame count goes up only when the row is selected and items are shown, because `||`
    // stops at the first true part. The list is thus read on the second poll that meets both
    // conditions.
    if (!row->getIsSelected() || itemRows(shop).empty() || ++m_frames < kSettleFrames) return Status::Waiting;
    std::string rows;
    for (AvatarShopCellCategoryItemDetail* item : itemRows(shop)) {
        const ShopItem& shown = *item->getConsumableItem()->item;
        std::string state = owned(item) ? "owned" : price(shown);
        if (model()->getItemIsDressed(item->getId())) state += ", worn";
        rows += (rows.empty() ? "" : "; ") + hostText::escaped(shown.name) + " (" + state + ")";
    }
    m_transcript.line(std::string("shop: tapped ") + quoted(kCategory) + " and " + quoted(kSubCategory) +
                      "; the items: " + rows);
    return Status::Done;
}

Status ShopSteps::previewItem() {
    if (!touchesDone()) return Status::Waiting;
    AvatarShopScreen* shop = avatarShop();
    if (shop == nullptr) return Status::Waiting;
    if (m_stage == 0) {
        for (AvatarShopCellCategoryItemDetail* row : itemRows(shop)) {
            // The first item not yet owned is the one to buy; when all are owned there is nothing
            // to preview and the step fails.
            if (owned(row)) continue;
            const ShopItem& item = *row->getConsumableItem()->item;
            if (!tap(row->getButtonItemDressedStatus())) return Status::Waiting;
            // Noted at the tap for the later steps: the id for the ownership and outfit checks,
            // the price for the funds due in `backToLobby`.
            m_boughtId = item.id;
            m_boughtName = item.name;
            m_paidChips = item.price;
            m_paidGold = item.diamonds;
            m_stage = 1;
            return Status::Waiting;
        }
        m_script.fail("every item of " + std::string(kSubCategory) + " is owned already");
        return Status::Failed;
    }
    // The model may count the item as worn before the new picture arrives, and a loaded picture
    // may still be the former one. Only the id in the picture's path shows that this preview is
    // the awaited one.
    if (!model()->getItemIsDressed(static_cast<unsigned>(m_boughtId)) || !previewLoaded(shop) ||
        !contains(previewItems(shop->getAvatarPreviewImage()), m_boughtId))
        return Status::Waiting;
    auto* buy = dynamic_cast<engine::ControlButton*>(HostTouches::findMember(shop, "ccb_button_buy"));
    m_transcript.line("shop: tapped " + quoted(m_boughtName) + "; " + previewText() + "; the basket shows " +
                      basketText() + "; the button says " + quoted(title(buy)));
    return Status::Done;
}

Status ShopSteps::buyItem() {
    if (!touchesDone()) return Status::Waiting;
    AvatarShopScreen* shop = avatarShop();
    if (shop == nullptr) return Status::Waiting;
    if (m_stage == 0) {
        if (tap(HostTouches::findMember(shop, "ccb_button_buy"))) m_stage = 1;
        return Status::Waiting;
    }
    // Looked for on each poll after the buy tap and before the message box, so a refusal is
    // reported by its cause and does not run into the time-out.
    for (engine::Node* child : shop->getChildren())
        if (dynamic_cast<NotEnoughChipsGoldPopup*>(child)) {
            m_script.fail("the shop refused to sell " + hostText::escaped(m_boughtName) +
                          ": the not-enough-chips-or-gold popup opened");
            return Status::Failed;
        }
    if (m_stage == 1) {
        MessageBoxPopup* box = shopMessageBox();
        if (box == nullptr) return Status::Waiting;
        const engine::LabelTTF* header = box->getHeaderLabel();
        m_transcript.line("shop: tapped ccb_button_buy; the message box says " +
                          quoted(header ? header->getString() : std::string()) + ": " +
                          quoted(box->getText()) + " (dismissed)");
        if (!tap(box)) return Status::Waiting;
        m_stage = 2;
        return Status::Waiting;
    }
    if (shopMessageBox() != nullptr) return Status::Waiting;
    // A purchase empties the basket. Anything left in it once the box is gone means that the item
    // was not sold.
    if (model()->getShoppingBasketSize() != 0) {
        m_script.fail(hostText::escaped(m_boughtName) + " was not bought: the basket shows " + basketText());
        return Status::Failed;
    }
    // The item counts as the player's once the equipped items the shop asks for after the purchase came.
    if (!model()->getItemIsOwned(static_cast<unsigned>(m_boughtId))) return Status::Waiting;
    m_transcript.line("shop: bought " + quoted(m_boughtName) + " for " + std::to_string(m_paidChips) +
                      " chips and " + std::to_string(m_paidGold) + " gold; the basket shows " + basketText());
    return Status::Done;
}

Status ShopSteps::saveOutfit() {
    if (!touchesDone()) return Status::Waiting;
    AvatarShopScreen* shop = avatarShop();
    if (shop == nullptr) return Status::Waiting;
    if (m_stage == 0) {
        // Listening starts before the save, so the answer to it is not missed. The test keeps the
        // one watch when this stage is polled again.
        if (!m_equipped) m_equipped = std::make_unique<EquippedWatch>();
        for (AvatarShopCellCategoryItemDetail* row : itemRows(shop)) {
            // The item just bought is still worn from the preview and is skipped here, so the item
            // chosen differs from `m_boughtId`, as the final check needs.
            if (!owned(row) || model()->getItemIsDressed(row->getId())) continue;
            if (!tap(row->getButtonItemDressedStatus())) return Status::Waiting;
            m_savedId = static_cast<int>(row->getId());
            m_savedName = row->getConsumableItem()->item->name;
            m_stage = 1;
            return Status::Waiting;
        }
        m_script.fail("no owned item of " + std::string(kSubCategory) + " is left to put on");
        return Status::Failed;
    }
    auto* save = dynamic_cast<engine::ControlButton*>(HostTouches::findMember(shop, "ccb_button_buy"));
    if (m_stage == 1) {
        // The same button serves for buying and saving. It is tapped only when the basket mode is
        // 0 and the picture shows the chosen item, so the tap saves the finished outfit.
        if (!model()->getItemIsDressed(static_cast<unsigned>(m_savedId)) || shop->getBasketMode() != 0 ||
            !previewLoaded(shop) || !contains(previewItems(shop->getAvatarPreviewImage()), m_savedId))
            return Status::Waiting;
        m_transcript.line("shop: tapped " + quoted(m_savedName) + " to put it back on; " + previewText() +
                          "; the button says " + quoted(title(save)));
        if (tap(save)) m_stage = 2;
        return Status::Waiting;
    }
    if (m_stage == 2) {
        MessageBoxPopup* box = shopMessageBox();
        if (box == nullptr) return Status::Waiting;
        const engine::LabelTTF* header = box->getHeaderLabel();
        m_transcript.line("shop: tapped ccb_button_buy; the message box says " +
                          quoted(header ? header->getString() : std::string()) + ": " +
                          quoted(box->getText()) + " (dismissed)");
        // The shop asks for the equipped items once the save is answered: the next answer is the server's.
        m_equippedBefore = m_equipped->updates;
        if (tap(box)) m_stage = 3;
        return Status::Waiting;
    }
    // Both are needed: the box closed and an answer newer than the count taken when the box was
    // read. Earlier answers, such as the one after the purchase, do not count.
    if (shopMessageBox() != nullptr || m_equipped->updates == m_equippedBefore) return Status::Waiting;
    // The saved item must have taken the place of the bought one. With 301 saved and 502 bought, a
    // list with 301 alone passes; one with 502, with or without 301, fails.
    if (!contains(m_equipped->kept, m_savedId) || contains(m_equipped->kept, m_boughtId)) {
        m_script.fail("after the save the server keeps " + m_equipped->names + ", not item " +
                      std::to_string(m_savedId) + " in place of " + std::to_string(m_boughtId));
        return Status::Failed;
    }
    m_transcript.line("shop: saved the outfit; the server keeps " + m_equipped->names);
    m_equipped.reset();
    return Status::Done;
}

Status ShopSteps::backToLobby() {
    if (!touchesDone()) return Status::Waiting;
    if (m_stage == 0) {
        AvatarShopScreen* shop = avatarShop();
        if (shop && tap(HostTouches::findMember(shop, "ccb_button_back"))) m_stage = 1;
        return Status::Waiting;
    }
    if (m_stage == 1) {
        // The profile popup that opened the shop is still over the lobby; it shows what it read then.
        if (lobby() == nullptr) return Status::Waiting;
        // The begin action left the state at Tap, with which `profileClosed` would not tap. Read
        // makes it close the popup left open.
        m_profile = Profile::Read;
        m_stage = 2;
    }
    if (m_stage == 2) {
        if (!profileClosed()) return Status::Waiting;
        m_stage = 3;
        // Lets `profileShown` count its settle frames from the start for the popup opened again;
        // the popup has to be reopened because the old one still shows the funds from before the
        // purchase.
        m_frames = 0;
    }
    if (m_stage == 3) {
        Funds now;
        if (!profileShown(now)) return Status::Waiting;
        m_transcript.line(
            "shop: back in the lobby (LobbyScreen); the profile popup, opened again, shows chips " +
            quoted(now.chipsText) + " and gold " + quoted(now.goldText));
        if (!checkFunds(now, m_start.chips - m_paidChips, m_start.gold - m_paidGold,
                        hostText::escaped(m_boughtName) + " bought"))
            return Status::Failed;
        // From here on the funds after the purchase are the base, so the store's check counts only
        // the pack.
        m_start = now;
        m_stage = 4;
    }
    // The popup reopened for the reading must be closed as well, because `openStore` starts from
    // the lobby. Stage 4 keeps these polls from reading and reporting again.
    return profileClosed() ? Status::Done : Status::Waiting;
}

// --- the chips-and-gold store -------------------------------------------------------------------------

Status ShopSteps::openStore() {
    if (!touchesDone()) return Status::Waiting;
    if (m_stage == 0) {
        m_finger.update();
        LobbyScreen* screen = lobby();
        // Popups lying over the lobby are dealt with by `m_finger` first; the store's button is
        // tapped only when that finger is idle and the lobby ready.
        if (screen == nullptr || m_finger.busy() || !m_finger.lobbyReady(m_transcript))
            return Status::Waiting;
        if (tap(HostTouches::findMember(screen, "ccb_sprite_buy_chips"))) m_stage = 1;
        return Status::Waiting;
    }
    auto* store = topPopup<BuyChipsAndGoldScreen>();
    if (store == nullptr || ++m_frames < kSettleFrames) return Status::Waiting;
    std::string offers;
    for (PurchaseButton* offer : shownOffers(store->getChipsLayout())) {
        const auto& settings = offer->getButtonSettings();
        offers += (offers.empty() ? "" : ", ") + quoted(settings.name) + " " +
                  hostText::escaped(settings.localizedPrice);
    }
    // The offers are read from the chips layout even when another tab is in front, so the line has
    // to say whether they were visible.
    const bool chipsShown = store->getChipsLayout() && store->getChipsLayout()->isVisible();
    m_transcript.line(std::string("store: tapped ccb_sprite_buy_chips; the chips-and-gold store is open "
                                  "(BuyChipsAndGoldScreen), ") +
                      (chipsShown ? "the chips tab shows " : "the chips tab (hidden) holds ") +
                      (offers.empty() ? std::string("nothing") : offers));
    return Status::Done;
}

Status ShopSteps::buyPack() {
    if (!touchesDone()) return Status::Waiting;
    auto* store = topPopup<BuyChipsAndGoldScreen>();
    // The store is needed only up to the tap on the pack. After that the step waits for the
    // settlement alone and does not depend on the store being the top popup.
    if (m_stage < 2 && store == nullptr) return Status::Waiting;
    if (m_stage == 0) {
        if (tap(store->getButtonGold())) m_stage = 1;
        return Status::Waiting;
    }
    if (m_stage == 1) {
        BuyChipsButtonLayout* gold = store->getGoldLayout();
        if (gold == nullptr || !gold->isVisible()) return Status::Waiting;
        for (PurchaseButton* offer : shownOffers(gold)) {
            const auto& settings = offer->getButtonSettings();
            // The pack is recognised by its visible description label, while its name, price and
            // amount come from the button's settings.
            if (offer->getDescriptionLabel() == nullptr ||
                offer->getDescriptionLabel()->getString() != kGoldPack)
                continue;
            m_packName =
                settings.name + " (" + settings.purchaseIdentifier + ", " + settings.localizedPrice + ")";
            m_packGold = offerAmount(settings);
            // Taken before the tap, so that a settlement that ends very quickly still changes the
            // count that stage 2 compares.
            m_settlementsBefore = AndroidStandIn::settlementsEnded();
            if (!tap(offer->getBackgroundSprite())) return Status::Waiting;
            m_stage = 2;
            return Status::Waiting;
        }
        m_script.fail(std::string("the store's gold tab shows no ") + quoted(kGoldPack));
        return Status::Failed;
    }
    // Any change of the count means that a settlement has ended. Its status is read only then, and
    // anything but "200" fails the step.
    if (AndroidStandIn::settlementsEnded() == m_settlementsBefore) return Status::Waiting;
    const std::string status = AndroidStandIn::lastSettlementStatus();
    m_transcript.line("store: tapped ccb_button_gold and " + quoted(kGoldPack) +
                      "; the Android stand-in's billing sold " + hostText::escaped(m_packName) +
                      " and the store's settlement was answered " + hostText::escaped(status));
    if (status != "200") {
        m_script.fail("the store's settlement of " + hostText::escaped(m_packName) + " ended with " +
                      hostText::escaped(status));
        return Status::Failed;
    }
    return Status::Done;
}

Status ShopSteps::closeStore() {
    if (!touchesDone()) return Status::Waiting;
    if (m_stage == 0) {
        auto* store = topPopup<BuyChipsAndGoldScreen>();
        if (store && tap(store->getButtonClose())) m_stage = 1;
        return Status::Waiting;
    }
    if (m_stage == 1) {
        // The store must be gone and the lobby current before the profile is opened, as
        // `profileShown` does not tap while a popup is up.
        if (configuration()->getTopPopup() != nullptr || lobby() == nullptr) return Status::Waiting;
        m_stage = 2;
    }
    if (m_stage == 2) {
        Funds now;
        if (!profileShown(now)) return Status::Waiting;
        m_transcript.line("store: tapped ccb_button_close; the profile popup shows chips " +
                          quoted(now.chipsText) + " and gold " + quoted(now.goldText));
        // The funds must have grown by exactly the pack. A description such as "gold-10-pouch"
        // gives a `m_packGold` of 10, so 40 gold before make 50 due.
        if (!checkFunds(now, m_start.chips + m_packChips, m_start.gold + m_packGold,
                        hostText::escaped(m_packName) + " bought"))
            return Status::Failed;
        m_stage = 3;
    }
    // `profileShown` left the state at Read, so the first call taps the close sprite and later
    // ones wait until the lobby is free again.
    if (!profileClosed()) return Status::Waiting;
    m_transcript.line("store: back in the lobby (LobbyScreen)");
    return Status::Done;
}
