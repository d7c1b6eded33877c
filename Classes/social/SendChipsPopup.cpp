/*
 * Fills two lists and moves players between them. Friends come from the session into the upper
 * list; a tap on a row's button comes back through `handleTableCellTouched`, changes `m_chosen`
 * and reloads the lower list from it. The popup receives the touches and forwards them to the list
 * in which they began, held in `m_touchedList` until the touch ends or is cancelled. The number of
 * chosen players then goes into the stake popup.
 */
#include "social/SendChipsPopup.h"

#include <algorithm>

#include "controls/QelTableView.h"
#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/TableViewCell.h"
#include "engine/TouchDispatcher.h"
#include "frame/SessionValues.h"
#include "screens/SceneMemberBinding.h"
#include "social/DynamicTableDataSourceSendChips.h"
#include "social/PlayerCellSendChipsShort.h"
#include "table/GamePopupType.h"
#include "table/TableBuyInPopup.h"

bool SendChipsPopup::init() {
    if (!ZelvaroPopup::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

// The two proxy layers must be bound by now, as the lists are built from them. The rows are filled
// later, in `onEnter`.
void SendChipsPopup::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroScreen::onNodeLoaded();
    setTouchEnabled(true);
    m_friendsList = addList(m_layerFriends, m_friendsSource, kFriendRowFile);
    m_chosenList = addList(m_layerChosen, m_chosenSource, kChosenRowFile);
    setZOrder(kZOrder);
}

// `source` is a reference to the member, so the caller's field is set here. The list view takes
// over the source on success; if no list was made, nobody else owns it, so it is deleted and the
// field goes back to null.
QelTableView* SendChipsPopup::addList(engine::Layer* proxy, DynamicTableDataSourceSendChips*& source,
                                      const char* rowFile) {
    source = new DynamicTableDataSourceSendChips(rowFile);
    QelTableView* list =
        addTableViewWithTableProxyCCBIAndCellHeaderCCCBIDataSourceAndDelegate(proxy, source, this);
    if (list == nullptr) {
        delete source;
        source = nullptr;
    }
    return list;
}

void SendChipsPopup::onEnter() {
    ZelvaroPopup::onEnter();
    reloadFriends();
    reloadChosen();
}

// Forgets the touched list as well, so a later move or end of the same touch isn't forwarded after
// the popup has left.
void SendChipsPopup::onExit() {
    engine::TouchDispatcher::getInstance()->removeDelegate(this);
    m_touchedList = nullptr;
    ZelvaroPopup::onExit();
}

// Filters a copy, so the session's own list keeps all its entries. With friends 4, 7 and 9 and
// user 7, the rows show 4 and 9.
void SendChipsPopup::reloadFriends() {
    if (m_friendsSource == nullptr || m_friendsList == nullptr) return;
    auto* session = SessionValues::sharedSessionValues();
    std::vector<RestStructDefinition::Friend> friends = session->friends;
    std::erase_if(friends, [session](const RestStructDefinition::Friend& entry) {
        return entry.id == static_cast<int>(session->userId);
    });
    // The source gets its players and is reinitialized before the view reloads, so the view reads
    // the new rows.
    m_friendsSource->setPlayers(std::move(friends));
    m_friendsSource->reinitialize();
    m_friendsList->reloadData();
}

// `m_chosen` is the master list and the source gets its contents anew, so call this after each
// change to it.
void SendChipsPopup::reloadChosen() {
    if (m_chosenSource == nullptr || m_chosenList == nullptr) return;
    m_chosenSource->setPlayers(m_chosen);
    m_chosenSource->reinitialize();
    m_chosenList->reloadData();
}

// Players are compared by id alone, so a second record with the same id is ignored even if its
// other values differ.
void SendChipsPopup::choosePlayer(const RestStructDefinition::Friend& player) {
    const auto same = [&player](const RestStructDefinition::Friend& entry) { return entry.id == player.id; };
    if (std::any_of(m_chosen.begin(), m_chosen.end(), same)) return;
    m_chosen.push_back(player);
    reloadChosen();
}

void SendChipsPopup::removePlayer(int playerId) {
    const auto before = m_chosen.size();
    std::erase_if(m_chosen,
                  [playerId](const RestStructDefinition::Friend& entry) { return entry.id == playerId; });
    // An unknown id removes nothing, and the list is then not reloaded.
    if (m_chosen.size() != before) reloadChosen();
}

// The stored pointer isn't owned and may outlive the popup it points to. It is therefore only
// compared with the children by address, and the cast, which reads the object, happens after it
// was found among them.
TableBuyInPopup* SendChipsPopup::getStakePopup() const {
    if (m_stakePopup == nullptr) return nullptr;
    const auto& children = getChildren();
    const bool held = std::find(children.begin(), children.end(), m_stakePopup) != children.end();
    return held ? dynamic_cast<TableBuyInPopup*>(m_stakePopup) : nullptr;
}

// Does nothing without recipients. With 4 of them the stake popup gets the maximum of 10000 and
// the count 4, and is then switched to its send-chips form.
void SendChipsPopup::sendTapped() {
    if (m_chosen.empty()) return;
    auto* stake = dynamic_cast<TableBuyInPopup*>(addNodeFromCCBI(kStakePopupFile));
    // Stored before the check, so a failed load leaves null rather than the pointer to an earlier
    // popup.
    m_stakePopup = stake;
    if (stake == nullptr) return;
    stake->setupTypeSendChips(kSendChipsMaximum, static_cast<unsigned>(m_chosen.size()));
    stake->setupForPopupType(GamePopupType::SendChips);
}

// Acts only if the touch hit the button inside the row, not elsewhere on it. The list decides the
// meaning: a row of the upper one is chosen, a row of the lower one is removed.
void SendChipsPopup::handleTableCellTouched(QelTableView* table, engine::TableViewCell* row,
                                            engine::Touch* touch) {
    if (row == nullptr) return;
    auto* cell = dynamic_cast<PlayerCellSendChipsShort*>(row->getChildByTag(CELL_CONTENT_NODE_TAG));
    if (cell == nullptr || !isNodeTapped(touch, cell->getButton())) return;
    // Copied first: both change the list that holds the row.
    const RestStructDefinition::Friend player = cell->getPlayer();
    if (table == m_friendsList)
        choosePlayer(player);
    else if (table == m_chosenList)
        removePlayer(player.id);
}

// The friends list is asked first, so it wins where both areas would match.
QelTableView* SendChipsPopup::listAt(engine::Touch* touch) const {
    for (QelTableView* list : {m_friendsList, m_chosenList})
        if (list != nullptr && list->isTapped(touch)) return list;
    return nullptr;
}

// Starts each touch with no list. Close comes before send and send before the lists, and the close
// sprite is tested with an area factor of 4. True is returned in each case, so the touch is
// claimed even if it hit nothing.
bool SendChipsPopup::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    m_touchedList = nullptr;
    if (isNodeTapped(touch, m_spriteClose, kCloseAreaFactor)) {
        if (ZelvaroScreen* parent = parentScreen()) parent->handleClosePopupRequest(this);
    } else if (isNodeTapped(touch, m_buttonSend)) {
        sendTapped();
    } else if (QelTableView* list = listAt(touch)) {
        // A list that declines the touch isn't remembered, so it gets no later events of it.
        if (list->ccTouchBegan(touch, event)) m_touchedList = list;
    }
    return true;
}

