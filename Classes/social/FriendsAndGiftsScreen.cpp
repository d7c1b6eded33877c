/*
 * Runs a screen of four tabs, each a table view with its own data source and delegate, all created
 * once on load and laid over the same proxy node. Switching shows one table and hides the rest.
 * Web replies arrive through the notification centre: friend lists and pending lists are matched
 * by request serial, then rebuild a source on a later tick and reload its view. Row delegates call
 * back here to remove rows and ask for the pending list again. Observers must be registered before
 * requests go out, and `onExit` drops them.
 */
#include "social/FriendsAndGiftsScreen.h"

#include <cstring>

#include "controls/QelTableView.h"
#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/SceneAnimationManager.h"
#include "engine/Sprite.h"
#include "engine/TableViewCell.h"
#include "engine/TextFieldTTF.h"
#include "engine/TouchDispatcher.h"
#include "frame/GameCallback.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "qelkit/Loca.h"
#include "records/RestStatusObject.h"
#include "records/RestUser.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"
#include "screens/SceneMemberBinding.h"
#include "social/DynamicTableDataSourcePlayerGift.h"
#include "social/DynamicTableDataSourcePlayerInvite.h"
#include "social/DynamicTableDataSourcePlayerRequest.h"
#include "social/DynamicTableDelegatePlayerGift.h"
#include "social/DynamicTableDelegatePlayerInvite.h"
#include "social/DynamicTableDelegatePlayerRequest.h"
#include "social/DynamicTableViewDataSourcePlayerRank.h"
#include "social/DynamicTableViewDelegatePlayerRank.h"
#include "social/PlayerCellInviteMessage.h"
#include "social/PlayerCellRequest.h"
#include "social/PlayerCellRequestMailDate.h"
#include "social/PlayerCellSendRequest.h"
#include "social/SocialUi.h"

namespace {

// Indexed by the tab's enum value in `runTimelineOfTab`, so the order must follow
// `FriendsAndGiftsTab`.
constexpr const char* kSequences[] = {"Ranking", "Requests", "Invites", "Gifts"};
constexpr float kBumpDuration = 0.25f;
constexpr float kBumpFactor = 1.05f;

RestCommunication* client() {
    return RestCommunication::sharedRestCommunication();
}

RestNotificationCenter* restCentre() {
    return RestNotificationCenter::sharedNotificationCenter();
}

}  // namespace

FriendsAndGiftsScreen::FriendsAndGiftsScreen() {
    setScreenName("FriendsAndGiftsScreen");
}

FriendsAndGiftsScreen::~FriendsAndGiftsScreen() {
    // Runs before the members are destroyed, so the table delegates held in `unique_ptr` members
    // still exist while the views are cleaned up.
    for (QelTableView*& view : m_tableViews) {
        cleanupTableView(view);
        view = nullptr;
    }
}

bool FriendsAndGiftsScreen::init() {
    if (!ZelvaroScreen::init()) return false;
    restCentre()->observe<postType::InviteFriend>(this, &FriendsAndGiftsScreen::handleInviteFriendResponse);
    // Allows one interstitial. `showInterstitial` uses the flag up, and opening the invites tab
    // before the delay has passed cancels it.
    m_interstitialPending = true;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

// --- loading -------------------------------------------------------------------------------------

void FriendsAndGiftsScreen::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroScreen::onNodeLoaded();
    setTouchEnabled(true);
    setupTableUI();
    // The tables have to exist before `switchToRanking`, which picks its view from `m_tableViews`
    // and would otherwise show nothing.
    initAllTables();
    switchToRanking();
}

