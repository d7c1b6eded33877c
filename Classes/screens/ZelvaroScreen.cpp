/*
 * Runs what the app's screens share: tracking the current screen, reading scene files, showing
 * messages, locking with a spinner, routing touches and the back key, and moving to a table. Much
 * of the work is put off to a later frame through named schedules, with the values it needs kept
 * in members or in the session until then. A table change runs from gotoTable through
 * goToTableProceed and a server notification to a transition, which reports back to this screen as
 * its delegate. The no-connection flags live in the configuration, so screens share them.
 */
#include "screens/ZelvaroScreen.h"

#include <cstdio>

#include "MessageBoxDialog/MessageBoxPopupDialog.h"
#include "controls/QelCCControlDynamicTableViewDataSource.h"
#include "controls/QelTableView.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/TransitionScene.h"
#include "engine/UserDefault.h"
#include "frame/GameCallback.h"
#include "frame/GameConfiguration.h"
#include "frame/GameNodeActionDistributor.h"
#include "frame/SessionValues.h"
#include "frame/SoundPlayer.h"
#include "net/TCPCommunication.h"
#include "net/TCPNotificationCenter.h"
#include "popups/MessageBoxPopup.h"
#include "qelkit/Loca.h"
#include "screens/TableSteps.h"
#include "utils/GameUtils.h"

// Static, so one value serves all screens; appEnterBackground sets it.
bool ZelvaroScreen::appWasInBackground = false;

namespace {

// Lifts message boxes over the spinner layer and over list views or popups added at lower
// z-orders.
constexpr int kMessageBoxZOrder = 200;
constexpr unsigned kTouchUpInside = 32;
const char* const kLobbyScreen = "LobbyScreen.ccbi";
const char* const kTableMessageScreen = "TableMessageScreen.ccbi";

Zelvaro::GameConfiguration* configuration() {
    return Zelvaro::GameConfiguration::sharedGameConfiguration();
}

// Null when no screen is set or when the current one does not derive from ZelvaroScreen. Callers
// test the result.
ZelvaroScreen* currentScreen() {
    return dynamic_cast<ZelvaroScreen*>(configuration()->getCurrentScreen());
}

engine::Scene* sceneHolding(engine::Node* node) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(node);
    return scene;
}

/// A screen shown at once (the root of a scene that replaces or covers the running one) is current.
void makeCurrentWhenShown(engine::Node* node) {
    // Popups are left out because the screen beneath them stays the current one.
    if (auto* screen = dynamic_cast<ZelvaroScreen*>(node); screen && !screen->isPopup())
        configuration()->setCurrentScreen(screen);
}

}  // namespace

bool ZelvaroScreen::init() {
    return engine::Layer::init();
}

ZelvaroScreen::~ZelvaroScreen() {
    auto* config = configuration();
    // A screen that was already replaced as current must not touch the setting, or it would
    // displace its successor. The cast gives the interface's address inside this object, which is
    // what the configuration stores.
    if (config->getCurrentScreen() != static_cast<ZelvaroScreenInterface*>(this)) return;
    ZelvaroScreen* next = nullptr;
    if (engine::Scene* running = engine::Director::getInstance()->getRunningScene()) {
        // Searches the direct children of the running scene for another screen that is not a popup
        // and takes the first. With no running scene or no match, the current screen becomes null
        // rather than a pointer to this dying object.
        for (engine::Node* child : running->getChildren()) {
            auto* screen = dynamic_cast<ZelvaroScreen*>(child);
            if (screen != nullptr && screen != this && !screen->isPopup()) {
                next = screen;
                break;
            }
        }
    }
    config->setCurrentScreen(next);
}

// --- life cycle ---------------------------------------------------------------------------------

void ZelvaroScreen::onEnter() {
    engine::Layer::onEnter();
    // Returning to a screen, for example after the scene above it was popped, makes it current
    // again, because entry happens each time it comes on stage.
    configuration()->setCurrentScreen(this);
}

void ZelvaroScreen::onNodeLoaded() {
    crawlCCObjectsChildrenAndLocalizeLabels(this);
}

// The loader's form forwards to the plain one, so a derived screen that overrides the plain form
// is reached both ways.
void ZelvaroScreen::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    onNodeLoaded();
}

void ZelvaroScreen::appEnterForeground() {
    // A delay of zero means the next frame, so the reload runs from the scheduler and not inside
    // the foreground callback.
    scheduleOnce([this](float dt) { delayedAppEnterForeground(dt); }, "delayedAppEnterForeground", 0.f);
}

void ZelvaroScreen::delayedAppEnterForeground(float /*dt*/) {
    // Textures come first: setting label texts and refreshing pictures before the reload would
    // leave them drawn from the old textures. The label walk also covers this screen's popups,
    // since they are its children. At this point the lookup gets the text now showing, which
    // onNodeLoaded has already passed through it once.
    engine::TextureCache::getInstance()->reloadAllTextures();
    crawlCCObjectsChildrenAndLocalizeLabels(this);
    reloadObjects(this);
    SoundPlayer::sharedSoundPlayer()->resumeSoundPlayer();
}

void ZelvaroScreen::appEnterBackground() {
    appWasInBackground = true;
}

// --- scene files and scenes ---------------------------------------------------------------------

