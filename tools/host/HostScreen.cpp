/*
 * Creates an autoreleased screen, or gives null when init fails.
 */
#include "HostScreen.h"

HostScreen* HostScreen::create() {
    auto* screen = new HostScreen();
    if (!screen->init()) {
        screen->release();
        return nullptr;
    }
    screen->autorelease();
    return screen;
}
