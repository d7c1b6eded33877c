/*
 * Wraps Boost.JSON so that callers get a success flag, a null pointer or an empty string instead
 * of an exception. The read functions look a member up, test its stored kind and write the output
 * only on a match, so a caller's preset default survives a missing or mistyped member.
 */
#include "frame/RestJson.h"

#include <exception>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

bool RestJson::parse(std::string_view text, boost::json::value& out) {
    // Cleared first, so a failed parse cannot leave an earlier document in the output.
    out = nullptr;
    try {
        boost::json::parse_options options;
        options.allow_invalid_utf8 = true;
        // Text nested deeper than 64 levels is reported through the error code, so it ends as a
        // plain false.
        options.max_depth = 64;
        boost::system::error_code ec;
        boost::json::value parsed = boost::json::parse(text, ec, {}, options);
        if (ec) return false;
        out = std::move(parsed);
        return true;
    } catch (const std::exception&) {
        // Only allocation failures get here; the reply then counts as unreadable.
        out = nullptr;
        return false;
    }
}

std::string RestJson::write(const boost::json::value& value) {
    try {
        return boost::json::serialize(value);
    } catch (const std::exception&) {
        // An empty string marks failure here, as even an empty JSON string serializes to two quote
        // characters.
        return {};
    }
}

bool RestJson::toInt32(const boost::json::value& value, std::int32_t& out) {
    if (const auto* i = value.if_int64()) {
        // Going through unsigned types keeps the low 32 bits: 4294967297 becomes 1 and 4294967295
        // becomes -1.
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(*i)));
        return true;
    }
    // The parser stores an integer as unsigned only when it is too large for a signed 64-bit one,
    // so both kinds must be tested.
    if (const auto* u = value.if_uint64()) {
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(*u));
        return true;
    }
    return false;
}

bool RestJson::readInt(const boost::json::object& object, std::string_view key, std::int32_t& out) {
    const auto* v = object.if_contains(key);
    return v && toInt32(*v, out);
}

bool RestJson::readInt64(const boost::json::object& object, std::string_view key, std::int64_t& out) {
    const auto* v = object.if_contains(key);
    if (!v) return false;
    if (const auto* i = v->if_int64()) {
        out = *i;
        return true;
    }
    if (const auto* u = v->if_uint64()) {
        // Values above the signed range wrap: 9223372036854775808 comes out as the lowest 64-bit
        // integer.
        out = static_cast<std::int64_t>(*u);
        return true;
    }
    return false;
}

bool RestJson::readNumber(const boost::json::object& object, std::string_view key, double& out) {
    const auto* v = object.if_contains(key);
    if (!v) return false;
    if (const auto* i = v->if_int64()) {
        // A double holds whole numbers exactly up to 2^53; beyond that the result is rounded, so
        // 9007199254740993 reads as 9007199254740992.
        out = static_cast<double>(*i);
        return true;
    }
    if (const auto* u = v->if_uint64()) {
        out = static_cast<double>(*u);
        return true;
    }
    if (const auto* d = v->if_double()) {
        out = *d;
        return true;
    }
    return false;
}

bool RestJson::readBool(const boost::json::object& object, std::string_view key, bool& out) {
    const auto* v = object.if_contains(key);
    if (!v) return false;
    if (const auto* b = v->if_bool()) {
        out = *b;
        return true;
    }
    return false;
}

bool RestJson::readString(const boost::json::object& object, std::string_view key, std::string& out) {
    const auto* v = object.if_contains(key);
    if (!v) return false;
    if (const auto* s = v->if_string()) {
        // Copying by length keeps zero bytes inside the string.
        out.assign(s->data(), s->size());
        return true;
    }
    return false;
}

const boost::json::object* RestJson::findObject(const boost::json::object& object, std::string_view key) {
    const auto* v = object.if_contains(key);
    // The pointer refers into the caller's object and is valid only as long as that object lives
    // and is not modified.
    return v ? v->if_object() : nullptr;
}

const boost::json::array* RestJson::findArray(const boost::json::object& object, std::string_view key) {
    const auto* v = object.if_contains(key);
    return v ? v->if_array() : nullptr;
}

bool RestJson::has(const boost::json::object& object, std::string_view key) {
    return object.if_contains(key) != nullptr;
}
