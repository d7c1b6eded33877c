/*
 * Converts between property list XML and Value trees. Reading passes the file's bytes to pugixml
 * and then to convert, which descends through nested elements; one bad element discards the whole
 * result, and parse logs the reason and returns a null Value. Writing runs the other way:
 * serialize sets up the document header and append adds the elements recursively.
 */
#include "engine/Plist.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <pugixml.hpp>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

// The result is a view into s, so the underlying text must outlive it. " 42\n" gives "42", and
// blank text gives an empty view.
std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\n";
    auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// Converts one value element. On failure fills why and returns false.
bool convert(const pugi::xml_node& node, int depth, Value& out, std::string& why) {
    // The top value has depth 0 and each container adds one. The limit bounds the recursion, so
    // deeply nested input ends in an error and not in an exhausted stack.
    if (depth > Plist::kMaxDepth) {
        why = "nesting too deep";
        return false;
    }
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) {
        Value::Dictionary dict;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            // Text lying between the elements is ignored.
            if (child.type() != pugi::node_element) continue;
            if (std::strcmp(child.name(), "key") != 0) {
                why = std::string("<") + child.name() + "> where a <key> was expected";
                return false;
            }
            std::string key = child.text().get();
            // The value is the next sibling that is an element, whatever its name; a wrong one is
            // rejected by the recursive call.
            pugi::xml_node valueNode = child.next_sibling();
            while (valueNode && valueNode.type() != pugi::node_element) valueNode = valueNode.next_sibling();
            if (!valueNode) {
                why = "key \"" + key + "\" has no value";
                return false;
            }
            Value v;
            if (!convert(valueNode, depth + 1, v, why)) return false;
            // With a repeated key the last value wins.
            dict[std::move(key)] = std::move(v);
            // Moves the cursor onto the value just used, so the loop's next step lands on the
            // following key. In key, value, key, value the body runs for the first and third
            // elements only.
            child = valueNode;
        }
        out = Value(std::move(dict));
        return true;
    }
    if (std::strcmp(name, "array") == 0) {
        Value::Array array;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            Value v;
            if (!convert(child, depth + 1, v, why)) return false;
            array.push_back(std::move(v));
        }
        out = Value(std::move(array));
        return true;
    }
    if (std::strcmp(name, "string") == 0) {
        // Strings are not trimmed, unlike numbers, so blanks around the text are part of the
        // value.
        out = Value(std::string(node.text().get()));
        return true;
    }
    if (std::strcmp(name, "integer") == 0) {
        std::string_view t = trim(node.text().get());
        const char* first = t.data();
        const char* last = t.data() + t.size();
        // from_chars does not accept a leading plus, so it is skipped here and "+5" reads as 5.
        if (first != last && *first == '+') ++first;
        std::int64_t i = 0;
        auto [ptr, ec] = std::from_chars(first, last, i);
        // The whole text must be consumed: "12a" stops at the "a" and fails. A number beyond 64
        // bits fails through ec.
        if (first == last || ec != std::errc() || ptr != last) {
            why = "bad integer \"" + std::string(t) + "\"";
            return false;
        }
        out = Value(i);
        return true;
    }
    if (std::strcmp(name, "real") == 0) {
        // strtod needs terminated text, which a view does not promise, hence the copy.
        std::string t(trim(node.text().get()));
        char* end = nullptr;
        double d = t.empty() ? 0.0 : std::strtod(t.c_str(), &end);
        // end is still null for empty text, so that case is tested first. "1.5x" fails because
        // parsing stops before the last character.
        if (t.empty() || end != t.c_str() + t.size()) {
            why = "bad real \"" + t + "\"";
            return false;
        }
        out = Value(d);
        return true;
    }
    if (std::strcmp(name, "true") == 0) {
        out = Value(true);
        return true;
    }
    if (std::strcmp(name, "false") == 0) {
        out = Value(false);
        return true;
    }
    why = std::string("unsupported element <") + name + ">";
    return false;
}

void append(pugi::xml_node parent, const Value& value) {
    switch (value.getType()) {
        // A null has no element, so it disappears from an array: 1, null, 2 is written as two
        // items and reads back that way.
        case Value::Type::Null:
            return;
        case Value::Type::Bool:
            parent.append_child(value.asBool() ? "true" : "false");
            return;
        case Value::Type::Integer:
            parent.append_child("integer").text().set(value.asString().c_str());
            return;
        case Value::Type::Real:
            parent.append_child("real").text().set(value.asString().c_str());
            return;
        case Value::Type::String:
            parent.append_child("string").text().set(value.asString().c_str());
            return;
        case Value::Type::Array: {
            pugi::xml_node a = parent.append_child("array");
            for (const auto& v : value.asArray()) append(a, v);
            return;
        }
        case Value::Type::Dictionary: {
            pugi::xml_node d = parent.append_child("dict");
            for (const auto& [k, v] : value.asDictionary()) {
                // The key is left out together with its null value. A key standing alone would
                // make convert reject the dictionary or take the next key as the value.
                if (v.isNull()) continue;
                d.append_child("key").text().set(k.c_str());
                append(d, v);
            }
            return;
        }
    }
}

}  // namespace

Value Plist::parse(std::string_view xml, const std::string& sourceName) {
    pugi::xml_document doc;
    // parse_ws_pcdata_single keeps blank text when it is an element's only content, so a string
    // made of spaces survives a write and a read.
    pugi::xml_parse_result result =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result) {
        logPrint(LogPriority::Error, "engine", "plist %s is malformed: %s at offset %lld", sourceName.c_str(),
                 result.description(), static_cast<long long>(result.offset));
        return {};
    }
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "plist") != 0) {
        logPrint(LogPriority::Error, "engine", "plist %s is malformed: the root element is <%s>, not <plist>",
                 sourceName.c_str(), root.name());
        return {};
    }
    // Only the first element inside the root is used; later siblings are ignored.
    pugi::xml_node top = root.first_child();
    while (top && top.type() != pugi::node_element) top = top.next_sibling();
    if (!top) {
        logPrint(LogPriority::Error, "engine", "plist %s is malformed: <plist> holds no value",
                 sourceName.c_str());
        return {};
    }
    Value out;
    std::string why;
    if (!convert(top, 0, out, why)) {
        logPrint(LogPriority::Error, "engine", "plist %s is malformed: %s", sourceName.c_str(), why.c_str());
        return {};
    }
    return out;
}

Value Plist::readFile(const std::string& path) {
    FileData data = FileUtils::getInstance().getFileData(path);
    if (!data) return {};  // getFileData has logged why
    return parse(data.bytes, path);
}

Value Plist::readDictionaryFromFile(const std::string& path) {
    Value v = readFile(path);
    // Null passes through without a second message, because readFile has already had the cause
    // logged.
    if (v.isNull() || v.isDictionary()) return v;
    logPrint(LogPriority::Error, "engine", "plist %s does not hold a dictionary", path.c_str());
    return {};
}

std::string Plist::serialize(const Value& value) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node doctype = doc.append_child(pugi::node_doctype);
    doctype.set_value(
        "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    pugi::xml_node plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    // parse demands a value inside the root element, so null is written as an empty dictionary and
    // reads back as one.
    if (value.isNull())
        plist.append_child("dict");
    else
        append(plist, value);
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

}  // namespace engine