void FriendsAndGiftsScreen::setupTableUI() {
    if (m_spriteBg == nullptr || m_proxyTableView == nullptr) return;
    m_spriteBg->setPosition(m_proxyTableView->getPosition());
    const float tableHeight = m_proxyTableView->boundingBox().size.height;
    const float backgroundHeight = m_spriteBg->boundingBox().size.height;
    // A tenth of the background's height counts as border outside the table. With a background 200
    // high and a table 270 high, the margin is 20 and the scale 270 / 180 = 1.5. The background
    // becomes 300 high, 30 more than the table, and moves down by 20 * 1.5 * 0.5 = 15.
    const float margin = 0.1f * backgroundHeight;
    // Keeps the division below from a zero or negative divisor, as with a background that has no
    // height.
    if (backgroundHeight - margin <= 0.f) return;
    const float scale = tableHeight / (backgroundHeight - margin);
    m_spriteBg->setScaleY(scale);
    m_spriteBg->setPositionY(m_spriteBg->getPositionY() - margin * scale * 0.5f);
    if (m_spriteBgHead == nullptr) return;
    // The head is scaled against the body: where the body grows to 1.5, the head shrinks to 0.5.
    // In the same example it moves down by 20 * 1.5 * 0.25 = 7.5.
    m_spriteBgHead->setScaleY((1.f - scale) + 1.f);
    m_spriteBgHead->setPositionY(m_spriteBgHead->getPositionY() - margin * scale * 0.25f);
    // The high order draws the head above siblings with a lower one, the tables added later
    // included if theirs is lower.
    reorderChild(m_spriteBgHead, 2048);
}

void FriendsAndGiftsScreen::initAllTables() {
    // A second run would create new sources and views over the old pointers and send the requests
    // again.
    if (m_tablesCreated) return;
    m_tablesCreated = true;

    m_rankSource = new DynamicTableViewDataSourcePlayerRank();
    m_rankDelegate = std::make_unique<DynamicTableViewDelegatePlayerRank>();
    m_tableViews[FriendsAndGiftsTab::Ranking] =
        addTableViewWithTableProxyTableCellProxyCellCCBIAndCellHeaderCCCBIDataSourceAndDelegate(
            m_proxyTableView, m_proxyTableViewCell, m_rankSource, m_rankDelegate.get(), true);
    // Without a view the source is deleted here and its pointer cleared. From then on a non-null
    // source means that its view exists too, and the reload methods rely on this. The other three
    // tabs follow the same rule.
    if (m_tableViews[FriendsAndGiftsTab::Ranking] == nullptr) {
        delete m_rankSource;
        m_rankSource = nullptr;
    }
    // Both observers are in place before `requestFriends`, so no reply can come in unheard.
    restCentre()->observe<getType::Friends>(this, &FriendsAndGiftsScreen::receivedRESTFriendsList);
    restCentre()->observe<getType::UserInfo>(this, &FriendsAndGiftsScreen::receivedRESTFriendInfo);
    requestFriends();

    m_requestSource = new DynamicTableDataSourcePlayerRequest();
    // Set before the source goes to a table, so rows built from then on can be given their
    // delegates.
    m_requestSource->setPlayerCellRequestDelegate(this);
    m_requestSource->setPlayerCellSendRequestDelegate(this);
    m_requestSource->setPlayerCellRequestMailDateDelegate(this);
    m_requestDelegate = std::make_unique<DynamicTableDelegatePlayerRequest>();
    m_tableViews[FriendsAndGiftsTab::Requests] =
        addTableViewWithTableProxyTableCellProxyCellCCBIAndCellHeaderCCCBIDataSourceAndDelegate(
            m_proxyTableView, m_proxyTableViewCell, m_requestSource, m_requestDelegate.get(), false);
    if (m_tableViews[FriendsAndGiftsTab::Requests] == nullptr) {
        delete m_requestSource;
        m_requestSource = nullptr;
    }
    // Comes after the request source is settled, because the reply leads to a rebuild of that
    // source.
    refreshPendingFriends();

    m_inviteSource = new DynamicTableDataSourcePlayerInvite();
    m_inviteSource->setPlayerCellInviteMessageDelegate(this);
    m_inviteDelegate = std::make_unique<DynamicTableDelegatePlayerInvite>();
    m_tableViews[FriendsAndGiftsTab::Invites] =
        addTableViewWithTableProxyTableCellProxyCellCCBIAndCellHeaderCCCBIDataSourceAndDelegate(
            m_proxyTableView, m_proxyTableViewCell, m_inviteSource, m_inviteDelegate.get(), true);
    if (m_tableViews[FriendsAndGiftsTab::Invites] == nullptr) {
        delete m_inviteSource;
        m_inviteSource = nullptr;
    }

    // This tab sends no request of its own; its source gets no further calls from this screen once
    // the table is made.
    m_giftSource = new DynamicTableDataSourcePlayerGift();
    m_giftDelegate = std::make_unique<DynamicTableDelegatePlayerGift>();
    m_tableViews[FriendsAndGiftsTab::Gifts] =
        addTableViewWithTableProxyTableCellProxyCellCCBIAndCellHeaderCCCBIDataSourceAndDelegate(
            m_proxyTableView, m_proxyTableViewCell, m_giftSource, m_giftDelegate.get(), true);
    if (m_tableViews[FriendsAndGiftsTab::Gifts] == nullptr) {
        delete m_giftSource;
        m_giftSource = nullptr;
    }
}

