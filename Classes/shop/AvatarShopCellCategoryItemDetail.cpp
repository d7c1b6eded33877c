/*
 * Turns a loaded scene row into a working shop item row and reports wear toggles to its delegate.
 * After the scene nodes are bound, the placeholder labels and the picture placeholder are swapped
 * for fitted labels and a loadable picture, and the placeholder pointers are cleared. A tap on the
 * possession button or on the background ends in the same toggle, which flips the mark first and
 * lets the delegate correct it afterwards. Picture results come back through the image callbacks,
 * which keep the loaded flag that decides whether a later display loads again.
 */
#include "shop/AvatarShopCellCategoryItemDetail.h"

#include <string>

#include "engine/ControlButton.h"
#include "engine/HttpResponse.h"
#include "engine/IntervalActions.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "qelkit/TTFLabelAuto.h"
#include "rest/RestImage.h"
#include "screens/SceneMemberBinding.h"
#include "shop/AvatarShopCellCategoryItemDetailDelegate.h"
#include "shop/ShopItemManager.h"

namespace {
constexpr const char* kPriceFont = "Open Sans Bold.ttf";
}

bool AvatarShopCellCategoryItemDetail::init() {
    return ZelvaroTableCell::init();
}

// Runs after the scene members are bound, since both setup steps work on those placeholder nodes.
// The dressed status starts at 0; the delegate sets the real mark when the row is displayed.
void AvatarShopCellCategoryItemDetail::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroTableCell::onNodeLoaded();
    setTouchEnabled(true);
    setupLabels();
    setupRestImage();
    m_dressedStatus = 0;
}

// Builds a fitted label with the scene label's text, box, alignment, anchor, position and colour,
// then takes its place under the same parent. Returns null when the label is missing, has no
// parent or the new label cannot be created; in the last case the scene label stays on display,
// but the row no longer updates it.
qelkit::TTFLabelAuto* AvatarShopCellCategoryItemDetail::replaceLabel(engine::LabelTTF* label) {
    if (!label || !label->getParent()) return nullptr;
    qelkit::TTFLabelAuto* fitted = qelkit::TTFLabelAuto::create(
        label->getString(), kPriceFont, 12.f, 5.f, label->getDimensions(), label->getHorizontalAlignment());
    if (!fitted) return nullptr;
    fitted->setAnchorPoint(label->getAnchorPoint());
    fitted->setPosition(label->getPosition());
    fitted->setColor(label->getColor());
    // The parent is reached through the old label, so the new one has to be added before the old
    // one is removed and possibly freed.
    label->getParent()->addChild(fitted);
    label->removeFromParentAndCleanup(true);
    return fitted;
}

void AvatarShopCellCategoryItemDetail::setupLabels() {
    m_labelChips = replaceLabel(m_sceneLabelChips);
    m_labelGold = replaceLabel(m_sceneLabelGold);
    // The replaced labels have left the scene and may be freed, so their pointers must not be
    // kept.
    m_sceneLabelChips = m_sceneLabelGold = nullptr;
}

// Swaps the picture placeholder for a RestImage that reports to this row and loads through the
// shop model. The placeholder pointer is cleared at the end, so a second call returns at once
// instead of adding a second picture. If no image can be created, the placeholder stays.
void AvatarShopCellCategoryItemDetail::setupRestImage() {
    if (!m_imageProxy || !m_imageProxy->getParent()) return;
    RestImage* image = RestImage::createWithImageProxyCallbackTargetAndBufferedImageLoader(
        m_imageProxy, this, ShopItemManager::sharedShopItemManager());
    if (!image) return;
    image->setScaleMode(RestImage::ScaleModeAspectFit, false);
    m_imageProxy->getParent()->addChild(image);
    image->setOpacity(255);
    m_imageProxy->removeFromParentAndCleanup(true);
    m_imageProxy = nullptr;
    m_restImage = image;
}

bool AvatarShopCellCategoryItemDetail::onAssignCCBMemberVariable(engine::Ref* target,
                                                                 const char* memberVariableName,
                                                                 engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_label_chips", engine::LabelTTF, m_sceneLabelChips);
    ZELVARO_BIND_MEMBER("ccb_label_gold", engine::LabelTTF, m_sceneLabelGold);
    ZELVARO_BIND_MEMBER("ccb_button_item_posession_status", engine::ControlButton, m_buttonPossession);
    ZELVARO_BIND_MEMBER("ccb_sprite_item_rest_image_proxy", engine::Sprite, m_imageProxy);
    ZELVARO_BIND_MEMBER("ccb_sprite_bg", engine::Sprite, m_spriteBg);
    ZELVARO_BIND_MEMBER("spriteDescription", engine::Sprite, m_spriteDescription);
    ZELVARO_BIND_MEMBER("cc_sprite_gold", engine::Sprite, m_spriteGold);
    ZELVARO_BIND_MEMBER("cc_sprite_chips", engine::Sprite, m_spriteChips);
    return true;
}