void SendChipsPopup::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (m_touchedList != nullptr) m_touchedList->ccTouchMoved(touch, event);
}

void SendChipsPopup::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    // The field is cleared before the list is called, so it is already null for whatever the call
    // sets off.
    QelTableView* list = std::exchange(m_touchedList, nullptr);
    if (list == nullptr) return;
    // The call can run row handlers, so this reference keeps the popup alive until it returns.
    engine::RefPtr<SendChipsPopup> keep(this);
    list->ccTouchEnded(touch, event);
}

void SendChipsPopup::ccTouchCancelled(engine::Touch* touch, engine::Event* event) {
    // Cleared in the same way as at the end of a touch, so no later event reaches the list.
    QelTableView* list = std::exchange(m_touchedList, nullptr);
    if (list != nullptr) list->ccTouchCancelled(touch, event);
}

engine::SEL_MenuHandler SendChipsPopup::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler SendChipsPopup::onResolveCCBCCControlSelector(engine::Ref*, const char*) {
    return nullptr;
}

bool SendChipsPopup::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                               engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_sprite_bg", engine::Sprite, m_spriteBg);
    ZELVARO_BIND_MEMBER("ccb_label_header", engine::LabelTTF, m_labelHeader);
    ZELVARO_BIND_MEMBER("ccb_close_sprite", engine::Sprite, m_spriteClose);
    ZELVARO_BIND_MEMBER("ccb_layer_friends", engine::Layer, m_layerFriends);
    ZELVARO_BIND_MEMBER("ccb_layer_chosen", engine::Layer, m_layerChosen);
    ZELVARO_BIND_MEMBER("ccb_button_send", engine::Sprite, m_buttonSend);
    return true;
}

bool SendChipsPopup::onAssignCCBCustomProperty(engine::Ref*, const char*, const engine::SceneValue&) {
    return false;
}