engine::Node* ZelvaroScreen::readNodeFromCCBI(const char* file) {
    return Zelvaro::GameUtils::sharedGameUtils()->readNodeFromCCBI(file);
}

engine::Node* ZelvaroScreen::addNodeFromCCBI(const char* file) {
    // A file that cannot be read gives null and leaves the screen's children as they were.
    engine::Node* node = readNodeFromCCBI(file);
    // At the z-order the node carries (0 unless its file or its load step set one).
    if (node != nullptr) addChild(node, node->getZOrder());
    return node;
}

engine::Node* ZelvaroScreen::pushSceneFromCCBI(const char* file) {
    engine::Node* node = readNodeFromCCBI(file);
    if (node == nullptr) return nullptr;
    // Done before the scene is pushed, so the configuration names the new screen before its
    // onEnter runs.
    makeCurrentWhenShown(node);
    // The pushed scene is the cross-fade, 0.15 seconds long, which wraps the new one. The overload
    // that takes a node pushes without a fade.
    engine::Director::getInstance()->pushScene(
        engine::TransitionCrossFade::create(0.15f, sceneHolding(node)));
    return node;
}

void ZelvaroScreen::replaceWithSceneFromCCBI(const char* file) {
    engine::Node* node = readNodeFromCCBI(file);
    if (node == nullptr) return;
    makeCurrentWhenShown(node);
    engine::Director::getInstance()->replaceScene(sceneHolding(node));
}

void ZelvaroScreen::popToRootAndSetSceneFromCCBI(const char* file) {
    // The file is read before the stack is touched, so a failed read leaves the player where they
    // were.
    engine::Node* node = readNodeFromCCBI(file);
    if (node == nullptr) return;
    makeCurrentWhenShown(node);
    engine::Scene* scene = sceneHolding(node);
    auto* director = engine::Director::getInstance();
    // Popping first makes the replacement hit the root scene, which leaves the new scene alone on
    // the stack. Replacing first would swap the top scene and then pop it away.
    director->popToRootScene();
    director->replaceScene(scene);
}

void ZelvaroScreen::addNode(engine::Node* node) {
    addChild(node, 0);
}

// The node must not be null: unlike the file-based forms, this one has no reading step that could
// fail, and hands the node straight to a new scene.
void ZelvaroScreen::pushScene(engine::Node* node) {
    makeCurrentWhenShown(node);
    engine::Director::getInstance()->pushScene(sceneHolding(node));
}

void ZelvaroScreen::replaceScene(engine::Node* node) {
    makeCurrentWhenShown(node);
    engine::Director::getInstance()->replaceScene(sceneHolding(node));
}

void ZelvaroScreen::pop() {
    engine::Director::getInstance()->popScene();
}

// --- messages -----------------------------------------------------------------------------------

MessageBoxPopup* ZelvaroScreen::showMessageBoxPopup(const std::string& title, const std::string& text,
                                                    const std::string& button) {
    // The box goes on the current screen, which need not be the screen this is called on. Without
    // a current screen nothing is shown and the result is null, so callers must test it.
    ZelvaroScreen* screen = currentScreen();
    if (screen == nullptr) return nullptr;
    return showMessageBoxPopupOnSceen(title, text, button, screen);
}

MessageBoxPopup* ZelvaroScreen::showMessageBoxPopupOnSceen(const std::string& title, const std::string& text,
                                                           const std::string& button, ZelvaroScreen* screen) {
    if (screen == nullptr) return nullptr;
    engine::Node* node = screen->addNodeFromCCBI("MessageBoxPopup.ccbi");
    auto* box = dynamic_cast<MessageBoxPopup*>(node);
    if (box == nullptr) {
        // By now the node is already a child of the screen. A file whose root is of another type
        // would stay visible if it were not taken out again.
        if (node != nullptr) node->removeFromParent();
        return nullptr;
    }
    box->setTexts(title, text, button);
    // The schedule runs on the box itself, one frame later, so the texts set above are in place
    // when the box updates. Capturing the box is enough because its own schedule makes the call.
    box->scheduleOnce([box](float) { box->scheduledUpdate(); }, "scheduledUpdate", 0.f);
    // addNodeFromCCBI used the z-order the node brought along; this raises it afterwards.
    box->setZOrder(kMessageBoxZOrder);
    return box;
}

MessageBoxPopupDialog* ZelvaroScreen::showMessageBoxPopupDialog(const std::string& title,
                                                                const std::string& text,
                                                                const std::string& okText,
                                                                const std::string& denyText, int gameId,
                                                                MessageBoxPopupDialogDelegate* delegate) {
    ZelvaroScreen* screen = currentScreen();
    if (screen == nullptr) return nullptr;
    engine::Node* node = screen->addNodeFromCCBI("MessageBoxPopupDialog.ccbi");
    auto* dialog = dynamic_cast<MessageBoxPopupDialog*>(node);
    if (dialog == nullptr) {
        if (node != nullptr) node->removeFromParent();
        return nullptr;
    }
    // Just the two captions are looked up here. Title and text are passed on as given, so callers
    // localise those themselves.
    const std::string ok = qelkit::Loca::getLocalizedString(okText);
    const std::string deny = qelkit::Loca::getLocalizedString(denyText);
    dialog->initWithButtonTitlesAndGameId(ok, deny, gameId);
    dialog->setTitle(title);
    // The delegate is called when a button is pressed. A screen that passes itself gets the
    // answers in onButtonPressedOK and onButtonPressedDeny.
    dialog->setDelegate(delegate);
    dialog->setText(text);
    // The looked-up captions, so that the next frame's update does not put the keys back.
    dialog->setButtonTexts(ok, deny);
    dialog->scheduleOnce([dialog](float) { dialog->scheduledUpdate(); }, "scheduledUpdate", 0.f);
    dialog->setZOrder(kMessageBoxZOrder);
    return dialog;
}

