/*
 * Runs the chat popup: a message list, a text field, a strip of quick messages and one button that
 * sends or closes. Loading the scene replaces the proxies with the list and the field and then
 * subscribes the popup to the chat manager. Changes to the text lead to checkCloseButtonLabel, so
 * the button's title agrees with what a tap will do. Touches come to the popup, which picks a part
 * at touch begin, remembers it in m_target and forwards the rest of the touch there. A new message
 * reloads the list in a scheduled step.
 */
#include "table/ChatPopup.h"

#include <cstring>

#include "chat/ChatManager.h"
#include "controls/QelTableView.h"
#include "engine/ControlButton.h"
#include "engine/EditBox.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/Scale9Sprite.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "frame/GameCallback.h"
#include "frame/GameConfiguration.h"
#include "game/Table.h"
#include "qelkit/Loca.h"
#include "screens/SceneMemberBinding.h"
#include "table/DynamicTableDataSourceChatPopup.h"
#include "table/DynamicTableDelegateChatPopup.h"

namespace {

// Built on first use, so the opener can be set before a popup exists. It stays empty until
// setTextInputOpener is called, and the touch code tests for that.
ChatPopup::TextInputOpener& textInputOpener() {
    static ChatPopup::TextInputOpener opener;
    return opener;
}

Zelvaro::GameCallback* bridge() {
    return Zelvaro::GameConfiguration::sharedGameConfiguration()->getGameCallback();
}

}  // namespace

void ChatPopup::setTextInputOpener(TextInputOpener opener) {
    // The static is shared, so this changes the opener for every popup; an empty function turns it
    // off.
    textInputOpener() = std::move(opener);
}

ChatPopup::ChatPopup() : ZelvaroPopup(popupType::Chat) {
    setScreenName("ChatPopup");
}

ChatPopup::~ChatPopup() {
    // Needed besides the call in onExit: onNodeLoaded subscribes before the popup enters the
    // stage, so one that is destroyed without entering would stay subscribed.
    ChatManager::sharedChatManager()->removeDelegate(this);
    // The delegate belongs to the popup and goes with it, while the list may be held longer by
    // others, so the list has to forget it first.
    if (m_table != nullptr) m_table->setDelegate(nullptr);
}

bool ChatPopup::init() {
    if (!ZelvaroPopup::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

// --- building -----------------------------------------------------------------------------------

bool ChatPopup::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                          engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_proxy_tableview", engine::LayerColor, m_tableProxy);
    ZELVARO_BIND_MEMBER("ccb_chat_input_proxy", engine::Layer, m_inputProxy);
    ZELVARO_BIND_MEMBER("ccb_button_cancel", engine::Sprite, m_buttonCancel);
    ZELVARO_BIND_MEMBER("ccb_close_chat", engine::ControlButton, m_buttonClose);
    ZELVARO_BIND_MEMBER("scrollview_buttons", engine::ScrollView, m_strip);
    return true;
}

engine::SEL_MenuHandler ChatPopup::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler ChatPopup::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                      const char* selectorName) {
    if (target != this) return nullptr;
    if (std::strcmp(selectorName, "handleButtonTapped") == 0)
        return cccontrol_selector(ChatPopup::handleButtonTapped);
    return nullptr;
}

void ChatPopup::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    ZelvaroScreen::onNodeLoaded();
    setTouchEnabled(true);
    buildTable();
    if (Zelvaro::GameCallback* callback = bridge(); callback != nullptr && m_buttonClose != nullptr)
        callback->addChatPopupSendButtonWithRect(m_buttonClose->boundingBox());
    buildInput();
    // Sets the first title. The field is new and empty, or absent, so this is the close title.
    checkCloseButtonLabel(getText());
    // Subscribed only when the list and the field are built, so that a message finds a finished
    // popup.
    ChatManager::sharedChatManager()->addDelegate(this);
    setZOrder(180);
}

void ChatPopup::buildTable() {
    // On a second call the old list goes first, because it still points to the delegate that is
    // replaced below.
    if (m_table != nullptr) cleanupTableView(m_table);
    m_table = nullptr;
    m_delegate = std::make_unique<DynamicTableDelegateChatPopup>();
    auto* dataSource = new DynamicTableDataSourceChatPopup();
    m_table = addTableViewWithTableProxyCCBIAndCellHeaderCCCBIDataSourceAndDelegate(m_tableProxy, dataSource,
                                                                                    m_delegate.get());
    if (m_table == nullptr) {
        // Without a list the data source has no taker and is deleted here; otherwise m_dataSource
        // keeps it for refreshList.
        delete dataSource;
        m_dataSource = nullptr;
        return;
    }
    m_dataSource = dataSource;
    if (engine::Node* parent = m_table->getParent()) parent->reorderChild(m_table, 1999);
    m_table->setBottomAnchored(true);
    m_table->setContentOffset(engine::Point(0.f, 0.f));
}

