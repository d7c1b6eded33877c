#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

/// One finger on the screen. The location is kept twice: in view points (origin top left, as the
/// platform reports it) and in world points (origin bottom left, as nodes use it). Setting one
/// derives the other through the director, and the previous pair is kept for moves.
class Touch : public Ref {
  public:
    Touch() = default;

    /// A touch at a world point, pending release. Tests inject touches this way.
    [[nodiscard]] static Touch* createAtLocation(int id, const Point& location);

    /// Moves the touch to a point in view coordinates (points, origin top left).
    void setTouchInfo(int id, float viewX, float viewY);
    /// Moves the touch to a world point (points, origin bottom left).
    void setTouchInfoInWorld(int id, const Point& location);

    int getID() const { return m_id; }
    /// World points.
    Point getLocation() const { return m_location; }
    Point getPreviousLocation() const { return m_previousLocation; }
    Point getStartLocation() const { return m_startLocation; }
    /// The move since the previous location, in world points.
    Point getDelta() const { return m_location - m_previousLocation; }
    /// View points (origin top left).
    Point getLocationInView() const { return m_locationInView; }
    Point getPreviousLocationInView() const { return m_previousLocationInView; }

  protected:
    ~Touch() override = default;

  private:
    void setBoth(int id, const Point& location, const Point& inView);

    int m_id = 0;
    bool m_started = false;
    Point m_location, m_previousLocation, m_startLocation;
    Point m_locationInView, m_previousLocationInView;
};

/// The event that accompanies touches. Carries nothing; handlers may receive null.
class Event {
  public:
    Event() = default;
};

}  // namespace engine
