#pragma once

#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "net/PacketFields.h"

/// Reading and writing packet members in wire order.
namespace wire {

/// The state of reading one payload: the bytes, the position, the length, and the last count
/// (the value of the most recent u8 or u16 read, which is the count of the text or list after it).
struct ReadCursor {
    const char* bytes = nullptr;
    unsigned position = 0;
    unsigned length = 0;
    unsigned lastCount = 0;

    bool has(unsigned n) const { return position <= length && length - position >= n; }
    unsigned char byteAt(unsigned i) const { return static_cast<unsigned char>(bytes[position + i]); }
};

// Integers past the end read as 0 and leave the position where it was.
inline void readMember(ReadCursor& c, u8& v) {
    v = 0;
    if (c.has(1)) {
        v = c.byteAt(0);
        c.position += 1;
    }
    c.lastCount = v;
}

inline void readMember(ReadCursor& c, u16& v) {
    v = 0;
    if (c.has(2)) {
        v = static_cast<u16>((c.byteAt(0) << 8) | c.byteAt(1));
        c.position += 2;
    }
    c.lastCount = v;
}

inline void readMember(ReadCursor& c, u32& v) {
    v = 0;
    if (c.has(4)) {
        for (unsigned i = 0; i < 4; ++i) v = (v << 8) | c.byteAt(i);
        c.position += 4;
    }
}

inline void readMember(ReadCursor& c, u64& v) {
    v = 0;
    if (c.has(8)) {
        for (unsigned i = 0; i < 8; ++i) v = (v << 8) | c.byteAt(i);
        c.position += 8;
    }
}

/// Not on the wire.
inline void readMember(ReadCursor&, bool& v) {
    v = false;
}

/// A text whose count overruns the payload stays empty and the position does not move.
inline void readMember(ReadCursor& c, Text& v) {
    readMember(c, v.first);
    v.second.clear();
    if (c.has(v.first)) {
        v.second.assign(c.bytes + c.position, v.first);
        c.position += v.first;
    }
}

/// The payload bytes of an embedded packet: as many single bytes as the count read before them.
inline void readMember(ReadCursor& c, std::vector<char>& v) {
    const unsigned count = c.lastCount;
    v.assign(count, 0);
    for (unsigned i = 0; i < count; ++i) {
        u8 b;
        readMember(c, b);
        v[i] = static_cast<char>(b);
    }
}

template <class... M>
void readMember(ReadCursor& c, std::tuple<M...>& v);

// A list gets as many items as its count says, even when the payload runs out first.
template <class Count, class X>
void readMember(ReadCursor& c, std::pair<Count, std::vector<X>>& v) {
    readMember(c, v.first);
    v.second.clear();
    v.second.resize(v.first);
    for (X& item : v.second) readMember(c, item);
}

template <class... M>
void readMember(ReadCursor& c, std::tuple<M...>& v) {
    std::apply([&c](auto&... m) { (readMember(c, m), ...); }, v);
}

inline void writeMember(std::string& out, u8 v) {
    out.push_back(static_cast<char>(v));
}
inline void writeMember(std::string& out, u16 v) {
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}
inline void writeMember(std::string& out, u32 v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}
inline void writeMember(std::string& out, u64 v) {
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}
inline void writeMember(std::string&, bool) {}
/// The count member is what goes on the wire; the string follows whole.
inline void writeMember(std::string& out, const Text& v) {
    writeMember(out, v.first);
    out.append(v.second);
}
inline void writeMember(std::string& out, const std::vector<char>& v) {
    out.append(v.data(), v.size());
}

template <class... M>
void writeMember(std::string& out, const std::tuple<M...>& v);

template <class Count, class X>
void writeMember(std::string& out, const std::pair<Count, std::vector<X>>& v) {
    writeMember(out, v.first);
    for (const X& item : v.second) writeMember(out, item);
}

template <class... M>
void writeMember(std::string& out, const std::tuple<M...>& v) {
    std::apply([&out](const auto&... m) { (writeMember(out, m), ...); }, v);
}

/// Whether a member's own counts fit their 16- and 8-bit fields and agree with what they count.
inline bool countsFit(const Text& v) {
    return v.second.size() <= kMaxCount16 && v.first == v.second.size();
}
template <class T>
bool countsFit(const T&) {
    return true;
}
template <class... M>
bool countsFit(const std::tuple<M...>& v);
template <class Count, class X>
bool countsFit(const std::pair<Count, std::vector<X>>& v) {
    if (v.second.size() != v.first) return false;
    for (const X& item : v.second)
        if (!countsFit(item)) return false;
    return true;
}
template <class... M>
bool countsFit(const std::tuple<M...>& v) {
    return std::apply([](const auto&... m) { return (countsFit(m) && ...); }, v);
}

/// The layout's members as a signature, such as "u32,u32,text,list8<u8>", for diagnostics and tests.
template <class T>
struct Signature;
template <>
struct Signature<u8> {
    static std::string get() { return "u8"; }
};
template <>
struct Signature<u16> {
    static std::string get() { return "u16"; }
};
template <>
struct Signature<u32> {
    static std::string get() { return "u32"; }
};
template <>
struct Signature<u64> {
    static std::string get() { return "u64"; }
};
template <>
struct Signature<bool> {
    static std::string get() { return "(bool)"; }
};
template <>
struct Signature<Text> {
    static std::string get() { return "text"; }
};
template <>
struct Signature<PacketItem> {
    static std::string get() { return "packet"; }
};
template <class X>
struct Signature<List8<X>> {
    static std::string get() { return "list8<" + Signature<X>::get() + ">"; }
};
template <class X>
struct Signature<List16<X>> {
    static std::string get() { return "list16<" + Signature<X>::get() + ">"; }
};
/// A record item: its members in braces.
template <class... M>
struct Signature<std::tuple<M...>> {
    static std::string get() {
        std::string s;
        ((s += (s.empty() ? "" : ",") + Signature<M>::get()), ...);
        return "{" + s + "}";
    }
};

/// A whole layout: its members separated by commas, "" for the empty layout.
template <class Layout>
std::string layoutSignature() {
    std::string s = Signature<Layout>::get();
    return s.substr(1, s.size() - 2);
}

}  // namespace wire
