#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

/// A small variant value: what a property list or the key-value store holds. Null, bool, integer,
/// real, string, array or dictionary (keys sorted, unique).
class Value {
  public:
    enum class Type { Null, Bool, Integer, Real, String, Array, Dictionary };
    using Array = std::vector<Value>;
    using Dictionary = std::map<std::string, Value>;

    Value() = default;
    Value(bool b) : m_data(b) {}  // NOLINT(google-explicit-constructor): values read like literals
    Value(int i) : m_data(static_cast<std::int64_t>(i)) {}     // NOLINT
    Value(std::int64_t i) : m_data(i) {}                       // NOLINT
    Value(double d) : m_data(d) {}                             // NOLINT
    Value(std::string s) : m_data(std::move(s)) {}             // NOLINT
    Value(const char* s) : m_data(std::string(s ? s : "")) {}  // NOLINT
    Value(Array a) : m_data(std::move(a)) {}                   // NOLINT
    Value(Dictionary d) : m_data(std::move(d)) {}              // NOLINT

    Type getType() const { return static_cast<Type>(m_data.index()); }
    bool isNull() const { return getType() == Type::Null; }
    bool isBool() const { return getType() == Type::Bool; }
    bool isInteger() const { return getType() == Type::Integer; }
    bool isReal() const { return getType() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isString() const { return getType() == Type::String; }
    bool isArray() const { return getType() == Type::Array; }
    bool isDictionary() const { return getType() == Type::Dictionary; }

    /// Conversions. Bools, integers and reals convert into one another; a string converts when
    /// all of it is a number (or "true"/"false" for bools); anything else gives the fallback.
    bool asBool(bool fallback = false) const;
    std::int64_t asInteger(std::int64_t fallback = 0) const;
    double asReal(double fallback = 0.0) const;
    /// Strings as they are; numbers and bools in their plist spelling; anything else the fallback.
    std::string asString(const std::string& fallback = {}) const;

    /// The array or dictionary held, or an empty one when the value is of another type.
    const Array& asArray() const;
    const Dictionary& asDictionary() const;
    /// Mutable access; null when the value is of another type.
    Array* getArray() { return std::get_if<Array>(&m_data); }
    Dictionary* getDictionary() { return std::get_if<Dictionary>(&m_data); }

    /// The member of a dictionary under key, or null when absent or not a dictionary.
    const Value* find(const std::string& key) const;

    bool operator==(const Value& other) const = default;

  private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Dictionary> m_data;
};

}  // namespace engine