void ZelvaroScreen::showMessageBoxWithText(const std::string& /*text*/) {}

void ZelvaroScreen::showMessageBoxWithTextAtPosition(const char* text, const engine::Point& position) {
    // Position and text are kept in members because the box is built on the next frame. The text
    // is copied, so the caller's buffer may go away, and null becomes an empty text. Both calls
    // share one schedule name and one pair of members, so of two calls in the same frame the later
    // values are shown.
    m_messageBoxPosition = position;
    m_messageBoxText = text ? text : "";
    scheduleOnce([this](float dt) { scheduleDisplayMessageBox(dt); }, "scheduleDisplayMessageBox", 0.f);
}

void ZelvaroScreen::scheduleDisplayMessageBox(float /*dt*/) {
    engine::LayerColor* box = engine::LayerColor::create(engine::Color4B{100, 100, 255, 128}, 300.f, 50.f);
    addChild(box, kMessageBoxZOrder);
    box->setAnchorPoint(engine::Point(0.5f, 0.5f));
    // With the anchor ignored, the position below means the box's lower left corner, so the shift
    // of 150, half the width, centres it. For a position of (400, 300) the box spans 250 to 550
    // across and 325 to 375 up, which leaves a gap of 25 above the point.
    box->ignoreAnchorPointForPosition(true);
    box->setPosition(m_messageBoxPosition.x - 150.f, m_messageBoxPosition.y + 25.f);
    engine::LabelTTF* label = engine::LabelTTF::create(m_messageBoxText, "Open Sans Regular.ttf", 16.f);
    // Half of 300 by 50, the middle of the box in the box's own coordinates.
    label->setPosition(150.f, 25.f);
    box->addChild(label);
    box->setOpacity(0);
    // The box lives 0.8 seconds: 0.15 fading in, 0.5 standing, 0.15 fading out. The removal comes
    // last in the sequence, since it ends the box and its actions.
    box->runAction(engine::Sequence::create(
        {engine::FadeIn::create(0.15f), engine::DelayTime::create(0.5f), engine::FadeOut::create(0.15f),
         engine::CallFunc::create([this, box] { removeMessageBox(nullptr, box); })}));
    label->setOpacity(0);
    // The label gets its own fade with the same times, so that text and background appear and
    // vanish together. It needs no removal step because it goes with the box.
    label->runAction(engine::Sequence::create(
        {engine::FadeIn::create(0.15f), engine::DelayTime::create(0.5f), engine::FadeOut::create(0.15f)}));
}

void ZelvaroScreen::removeMessageBox(engine::Node* /*node*/, void* data) {
    auto* box = static_cast<engine::Node*>(data);
    if (box == nullptr) return;
    box->removeAllChildrenWithCleanup(true);
    box->removeFromParentAndCleanup(true);
}

// --- spinner lock -------------------------------------------------------------------------------

void ZelvaroScreen::setScreenLockedWithSpinner(bool locked, const engine::Point& offset) {
    // The flag changes at once, while the spinner layer follows on the next frame. Code that asks
    // for the lock state and code that looks for the layer can therefore disagree for one frame.
    m_screenLocked = locked;
    if (locked)
        startSpinner(offset);
    else
        stopSpinner();
}

void ZelvaroScreen::startSpinner(const engine::Point& offset) {
    m_spinnerOffset = offset;
    // Cancels a stop that is still waiting. If a screen unlocks and locks again within one frame,
    // the stop is dropped, the start finds the layer already there, and the spinner goes on
    // turning without a flicker.
    unschedule("internalStopSpinner");
    scheduleOnce([this](float dt) { internalStartSpinner(dt); }, "internalStartSpinner", 0.f);
}

void ZelvaroScreen::stopSpinner() {
    // The offset is reset for the next start; a layer already on show keeps its place until it is
    // removed.
    m_spinnerOffset = engine::Point();
    scheduleOnce([this](float dt) { internalStopSpinner(dt); }, "internalStopSpinner", 0.f);
}

