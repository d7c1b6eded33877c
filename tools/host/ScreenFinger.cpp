/*
 * Plays the part of a finger and keyboard, spread over frames. tap, type and bringIntoSight only
 * queue a touch; update() then hands it on phase by phase, waits a frame for the last phase to be
 * dispatched, and only then types any pending text. Until that is over busy() stays true, and
 * step() holds back its poll so that a script judges the screen only after the input has arrived.
 * The lookups walk the running scene's node tree afresh on each call and keep no pointers from it.
 */
#include "ScreenFinger.h"

#include <algorithm>
#include <utility>

#include "HostTexts.h"
#include "account/LobbyScreen.h"
#include "account/WelcomeBonusPopup.h"
#include "engine/IMEDelegate.h"
#include "engine/IMEDispatcher.h"
#include "engine/LabelTTF.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"
#include "frame/GameConfiguration.h"
#include "popups/MessageBoxPopup.h"
#include "screens/ZelvaroScreen.h"

namespace {

constexpr int kDragSteps = 12;
/// Where a drag starts, from the list's left edge: beside the buttons of its rows.
constexpr float kDragInset = 12.f;

// Each running box met overwrites the one before, so the last in depth-first order wins. The
// caller starts with a null result, which stays null when there is no box.
void newestBox(engine::Node* node, MessageBoxPopup*& found) {
    if (node == nullptr) return;
    if (auto* box = dynamic_cast<MessageBoxPopup*>(node); box != nullptr && box->isRunning()) found = box;
    for (engine::Node* child : node->getChildren()) newestBox(child, found);
}

}  // namespace

// Each call does one thing at most. If frame 10 hands over the last touch phase, frame 11 counts
// the settle frame down and frame 12 types the text; typing sooner would come before the tap could
// open the keyboard.
void ScreenFinger::update() {
    if (m_touches.busy()) {
        m_touches.update();
        // The engine dispatches a phase at the start of the next frame.
        if (!m_touches.busy()) m_settleFrames = 1;
        return;
    }
    if (m_settleFrames > 0) {
        --m_settleFrames;
        return;
    }
    if (!m_typingInto) return;
    auto* ime = engine::IMEDispatcher::getInstance();
    auto* field = dynamic_cast<engine::IMEDelegate*>(m_typingInto.get());
    // The text goes to whichever delegate is attached, so it is sent only if that is the tapped
    // field. Otherwise it is dropped without a retry and typed() stays false.
    m_typed = field != nullptr && ime->getAttachedDelegate() == field;
    if (m_typed) {
        ime->injectText(m_text);
        ime->injectText("\n");
    }
    // Cleared whether or not the text was sent, because busy() stays true for as long as a field
    // is held here.
    m_typingInto.reset();
    m_text.clear();
}

// True means the touch was queued, not that the node has reacted; the phases go out in later
// update() calls.
bool ScreenFinger::tap(engine::Node* node) {
    if (!shown(node)) return false;
    m_touches.tap(HostTouches::centreOf(node));
    return true;
}

bool ScreenFinger::tapMember(const std::string& name) {
    return tap(member(name));
}

bool ScreenFinger::type(engine::Node* field, const std::string& text) {
    // Reset before the tap, so that typed() never reports an earlier success, even when this field
    // is refused.
    m_typed = false;
    if (!tap(field)) return false;
    // The reference keeps the field alive over the frames between the tap and the typing, should
    // its screen close meanwhile.
    m_typingInto = engine::RefPtr<engine::Node>(field);
    m_text = text;
    return true;
}

bool ScreenFinger::dismissBox(Transcript& transcript) {
    // The words are written down before the tap. The tap's own result is ignored: true means that
    // a box was found, and the caller looks again in a later frame.
    MessageBoxPopup* box = openBox();
    if (box == nullptr) return false;
    transcript.line("message box: " + boxWords(box) + " (dismissed)");
    (void)tap(box);
    return true;
}

