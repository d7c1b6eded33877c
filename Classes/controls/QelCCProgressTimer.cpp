/*
 * Creates the timer in two steps, construction then init, releasing it when init fails.
 */
#include "controls/QelCCProgressTimer.h"

QelCCProgressTimer* QelCCProgressTimer::create(engine::Sprite* sprite) {
    auto* timer = new QelCCProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        timer->release();
        return nullptr;
    }
    timer->autorelease();
    return timer;
}
