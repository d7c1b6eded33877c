/*
 * Holds one custom property as an int, float, bool or string and converts it on request; the
 * factories set the type tag together with its field, and the getters switch on that tag to choose
 * the field.
 */
#include "engine/SceneValue.h"

#include <cstdlib>
#include <sstream>

namespace engine {

SceneValue SceneValue::fromInt(int v) {
    SceneValue s;
    s.m_type = Type::Int;
    s.m_int = v;
    return s;
}

SceneValue SceneValue::fromFloat(float v) {
    SceneValue s;
    s.m_type = Type::Float;
    s.m_float = v;
    return s;
}

SceneValue SceneValue::fromBool(bool v) {
    SceneValue s;
    s.m_type = Type::Bool;
    s.m_bool = v;
    return s;
}

SceneValue SceneValue::fromString(std::string v) {
    SceneValue s;
    s.m_type = Type::String;
    s.m_string = std::move(v);
    return s;
}

// Floats are cut towards zero, so 2.9 gives 2. Text is read up to the first non-digit: "12px"
// gives 12 and "abc" gives 0.
int SceneValue::getIntValue() const {
    switch (m_type) {
        case Type::Int:
            return m_int;
        case Type::Float:
            return static_cast<int>(m_float);
        case Type::Bool:
            return m_bool ? 1 : 0;
        case Type::String:
            return static_cast<int>(std::strtol(m_string.c_str(), nullptr, 10));
    }
    return 0;
}

float SceneValue::getFloatValue() const {
    switch (m_type) {
        case Type::Int:
            return static_cast<float>(m_int);
        case Type::Float:
            return m_float;
        case Type::Bool:
            return m_bool ? 1.f : 0.f;
        case Type::String:
            return std::strtof(m_string.c_str(), nullptr);
    }
    return 0.f;
}

// Text is true when it is exactly "true" or starts with a non-zero whole number, so "2" is true,
// but "yes" and "0.5" are false.
bool SceneValue::getBoolValue() const {
    switch (m_type) {
        case Type::Int:
            return m_int != 0;
        case Type::Float:
            return m_float != 0.f;
        case Type::Bool:
            return m_bool;
        case Type::String:
            return m_string == "true" || std::strtol(m_string.c_str(), nullptr, 10) != 0;
    }
    return false;
}

std::string SceneValue::getStringValue() const {
    switch (m_type) {
        case Type::Int:
            return std::to_string(m_int);
        // The stream's default format keeps six significant digits, so 0.5 gives "0.5" and 1234567
        // gives "1.23457e+06".
        case Type::Float: {
            std::ostringstream out;
            out << m_float;
            return out.str();
        }
        case Type::Bool:
            return m_bool ? "true" : "false";
        case Type::String:
            return m_string;
    }
    return {};
}

}  // namespace engine