// --- entering and leaving ------------------------------------------------------------------------

void FriendsAndGiftsScreen::onEnter() {
    ZelvaroScreen::onEnter();
    setupBadges();
    setupButtons();
    setKeypadEnabled(true);
    // The flag is tested when the timer fires, not here, so a visit to the invites tab in the
    // meantime still counts.
    scheduleOnce([this](float dt) { showInterstitial(dt); }, "showInterstitial", kInterstitialDelay);
}

void FriendsAndGiftsScreen::onExit() {
    setKeypadEnabled(false);
    engine::TouchDispatcher::getInstance()->removeDelegate(this);
    // Removes the invite observer from `init` together with those for friends, user infos and
    // pending friends, so replies that come in after leaving do not reach this object.
    restCentre()->removeAllObservers(this);
    ZelvaroScreen::onExit();
}

void FriendsAndGiftsScreen::showInterstitial(float) {
    if (!m_interstitialPending) return;
    // Cleared before the bridge is looked up, so a missing bridge uses the chance up as well.
    m_interstitialPending = false;
    if (Zelvaro::GameCallback* bridge =
            Zelvaro::GameConfiguration::sharedGameConfiguration()->getGameCallback())
        bridge->showInterstitial();
}

void FriendsAndGiftsScreen::setupButtons() {
    if (engine::ControlButton* invites = m_tabButtons[FriendsAndGiftsTab::Invites]) {
        invites->setEnabled(true);
        invites->setOpacity(255);
    }
    // The tab was chosen during loading, before the screen was entered; its button is highlighted
    // again here.
    if (m_currentTabButton != nullptr) m_currentTabButton->setHighlighted(true);
}

void FriendsAndGiftsScreen::setupBadges() {
    // Counts received requests only; sent ones and mail invitations do not add to the badge. At
    // zero the badge is hidden and the label keeps its old text.
    const std::size_t received = SessionValues::sharedSessionValues()->pendingFriendsIn.size();
    if (m_spriteRequestsBadge != nullptr) m_spriteRequestsBadge->setVisible(received != 0);
    if (received != 0 && m_labelRequestsBadge != nullptr)
        m_labelRequestsBadge->setString(std::to_string(received));
    if (m_spriteGiftsBadge != nullptr) m_spriteGiftsBadge->setVisible(false);
}

// --- tabs ----------------------------------------------------------------------------------------

void FriendsAndGiftsScreen::switchToRanking() {
    switchTo(FriendsAndGiftsTab::Ranking);
}

void FriendsAndGiftsScreen::switchToRequests() {
    switchTo(FriendsAndGiftsTab::Requests);
}