bool ScreenFinger::lobbyReady(Transcript& transcript) {
    // Even after a box was tapped away the answer is false, because the box needs further frames
    // to go. The lobby is ready only on a later call that finds nothing over it.
    if (dismissBox(transcript)) return false;
    auto* lobby = dynamic_cast<LobbyScreen*>(currentScreen());
    if (lobby == nullptr || !lobby->isRunning() || lobby->isScreenLocked()) return false;
    auto* top = Zelvaro::GameConfiguration::sharedGameConfiguration()->getTopPopup();
    if (top == nullptr) {
        // Forgotten once no popup is left, so a later welcome popup created at the same address is
        // not mistaken for the one already closed.
        m_closedWelcome = nullptr;
        return true;
    }
    // The lobby greets a player with a welcome text each time it is read.
    auto* welcome = dynamic_cast<WelcomeBonusPopup*>(top);
    // The tap comes last in the chain, so it is made only for a running welcome popup not yet
    // tapped. Any other popup just keeps the lobby unready until it goes.
    if (welcome == nullptr || welcome == m_closedWelcome || !welcome->isRunning() ||
        !tap(HostTouches::findMember(welcome, "ccb_close_sprite")))
        return false;
    m_closedWelcome = welcome;
    auto* text = dynamic_cast<engine::LabelTTF*>(HostTouches::findMember(welcome, "ccb_label_description"));
    transcript.line("lobby: the welcome popup (WelcomeBonusPopup) shows \"" +
                    hostText::escaped(text ? text->getString() : std::string()) +
                    "\"; closed by ccb_close_sprite");
    return false;
}

// Makes at most one drag per call, so it is called again, once the finger is idle, until it
// returns true. Only the vertical distance is corrected.
bool ScreenFinger::bringIntoSight(engine::ScrollView* list, engine::Node* node) {
    if (list == nullptr || node == nullptr) return false;
    const engine::Rect view = list->getViewRect();
    const engine::Point at = HostTouches::centreOf(node);
    if (view.containsPoint(at)) return true;
    const float middle = view.origin.y + view.size.height * 0.5f;
    // A part of the view's height at a time: the finger stays on the list.
    const float limit = view.size.height * 0.4f;
    // With a view from y 100 to 500 the middle is 300 and the limit 160. A node at y 0 is 300
    // away, which is cut to 160, so the finger moves from 220 to 380; the rest is left to later
    // calls.
    const float distance = std::clamp(middle - at.y, -limit, limit);
    const engine::Point from(view.origin.x + kDragInset, middle - distance * 0.5f);
    m_touches.drag(from, engine::Point(from.x, from.y + distance), kDragSteps);
    return false;
}

engine::Node* ScreenFinger::stage() {
    return HostTouches::sceneRoot();
}

engine::Node* ScreenFinger::member(const std::string& name) {
    return HostTouches::findMember(stage(), name);
}

engine::LabelTTF* ScreenFinger::labelWithText(engine::Node* root, const std::string& text) {
    if (root == nullptr) return nullptr;
    if (auto* label = dynamic_cast<engine::LabelTTF*>(root); label != nullptr && label->getString() == text)
        return label;
    for (engine::Node* child : root->getChildren())
        if (engine::LabelTTF* found = labelWithText(child, text)) return found;
    return nullptr;
}

// A node's own visible flag stays true when a parent is hidden, so the whole chain up to the root
// is checked.
bool ScreenFinger::shown(engine::Node* node) {
    if (node == nullptr || !node->isRunning()) return false;
    for (engine::Node* n = node; n != nullptr; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

MessageBoxPopup* ScreenFinger::openBox() {
    MessageBoxPopup* found = nullptr;
    newestBox(stage(), found);
    return found;
}

std::string ScreenFinger::boxWords(MessageBoxPopup* box) {
    if (box == nullptr) return "no message box";
    return hostText::escaped(box->getTitle()) + ": " + hostText::escaped(box->getText());
}

ZelvaroScreen* ScreenFinger::currentScreen() {
    auto* screen = dynamic_cast<ZelvaroScreen*>(
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen());
    // During a transition the running scene is the transition's own.
    return screen != nullptr && stage() == screen ? screen : nullptr;
}

// Unlike currentScreen(), this does not ask whether the screen is already on stage, so it gives a
// name during a transition too.
std::string ScreenFinger::currentScreenName() {
    const auto* screen = Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen();
    return screen != nullptr ? screen->getScreenName() : "none";
}

SessionScript::Step ScreenFinger::step(std::string waitingFor, std::function<void()> begin,
                                       std::function<SessionScript::Status()> poll,
                                       std::chrono::milliseconds timeout) {
    // The step captures this object by pointer, so the finger must outlive the script that holds
    // the step.
    return {std::move(waitingFor), std::move(begin),
            [this, poll = std::move(poll)] {
                // Polling the step is what moves the finger on. Calling update() elsewhere in the
                // same frame would advance the touch twice.
                update();
                return busy() ? SessionScript::Status::Waiting : poll();
            },
            timeout};
}
