/*
 * Builds the rewards table over a proxy layer from the scene file, then requests the rewards and
 * refreshes the table when they arrive. onNodeLoaded runs the setup; the request's serial selects
 * the reply that receivedRESTRewards accepts. Success schedules a reload of the data source, while
 * failure schedules another request as long as the screen is running. m_dataSource is set only
 * together with m_tableView, and later steps rely on that pairing. Leaving the stage drops the
 * observer and the pending retry.
 */
#include "account/RewardsScreen.h"

#include <cstring>

#include "account/DynamicTableDataSourcePlayerReward.h"
#include "account/DynamicTableDelegatePlayerReward.h"
#include "account/PlayerCellReward.h"
#include "controls/QelTableView.h"
#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"
#include "frame/GameCallback.h"
#include "frame/GameConfiguration.h"
#include "qelkit/Loca.h"
#include "records/RestStatusObject.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"
#include "screens/SceneMemberBinding.h"

namespace {

// Names the scheduled retry so that onExit can cancel exactly that one.
constexpr const char* kRetryKey = "retryRewards";

RestNotificationCenter* restCentre() {
    return RestNotificationCenter::sharedNotificationCenter();
}

// The label must not be null. The copy takes its text at the moment of the call and does not
// follow later changes, and its position is carried over unchanged although it gets a different
// parent.
engine::LabelTTF* blackCopyOf(const engine::LabelTTF* label) {
    engine::LabelTTF* copy =
        engine::LabelTTF::create(label->getString(), label->getFontName(), label->getFontSize());
    if (copy == nullptr) return nullptr;
    copy->setPosition(label->getPosition());
    copy->setColor(engine::Color3B(0, 0, 0));
    return copy;
}

}  // namespace

RewardsScreen::RewardsScreen() {
    setScreenName("RewardsScreen");
}

RewardsScreen::~RewardsScreen() {
    // The table goes first, while m_delegate still exists: members are destroyed only after the
    // destructor's body. Both pointers are then cleared together.
    cleanupTableView(m_tableView);
    m_tableView = nullptr;
    m_dataSource = nullptr;
}

// --- loading -------------------------------------------------------------------------------------

void RewardsScreen::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroScreen::onNodeLoaded();
    setupTable();
    setupLabels();
}

void RewardsScreen::setupTable() {
    buildTableView();
    // Without a table there is nothing to fill, so no request is sent and the screen is never
    // locked waiting for one.
    if (m_tableView == nullptr) return;
    m_tableView->setPositionY(m_tableView->getPositionY() + 2.f);
    m_tableView->setContentOffset(engine::Point(0.f, -200.f), false);
    // The proxy is only made transparent, not removed: its size and its node still serve the
    // background and the header strip.
    m_proxyTableView->setOpacity(0);
    addBackground();
    addHeaderStrip();
    // The observer is in place before the request leaves, so its reply cannot be missed. The lock
    // set below is lifted by the first matching reply, whether it succeeded or failed.
    restCentre()->observe<getType::Rewards>(this, &RewardsScreen::receivedRESTRewards);
    requestRewards();
    setScreenLockedWithSpinner(true, engine::Point());
    // A first progress text is shown before the reply; scheduledDataSourceReload replaces it once
    // the rewards are in.
    if (m_labelHeader != nullptr) m_labelHeader->setString(m_dataSource->getAchievementsProgressionString());
}

void RewardsScreen::buildTableView() {
    if (m_proxyTableView == nullptr) return;
    // The row's background gives the row size.
    auto* row = dynamic_cast<PlayerCellReward*>(readNodeFromCCBI(kRowFile));
    // A file whose root is not a PlayerCellReward, or a row without a background, leaves
    // m_tableView null, which setupTable takes as the sign to stop.
    if (row == nullptr || row->getSpriteBackground() == nullptr) return;
    // The table receives a plain pointer to the delegate, so the member has to keep it alive as
    // long as the table uses it.
    m_delegate = std::make_unique<DynamicTableDelegatePlayerReward>();
    auto* source = new DynamicTableDataSourcePlayerReward();
    m_tableView = addTableViewWithTableProxyTableCellProxyCellCCBIAndCellHeaderCCCBIDataSourceAndDelegate(
        m_proxyTableView, row->getSpriteBackground(), source, m_delegate.get(), true);
    // The row's picture holds the row as its delegate until the row's tree is cleaned up.
    row->cleanup();
    if (m_tableView == nullptr) {
        // With no table to use it, the source would leak, so it is deleted here and m_dataSource
        // stays null.
        delete source;
        return;
    }
    m_dataSource = source;
}

void RewardsScreen::addBackground() {
    engine::Sprite* background = engine::Sprite::create(kBackgroundFile);
    if (background == nullptr) return;
    const engine::Size proxy = m_proxyTableView->getContentSize();
    background->setAnchorPoint(engine::Point(0.5f, 0.f));
    background->setPosition(engine::Point(proxy.width * 0.5f, -10.f));
    const float height = background->getContentSize().height;
    // Stretches only the height, to 1.1 times the proxy's, whatever the picture's own height. For
    // a proxy 400 high and a picture 200 high the factor is 2.2, giving 440; starting at -10, it
    // reaches 430, which is 10 below and 30 above the proxy. The height test avoids dividing by
    // zero.
    if (height > 0.f) background->setScaleY(1.1f * proxy.height / height);
    m_proxyTableView->addChild(background);
}

