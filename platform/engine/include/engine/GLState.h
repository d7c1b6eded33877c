#pragma once

#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

/// Headless stand-in of the GL state the engine and its users change while drawing: the scissor
/// test and box, the blend function and the model-view matrix stack. Nothing is drawn; every
/// change is recorded so tests can check what a node asked for. Main thread only.
class GLState {
  public:
    enum class Op { PushMatrix, PopMatrix, EnableScissor, DisableScissor, SetScissor, BlendFunc };

    struct Event {
        Op op;
        Rect scissorInPoints;  ///< for SetScissor
        BlendFunc blend;       ///< for BlendFunc
    };

    static GLState& getInstance();

    void pushMatrix();
    /// Pops one matrix; a pop on an empty stack is logged and ignored.
    void popMatrix();
    int getMatrixDepth() const { return m_matrixDepth; }

    void setScissorEnabled(bool enabled);
    bool isScissorEnabled() const { return m_scissorEnabled; }
    /// The scissor box in points (the view turns it into pixels with the content scale factor).
    void setScissorInPoints(float x, float y, float width, float height);
    const Rect& getScissorRect() const { return m_scissor; }

    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return m_blend; }

    const std::vector<Event>& getEvents() const { return m_events; }
    /// Forgets the recorded events and returns to the initial state.
    void reset();

  private:
    GLState() = default;

    int m_matrixDepth = 0;
    bool m_scissorEnabled = false;
    Rect m_scissor;
    BlendFunc m_blend;
    std::vector<Event> m_events;
};

}  // namespace engine