void ZelvaroScreen::internalStartSpinner(float /*dt*/) {
    // One layer at most: a repeated lock keeps the existing spinner, and a new offset takes effect
    // only after the layer has been removed and built again.
    if (m_spinnerLayer != nullptr) return;
    const engine::Size size = getContentSize();
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    m_spinnerLayer = engine::LayerColor::create(engine::Color4B{0, 0, 0, 80}, window.width, window.height);
    m_spinnerLayer->setTouchPriority(-2048);

    engine::Animation* animation = engine::Animation::create();
    // Loads loader_01.png to loader_13.png. A picture that cannot be loaded is skipped, which
    // shortens the animation instead of stopping it.
    for (int frame = 1; frame <= 13; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "loader_%02d.png", frame);
        if (engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(name))
            animation->addSpriteFrame(engine::SpriteFrame::createWithTexture(
                texture, engine::Rect(engine::Point(), texture->getContentSize())));
    }
    // Thirteen frames at this delay make one turn last about 1.5 seconds.
    animation->setDelayPerUnit(0.115385f);
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    // The offset is a fraction of the screen's size, measured from its centre. On a screen 1000
    // wide an x offset of 0.25 puts the spinner at 500 + 250 = 750; zero keeps it in the middle.
    sprite->setPosition(size.width * 0.5f + size.width * m_spinnerOffset.x,
                        size.height * 0.5f + size.height * m_spinnerOffset.y);
    sprite->setOpacity(255);
    sprite->setScaleX(3.f);
    sprite->setScaleY(3.f);

    // Starts invisible so that the fade below can bring it up to 80, the alpha the layer was
    // created with.
    m_spinnerLayer->setOpacity(0);
    m_spinnerLayer->addChild(sprite);
    addChild(m_spinnerLayer, 0);
    m_spinnerLayer->runAction(engine::FadeTo::create(0.1f, 80));
    // The hook fires when the layer really appears, not when the lock is requested, and repeated
    // locks do not fire it again.
    onScreenLocked(true);
}

void ZelvaroScreen::internalStopSpinner(float /*dt*/) {
    // Without a layer there is nothing to undo, so the hook stays silent for an unlock that had no
    // lock before it.
    if (m_spinnerLayer == nullptr) return;
    m_spinnerLayer->removeFromParentAndCleanup(true);
    // The child list owned the layer, so the pointer must be cleared with the removal.
    // internalStartSpinner also relies on null to know that it may build a new one.
    m_spinnerLayer = nullptr;
    onScreenLocked(false);
}

void ZelvaroScreen::onScreenLocked(bool /*locked*/) {}

// --- the no-connection popup --------------------------------------------------------------------

void ZelvaroScreen::wantToShowNoConnectionPopup() {
    auto* config = configuration();
    // Just the change from not wanted to wanted queues work. Repeated reports of the same lost
    // connection, from this or another screen, end here, since the flag is shared.
    const bool before = config->noConnectionPopupWanted;
    config->noConnectionPopupWanted = true;
    if (before) return;
    // The action runs later, outside this screen's own action list, so the captured reference
    // keeps the screen alive until then.
    engine::RefPtr<ZelvaroScreen> self(this);
    GameNodeActionDistributor::sharedGameNodeActionDistributor()->addAction(
        engine::CallFunc::create([self] { self->internalShowNoConnectionPopup(nullptr, nullptr); }));
}

void ZelvaroScreen::wantToHideNoConnectionPopup() {
    auto* config = configuration();
    // Mirrors wantToShowNoConnectionPopup: hiding queues a check just when the popup was wanted
    // before.
    const bool before = config->noConnectionPopupWanted;
    config->noConnectionPopupWanted = false;
    if (!before) return;
    engine::RefPtr<ZelvaroScreen> self(this);
    GameNodeActionDistributor::sharedGameNodeActionDistributor()->addAction(
        engine::CallFunc::create([self] { self->internalShowNoConnectionPopup(nullptr, nullptr); }));
}

void ZelvaroScreen::internalShowNoConnectionPopup(engine::Node* /*node*/, void* /*data*/) {
    engine::RefPtr<ZelvaroScreen> self(this);
    GameNodeActionDistributor::sharedGameNodeActionDistributor()->addAction(
        engine::Sequence::createWithTwoActions(
            engine::DelayTime::create(2.f),
            engine::CallFunc::create([self] { self->showNoConnectionPopup(); })));
}

void ZelvaroScreen::showNoConnectionPopup() {
    auto* config = configuration();
    // Compares what is wanted with what is on show and acts when they differ. Wanted but not shown
    // adds the popup, shown but not wanted removes it, and equal flags change nothing, so extra
    // checks do no harm.
    if (config->noConnectionPopupWanted && !config->noConnectionPopupShown) {
        // Without a screen to show it on, or without its file, nothing changes.
        ZelvaroScreen* screen = currentScreen();
        if (screen == nullptr || screen->addNodeFromCCBI("NoConnectionPopup.ccbi") == nullptr) return;
        config->noConnectionPopupShown = true;
        config->noConnectionPopupWanted = true;
    } else if (config->noConnectionPopupShown && !config->noConnectionPopupWanted) {
        // The popup is found by its type, so it does not matter which screen it was added to. The
        // flags are reset even when the list no longer has it.
        if (auto* popup = dynamic_cast<engine::Node*>(config->getPopup(popupType::NoConnection)))
            popup->removeFromParentAndCleanup(true);
        config->noConnectionPopupShown = false;
        config->noConnectionPopupWanted = false;
    }
}

// --- touch --------------------------------------------------------------------------------------

bool ZelvaroScreen::ccTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/) {
    // The base claims no single touch and lets it travel on; popups override this to claim touches
    // on their children.
    return false;
}