void FriendsAndGiftsScreen::switchToInvites() {
    // Every way to this tab has to pass through here rather than straight through `switchTo`, or
    // the pending interstitial could appear over the invitation form.
    m_interstitialPending = false;
    switchTo(FriendsAndGiftsTab::Invites);
}

void FriendsAndGiftsScreen::switchToGifts() {
    switchTo(FriendsAndGiftsTab::Gifts);
}

// A tab whose table could not be created has a null view: all tables are then hidden, while button
// and current tab still change. `m_currentTab` later decides which source `handleRemoveCell` works
// on and whether the keyboard may attach.
void FriendsAndGiftsScreen::switchTo(FriendsAndGiftsTab::type tab) {
    m_currentTableView = m_tableViews[tab];
    showTableExclusively(m_currentTableView);
    // Has to precede the highlighting of the new button, since it clears all of them.
    resetButtonHighlighting();
    m_currentTabButton = m_tabButtons[tab];
    if (m_currentTabButton != nullptr) m_currentTabButton->setHighlighted(true);
    m_currentTab = tab;
}

void FriendsAndGiftsScreen::showTableExclusively(QelTableView* table) {
    for (QelTableView* view : m_tableViews) {
        if (view == nullptr || view == table) continue;
        view->setVisible(false);
        // The tables share one area, so a hidden one must also stop taking touches meant for the
        // table shown.
        view->setTouchEnabled(false);
    }
    if (table == nullptr) return;
    table->setVisible(true);
    table->setTouchEnabled(true);
}

void FriendsAndGiftsScreen::resetButtonHighlighting() {
    for (engine::ControlButton* button : m_tabButtons)
        if (button != nullptr) button->setHighlighted(false);
}

void FriendsAndGiftsScreen::runTimelineOfTab(FriendsAndGiftsTab::type tab) {
    // Without an animation manager as user object the tab changes with no timeline.
    if (auto* timelines = dynamic_cast<engine::SceneAnimationManager*>(getUserObject()))
        (void)timelines->runAnimationsForSequenceNamed(kSequences[tab]);
}

void FriendsAndGiftsScreen::handleButtonTapped(engine::Ref* sender, unsigned) {
    if (sender == nullptr) return;
    // A tap on the open tab restores the button's highlight and stops there, so neither the table
    // nor the timeline starts over.
    if (sender == m_currentTabButton) {
        m_currentTabButton->setHighlighted(true);
        return;
    }
    for (std::size_t i = 0; i < kTabCount; ++i) {
        if (sender != m_tabButtons[i]) continue;
        const auto tab = static_cast<FriendsAndGiftsTab::type>(i);
        // The invites tab takes its own method because that also cancels the interstitial.
        if (tab == FriendsAndGiftsTab::Invites)
            switchToInvites();
        else
            switchTo(tab);
        runTimelineOfTab(tab);
        return;
    }
}

// --- touches and the back key --------------------------------------------------------------------

bool FriendsAndGiftsScreen::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    if (isNodeTapped(touch, m_buttonBack)) {
        bumpNode(m_buttonBack, kBumpDuration, kBumpFactor);
        // `backButtonTapped` shares this flag. Whichever comes first leaves the screen, and a
        // second tap or key press during the delay cannot pop another scene.
        if (!m_leaving) {
            m_leaving = true;
            // The delay leaves the bump time to show before the screen goes.
            scheduleOnce([this](float) { pop(); }, "popScene", kBackDelay);
        }
        return true;
    }
    // Claims the touch without acting on it, so with swallowing on it goes no further.
    if (isNodeTapped(touch, m_buttonSendChips)) return true;
    // Pairs each button with its method, so that invites again runs through `switchToInvites`. The
    // first button hit wins, and a touch outside them all is left to others.
    const struct {
        FriendsAndGiftsTab::type tab;
        void (FriendsAndGiftsScreen::*open)();
    } tabs[] = {{FriendsAndGiftsTab::Invites, &FriendsAndGiftsScreen::switchToInvites},
                {FriendsAndGiftsTab::Requests, &FriendsAndGiftsScreen::switchToRequests},
                {FriendsAndGiftsTab::Ranking, &FriendsAndGiftsScreen::switchToRanking}};
    for (const auto& entry : tabs) {
        engine::ControlButton* button = m_tabButtons[entry.tab];
        if (!isNodeTapped(touch, button)) continue;
        bumpNode(button, kBumpDuration, kBumpFactor);
        (this->*entry.open)();
        return true;
    }
    return false;
}

