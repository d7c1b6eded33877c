/*
 * Lets the player pick an amount of chips with one slider and sends it to the server as a first
 * buy-in or a rebuy; in a tourney it sends a rebuy without an amount. Loading the scene binds its
 * nodes, reads the balance, then swaps the drawn slider for a live one and fills the labels.
 * Slider updates move a marker and rewrite the amount label through currentAmount(), which is also
 * what a tap on the add button sends. Touches are passed by hand from the popup to its controls.
 * Closing is left to the parent, which may drop the popup, so code that runs after a close must
 * not rely on it.
 */
#include "table/TableAddChipsPopup.h"

#include <algorithm>
#include <cstring>

#include "controls/QelCCControlSlider.h"
#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "frame/SessionValues.h"
#include "game/GameLogic.h"
#include "game/Table.h"
#include "game/TableScreenInterface.h"
#include "net/TCPCommunication.h"
#include "qelkit/Loca.h"
#include "screens/SceneMemberBinding.h"
#include "table/ChipAmounts.h"
#include "table/TablePopupHost.h"
#include "table/TextArgument.h"
#include "utils/GameUtils.h"

bool TableAddChipsPopup::init() {
    if (!ZelvaroPopup::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

// --- building -----------------------------------------------------------------------------------

bool TableAddChipsPopup::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                   engine::Node* node) {
    // Members of another owner are passed over with true. A scene that lacks one of the names
    // below leaves that pointer null, so the later steps test their nodes before use.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_button_buyChips", engine::ControlButton, m_buttonBuyChips);
    ZELVARO_BIND_MEMBER("ccb_button_addChips", engine::ControlButton, m_buttonAddChips);
    ZELVARO_BIND_MEMBER("ccb_label_header", engine::LabelTTF, m_labelHeader);
    ZELVARO_BIND_MEMBER("ccb_label_minValue", engine::LabelTTF, m_labelMinValue);
    ZELVARO_BIND_MEMBER("ccb_label_min", engine::LabelTTF, m_labelMin);
    ZELVARO_BIND_MEMBER("ccb_label_maxValue", engine::LabelTTF, m_labelMaxValue);
    ZELVARO_BIND_MEMBER("ccb_label_max", engine::LabelTTF, m_labelMax);
    ZELVARO_BIND_MEMBER("ccb_label_selectedChipsMixValue", engine::LabelTTF, m_labelBalance);
    ZELVARO_BIND_MEMBER("ccb_label_buy_ins_and_stack", engine::LabelTTF, m_labelAmount);
    ZELVARO_BIND_MEMBER("ccb_sprite_bg", engine::Sprite, m_spriteBg);
    ZELVARO_BIND_MEMBER("ccb_sprite_description", engine::Sprite, m_spriteDescription);
    ZELVARO_BIND_MEMBER("ccb_close_sprite", engine::Sprite, m_closeSprite);
    ZELVARO_BIND_MEMBER("ccb_sprite_slider_track_full", engine::Sprite, m_sliderTrackFull);
    ZELVARO_BIND_MEMBER("ccb_sprite_slider_track", engine::Sprite, m_sliderTrack);
    ZELVARO_BIND_MEMBER("ccb_sprite_slider_knob", engine::Sprite, m_sliderKnob);
    ZELVARO_BIND_MEMBER("ccb_sprite_slider_knob_upper_triangle", engine::Sprite, m_sliderMarker);
    return true;
}

engine::SEL_MenuHandler TableAddChipsPopup::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler TableAddChipsPopup::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                               const char* selectorName) {
    // The two names must match the ones stored in the scene; a control with another name gets no
    // handler from here.
    if (target != this) return nullptr;
    if (std::strcmp(selectorName, "addChipsTapped") == 0)
        return cccontrol_selector(TableAddChipsPopup::addChipsTapped);
    if (std::strcmp(selectorName, "buyChipsTapped") == 0)
        return cccontrol_selector(TableAddChipsPopup::buyChipsTapped);
    return nullptr;
}

void TableAddChipsPopup::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    ZelvaroScreen::onNodeLoaded();
    // The balance comes before the slider and the labels: the maximum label and the amount are
    // both worked out from m_balance.
    readBalance();
    setTouchEnabled(true);
    setZOrder(150);
    setupSlider();
    setupButtons();
    setupLabels();
    bumpNode(m_spriteBg, 0.15f, 1.06f);
}

void TableAddChipsPopup::readBalance() {
    m_balance = ChipAmounts::balanceFromSession(SessionValues::sharedSessionValues()->chips);
}