void ZelvaroScreen::ccTouchesBegan(const std::set<engine::Touch*>& touches, engine::Event* /*event*/) {
    // Each touch is matched by itself, so two fingers on one child call its handler twice. The
    // handler's answer is not used here, unlike in a popup's ccTouchBegan.
    for (engine::Touch* touch : touches)
        if (engine::Node* child = getNodeAtTouch(touch)) handleTouchBeganForNode(touch, child);
}

engine::Point ZelvaroScreen::getLocationInGLSpaceFromTouch(engine::Touch* touch) const {
    return engine::Director::getInstance()->convertToGL(touch->getLocationInView());
}

engine::Node* ZelvaroScreen::getNodeAtTouch(engine::Touch* touch) const {
    if (touch == nullptr) return nullptr;
    const engine::Point location = getLocationInGLSpaceFromTouch(touch);
    // The first match in child-list order wins, even if another child overlaps it. Visibility
    // plays no part, so a hidden child can be returned too.
    for (engine::Node* child : getChildren())
        if (child->boundingBox().containsPoint(location)) return child;
    return nullptr;
}

bool ZelvaroScreen::handleTouchBeganForNode(engine::Touch* /*touch*/, engine::Node* /*node*/) {
    return true;
}

bool ZelvaroScreen::isNodeTapped(engine::Touch* touch, engine::Node* node, float factor) const {
    if (touch == nullptr || node == nullptr) return false;
    const engine::Size size = node->boundingBox().size;
    const float width = size.width * factor;
    const float height = size.height * factor;
    // The tap area grows with the factor, and its corner lies a quarter of the enlarged size below
    // and left of the node's origin. For an unscaled node of 100 by 40 and a factor of 2 it runs
    // from -50 to 150 across and from -20 to 60 up: half the node's size added on each side.
    return engine::Rect(-0.25f * width, -0.25f * height, width, height)
        .containsPoint(node->convertTouchToNodeSpace(touch));
}

// The empty handlers here let a screen override just the events it cares about.
void ZelvaroScreen::handleDatePickerUpdate(unsigned, unsigned, unsigned, unsigned) {}
void ZelvaroScreen::menuItemTapped(engine::Ref*, unsigned) {}
void ZelvaroScreen::selectMenuItem(engine::MenuItem*) {}
void ZelvaroScreen::highlightMenuItemOfMenu(engine::MenuItemImage*, engine::Menu*) {}
void ZelvaroScreen::handleTapOnButtonOfType(int) {}

// --- back key and popups ------------------------------------------------------------------------

void ZelvaroScreen::keyBackClicked() {
    auto* config = configuration();
    if (ZelvaroPopupInterface* top = config->getTopPopup()) {
        // Several layers can receive the same key press, so each checks whether it is the one to
        // act. While a popup is open, the screen below returns here without reacting, and the top
        // popup closes before any other. The comparison goes through Node because the popup
        // interface is a different base with a different address.
        if (dynamic_cast<engine::Node*>(top) == this) backButtonTapped(nullptr, kTouchUpInside);
        return;
    }
    // With no popup open, the current screen alone answers; other screens that still receive keys
    // stay quiet.
    if (dynamic_cast<engine::Node*>(config->getCurrentScreen()) == this)
        backButtonTapped(nullptr, kTouchUpInside);
}

void ZelvaroScreen::backButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {}

bool ZelvaroScreen::handleClosePopupRequest(engine::Node* node) {
    if (node == nullptr) return false;
    // The popup shrinks to half scale for 0.15 seconds and then removes itself with clean-up. A
    // true result therefore means that closing has begun: the node is still a child when this
    // returns.
    node->runAction(engine::Sequence::createWithTwoActions(engine::ScaleTo::create(0.15f, 0.5f),
                                                           engine::RemoveSelf::create(true)));
    return true;
}

// --- keyboard, date picker, mail ----------------------------------------------------------------

bool ZelvaroScreen::shouldAttachKeyboardToTextfieldForTouch(engine::Node*, engine::Touch*, engine::Event*) {
    return false;
}

void ZelvaroScreen::animateUpForLinkingKeyboardWithTextfield(engine::TextFieldTTF*) {}
void ZelvaroScreen::animateBackDownForDismissedKeyboard() {}

bool ZelvaroScreen::attachCalendarToTextfieldForTouch(engine::Node* node, engine::Touch* touch,
                                                      engine::Event* /*event*/) {
    Zelvaro::GameCallback* bridge = configuration()->getGameCallback();
    // A touch outside the node, a null argument and a platform without a bridge all give false, so
    // the caller may treat the touch as unused.
    if (!isNodeTapped(touch, node) || bridge == nullptr) return false;
    bridge->showUIDatePicker();
    return true;
}

void ZelvaroScreen::showMailComposerWithRecipientSubjectAndText(const char* recipient, const char* subject,
                                                                const char* text) {
    if (Zelvaro::GameCallback* bridge = configuration()->getGameCallback())
        bridge->showMailComposerWithRecipientSubjectAndText(recipient, subject, text);
}

// --- label effects ------------------------------------------------------------------------------

namespace {

// Takes text and anchor from the label and the rest from the arguments. The copy is independent: a
// text set on the original later does not reach it.
engine::LabelTTF* copyOf(engine::LabelTTF* proxy, const std::string& fontName, float fontSize,
                         const engine::Point& position, const engine::Color3B& color, std::uint8_t opacity) {
    engine::LabelTTF* copy = engine::LabelTTF::create(proxy->getString(), fontName, fontSize);
    copy->setAnchorPoint(proxy->getAnchorPoint());
    copy->setPosition(position);
    copy->setColor(color);
    copy->setOpacity(opacity);
    return copy;
}

}  // namespace