void FriendsAndGiftsScreen::backButtonTapped(engine::Ref*, unsigned) {
    if (m_leaving) return;
    m_leaving = true;
    // The key gives no visual feedback that would need time, so the pop happens at once.
    pop();
}

// --- web-API replies -----------------------------------------------------------------------------

void FriendsAndGiftsScreen::requestFriends() {
    // The serial of the latest request replaces the earlier one. If request 7 is followed by
    // request 8, the reply to 7 no longer matches and is ignored.
    m_friendsSerial = client()->getFriends();
}

void FriendsAndGiftsScreen::requestPendingFriends() {
    m_pendingSerial = client()->getPendingFriends();
}

void FriendsAndGiftsScreen::receivedRESTFriendsList(RestStatusObject* result) {
    if (result == nullptr || result->requestSerial != m_friendsSerial) return;
    if (!result->success) {
        // A screen read but never placed anywhere asks nothing again and keeps nothing alive.
        if (getParent() != nullptr)
            scheduleOnce([this](float) { requestFriends(); }, "retryFriends", kRetryDelay);
        return;
    }
    // One good reply ends the observing, so lists fetched elsewhere later do not rebuild the
    // ranking. A failed reply returns earlier and keeps the observer for the retry.
    restCentre()->removeObserverForGetType(this, getType::Friends);
    // Zero delay puts the rebuild on a later scheduler pass, outside the notification being
    // delivered.
    scheduleOnce([this](float dt) { scheduledDataSourceReloadRank(dt); }, "reloadRank", 0.f);
    // Two requests per friend, so 30 friends cause 60. The info replies come back through
    // `receivedRESTFriendInfo` and fill the rows one by one.
    for (const auto& entry : SessionValues::sharedSessionValues()->friends) {
        (void)client()->getStats(entry.id);
        (void)client()->getInfo(entry.id);
    }
}

void FriendsAndGiftsScreen::scheduledDataSourceReloadRank(float) {
    if (m_rankSource == nullptr) return;
    // Rows first, then the view: until `reloadData` the view may still show rows that the source
    // has given up. The view needs no null check because a missing one also clears `m_rankSource`.
    m_rankSource->reinitialize();
    m_tableViews[FriendsAndGiftsTab::Ranking]->reloadData();
}

void FriendsAndGiftsScreen::receivedRESTFriendInfo(RestUser* result) {
    if (result == nullptr || !result->success) return;
    // The same player may have a row in either table, so both sources get the reply and look for
    // their own.
    if (m_rankSource != nullptr) m_rankSource->handleRestUserPacket(result);
    if (m_requestSource != nullptr) m_requestSource->handleRestUserPacket(result);
}

void FriendsAndGiftsScreen::refreshPendingFriends() {
    // Registered again for each refresh, since a finished reply removes this observer. Calling
    // `requestPendingFriends` alone would leave the answer unheard, except in a retry, where the
    // observer is still there.
    restCentre()->observe<getType::PendingFriends>(this,
                                                   &FriendsAndGiftsScreen::receivedRESTPendingFriendsList);
    requestPendingFriends();
}