void TableAddChipsPopup::setupSlider() {
    if (m_spriteBg == nullptr) return;
    // The position is taken now because the loop below removes the track sprite that marks the
    // place.
    const engine::Point position = m_sliderTrack != nullptr ? m_sliderTrack->getPosition() : engine::Point();
    m_slider = QelCCControlSlider::create(this, "popover_slider_bg_leer.png", "popover_slider_bg_voll.png",
                                          "popover_slider.png", 345);
    if (m_slider == nullptr) return;
    m_spriteBg->addChild(m_slider);
    // The loop goes over the addresses of the members so that each pointer is cleared along with
    // its node; removal may free the sprite, and a kept pointer would dangle.
    for (engine::Sprite** placeholder : {&m_sliderKnob, &m_sliderTrack, &m_sliderTrackFull}) {
        if (*placeholder != nullptr) (*placeholder)->removeFromParentAndCleanup(true);
        *placeholder = nullptr;
    }
    m_slider->setPosition(position);
    m_slider->setValue(0.5f);
}

void TableAddChipsPopup::setupLabels() {
    auto* utils = Zelvaro::GameUtils::sharedGameUtils();
    if (m_labelMinValue != nullptr)
        m_labelMinValue->setString(
            utils->chipCountShortForm(Table::sharedTable()->bettingStructure.minBuyIn));
    // Shows the reachable top, not the table's own limit: with a maximum buy-in of 1000 and a
    // balance of 600 the label reads the short form of 600.
    if (m_labelMaxValue != nullptr) m_labelMaxValue->setString(utils->chipCountShortForm(cap()));
    if (m_labelBalance != nullptr)
        m_labelBalance->setString(TextArgument::fill(qelkit::Loca::getLocalizedString("_your balance_"),
                                                     SessionValues::sharedSessionValues()->chipsText));
}

std::uint32_t TableAddChipsPopup::cap() const {
    const std::uint32_t maximum = Table::sharedTable()->bettingStructure.maxBuyIn;
    return std::min(maximum, static_cast<std::uint32_t>(m_balance));
}

std::int32_t TableAddChipsPopup::amountFor(float value, std::uint32_t minimum, std::uint32_t maximum,
                                           std::int32_t balance) {
    // A negative balance counts as 0 before the cast; unsigned, it would turn into a huge number
    // and lift the limit. Example: minimum 200, maximum 1000, balance 600 give a top of 600, so
    // value 0.5 yields 200 + 0.5 * 400 = 400.
    const std::uint32_t top = std::min(maximum, static_cast<std::uint32_t>(std::max(balance, 0)));
    const float low = static_cast<float>(minimum);
    const float high = static_cast<float>(top);
    const float amount = low + value * (high - low);
    // Within the limits after the single-precision product, which may round past either end.
    const double bounded = std::clamp(static_cast<double>(amount), std::min<double>(minimum, top),
                                      std::max<double>(minimum, top));
    return ChipAmounts::toInt32(bounded);
}

std::int32_t TableAddChipsPopup::currentAmount() const {
    // The limits are read from the table at each call, so label and sent amount follow a change of
    // the betting structure. Without a slider the value 0 gives the minimum buy-in.
    const auto& betting = Table::sharedTable()->bettingStructure;
    return amountFor(m_slider != nullptr ? m_slider->getValue() : 0.f, betting.minBuyIn, betting.maxBuyIn,
                     m_balance);
}

bool TableAddChipsPopup::balanceReachesMinimum() const {
    return static_cast<std::uint32_t>(m_balance) >= Table::sharedTable()->bettingStructure.minBuyIn;
}

void TableAddChipsPopup::handleSliderUpdate(unsigned /*tag*/, float value) {
    if (m_sliderMarker != nullptr && m_spriteDescription != nullptr) {
        const float width = m_spriteDescription->getContentSize().width;
        const float own = m_sliderMarker->getContentSize().width;
        // The marker's travel is the description's width less half the marker and 5 points on both
        // sides, starting at 10. With a width of 200 and a marker of 20 that is 170 * value + 10:
        // 10 at the left end, 95 in the middle, 180 at the right end.
        m_sliderMarker->setPosition(engine::Point((width - (own * 0.5f + 5.f) * 2.f) * value + 10.f,
                                                  m_sliderMarker->getPosition().y));
    }
    // An update that arrives while m_slider is still unset moves just the marker, since
    // currentAmount() would have no value to read.
    if (m_slider != nullptr) updateLabels();
}

void TableAddChipsPopup::updateLabels() {
    if (m_labelAmount != nullptr)
        m_labelAmount->setString(
            Zelvaro::GameUtils::sharedGameUtils()->formatNumberThousandSeparator(currentAmount()));
}