void ZelvaroScreen::addDropShadowForProxyLabelWithFontAndSize(engine::LabelTTF* label,
                                                              const std::string& fontName, float fontSize) {
    if (label == nullptr || label->getParent() == nullptr) return;
    const engine::Point at = label->getPosition();
    engine::Node* parent = label->getParent();
    // The shadow lies one unit right and one down, in black at about half opacity. It is added
    // before the text copy because both have z-order 0, where the later child is drawn on top.
    parent->addChild(copyOf(label, fontName, fontSize, engine::Point(at.x + 1.f, at.y - 1.f),
                            engine::Color3B{0, 0, 0}, 128),
                     0);
    // The copy covers the original, which stays in the tree and is neither hidden nor removed.
    parent->addChild(copyOf(label, fontName, fontSize, at, label->getColor(), 240), 0);
}

void ZelvaroScreen::addDropShadowForProxyLabel(engine::LabelTTF* label) {
    if (label == nullptr) return;
    addDropShadowForProxyLabelWithFontAndSize(label, label->getFontName(), label->getFontSize());
}

void ZelvaroScreen::addBorderForLabel(engine::LabelTTF* label, const engine::Color3B& color) {
    if (label == nullptr || label->getParent() == nullptr) return;
    const engine::Point at = label->getPosition();
    engine::Node* parent = label->getParent();
    // One step in each direction forms the outline. A label at (100, 50) gets copies at (101, 50),
    // (99, 50), (100, 51) and (100, 49).
    const engine::Point moves[] = {{1.f, 0.f}, {-1.f, 0.f}, {0.f, 1.f}, {0.f, -1.f}};
    for (const engine::Point& move : moves)
        parent->addChild(copyOf(label, label->getFontName(), label->getFontSize(),
                                engine::Point(at.x + move.x, at.y + move.y), color, 255),
                         0);
    // Added last so that the text in its own colour lies over the four outline copies.
    parent->addChild(copyOf(label, label->getFontName(), label->getFontSize(), at, label->getColor(), 240),
                     0);
}

// --- list hooks ---------------------------------------------------------------------------------

QelTableView* ZelvaroScreen::addTableViewWithTableProxyCCBIAndCellHeaderCCCBIDataSourceAndDelegate(
    engine::Node* proxy, QelCCControlDynamicTableViewDataSource* dataSource,
    QelCCControlDynamicTableViewDelegate* delegate) {
    if (proxy == nullptr) return nullptr;
    // The data source learns its size before the table is created with it. It gets the proxy's
    // content size, while the table gets the bounding box, which includes the proxy's scale.
    if (dataSource != nullptr) dataSource->initWithTableProxySize(proxy->getContentSize());
    QelTableView* table = QelTableView::create(dataSource, proxy->boundingBox().size, delegate);
    placeTableView(table, proxy, dataSource);
    return table;
}

QelTableView*
ZelvaroScreen::addTableViewWithTableProxyTableCellProxyCellCCBIAndCellHeaderCCCBIDataSourceAndDelegate(
    engine::Node* tableProxy, engine::Node* cellProxy, QelCCControlDynamicTableViewDataSource* dataSource,
    QelCCControlDynamicTableViewDelegate* delegate, bool buildRows) {
    if (tableProxy == nullptr || cellProxy == nullptr) return nullptr;
    // With buildRows false the data source keeps the state the caller gave it, and just the table
    // is created.
    if (buildRows && dataSource != nullptr)
        dataSource->initWithTableProxyAndProxyCellSizes(tableProxy->boundingBox().size,
                                                        cellProxy->boundingBox().size);
    // The cell proxy serves as a pattern for the rows, so it must not show up as a row of its own.
    // Hiding it leaves its size unchanged.
    cellProxy->setVisible(false);
    QelTableView* table =
        QelTableView::create(dataSource, tableProxy->boundingBox().size, delegate, cellProxy);
    placeTableView(table, tableProxy, dataSource);
    return table;
}

void ZelvaroScreen::placeTableView(QelTableView* table, engine::Node* proxy,
                                   QelCCControlDynamicTableViewDataSource* dataSource) {
    if (table == nullptr) return;
    // The table hangs below the proxy and so moves, scales and disappears with it. The tag lets it
    // be found again among the proxy's children.
    proxy->addChild(table, kTableViewZOrder, kTableViewTag);
    if (dataSource != nullptr) dataSource->setCallbackTarget(this);
    // The width follows the proxy's unscaled content, as the table now lives in the proxy's space;
    // the height the table worked out for itself is kept. Position zero is then the proxy's own
    // corner.
    table->setContentSize(engine::Size(proxy->getContentSize().width, table->getContentSize().height));
    table->setPosition(engine::Point());
}

void ZelvaroScreen::cleanupTableView(QelTableView* table) {
    if (table != nullptr) table->removeFromParentAndCleanup(true);
}

