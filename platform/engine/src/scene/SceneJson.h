#pragma once

#include <boost/json.hpp>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Geometry.h"

// Shape checks for the values of scene-file properties. Each gives nothing when the value has
// another shape; integers written as 3.0 and reals written as 3 are both numbers.
namespace engine::scenejson {

inline std::optional<double> number(const boost::json::value& v) {
    if (auto* i = v.if_int64()) return static_cast<double>(*i);
    if (auto* u = v.if_uint64()) return static_cast<double>(*u);
    if (auto* d = v.if_double()) return *d;
    return std::nullopt;
}

inline std::optional<float> finiteFloat(const boost::json::value& v) {
    auto d = number(v);
    if (!d || !std::isfinite(*d) || std::fabs(*d) > 3.0e38) return std::nullopt;
    return static_cast<float>(*d);
}

inline std::optional<int> integer(const boost::json::value& v) {
    auto d = number(v);
    if (!d || *d != std::floor(*d) || *d < -2147483648.0 || *d > 2147483647.0) return std::nullopt;
    return static_cast<int>(*d);
}

inline std::optional<std::uint8_t> byte(const boost::json::value& v) {
    auto i = integer(v);
    if (!i || *i < 0 || *i > 255) return std::nullopt;
    return static_cast<std::uint8_t>(*i);
}

inline std::optional<Point> pair(const boost::json::value& v) {
    auto* a = v.if_array();
    if (!a || a->size() != 2) return std::nullopt;
    auto x = finiteFloat((*a)[0]);
    auto y = finiteFloat((*a)[1]);
    if (!x || !y) return std::nullopt;
    return Point(*x, *y);
}

inline std::optional<Color3B> color3(const boost::json::value& v) {
    auto* a = v.if_array();
    if (!a || a->size() != 3) return std::nullopt;
    auto r = byte((*a)[0]), g = byte((*a)[1]), b = byte((*a)[2]);
    if (!r || !g || !b) return std::nullopt;
    return Color3B{*r, *g, *b};
}

inline const boost::json::string* string(const boost::json::value& v) {
    return v.if_string();
}

/// A member of an object that must be a string; empty when absent, nothing when of another type.
inline std::optional<std::string> stringMember(const boost::json::object& o, const char* key) {
    auto* m = o.if_contains(key);
    if (!m) return std::string();
    if (auto* s = m->if_string()) return std::string(s->c_str(), s->size());
    return std::nullopt;
}

}  // namespace engine::scenejson