void FriendsAndGiftsScreen::receivedRESTPendingFriendsList(RestStatusObject* result) {
    if (result == nullptr || result->requestSerial != m_pendingSerial) return;
    auto* session = SessionValues::sharedSessionValues();
    // A guest's failed reply is final: it is not retried but goes on to rebuild the rows from what
    // the session holds. For other players a failure leads to a new request after `kRetryDelay`,
    // as long as the screen has a parent.
    if (!result->success && !session->isGuest) {
        if (getParent() != nullptr)
            scheduleOnce([this](float) { requestPendingFriends(); }, "retryPendingFriends", kRetryDelay);
        return;
    }
    restCentre()->removeObserverForGetType(this, getType::PendingFriends);
    scheduleOnce([this](float dt) { scheduledDataSourceReloadRequests(dt); }, "reloadRequests", 0.f);
    // Infos are asked for the players behind sent requests; the replies reach the request source
    // through `receivedRESTFriendInfo`.
    if (result->success)
        for (const auto& entry : session->pendingFriendsOut) (void)client()->getInfo(entry.user_id);
    setupBadges();
}

void FriendsAndGiftsScreen::scheduledDataSourceReloadRequests(float) {
    if (m_requestSource == nullptr) return;
    // As in the ranking, a set source guarantees its view, and the rows are rebuilt before the
    // view reads them.
    m_requestSource->reinitialize();
    m_tableViews[FriendsAndGiftsTab::Requests]->reloadData();
}

void FriendsAndGiftsScreen::handleInviteFriendResponse(RestStatusObject* result) {
    if (result == nullptr) return;
    if (result->success)
        SocialUi::showBox("_information_", qelkit::Loca::getLocalizedString("_invite resend successful_"));
    else
        SocialUi::showFailureBox("_error_", result);
}

// --- rows ----------------------------------------------------------------------------------------

void FriendsAndGiftsScreen::handlePlayerRequestApproved(PlayerCellRequest*) {
    // The row is not taken out here; it stays until the new pending list rebuilds the table.
    refreshPendingFriends();
    setScreenLockedWithSpinner(false, engine::Point());
}

void FriendsAndGiftsScreen::handlePlayerRequestDenied(PlayerCellRequest* cell) {
    removeRequestRowAndRefresh(cell);
}

void FriendsAndGiftsScreen::handlePlayerSendRequestRenewed(PlayerCellSendRequest*) {}

void FriendsAndGiftsScreen::handlePlayerSendRequestDeleted(PlayerCellSendRequest* cell) {
    removeRequestRowAndRefresh(cell);
}

void FriendsAndGiftsScreen::handleResendMailInvitationSuccess(PlayerCellRequestMailDate*) {}

void FriendsAndGiftsScreen::handleRemoveMailInvitationSuccess(PlayerCellRequestMailDate* cell) {
    removeRequestRowAndRefresh(cell);
}

// Delegates hand over the row's content, not the row, so the row is found by comparing each tagged
// child with it. The refresh and the unlocking happen even when no row matches, which keeps the
// screen from staying locked if a rebuild has already replaced the row.
void FriendsAndGiftsScreen::removeRequestRowAndRefresh(engine::Node* content) {
    if (m_requestSource != nullptr && content != nullptr) {
        for (unsigned i = 0; i < m_requestSource->getCellCount(); ++i) {
            if (m_requestSource->getCell(i)->getChildByTag(CELL_CONTENT_NODE_TAG) != content) continue;
            m_requestSource->removeCellAtIndex(i);
            m_tableViews[FriendsAndGiftsTab::Requests]->reloadData();
            // The search must end here: removal shifts the following indexes, and `content` may be
            // gone along with its row.
            break;
        }
    }
    refreshPendingFriends();
    setScreenLockedWithSpinner(false, engine::Point());
}

void FriendsAndGiftsScreen::handleSendInvitationButtonTapped(PlayerCellInviteMessage* cell) {
    if (cell == nullptr || m_inviteSource == nullptr) return;
    // Message and recipients are taken as copies, so the request does not depend on the form rows
    // staying as they are.
    const std::string message = cell->getMessageString();
    const std::map<std::string, std::string> recipients = m_inviteSource->getNamesEmailMap();
    // With no recipients nothing is sent and no box appears.
    if (recipients.empty()) return;
    (void)client()->sendInviteFriends(recipients, message);
}