// --- actions ------------------------------------------------------------------------------------

void TableAddChipsPopup::closeThroughTableScreen() {
    // The cast also yields null when the popup has no parent, so a second close after it was
    // detached does nothing.
    if (auto* host = dynamic_cast<TablePopupHost*>(getParent())) host->closeTableAddChipsPopup(this);
}

void TableAddChipsPopup::addChipsTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    // One request per popup: m_added is set once something was sent, so a second tap during the
    // close cannot buy twice.
    if (m_added) return;
    Table* table = Table::sharedTable();
    BasePlayer* local = table->getLocalPlayer();
    // With no local player there is nobody to buy for; the popup closes without sending and leaves
    // chipsAdded as it was.
    if (local == nullptr) {
        m_added = true;
        closeThroughTableScreen();
        return;
    }
    auto* link = TCPCommunication::sharedTCPCommunication();
    if (table->tourneySettings.isTourney) {
        // The tourney rebuy carries no amount, so neither the slider nor the balance test plays a
        // part here.
        link->sendTourneyRebuy();
    } else {
        // Returns before m_added is set, so the popup stays open and the button can be tapped
        // again once the balance suffices.
        if (!balanceReachesMinimum()) return;
        const auto amount = static_cast<unsigned>(currentAmount());
        if (local->boughtIn)
            link->sendRebuy(amount);
        else
            link->sendBuyIn(amount);
    }
    m_added = true;
    table->bettingStructure.chipsAdded = true;
    // The rebuy sprite is reached through the parent, so it is dimmed before the close, which may
    // detach the popup.
    if (auto* screen = dynamic_cast<TableScreenInterface*>(getParent()))
        if (engine::Node* rebuy = screen->getSprite_rebuy()) rebuy->setOpacity(128);
    closeThroughTableScreen();
}

void TableAddChipsPopup::buyChipsTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    // The reference keeps the popup alive until the method ends, and the parent is read before the
    // close because getParent() may give null afterwards.
    engine::RefPtr<TableAddChipsPopup> keep(this);
    engine::Node* parent = getParent();
    closeThroughTableScreen();
    if (auto* screen = dynamic_cast<TableScreenInterface*>(parent)) screen->showBuyChipsAndGoldPopup();
}

void TableAddChipsPopup::backButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    closeThroughTableScreen();
}

// --- touches ------------------------------------------------------------------------------------

bool TableAddChipsPopup::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    // The first match wins, and the popup touches no member after closing. A press on the slider
    // counts just on its thumb, not on the track.
    if (isNodeTapped(touch, m_closeSprite, 4.f)) {
        closeThroughTableScreen();
    } else if (m_buttonBuyChips != nullptr && isNodeTapped(touch, m_buttonBuyChips)) {
        m_buttonBuyChips->ccTouchBegan(touch, event);
    } else if (m_buttonAddChips != nullptr && isNodeTapped(touch, m_buttonAddChips)) {
        m_buttonAddChips->ccTouchBegan(touch, event);
    } else if (m_slider != nullptr && isNodeTapped(touch, m_slider->getThumbSprite())) {
        m_slider->ccTouchBegan(touch, event);
    }
    // True claims the touch even when it hit nothing, so that its moves and its end are reported
    // here too.
    return true;
}

void TableAddChipsPopup::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (m_slider != nullptr && m_slider->isDragging()) m_slider->ccTouchMoved(touch, event);
}

void TableAddChipsPopup::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    // A button's handler may close the popup in the middle of this call; the reference holds it
    // until the call is over.
    engine::RefPtr<TableAddChipsPopup> keep(this);
    // The slider is asked first so that a drag released over a button ends the drag and does not
    // press the button.
    if (m_slider != nullptr && (m_slider->isDragging() || isNodeTapped(touch, m_slider->getThumbSprite()))) {
        m_slider->ccTouchEnded(touch, event);
    } else if (m_buttonBuyChips != nullptr && isNodeTapped(touch, m_buttonBuyChips)) {
        m_buttonBuyChips->ccTouchEnded(touch, event);
    } else if (m_buttonAddChips != nullptr && isNodeTapped(touch, m_buttonAddChips)) {
        m_buttonAddChips->ccTouchEnded(touch, event);
    }
}

// --- stage --------------------------------------------------------------------------------------

void TableAddChipsPopup::onEnter() {
    ZelvaroPopup::onEnter();
    // Chips may have changed since the scene was loaded; amounts worked out from here on use the
    // fresh balance.
    readBalance();
}

void TableAddChipsPopup::onExit() {
    ZelvaroPopup::onExit();
}