void RewardsScreen::addHeaderStrip() {
    engine::Sprite* strip = engine::Sprite::create(kHeaderStripFile);
    if (strip == nullptr) return;
    const engine::Size proxy = m_proxyTableView->getContentSize();
    strip->setAnchorPoint(engine::Point(0.5f, 1.f));
    // The anchor is the strip's top edge, so the strip sits on top of the proxy with an overlap of
    // 3. With a proxy 400 high and a strip 40 high, the top is at 437 and the bottom at 397.
    strip->setPosition(
        engine::Point(proxy.width * 0.5f, proxy.height + strip->getContentSize().height - 3.f));
    m_proxyTableView->addChild(strip, kHeaderStripZOrder);
    for (const engine::LabelTTF* label : {m_labelAchievement, m_labelReward})
        if (label != nullptr)
            if (engine::LabelTTF* copy = blackCopyOf(label)) strip->addChild(copy);
}

void RewardsScreen::setupLabels() {
    if (m_labelAchievement != nullptr)
        m_labelAchievement->setString(qelkit::Loca::getLocalizedString("_achievementstable_"));
    if (m_labelReward != nullptr) m_labelReward->setString(qelkit::Loca::getLocalizedString("_reward_"));
}

// --- the rewards reply ---------------------------------------------------------------------------

void RewardsScreen::requestRewards() {
    // Each request overwrites the serial, so after a retry only the newest request's reply is
    // accepted.
    m_rewardsSerial = RestCommunication::sharedRestCommunication()->getRewards();
}

void RewardsScreen::receivedRESTRewards(RestStatusObject* result) {
    if (result == nullptr || m_rewardsSerial == 0 || result->requestSerial != m_rewardsSerial) return;
    setScreenLockedWithSpinner(false, engine::Point());
    if (result->success) {
        // The observer is removed only on success; after a failure it must stay, or the retry's
        // reply would reach nobody.
        restCentre()->removeObserverForGetType(this, getType::Rewards);
        // The reload is left to the scheduler instead of running inside the notification callback.
        scheduleOnce([this](float dt) { scheduledDataSourceReload(dt); }, "reloadRewards", 0.f);
        return;
    }
    // Asked again only while on stage; leaving ends the wait.
    if (isRunning()) scheduleOnce([this](float) { requestRewards(); }, kRetryKey, kRetryDelay);
}

void RewardsScreen::scheduledDataSourceReload(float) {
    // This one test covers m_tableView as well, since the source is stored only after the table
    // was created.
    if (m_dataSource == nullptr) return;
    // The source is rebuilt first, because both the progress text and the table's reload read from
    // it.
    m_dataSource->reinitialize();
    if (m_labelHeader != nullptr) m_labelHeader->setString(m_dataSource->getAchievementsProgressionString());
    m_tableView->reloadData();
}

// --- entering and leaving ------------------------------------------------------------------------

void RewardsScreen::onEnter() {
    ZelvaroScreen::onEnter();
    setKeypadEnabled(true);
    // Runs on every entry, so the interstitial is asked for again when the screen returns to the
    // stage; without a bridge it is skipped.
    if (Zelvaro::GameCallback* bridge =
            Zelvaro::GameConfiguration::sharedGameConfiguration()->getGameCallback())
        bridge->showInterstitial();
}

void RewardsScreen::onExit() {
    setKeypadEnabled(false);
    engine::TouchDispatcher::getInstance()->removeDelegate(this);
    // A reply that arrives after leaving finds no observer, so it can neither reload the table nor
    // start another retry.
    restCentre()->removeObserverForGetType(this, getType::Rewards);
    unschedule(kRetryKey);
    ZelvaroScreen::onExit();
}

void RewardsScreen::handleButtonTapped(engine::Ref* sender, unsigned event) {
    // The null test matters when m_buttonBack was not bound: a null sender would then equal it and
    // leave the screen.
    if (sender != nullptr && sender == m_buttonBack) backButtonTapped(sender, event);
}

void RewardsScreen::backButtonTapped(engine::Ref*, unsigned) {
    pop();
}

// --- scene file ----------------------------------------------------------------------------------

engine::SEL_MenuHandler RewardsScreen::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler RewardsScreen::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                          const char* selectorName) {
    // strcmp must not be given a null pointer, so a missing selector name is turned away together
    // with foreign targets.
    if (target != this || selectorName == nullptr) return nullptr;
    if (std::strcmp(selectorName, "handleButtonTapped") == 0)
        return cccontrol_selector(RewardsScreen::handleButtonTapped);
    return nullptr;
}

bool RewardsScreen::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                              engine::Node* node) {
    // True is returned for foreign targets and for names that match nothing below, so the result
    // does not tell whether a member was bound.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_label_achievement", engine::LabelTTF, m_labelAchievement);
    ZELVARO_BIND_MEMBER("ccb_label_reward", engine::LabelTTF, m_labelReward);
    ZELVARO_BIND_MEMBER("ccb_sprite_content_bg", engine::Sprite, m_spriteContentBg);
    ZELVARO_BIND_MEMBER("ccb_proxy_tableviewcell", engine::LayerColor, m_proxyTableViewCell);
    ZELVARO_BIND_MEMBER("ccb_button_back", engine::ControlButton, m_buttonBack);
    ZELVARO_BIND_MEMBER("ccb_proxy_tableview", engine::LayerColor, m_proxyTableView);
    ZELVARO_BIND_MEMBER("sprite_bg_head", engine::Sprite, m_spriteBgHead);
    ZELVARO_BIND_MEMBER("ccb_label_header", engine::LabelTTF, m_labelHeader);
    return true;
}

bool RewardsScreen::onAssignCCBCustomProperty(engine::Ref*, const char*, const engine::SceneValue&) {
    return true;
}
