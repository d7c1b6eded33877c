#pragma once

#include "engine/Ref.h"

namespace engine {

/// The camera a node is seen through. Headless, it only keeps where it is: the orbit an
/// OrbitCamera action put it on (radius and the two angles, in degrees) and the eye position that
/// follows from them. At rest the camera looks straight at the node.
class Camera : public Ref {
  public:
    Camera() = default;

    /// Back to rest: radius 1, both angles 0.
    void restore();
    /// Puts the camera on a sphere around the node's centre. `angleZ` is the zenith angle (from the
    /// z axis), `angleX` the azimuth in the x-y plane.
    void setOrbit(float radius, float angleZ, float angleX);
    float getRadius() const { return m_radius; }
    float getAngleZ() const { return m_angleZ; }
    float getAngleX() const { return m_angleX; }
    /// The eye position relative to the centre, derived from the orbit.
    void getEye(float* x, float* y, float* z) const;
    /// Whether the camera was moved away from rest.
    bool isDirty() const { return m_dirty; }

  protected:
    ~Camera() override = default;

  private:
    float m_radius = 1.f;
    float m_angleZ = 0.f;
    float m_angleX = 0.f;
    bool m_dirty = false;
};

}  // namespace engine
