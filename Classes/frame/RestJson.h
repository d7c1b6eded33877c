#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

/// The app's JSON reader and writer: the web API's replies and request bodies, and the JSON bodies
/// that chat pushes carry.
///
/// Reading never throws and never fails past its result:
///  - `parse` gives false for anything that is not one complete JSON text (invalid UTF-8 inside
///    strings is accepted and kept as bytes, as the server may send it);
///  - when an object names a member twice, the last one wins;
///  - the `read*` functions fill their output only when the member is present with the expected
///    type and report whether they did; a member of another type (a string where a number is
///    wanted, a real for an integer, null) leaves the output at its default.
///  - integers for 32-bit fields keep the low 32 bits of the JSON integer.
/// Writing is compact (no whitespace), members in insertion order, strings with the JSON escapes
/// and UTF-8 passed through.
class RestJson {
  public:
    /// Parses `text` into `out`; false (and `out` null) when it is not valid JSON.
    [[nodiscard]] static bool parse(std::string_view text, boost::json::value& out);
    /// Compact text of a value.
    static std::string write(const boost::json::value& value);

    static bool readInt(const boost::json::object& object, std::string_view key, std::int32_t& out);
    static bool readInt64(const boost::json::object& object, std::string_view key, std::int64_t& out);
    /// Any JSON number, whole or not.
    static bool readNumber(const boost::json::object& object, std::string_view key, double& out);
    static bool readBool(const boost::json::object& object, std::string_view key, bool& out);
    static bool readString(const boost::json::object& object, std::string_view key, std::string& out);
    /// The member when it is an object (findObject) or an array (findArray); null otherwise.
    static const boost::json::object* findObject(const boost::json::object& object, std::string_view key);
    static const boost::json::array* findArray(const boost::json::object& object, std::string_view key);
    /// Whether the member is present, whatever its type (null included).
    static bool has(const boost::json::object& object, std::string_view key);

    /// The low 32 bits of a JSON integer (signed or unsigned); false for any other value.
    static bool toInt32(const boost::json::value& value, std::int32_t& out);
};
