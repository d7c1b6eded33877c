#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "HostTouches.h"
#include "SessionScript.h"
#include "Transcript.h"
#include "engine/Node.h"
#include "engine/Ref.h"

namespace engine {
class LabelTTF;
class Node;
class ScrollView;
}  // namespace engine
class MessageBoxPopup;
class ZelvaroScreen;

/// The host's hand on the app's screens away from the table: taps at the place of a node on stage
/// (found by its scene-file member name or its label's text), text typed through the input path of
/// the field a tap opened, lists dragged until a row is in sight, and the message boxes the
/// screens open. Every touch goes through `HostTouches` to the engine's touch dispatcher. Main
/// thread.
class ScreenFinger {
  public:
    /// Hands the next touch phase or the typed text; once a frame.
    void update();
    /// A script step whose `poll` runs only in frames where no touch or typing is under way.
    SessionScript::Step step(std::string waitingFor, std::function<void()> begin,
                             std::function<SessionScript::Status()> poll, std::chrono::milliseconds timeout);
    /// A touch or typed text is still on its way, or its last phase has not been dispatched yet.
    bool busy() const { return m_touches.busy() || m_settleFrames > 0 || static_cast<bool>(m_typingInto); }

    /// Taps the middle of the node; false when it is missing, not on stage or hidden.
    [[nodiscard]] bool tap(engine::Node* node);
    /// Taps the first node on stage with that member name.
    [[nodiscard]] bool tapMember(const std::string& name);
    /// Taps the field; once the tap was dispatched and the field took the keyboard, types the text
    /// and the return key. False when the field is not shown.
    [[nodiscard]] bool type(engine::Node* field, const std::string& text);
    /// Whether the last typing reached its field (the tap opened the keyboard on it).
    bool typed() const { return m_typed; }
    /// Writes down and taps away the newest message box on stage; false when there is none.
    bool dismissBox(Transcript& transcript);
    /// Whether the lobby is current, running and uncovered. A message box or the welcome popup over
    /// it is written down and tapped away (by its "ccb_close_sprite") first.
    bool lobbyReady(Transcript& transcript);
    /// Drags the list until the node's middle lies inside it. True when it already does.
    bool bringIntoSight(engine::ScrollView* list, engine::Node* node);

    /// The root of the running scene, or null.
    static engine::Node* stage();
    static engine::Node* member(const std::string& name);
    /// The first label below `root` showing exactly that text.
    static engine::LabelTTF* labelWithText(engine::Node* root, const std::string& text);
    /// The first running node of class `T` at or below `root`, depth first.
    template <class T>
    static T* findRunning(engine::Node* root) {
        if (root == nullptr) return nullptr;
        if (auto* found = dynamic_cast<T*>(root); found != nullptr && found->isRunning()) return found;
        for (engine::Node* child : root->getChildren())
            if (T* found = findRunning<T>(child)) return found;
        return nullptr;
    }
    /// Running, and neither it nor a parent hidden.
    static bool shown(engine::Node* node);
    /// The newest message box on stage, or null.
    static MessageBoxPopup* openBox();
    /// "<title>: <text>", escaped for a transcript line.
    static std::string boxWords(MessageBoxPopup* box);
    /// The current screen once it runs as the root of the running scene (no transition under way).
    static ZelvaroScreen* currentScreen();
    /// The current screen's name, "none" without one.
    static std::string currentScreenName();

  private:
    HostTouches m_touches;
    /// Frames until the last phase handed over has been dispatched by the engine.
    int m_settleFrames = 0;
    engine::RefPtr<engine::Node> m_typingInto;
    std::string m_text;
    bool m_typed = false;
    /// The welcome popup already tapped away (it fades out before it goes).
    const void* m_closedWelcome = nullptr;
};
