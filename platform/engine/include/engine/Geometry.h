/*
 * Value types for 2D layout and drawing: points, sizes, rectangles, affine transforms, colours and
 * blend factors. Positions flow from Point through Rect into AffineTransform, whose rectangle
 * overload maps corners with its point overload and builds a new Rect from them. Nothing here
 * allocates or shares state, so instances copy freely. Equality is exact member by member, floats
 * included; use fuzzyEquals for computed positions.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

/// A point or vector in points.
struct Point {
    float x = 0.f;
    float y = 0.f;

    constexpr Point() = default;
    constexpr Point(float x_, float y_) : x(x_), y(y_) {}

    constexpr Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(float s) const { return {x * s, y * s}; }
    // Zero is not checked here, so the caller must rule it out or be ready for infinities and NaN.
    constexpr Point operator/(float s) const { return {x / s, y / s}; }
    constexpr Point operator-() const { return {-x, -y}; }
    Point& operator+=(const Point& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Point& operator-=(const Point& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Point& o) const = default;

    float length() const { return std::hypot(x, y); }
    float distance(const Point& o) const { return (*this - o).length(); }
    // Tests each axis on its own, so the tolerance is a square and not a circle: (0,0) and (3,4)
    // match at eps 4 although they are 5 apart.
    bool fuzzyEquals(const Point& o, float eps) const {
        return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
    }
};
using Vec2 = Point;

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const = default;
};

// The size is stored as given. With a negative width or height the maximum falls below the
// minimum, and containsPoint then rejects every point.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width / 2.f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height / 2.f; }
    /// Edges count as inside.
    constexpr bool containsPoint(const Point& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Looks for a gap on either axis and negates the result. The comparisons are strict, so
    // touching counts: x ranges 0..10 and 10..15 intersect.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect& o) const = default;
};

/// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    // Relies on the member defaults above being the identity matrix.
    static constexpr AffineTransform identity() { return {}; }
    constexpr Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// this applied after `first`.
    constexpr AffineTransform concat(const AffineTransform& first) const {
        // Order matters: with this a scale by 2 and `first` a move by 5 in x, tx becomes 5 * 2 + 0
        // = 10; the other way round it stays 5.
        return {first.a * a + first.b * c,        first.a * b + first.b * d,
                first.c * a + first.d * c,        first.c * b + first.d * d,
                first.tx * a + first.ty * c + tx, first.tx * b + first.ty * d + ty};
    }
    constexpr float determinant() const { return a * d - b * c; }
    /// False (and the transform untouched) when it is singular, e.g. at scale 0.
    [[nodiscard]] bool invert(AffineTransform& out) const {
        float det = determinant();
        // NaN compares false with everything, so the finite test is needed to reject it. The limit
        // also refuses tiny scales: 1e-7 on both axes gives about 1e-14.
        if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
        float inv = 1.f / det;
        // For scale 2 and tx 10 the determinant is 4, giving scale 0.5 and tx -5, so 3 maps to 16
        // and back to 3. The values are computed before the assignment, so `out` may be this same
        // transform.
        out = {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
        return true;
    }
    /// Axis-aligned bounds of a transformed rectangle.
    Rect apply(const Rect& r) const {
        // All four corners are needed, since rotation or mirroring can make any of them the
        // extreme. A quarter turn (x' = -y, y' = x) takes 4 by 2 at the origin to 2 by 4 at (-2,
        // 0).
        Point p[4] = {apply(Point{r.getMinX(), r.getMinY()}), apply(Point{r.getMaxX(), r.getMinY()}),
                      apply(Point{r.getMinX(), r.getMaxY()}), apply(Point{r.getMaxX(), r.getMaxY()})};
        float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
        for (const Point& q : p) {
            minX = std::min(minX, q.x);
            maxX = std::max(maxX, q.x);
            minY = std::min(minY, q.y);
            maxY = std::max(maxY, q.y);
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }
};

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B& o) const = default;
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B& o) const = default;
};

struct Color4F {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    constexpr bool operator==(const Color4F& o) const = default;
};

/// Blend factors as GL names them; the headless engine only records them.
struct BlendFunc {
    // These defaults add the source colour unscaled, which suits premultiplied alpha.
    unsigned src = 1;       // GL_ONE
    unsigned dst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    constexpr bool operator==(const BlendFunc& o) const = default;
};

}  // namespace engine