void FriendsAndGiftsScreen::handleAddCellAtIdxAndCCBIFilename(QelTableView* table, engine::TableViewCell*,
                                                              unsigned index, const std::string& file) {
    auto* source = table != nullptr
                       ? dynamic_cast<QelCCControlDynamicTableViewDataSource*>(table->getDataSource())
                       : nullptr;
    if (source == nullptr) return;
    (void)source->addCellAtIndex(index, file);
    // Reloading comes before scrolling, because the offset of the table's end depends on the new
    // row being counted.
    if (m_currentTableView != nullptr) m_currentTableView->reloadData();
    scrollTableToBottom();
}

void FriendsAndGiftsScreen::handleRemoveCell(QelTableView* table, engine::TableViewCell* row) {
    // The open tab chooses the source. A row the source does not know gives a negative index and
    // nothing is removed; that check must come before the cast, which would turn -1 into a huge
    // index. On the other two tabs the table is just reloaded.
    if (m_currentTab == FriendsAndGiftsTab::Invites && m_inviteSource != nullptr) {
        const int index = m_inviteSource->getIndex(row);
        if (index >= 0) m_inviteSource->removeCellAtIndex(static_cast<unsigned>(index));
    } else if (m_currentTab == FriendsAndGiftsTab::Requests && m_requestSource != nullptr) {
        const int index = m_requestSource->getIndex(row);
        if (index >= 0) m_requestSource->removeCellAtIndex(static_cast<unsigned>(index));
        // The badge counts the session's received list, not the rows, so it changes only if that
        // list has.
        setupBadges();
    }
    if (table != nullptr) table->reloadData();
}

void FriendsAndGiftsScreen::handleTapOnCellOfTable(ZelvaroTableCell*, QelTableView*) {}
void FriendsAndGiftsScreen::handleTapOnCellOfTable(ZelvaroTableCell*, QelTableView*, engine::Touch*) {}
void FriendsAndGiftsScreen::handleTapOnCellAndButton(engine::TableViewCell*, engine::Ref*) {}

// --- keyboard ------------------------------------------------------------------------------------

bool FriendsAndGiftsScreen::shouldAttachKeyboardToTextfieldForTouch(engine::Node* node, engine::Touch*,
                                                                    engine::Event*) {
    if (m_currentTab != FriendsAndGiftsTab::Invites) return false;
    // The message field is the one field that may take the keyboard. It is remembered because the
    // two keyboard callbacks read it to decide whether the screen moves.
    if (node != nullptr && node->getTag() == kMessageFieldTag) {
        setCurrentTextFieldAttachedToKeyboard(dynamic_cast<engine::TextFieldTTF*>(node));
        return true;
    }
    // Forgetting the field makes a following `keyboardWillShow` return early, so the screen stays
    // in place.
    setCurrentTextFieldAttachedToKeyboard(nullptr);
    return false;
}

void FriendsAndGiftsScreen::keyboardWillShow(engine::IMEKeyboardNotificationInfo&) {
    engine::TextFieldTTF* field = getCurrentTextFieldAttachedToKeyboard();
    // A positive lift means the screen is already up; a repeated notification would otherwise
    // raise it a second time.
    if (field == nullptr || m_keyboardLift > 0.f) return;
    if (field->getTag() != kMessageFieldTag) {
        m_keyboardLift = 0.f;
        return;
    }
    // Two fifths of the window height: a window 640 high moves the screen up by 256. The value is
    // kept so that hiding can undo exactly this distance.
    m_keyboardLift = engine::Director::getInstance()->getWinSize().height / 2.5f;
    // The scroll waits for the end of the half-second move, so the table's last rows come into
    // view at the final position.
    runAction(engine::Sequence::createWithTwoActions(
        engine::MoveBy::create(0.5f, engine::Point(0.f, m_keyboardLift)),
        engine::CallFunc::create([this] { scrollTableToBottom(); })));
}

