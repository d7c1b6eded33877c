/*
 * Shows a local HTML page in a scroll view and shares out touches between its links, the scrolling
 * and the close button. Loading the layout binds the nodes, then onNodeLoaded builds the close
 * proxy and a hidden rich-text label; setHtmlContent fills and reveals that label, so it has an
 * effect only after loading. The popup claims each touch and m_holder remembers who took it, so
 * that later moves, the end or a cancel go to the same receiver.
 */
#include "popups/ScrollViewPopup.h"

#include "controls/CCBProxySprite.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LabelTTF.h"
#include "engine/RichTextLabel.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"
#include "frame/GameCallback.h"
#include "frame/GameConfiguration.h"
#include "screens/SceneMemberBinding.h"

bool ScrollViewPopup::init() {
    if (!ZelvaroScreen::init()) return false;
    setTouchPriority(kTouchPriority);
    return true;
}

bool ScrollViewPopup::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_popup_bg", engine::Sprite, m_popupBg);
    ZELVARO_BIND_MEMBER("ccb_label_header", engine::LabelTTF, m_labelHeader);
    ZELVARO_BIND_MEMBER("ccb_close_sprite", engine::Sprite, m_closeSprite);
    ZELVARO_BIND_MEMBER("ccb_scrollview_content", engine::ScrollView, m_scrollView);
    return true;
}

engine::SEL_MenuHandler ScrollViewPopup::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler ScrollViewPopup::onResolveCCBCCControlSelector(engine::Ref*, const char*) {
    return nullptr;
}

// The proxy and the label are built here because both need nodes bound by
// onAssignCCBMemberVariable.
void ScrollViewPopup::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroScreen::onNodeLoaded();
    setTouchEnabled(true);
    makeCloseProxy();
    makeHtmlLabel();
}

// Swaps the layout's close sprite for a proxy with the same texture and position. If the proxy
// can't be created, the sprite stays visible but isOnClose reports false.
void ScrollViewPopup::makeCloseProxy() {
    if (m_closeSprite == nullptr || m_popupBg == nullptr) return;
    m_closeProxy = CCBProxySprite::create(m_closeSprite->getTexture(), this, kCloseTouchPriority, true);
    if (m_closeProxy == nullptr) return;
    m_closeProxy->setPosition(m_closeSprite->getPosition());
    // Texture and position have been read by now; removal may free the sprite, hence the pointer
    // is cleared next.
    m_closeSprite->removeFromParentAndCleanup(true);
    m_closeSprite = nullptr;
    m_popupBg->addChild(m_closeProxy);
}

void ScrollViewPopup::makeHtmlLabel() {
    if (m_scrollView == nullptr) return;
    const engine::Size view = m_scrollView->getViewSize();
    // The label takes 95% of the view each way: a view 400 wide gives a label 380 wide.
    m_htmlLabel =
        engine::RichTextLabel::create("", engine::Size(view.width * 0.95f, view.height * 0.95f), "default");
    if (m_htmlLabel == nullptr) return;
    m_htmlLabel->setDefaultSpacing(10.f);
    m_htmlLabel->setClickHandler([this](engine::Node* label, const engine::RichTextLink& link, int id) {
        onHTMLClicked(label, link, id);
    });
    m_htmlLabel->setMoveHandler([](engine::Node*, const engine::RichTextLink&, int) {});
    // Hidden until setHtmlContent has a page; ccTouchBegan skips the links while the label is
    // invisible.
    m_htmlLabel->setVisible(false);
    m_scrollView->addChild(m_htmlLabel);
}

void ScrollViewPopup::setHeaderLabelString(const char* text) {
    if (m_labelHeader == nullptr) return;
    m_labelHeader->setString(text ? text : "");
    m_labelHeader->enableShadow(engine::Size(1.f, 1.f), 1.f, 0.25f);
}

