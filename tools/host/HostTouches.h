#pragma once

#include <deque>
#include <string>

#include "engine/Geometry.h"

namespace engine {
class Node;
}

/// The host's finger: touches handed to the engine's touch dispatcher one phase a frame, as a
/// phone's screen would report them, and the scene-file members they aim at. Main thread.
class HostTouches {
  public:
    /// A finger down and, a frame later, up at a world point.
    void tap(const engine::Point& at);
    /// Down at `from`, moved to `to` in `steps` frames, up there.
    void drag(const engine::Point& from, const engine::Point& to, int steps);
    /// Hands the next phase to the dispatcher, which dispatches it at the start of the next frame.
    void update();
    bool busy() const { return !m_phases.empty(); }

    /// The first node below (and including) `root`, depth first, with that scene-file member name.
    static engine::Node* findMember(engine::Node* root, const std::string& name);
    /// The middle of the node, in world points.
    static engine::Point centreOf(engine::Node* node);
    /// The root node of the running scene (the current screen's scene), or null.
    static engine::Node* sceneRoot();

  private:
    enum class Kind { Began, Moved, Ended };
    struct Phase {
        Kind kind;
        engine::Point at;
    };
    std::deque<Phase> m_phases;
};
