/*
 * Keeps an eye position as a radius and two angles in degrees and converts it to x, y and z on
 * request.
 */
#include "engine/Camera.h"

#include <cmath>
#include <numbers>

namespace engine {

void Camera::restore() {
    m_radius = 1.f;
    m_angleZ = 0.f;
    m_angleX = 0.f;
    m_dirty = false;
}

void Camera::setOrbit(float radius, float angleZ, float angleX) {
    m_radius = radius;
    m_angleZ = angleZ;
    m_angleX = angleX;
    m_dirty = true;
}

// Null outputs are skipped. Radius 2 with angleZ 90 and angleX 0 gives about (2, 0, 0); angleZ 0
// puts the eye on the z axis.
void Camera::getEye(float* x, float* y, float* z) const {
    constexpr float toRadians = std::numbers::pi_v<float> / 180.f;
    const float zenith = m_angleZ * toRadians;
    const float azimuth = m_angleX * toRadians;
    if (x) *x = m_radius * std::sin(zenith) * std::cos(azimuth);
    if (y) *y = m_radius * std::sin(zenith) * std::sin(azimuth);
    if (z) *z = m_radius * std::cos(zenith);
}

}  // namespace engine
