/*
 * Builds animations from sprite frames that each carry a delay in units. The created objects come
 * back autoreleased, so a caller who wants to keep one past the next pool drain must retain it.
 */
#include "engine/Animation.h"

namespace engine {

AnimationFrame* AnimationFrame::create(Ref* spriteFrame, float delayUnits) {
    AnimationFrame* f = makeAutoreleased<AnimationFrame>();
    f->m_spriteFrame = spriteFrame;
    f->m_delayUnits = delayUnits;
    return f;
}

Animation* Animation::create() {
    return makeAutoreleased<Animation>();
}

Animation* Animation::createWithSpriteFrames(const std::vector<Ref*>& spriteFrames, float delayPerUnit,
                                             unsigned loops) {
    Animation* a = makeAutoreleased<Animation>();
    // Null entries are skipped, so the animation may hold fewer frames than the list.
    for (Ref* frame : spriteFrames) a->addSpriteFrame(frame);
    a->m_delayPerUnit = delayPerUnit;
    a->m_loops = loops;
    return a;
}

void Animation::addSpriteFrame(Ref* spriteFrame, float delayUnits) {
    if (!spriteFrame) return;
    // Built directly (not pooled): an animation may be assembled before the first frame.
    RefPtr<AnimationFrame> frame = RefPtr<AnimationFrame>::adopt(new AnimationFrame());
    frame->m_spriteFrame = spriteFrame;
    frame->m_delayUnits = delayUnits;
    m_frames.push_back(std::move(frame));
}

// Sums units, not time: delays of 1, 1 and 2 give 4, whatever m_delayPerUnit is. No frames give 0.
float Animation::getTotalDelayUnits() const {
    float total = 0.f;
    for (const auto& f : m_frames) total += f->getDelayUnits();
    return total;
}

}  // namespace engine
