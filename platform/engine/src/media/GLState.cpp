/*
 * Tracks matrix depth, scissor and blend state and appends each accepted change to an event list
 * in call order. Nothing here calls OpenGL, and the list grows until reset().
 */
#include "engine/GLState.h"

#include "engine/Log.h"

namespace engine {

GLState& GLState::getInstance() {
    static GLState state;
    return state;
}

void GLState::pushMatrix() {
    ++m_matrixDepth;
    m_events.push_back({Op::PushMatrix, {}, {}});
}

// An unmatched pop leaves no event: one push followed by two pops records one PushMatrix and one
// PopMatrix.
void GLState::popMatrix() {
    if (m_matrixDepth == 0) {
        logPrint(LogPriority::Warn, "engine", "matrix stack underflow ignored");
        return;
    }
    --m_matrixDepth;
    m_events.push_back({Op::PopMatrix, {}, {}});
}

void GLState::setScissorEnabled(bool enabled) {
    m_scissorEnabled = enabled;
    m_events.push_back({enabled ? Op::EnableScissor : Op::DisableScissor, {}, {}});
}

void GLState::setScissorInPoints(float x, float y, float width, float height) {
    m_scissor = Rect(x, y, width, height);
    m_events.push_back({Op::SetScissor, m_scissor, {}});
}

void GLState::setBlendFunc(const BlendFunc& blend) {
    m_blend = blend;
    m_events.push_back({Op::BlendFunc, {}, blend});
}

void GLState::reset() {
    m_matrixDepth = 0;
    m_scissorEnabled = false;
    m_scissor = Rect();
    m_blend = BlendFunc();
    m_events.clear();
}

}  // namespace engine