void ZelvaroScreen::handleTapOnCellOfTable(ZelvaroTableCell*, QelTableView*) {}
// Drops the touch and forwards, so a screen that overrides the two-argument form gets taps from
// both.
void ZelvaroScreen::handleTapOnCellOfTable(ZelvaroTableCell* cell, QelTableView* table, engine::Touch*) {
    handleTapOnCellOfTable(cell, table);
}
void ZelvaroScreen::handleTapOnCellAndButton(ZelvaroTableCell*, engine::Ref*) {}
void ZelvaroScreen::handleTapOnCellAndButton(engine::TableViewCell*, engine::Ref*) {}
void ZelvaroScreen::handleTapOnCellAndMenuItemImage(ZelvaroTableCell*, engine::MenuItemImage*) {}
void ZelvaroScreen::handleRemoveCell(engine::TableViewCell*) {}
void ZelvaroScreen::handleRemoveCell(QelTableView*, engine::TableViewCell*) {}
void ZelvaroScreen::handleAddCellForCell(engine::TableViewCell*) {}
void ZelvaroScreen::handleAddCellAtIdxAndCCBIFilename(QelTableView*, engine::TableViewCell*, unsigned,
                                                      const std::string&) {}

// --- dialog answers -----------------------------------------------------------------------------

void ZelvaroScreen::onButtonPressedOK(MessageBoxPopupDialog* dialog, engine::ControlButton* /*button*/) {
    if (dialog == nullptr) return;
    // Read before close(), after which the dialog may no longer exist. The dialog's game id is
    // used as the table id.
    const int gameId = dialog->getGameId();
    dialog->close();
    SessionValues::sharedSessionValues()->seatIndex = 255;
    gotoTable(gameId);
}

void ZelvaroScreen::onButtonPressedDeny(MessageBoxPopupDialog* dialog, engine::ControlButton* /*button*/) {
    if (dialog != nullptr) dialog->close();
}

void ZelvaroScreen::onCloseMessageBox(MessageBoxPopupDialog* /*dialog*/) {}

// --- table entry --------------------------------------------------------------------------------

int ZelvaroScreen::getGameId() {
    return static_cast<int>(SessionValues::sharedSessionValues()->currentTableId);
}

void ZelvaroScreen::removeTableObservations() {
    auto* centre = TCPNotificationCenter::sharedNotificationCenter();
    // These are the three observations goToTableProceed adds. Both lists must stay in step, or an
    // old observation would react to a later connection.
    centre->removeObserver(this, TCPNotificationCenter::kFailedConnectNotification);
    centre->removeObserver(this, TCPNotificationCenter::kConnectNotification);
    centre->removeObserverForPacket(this, packetType::AuthOK);
}

void ZelvaroScreen::gotoTable(int tableId) {
    // The order matters: input is locked first, observations from an earlier attempt go next, and
    // the seat is given up while the session still names the old table. The new id is stored after
    // that, and the connection follows a quarter of a second later.
    setScreenLockedWithSpinner(true, engine::Point());
    removeTableObservations();
    if (TableSteps* table = TableSteps::installed()) table->standUp();
    // The screen on show gets the call, which may be another one than this, for instance when a
    // popup started the change.
    if (ZelvaroScreen* current = currentScreen()) current->leaveTableForAnotherTable();
    SessionValues::sharedSessionValues()->currentTableId = static_cast<std::uint32_t>(tableId);
    scheduleOnce([this](float dt) { goToTableProceed(dt); }, "goToTableProceed", 0.25f);
}

void ZelvaroScreen::goToTableProceed(float /*dt*/) {
    auto* centre = TCPNotificationCenter::sharedNotificationCenter();
    // The observers are in place before the connection starts, so an early answer is not missed.
    // Success can arrive as a plain connection or as an accepted login; both lead to the same
    // step.
    centre->addObserver(
        this, [this](engine::Ref* object) { failedToReconnect(object); },
        TCPNotificationCenter::kFailedConnectNotification, nullptr);
    centre->addObserver(
        this, [this](engine::Ref* object) { goToTableAfterReconnect(object); },
        TCPNotificationCenter::kConnectNotification, nullptr);
    centre->addObserver(
        this, [this](engine::Ref* object) { goToTableAfterReconnect(object); },
        TCPNotificationCenter::packetNotificationName(packetType::AuthOK), nullptr);
    // The id is read from the session now, not captured in gotoTable. A second gotoTable within
    // the quarter second therefore leads to the newer table.
    TCPCommunication::sharedTCPCommunication()->connectToServerWithId(
        static_cast<int>(SessionValues::sharedSessionValues()->currentTableId));
    // Locks again, which also cancels a spinner stop that came up in the meantime.
    setScreenLockedWithSpinner(true, engine::Point());
}

void ZelvaroScreen::goToTableAfterReconnect(engine::Ref* /*object*/) {
    // Unlocks now but leaves the rest to the next frame, so the observers are not removed while
    // the notification centre is still calling them.
    setScreenLockedWithSpinner(false, engine::Point());
    scheduleOnce([this](float dt) { delayedGoToTableAfterReconnect(dt); }, "delayedGoToTableAfterReconnect",
                 0.f);
}

void ZelvaroScreen::delayedGoToTableAfterReconnect(float /*dt*/) {
    // Removed before the transition starts, so that a further connection notice cannot start a
    // second one.
    removeTableObservations();
    if (TableSteps* table = TableSteps::installed())
        table->startTransition(1.f, SessionValues::sharedSessionValues()->currentTableId, this);
}

