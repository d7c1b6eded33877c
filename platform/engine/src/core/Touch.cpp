/*
 * Tracks one touch in both world and view coordinates, along with its previous and starting
 * points. Either setter converts to the other system through the Director and ends in setBoth.
 */
#include "engine/Touch.h"

#include "engine/Director.h"

namespace engine {

Touch* Touch::createAtLocation(int id, const Point& location) {
    Touch* t = makeAutoreleased<Touch>();
    t->setTouchInfoInWorld(id, location);
    return t;
}

void Touch::setTouchInfo(int id, float viewX, float viewY) {
    Point inView(viewX, viewY);
    setBoth(id, Director::getInstance()->convertToGL(inView), inView);
}

void Touch::setTouchInfoInWorld(int id, const Point& location) {
    setBoth(id, location, Director::getInstance()->convertToUI(location));
}

void Touch::setBoth(int id, const Point& location, const Point& inView) {
    m_id = id;
    // The first report sets previous equal to current, so it shows no movement. Reports at 10 and
    // then 14 give a previous of 10.
    if (!m_started) {
        m_started = true;
        m_startLocation = location;
        m_previousLocation = location;
        m_previousLocationInView = inView;
    } else {
        m_previousLocation = m_location;
        m_previousLocationInView = m_locationInView;
    }
    m_location = location;
    m_locationInView = inView;
}

}  // namespace engine