void ChatPopup::buildInput() {
    // Without a proxy in the tree there is neither a size nor a place for the field. Then getText
    // returns an empty text and the button can only close.
    if (m_inputProxy == nullptr || m_inputProxy->getParent() == nullptr) return;
    const engine::Size size = m_inputProxy->boundingBox().size;
    m_editBox = engine::EditBox::create(size, engine::Scale9Sprite::create("general_transparent.png"));
    if (m_editBox == nullptr) return;
    m_editBox->setFont("Open Sans Regular.ttf", 16.f);
    m_editBox->setFontColor(engine::Color3B::black());
    m_editBox->setInputMode(engine::editBoxInputMode::SingleLine);
    m_editBox->setDelegate(this);
    // Half the proxy's width across, at the proxy's own height: a proxy 300 wide at y 40 puts the
    // field at 150, 40.
    m_editBox->setPosition(engine::Point(size.width * 0.5f, m_inputProxy->getPosition().y));
    // The field is added through the proxy's parent, so this must precede the removal of the
    // proxy.
    m_inputProxy->getParent()->addChild(m_editBox);
    m_inputProxy->removeFromParentAndCleanup(true);
    m_inputProxy = nullptr;
}

// --- text ---------------------------------------------------------------------------------------

std::string ChatPopup::getText() const {
    return m_editBox != nullptr ? m_editBox->getText() : std::string();
}

void ChatPopup::setText(const std::string& text) {
    if (m_editBox != nullptr) m_editBox->setText(text);
    // Reads the text back instead of using the argument, so the title follows what the field
    // really holds, even when there is no field.
    checkCloseButtonLabel(getText());
}

// The quick message replaces what was typed but is not sent yet; that takes a tap on the button.
void ChatPopup::chatButtonTapped(unsigned index) {
    setText(ChatManager::sharedChatManager()->getChatMessageForChatButton(index));
}

void ChatPopup::editBoxTextChanged(engine::EditBox* /*editBox*/, const std::string& text) {
    checkCloseButtonLabel(text);
}

void ChatPopup::editBoxReturn(engine::EditBox* /*editBox*/) {
    checkCloseButtonLabel(getText());
}

void ChatPopup::checkCloseButtonLabel(const std::string& text) {
    if (m_buttonClose == nullptr) return;
    const std::string title = qelkit::Loca::getLocalizedString(text.empty() ? "_close_" : "_send_");
    // The four states get the same title, or the button would show an old one while pressed or
    // disabled.
    for (auto state : {engine::controlState::Normal, engine::controlState::Highlighted,
                       engine::controlState::Disabled, engine::controlState::Selected})
        m_buttonClose->setTitleForState(title, state);
}

// --- actions ------------------------------------------------------------------------------------

void ChatPopup::handleButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    handleTapOnButtonOfType(0);
}

void ChatPopup::handleTapOnButtonOfType(int type) {
    // Type 0 is the one send-or-close button; other types are ignored.
    if (type != 0) return;
    if (!getText().empty())
        sendCurrentMessage();
    else
        close();
}

void ChatPopup::sendCurrentMessage() {
    // Returns before the field is cleared, so without a local player the typed text is kept.
    if (Table::sharedTable()->getLocalPlayer() == nullptr) return;
    // Copied before the next line empties the field, which would leave nothing to send.
    const std::string text = getText();
    if (m_editBox != nullptr) m_editBox->setText("");
    ChatManager::sharedChatManager()->sendChatMessage(text);
    checkCloseButtonLabel(getText());
}

void ChatPopup::close() {
    if (parentScreen() != nullptr) remove();
}

void ChatPopup::onAddMessage(const SChatMessage& /*message*/) {
    // Puts the reload off to the scheduler, so the list is not rebuilt inside the manager's
    // notification.
    scheduleOnce([this](float dt) { refreshList(dt); }, "refreshList", 0.f);
}

void ChatPopup::refreshList(float /*dt*/) {
    if (m_table == nullptr || m_dataSource == nullptr) return;
    // The order matters: the data source takes in the new messages before the list asks it for
    // rows, and the offset is read only after the reload, when the content has its new size.
    m_dataSource->updateDatasource();
    m_table->reloadData();
    m_table->setContentOffset(m_table->getMaxContainerOffset(), false);
    m_table->setTouchPriority(kTableTouchPriority);
}