void ZelvaroScreen::failedToReconnect(engine::Ref* /*object*/) {
    setScreenLockedWithSpinner(false, engine::Point());
    // The table screen goes back to the lobby; other screens stay, and their observations stay
    // until the next gotoTable.
    ZelvaroScreen* current = currentScreen();
    if (current == nullptr || !current->isTableScreen()) return;
    // Put off by one frame, because the next step removes the observation whose callback is
    // running and replaces the scene.
    scheduleOnce([this](float dt) { delayedFailedReconnect(dt); }, "delayedFailedReconnect", 0.f);
}

void ZelvaroScreen::delayedFailedReconnect(float /*dt*/) {
    // Cleared before the scene changes, so that a late connection does not pull the player from
    // the lobby to the table.
    removeTableObservations();
    replaceWithSceneFromCCBI(kLobbyScreen);
}

void ZelvaroScreen::gotoLobby() {
    // The lock is lifted even if the lobby file cannot be read, in which case this screen stays on
    // show and usable.
    setScreenLockedWithSpinner(false, engine::Point());
    replaceWithSceneFromCCBI(kLobbyScreen);
}

void ZelvaroScreen::handleJoinTableFailed(TableScreenTransition* transition, const std::string& message) {
    // On this screen, whichever screen is current while the reply arrives.
    (void)showMessageBoxPopupOnSceen(qelkit::Loca::getLocalizedString("_information_"), message,
                                     qelkit::Loca::getLocalizedString("_dismiss_"), this);
    // The transition is given up after the message is up, and also when the message box could not
    // be shown.
    if (TableSteps* table = TableSteps::installed()) table->releaseTransition(transition);
}

void ZelvaroScreen::handleJoinTableSuccess(TableScreenTransition* transition) {
    // The installed steps take over the transition here, including the reference held on it.
    if (TableSteps* table = TableSteps::installed()) table->enterTable(transition);
}

void ZelvaroScreen::handleJoinMeMessage(XMPPJoinMesMessage* message) {
    if (message == nullptr) return;
    engine::Node* banner = addNodeFromCCBI(kTableMessageScreen);
    if (banner == nullptr) return;
    // This screen is passed as the dialog's delegate: pressing OK there ends in onButtonPressedOK
    // and from there in gotoTable.
    if (TableSteps* table = TableSteps::installed()) table->fillJoinMeBanner(banner, message, this);
}

// --- deep links ---------------------------------------------------------------------------------

void ZelvaroScreen::handleIncomingIntent(const std::string& path) {
    auto* session = SessionValues::sharedSessionValues();
    // A link is dropped while the session names a table, so a running game is not interrupted.
    if (session->currentTableId != 0) return;
    const auto link = Zelvaro::GameConfiguration::parseDeepLink(path);
    using Kind = Zelvaro::GameConfiguration::DeepLinkKind;
    switch (link.kind) {
        case Kind::None:
            return;
        case Kind::TablePlay:
        case Kind::ShopAvatar:
        case Kind::TableList:
        case Kind::TourneyList:
            // These four kinds are not acted on here; the whole path is handed on unparsed.
            handleLobbyLink(path);
            return;
        case Kind::TourneyPlay:
            break;
    }
    // Id, name and prize text go into members because the banner is built half a second later. A
    // link without a name or prize leaves the earlier value in place.
    m_deepLinkTourneyId = link.tourneyId;
    if (link.hasName) m_deepLinkTourneyName = link.tourneyName;
    if (link.hasPrize) {
        m_deepLinkPrizeText = qelkit::Loca::getLocalizedString("_1st_prize_");
        // A prize of 5000 gives the localised first-prize text, the grouped number and the chips
        // text, in that order. Zero or less gives the special-prize text without a number.
        if (link.prize >= 1)
            m_deepLinkPrizeText +=
                Zelvaro::GameUtils::sharedGameUtils()->formatNumberThousandSeparator(link.prize) +
                qelkit::Loca::getLocalizedString("_prize_chips_");
        else
            m_deepLinkPrizeText += qelkit::Loca::getLocalizedString("_prize_special_");
    }
    // No banner for the tourney the session is already in.
    if (static_cast<std::uint32_t>(m_deepLinkTourneyId) != session->currentTourneyId)
        scheduleOnce([this](float dt) { showTourneyStartBanner(dt); }, "showTourneyStartBanner", 0.5f);
}

void ZelvaroScreen::handleLobbyLink(const std::string& path) {
    // Stored in the user defaults, where it outlasts this screen. There is one key, so a newer
    // link overwrites an older one.
    engine::UserDefault::getInstance().setStringForKey("incoming_intent_path", path);
}

void ZelvaroScreen::showTourneyStartBanner(float /*dt*/) {
    engine::Node* banner = addNodeFromCCBI(kTableMessageScreen);
    if (banner == nullptr) return;
    // Uses the members as they are when the schedule fires, so a second link within the half
    // second decides what is shown.
    if (TableSteps* table = TableSteps::installed())
        table->fillTourneyStartBanner(banner, m_deepLinkTourneyId, m_deepLinkTourneyName, m_deepLinkPrizeText);
}
