/*
 * Queues the phases of taps and drags and hands them to the touch dispatcher, one for each update
 * call. Callers look up a node with findMember, aim at it with centreOf, then call update until
 * busy turns false. Gestures queued together play one after the other, since they share one queue
 * and one finger.
 */
#include "HostTouches.h"

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"

namespace {
constexpr int kFinger = 1;
}

void HostTouches::tap(const engine::Point& at) {
    m_phases.push_back({Kind::Began, at});
    m_phases.push_back({Kind::Ended, at});
}

void HostTouches::drag(const engine::Point& from, const engine::Point& to, int steps) {
    m_phases.push_back({Kind::Began, from});
    for (int i = 1; i <= steps; ++i) {
        // With 4 steps the moves fall at 0.25, 0.5, 0.75 and 1, so the last one reaches the target
        // before the finger lifts there.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        m_phases.push_back(
            {Kind::Moved, engine::Point(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t)});
    }
    m_phases.push_back({Kind::Ended, to});
}

void HostTouches::update() {
    if (m_phases.empty()) return;
    // Copied, because pop_front destroys the queue's own element.
    const Phase phase = m_phases.front();
    m_phases.pop_front();
    auto* touches = engine::TouchDispatcher::getInstance();
    switch (phase.kind) {
        case Kind::Began:
            touches->injectTouchBegan(kFinger, phase.at);
            break;
        case Kind::Moved:
            touches->injectTouchMoved(kFinger, phase.at);
            break;
        case Kind::Ended:
            touches->injectTouchEnded(kFinger, phase.at);
            break;
    }
}

engine::Node* HostTouches::findMember(engine::Node* root, const std::string& name) {
    if (root == nullptr) return nullptr;
    if (root->getMemberName() == name) return root;
    for (engine::Node* child : root->getChildren())
        if (engine::Node* found = findMember(child, name)) return found;
    return nullptr;
}

engine::Point HostTouches::centreOf(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    // Half the content size is the middle in the node's own coordinates, and the conversion then
    // applies the node's place in the scene.
    return node->convertToWorldSpace(engine::Point(size.width * 0.5f, size.height * 0.5f));
}

engine::Node* HostTouches::sceneRoot() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr || scene->getChildren().empty()) return nullptr;
    return scene->getChildren().front();
}