void FriendsAndGiftsScreen::keyboardWillHide(engine::IMEKeyboardNotificationInfo&) {
    if (getCurrentTextFieldAttachedToKeyboard() == nullptr) return;
    // Moves down by the stored lift, so it has to run before the lift is reset. At zero the screen
    // was not raised and stays put.
    if (m_keyboardLift > 0.f) runAction(engine::MoveBy::create(0.25f, engine::Point(0.f, -m_keyboardLift)));
    m_keyboardLift = 0.f;
    // With the field forgotten, a second hide notification is ignored.
    setCurrentTextFieldAttachedToKeyboard(nullptr);
}

void FriendsAndGiftsScreen::scrollTableToBottom() {
    if (m_currentTableView == nullptr) return;
    m_currentTableView->setContentOffsetInDuration(m_currentTableView->getMaxContainerOffset(), 0.1f);
}

// --- scene file ----------------------------------------------------------------------------------

engine::SEL_MenuHandler FriendsAndGiftsScreen::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler FriendsAndGiftsScreen::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                                  const char* selectorName) {
    // Resolves the one selector the scene file may name for this screen; other names and other
    // targets get null.
    if (target != this || selectorName == nullptr) return nullptr;
    if (std::strcmp(selectorName, "handleButtonTapped") == 0)
        return cccontrol_selector(FriendsAndGiftsScreen::handleButtonTapped);
    return nullptr;
}

bool FriendsAndGiftsScreen::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                      engine::Node* node) {
    // Targets other than this screen are answered with true and bind nothing.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_label_header", engine::LabelTTF, m_labelHeader);
    ZELVARO_BIND_MEMBER("ccb_button_ranking", engine::ControlButton,
                        m_tabButtons[FriendsAndGiftsTab::Ranking]);
    // Names are matched as text against those in the scene file, so this spelling has to stay the
    // same on both sides.
    ZELVARO_BIND_MEMBER("ccb_button_reuqests", engine::ControlButton,
                        m_tabButtons[FriendsAndGiftsTab::Requests]);
    ZELVARO_BIND_MEMBER("ccb_button_invites", engine::ControlButton,
                        m_tabButtons[FriendsAndGiftsTab::Invites]);
    ZELVARO_BIND_MEMBER("ccb_button_gifts", engine::ControlButton, m_tabButtons[FriendsAndGiftsTab::Gifts]);
    ZELVARO_BIND_MEMBER("ccb_button_back", engine::Sprite, m_buttonBack);
    ZELVARO_BIND_MEMBER("ccb_button_send_chips", engine::Sprite, m_buttonSendChips);
    ZELVARO_BIND_MEMBER("ccb_proxy_tableview", engine::LayerColor, m_proxyTableView);
    ZELVARO_BIND_MEMBER("ccb_proxy_tableviewcell", engine::LayerColor, m_proxyTableViewCell);
    ZELVARO_BIND_MEMBER("sprite_bg", engine::Sprite, m_spriteBg);
    ZELVARO_BIND_MEMBER("sprite_bg_head", engine::Sprite, m_spriteBgHead);
    ZELVARO_BIND_MEMBER("sprite_requests_badge", engine::Sprite, m_spriteRequestsBadge);
    ZELVARO_BIND_MEMBER("label_requests_badge", engine::LabelTTF, m_labelRequestsBadge);
    ZELVARO_BIND_MEMBER("sprite_gifts_badge", engine::Sprite, m_spriteGiftsBadge);
    ZELVARO_BIND_MEMBER("label_gifts_badge", engine::LabelTTF, m_labelGiftsBadge);
    return true;
}

bool FriendsAndGiftsScreen::onAssignCCBCustomProperty(engine::Ref*, const char*, const engine::SceneValue&) {
    return false;
}
