/*
 * Reads a stored variant as whichever type the caller wants. Scalars convert between one another,
 * and the caller's fallback comes back when no sensible conversion exists. Containers are handed
 * out by reference or pointer without a copy, so those results depend on the Value staying alive
 * and unchanged.
 */
#include "engine/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

// The whole string must be one number: "+7" gives 7, while "", "7 " and "7.5" fail, as does a
// number beyond 64 bits.
bool parseInteger(const std::string& s, std::int64_t& out) {
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (first != last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && first != last;
}

// strtod skips leading blanks but not trailing ones, so " 1.5" is accepted and "1.5 " is not.
bool parseReal(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

}  // namespace

bool Value::asBool(bool fallback) const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(m_data);
        case Type::Integer:
            return std::get<std::int64_t>(m_data) != 0;
        case Type::Real:
            return std::get<double>(m_data) != 0.0;
        case Type::String: {
            const auto& s = std::get<std::string>(m_data);
            if (s == "true") return true;
            if (s == "false") return false;
            std::int64_t i;
            // Text other than the two words counts only as an integer: "2" is true, "0" is false
            // and "yes" gives the fallback.
            if (parseInteger(s, i)) return i != 0;
            return fallback;
        }
        default:
            return fallback;
    }
}

std::int64_t Value::asInteger(std::int64_t fallback) const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(m_data) ? 1 : 0;
        case Type::Integer:
            return std::get<std::int64_t>(m_data);
        case Type::Real: {
            // The limits below lie slightly inside the 64-bit range, which ends near 9.223e18, and
            // isfinite also catches NaN.
            double d = std::get<double>(m_data);
            // Out-of-range conversions are undefined: such reals keep the fallback.
            if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return fallback;
            // The cast drops the fraction toward zero, so -2.7 becomes -2.
            return static_cast<std::int64_t>(d);
        }
        case Type::String: {
            std::int64_t i;
            // Text with a fraction is not rounded: "2.5" gives the fallback here, although asReal
            // reads it as 2.5.
            return parseInteger(std::get<std::string>(m_data), i) ? i : fallback;
        }
        default:
            return fallback;
    }
}

double Value::asReal(double fallback) const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(m_data) ? 1.0 : 0.0;
        case Type::Integer:
            // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
            return static_cast<double>(std::get<std::int64_t>(m_data));
        case Type::Real:
            return std::get<double>(m_data);
        case Type::String: {
            double d;
            return parseReal(std::get<std::string>(m_data), d) ? d : fallback;
        }
        default:
            return fallback;
    }
}

std::string Value::asString(const std::string& fallback) const {
    switch (getType()) {
        case Type::Bool:
            return std::get<bool>(m_data) ? "true" : "false";
        case Type::Integer:
            return std::to_string(std::get<std::int64_t>(m_data));
        case Type::Real: {
            char buf[32];
            // Seventeen significant digits are enough to read the same double back, at the price
            // of longer text: 0.1 becomes 0.10000000000000001. The longest result has 24
            // characters and fits the buffer.
            std::snprintf(buf, sizeof buf, "%.17g", std::get<double>(m_data));
            return buf;
        }
        case Type::String:
            return std::get<std::string>(m_data);
        default:
            return fallback;
    }
}

const Value::Array& Value::asArray() const {
    // A shared empty array gives the reference something lasting to refer to when the type
    // differs, so callers can loop without testing the type first.
    static const Array empty;
    const Array* a = std::get_if<Array>(&m_data);
    return a ? *a : empty;
}

const Value::Dictionary& Value::asDictionary() const {
    static const Dictionary empty;
    const Dictionary* d = std::get_if<Dictionary>(&m_data);
    return d ? *d : empty;
}

// Null means either that this is no dictionary or that the key is absent; a key stored with a null
// Value still gives a pointer.
const Value* Value::find(const std::string& key) const {
    const Dictionary* d = std::get_if<Dictionary>(&m_data);
    if (!d) return nullptr;
    auto it = d->find(key);
    return it == d->end() ? nullptr : &it->second;
}

}  // namespace engine