// Glides to the end over the given time, while refreshList jumps there at once.
void ChatPopup::scrollToNewest(float seconds) {
    if (m_table != nullptr) m_table->setContentOffsetInDuration(m_table->getMaxContainerOffset(), seconds);
}

void ChatPopup::handleAddCellForCell(engine::TableViewCell* /*row*/) {
    scrollToNewest(0.1f);
}

void ChatPopup::handleAddCellAtIdxAndCCBIFilename(QelTableView*, engine::TableViewCell*, unsigned,
                                                  const std::string&) {
    scrollToNewest(0.1f);
}

// --- touches ------------------------------------------------------------------------------------

int ChatPopup::quickChatIndexAt(engine::Touch* touch) const {
    // A strip child's tag doubles as its quick message index: a tapped child with tag 3 gives 3,
    // negative tags are passed over, and -1 means that none was hit.
    if (m_strip == nullptr || m_strip->getContainer() == nullptr) return -1;
    for (engine::Node* child : m_strip->getContainer()->getChildren())
        if (isNodeTapped(touch, child) && child->getTag() >= 0) return child->getTag();
    return -1;
}

bool ChatPopup::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    // The first match below takes the touch, so the order decides where parts overlap. A target is
    // stored only if that part accepted the touch. The cancel sprite and the field act at once and
    // leave None, so their moves and end go nowhere.
    m_target = Target::None;
    if (isNodeTapped(touch, m_buttonCancel)) {
        setText("");
    } else if (m_buttonClose != nullptr && isNodeTapped(touch, m_buttonClose)) {
        if (m_buttonClose->ccTouchBegan(touch, event)) m_target = Target::Button;
    } else if (m_editBox != nullptr && isNodeTapped(touch, m_editBox)) {
        // A tap on the field hands its current text to the opener; while none is set, the tap has
        // no effect.
        if (textInputOpener()) textInputOpener()(getText());
    } else if (m_table != nullptr && m_table->isTapped(touch)) {
        if (m_table->ccTouchBegan(touch, event)) m_target = Target::Table;
    } else if (m_strip != nullptr && isNodeTapped(touch, m_strip)) {
        if (m_strip->ccTouchBegan(touch, event)) m_target = Target::Strip;
    }
    // Claimed even when no part was hit; with the swallowing set in init, delegates asked later do
    // not get the touch.
    return true;
}

void ChatPopup::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
    // A part becomes the target only after its null test in ccTouchBegan, so its pointer is used
    // here without another one.
    switch (m_target) {
        case Target::Button:
            m_buttonClose->ccTouchMoved(touch, event);
            break;
        case Target::Table:
            m_table->ccTouchMoved(touch, event);
            break;
        case Target::Strip:
            m_strip->ccTouchMoved(touch, event);
            break;
        case Target::None:
            break;
    }
}

void ChatPopup::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    // A handler below may close the popup (the button's own tap does).
    engine::RefPtr<ChatPopup> keep(this);
    // Taken and reset in one step before a handler runs, so the popup is back at None whatever
    // that handler does.
    const Target target = std::exchange(m_target, Target::None);
    switch (target) {
        case Target::Button:
            m_buttonClose->ccTouchEnded(touch, event);
            break;
        case Target::Table:
            m_table->ccTouchEnded(touch, event);
            break;
        case Target::Strip: {
            // Read before ccTouchEnded, which may reset the strip's moved state. A drag that ends
            // over a quick message must scroll only, not pick it.
            const bool tapped = !m_strip->isTouchMoved();
            m_strip->ccTouchEnded(touch, event);
            if (const int index = quickChatIndexAt(touch); tapped && index >= 0)
                chatButtonTapped(static_cast<unsigned>(index));
            break;
        }
        case Target::None:
            break;
    }
}

void ChatPopup::ccTouchCancelled(engine::Touch* touch, engine::Event* event) {
    if (m_target == Target::Table && m_table != nullptr) m_table->ccTouchCancelled(touch, event);
    m_target = Target::None;
}

void ChatPopup::onExit() {
    // The popup can outlive its time on stage if something still holds it, so it unsubscribes here
    // and not just in the destructor; otherwise messages would go on scheduling reloads.
    ChatManager::sharedChatManager()->removeDelegate(this);
    // Takes back the button rectangle that onNodeLoaded handed to the callback.
    if (Zelvaro::GameCallback* callback = bridge()) callback->removeChatPopupSendButton();
    ZelvaroPopup::onExit();
}
