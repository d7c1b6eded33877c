/*
 * Shows the settings list and passes taps on to its rows. When the scene file has been read,
 * onNodeLoaded builds the list on the bound proxy layer and stretches the background to match. The
 * screen claims no touch itself: the list reports a tapped row, and handleTapOnCellOfTable finds
 * the row's content and lets it act. The list holds a raw pointer to the delegate, which this
 * screen owns.
 */
#include "account/SettingsScreen.h"

#include <cstring>

#include "account/AccountForms.h"
#include "account/DynamicTableDataSourceSettingsScreen.h"
#include "account/DynamicTableDelegateSettingsScreen.h"
#include "controls/QelTableView.h"
#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"
#include "frame/GameConfiguration.h"
#include "screens/ZelvaroTableCell.h"

SettingsScreen::SettingsScreen() {
    setScreenName("SettingsScreen");
}

// Defined here because unique_ptr needs the complete delegate type to delete it, and the header
// only declares that type.
SettingsScreen::~SettingsScreen() = default;

bool SettingsScreen::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                               engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_label_header", engine::LabelTTF, m_labelHeader);
    ZELVARO_BIND_MEMBER("ccb_button_back", engine::ControlButton, m_buttonBack);
    ZELVARO_BIND_MEMBER("ccb_proxy_tableview", engine::LayerColor, m_proxyTableView);
    ZELVARO_BIND_MEMBER("sprite_bg", engine::Sprite, m_spriteBg);
    ZELVARO_BIND_MEMBER("sprite_bg_head", engine::Sprite, m_spriteBgHead);
    return true;
}

engine::SEL_MenuHandler SettingsScreen::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler SettingsScreen::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                           const char* selectorName) {
    if (target != this) return nullptr;
    if (std::strcmp(selectorName, "handleButtonTapped") == 0)
        return cccontrol_selector(SettingsScreen::handleButtonTapped);
    return nullptr;
}

void SettingsScreen::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroScreen::onNodeLoaded();
    setTouchEnabled(true);
    // The proxy must be bound by now, since setupTable builds nothing without it.
    setupTable();
}

void SettingsScreen::onEnter() {
    ZelvaroScreen::onEnter();
    setKeypadEnabled(true);
}

void SettingsScreen::onExit() {
    // Undoes onEnter in reverse order, so the keypad is off before the base class leaves the
    // stage.
    setKeypadEnabled(false);
    ZelvaroScreen::onExit();
}

void SettingsScreen::registerWithTouchDispatcher() {
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

bool SettingsScreen::ccTouchBegan(engine::Touch*, engine::Event*) {
    // Declining the touch leaves it to the other handlers, although the screen is registered as
    // swallowing.
    return false;
}

void SettingsScreen::handleButtonTapped(engine::Ref* sender, unsigned event) {
    // The null test matters when the back button is unbound: a null sender would otherwise equal
    // it.
    if (sender != nullptr && sender == m_buttonBack) backButtonTapped(sender, event);
}

void SettingsScreen::backButtonTapped(engine::Ref*, unsigned) {
    pop();
}

void SettingsScreen::setupTable() {
    if (m_tableView != nullptr) {
        // The old list goes before m_delegate is replaced below, as it still points to the old
        // delegate.
        m_tableView->removeFromParentAndCleanup(true);
        m_tableView = nullptr;
    }
    if (m_proxyTableView == nullptr) return;
    m_delegate = std::make_unique<DynamicTableDelegateSettingsScreen>();
    auto* dataSource = new DynamicTableDataSourceSettingsScreen();
    m_tableView = addTableViewWithTableProxyCCBIAndCellHeaderCCCBIDataSourceAndDelegate(
        m_proxyTableView, dataSource, m_delegate.get());
    // No list means nobody took the data source over, so it is freed here.
    if (m_tableView == nullptr) delete dataSource;
    fitBackgroundToList();
}

void SettingsScreen::fitBackgroundToList() {
    if (m_spriteBg == nullptr || m_proxyTableView == nullptr) return;
    // Starting from the proxy's position each time keeps the shift at the end from adding up when
    // the list is built again.
    m_spriteBg->setPosition(m_proxyTableView->getPosition());
    const float listHeight = m_proxyTableView->getContentSize().height;
    const float height = m_spriteBg->getContentSize().height;
    if (!(height > 0.f)) return;
    // Makes 90% of the sprite's height cover the list. With a list of 450 and a sprite of 100 the
    // scale is 5, the sprite becomes 500 high, and it moves down by 25, half of the extra 50.
    const float scale = listHeight / (height * 0.9f);
    m_spriteBg->setScaleY(scale);
    m_spriteBg->setPositionY(m_spriteBg->getPositionY() - height * 0.1f * scale * 0.5f);
}

void SettingsScreen::handleTapOnCellOfTable(ZelvaroTableCell* cell, QelTableView* table) {
    // The cast picks the Node overload; without it this method would call itself endlessly.
    handleTapOnCellOfTable(static_cast<engine::Node*>(cell), table);
}

void SettingsScreen::handleTapOnCellOfTable(engine::Node* row, QelTableView* table) {
    // A popup over the list lets some touches through (the password popup's submit button): they
    // are not taps on the rows below it.
    if (row == nullptr || Zelvaro::GameConfiguration::sharedGameConfiguration()->getTopPopup() != nullptr)
        return;
    // A row without content under this tag gives null, and the tap is dropped.
    auto* content = dynamic_cast<ZelvaroTableCell*>(row->getChildByTag(CELL_CONTENT_NODE_TAG));
    if (content != nullptr) content->handleTapOnCellOfTable(content, table);
}