// Loads the page, then fits the scroll area to it. A page that can't be read shows as empty text.
// With a content scale of 2 and a label measuring 400 by 1000, the label is drawn at half size and
// the scroll content becomes 210 by 500.
void ScrollViewPopup::setHtmlContent(const char* fileName) {
    if (m_htmlLabel == nullptr || m_scrollView == nullptr || fileName == nullptr) return;
    auto& files = engine::FileUtils::getInstance();
    const engine::FileData page = files.getStringFromFile(files.fullPathForFilename(fileName));
    m_htmlLabel->setString(page ? page.bytes : std::string());
    float scale = engine::Director::getInstance()->getContentScaleFactor();
    // Written as a negation so that NaN, like zero or a negative scale, falls back to 1 before the
    // divisions.
    if (!(scale > 0.f)) scale = 1.f;
    m_htmlLabel->setScale(1.f / scale);
    const engine::Size label = m_htmlLabel->getContentSize();
    m_scrollView->setContentSize(engine::Size(label.width / scale * 1.05f, label.height / scale));
    const float width = m_scrollView->getContentSize().width;
    // The extra 5% of width is split between both sides: 210 * 0.025 shifts the page 5.25 to the
    // right. The minimum offset depends on the content size, so it is read after that has been
    // set.
    m_scrollView->setContentOffset(engine::Point(width * 0.025f, m_scrollView->getMinContainerOffset().y),
                                   false);
    m_htmlLabel->setVisible(true);
}

void ScrollViewPopup::onHTMLClicked(engine::Node*, const engine::RichTextLink& element, int id) {
    if (id != kLinkEventId || m_htmlLabel == nullptr || element.href.empty()) return;
    if (Zelvaro::GameCallback* bridge =
            Zelvaro::GameConfiguration::sharedGameConfiguration()->getGameCallback())
        bridge->openWebBrowser(element.href.c_str());
}

void ScrollViewPopup::registerWithTouchDispatcher() {
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

bool ScrollViewPopup::isOnClose(engine::Touch* touch) const {
    return m_closeProxy != nullptr && isNodeTapped(touch, m_closeProxy);
}

// The scroll area is tested before the close button, and within it a visible label may take the
// touch before the scroll view does. It returns true even when nobody took the touch, so nothing
// behind the popup gets it.
bool ScrollViewPopup::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    m_holder = Holder::None;
    if (m_scrollView != nullptr && m_scrollView->getViewRect().containsPoint(touch->getLocation())) {
        if (m_htmlLabel != nullptr && m_htmlLabel->isVisible() && m_htmlLabel->ccTouchBegan(touch, event)) {
            m_holder = Holder::Links;
        } else if (m_scrollView->ccTouchBegan(touch, event)) {
            m_holder = Holder::Scrolling;
        }
    } else if (isOnClose(touch)) {
        m_holder = Holder::Close;
        (void)m_closeProxy->callbackWithTouch(touch);
    }
    return true;
}

void ScrollViewPopup::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (m_holder == Holder::Links) m_htmlLabel->ccTouchMoved(touch, event);
    if (m_holder == Holder::Scrolling) m_scrollView->ccTouchMoved(touch, event);
}

// The holder is copied and reset before forwarding, so the next touch starts clean. Closing
// depends on where the finger lifts, not on the holder, and comes last because the parent may
// release the popup.
void ScrollViewPopup::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    const Holder holder = m_holder;
    m_holder = Holder::None;
    if (holder == Holder::Links) m_htmlLabel->ccTouchEnded(touch, event);
    if (holder == Holder::Scrolling) m_scrollView->ccTouchEnded(touch, event);
    if (isOnClose(touch)) {
        if (ZelvaroScreen* parent = parentScreen()) (void)parent->handleClosePopupRequest(this);
    }
}

// Ends the holder's touch as ccTouchEnded does, but a cancelled touch doesn't close the popup.
void ScrollViewPopup::ccTouchCancelled(engine::Touch* touch, engine::Event* event) {
    const Holder holder = m_holder;
    m_holder = Holder::None;
    if (holder == Holder::Links) m_htmlLabel->ccTouchCancelled(touch, event);
    if (holder == Holder::Scrolling) m_scrollView->ccTouchCancelled(touch, event);
}