engine::SEL_MenuHandler AvatarShopCellCategoryItemDetail::onResolveCCBCCMenuItemSelector(engine::Ref*,
                                                                                         const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler AvatarShopCellCategoryItemDetail::onResolveCCBCCControlSelector(
    engine::Ref* target, const char* name) {
    // The scene file names its handler as text. Only this one name on this row resolves; anything
    // else gets null.
    if (target == this && std::string(name) == "handleButtonTapped")
        return cccontrol_selector(AvatarShopCellCategoryItemDetail::handleButtonTapped);
    return nullptr;
}

// Keeps the button highlight and the status number in step. It does not notify the delegate, so
// the delegate can call it from inside its own callback to correct the mark without starting
// another round.
void AvatarShopCellCategoryItemDetail::setIsChosen(bool chosen) {
    if (m_buttonPossession) m_buttonPossession->setHighlighted(chosen);
    m_dressedStatus = chosen ? 1 : 0;
}

void AvatarShopCellCategoryItemDetail::toggleDressedStatus() {
    // The delegate may reload or drop rows while it handles the change; this reference keeps the
    // row alive until the call returns.
    engine::RefPtr<AvatarShopCellCategoryItemDetail> keep(this);
    // Status 0 becomes 1, and any other value becomes 0.
    setIsChosen(m_dressedStatus == 0);
    if (m_delegate) m_delegate->handleDressedStatusChangeForCell(this);
}

// The chips label takes the item's price and the gold label its diamonds. A price of 500 with 0
// diamonds shows "500" and "0" with both icons; only when both are 0, or there is no item, is
// everything hidden.
void AvatarShopCellCategoryItemDetail::updateLabels() {
    const RestStructDefinition::ShopItem* item = m_item ? m_item->item.get() : nullptr;
    const bool free = !item || (item->price == 0 && item->diamonds == 0);
    for (engine::Node* node :
         {static_cast<engine::Node*>(m_labelChips), static_cast<engine::Node*>(m_labelGold),
          static_cast<engine::Node*>(m_spriteChips), static_cast<engine::Node*>(m_spriteGold)})
        if (node) node->setVisible(!free);
    if (free) return;
    if (m_labelChips) m_labelChips->setString(std::to_string(item->price));
    if (m_labelGold) m_labelGold->setString(std::to_string(item->diamonds));
}

// Fades the picture only, not the labels or the background. The opacity is narrowed to one byte,
// so it must stay within 0 to 255: 256 would wrap to 0.
void AvatarShopCellCategoryItemDetail::fadeTo(unsigned opacity, float seconds) {
    if (m_restImage)
        m_restImage->runAction(engine::FadeTo::create(seconds, static_cast<std::uint8_t>(opacity)));
}

void AvatarShopCellCategoryItemDetail::handleButtonTapped(engine::Ref* sender, unsigned) {
    // The null check matters when no button was bound, as a null sender would otherwise equal the
    // null button.
    if (sender && sender == m_buttonPossession) toggleDressedStatus();
}

bool AvatarShopCellCategoryItemDetail::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    (void)isNodeTapped(touch, m_spriteBg);
    // The row claims no touch itself; a finished tap arrives in ccTouchEnded from the list.
    return false;
}

void AvatarShopCellCategoryItemDetail::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    // The possession button toggles through its own action.
    if (m_buttonPossession && isNodeTapped(touch, m_buttonPossession)) return;
    // A tap inside the row's cell but outside its background changes nothing.
    if (!isNodeTapped(touch, m_spriteBg)) return;
    bumpNode(m_spriteBg, 0.15f, 1.025f);
    toggleDressedStatus();
}

bool AvatarShopCellCategoryItemDetail::handleRestImageLoaded(RestImage* image) {
    if (image) image->setOpacity(255);
    // The screen skips loading for a row with this flag set, so a picture is not fetched again
    // each time the row is displayed.
    m_restImageLoaded = true;
    return true;
}

// Handles a failure reported by the picture queue: the spinner stops, the model's queue is cleared
// and the not-found picture appears. Returns false, with nothing changed, when there is no image.
bool AvatarShopCellCategoryItemDetail::handleRestImageLoadingErrorBuffer(RestImage* image,
                                                                         engine::HttpResponse*) {
    if (!image) return false;
    image->stopSpinner();
    ShopItemManager::sharedShopItemManager()->clearBufferedImageLoaderQueue();
    image->displayLoadingError(RestImageError::NotFound);
    return true;
}

// Clearing the loaded flag lets the next display of the row try again. The queue is cleared even
// when the image is null.
void AvatarShopCellCategoryItemDetail::handleRestImageLoadingError(RestImage* image,
                                                                   engine::HttpResponse* response) {
    m_restImageLoaded = false;
    ShopItemManager::sharedShopItemManager()->clearBufferedImageLoaderQueue();
    if (!image) return;
    // A 404 is final and shows the not-found picture. Any other outcome, such as a 500 or no
    // response at all, starts a reload.
    if (response && response->getResponseCode() == 404)
        image->displayLoadingError(RestImageError::NotFound);
    else
        image->reload(false);
}
