#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "net/PacketFields.h"

/// Reading and writing frame headers and packet members in wire order.
namespace wire {

/// A frame is its type byte, its payload length as a big-endian u16, then the payload.
constexpr unsigned kFrameHeaderSize = 3;

struct FrameHeader {
    u8 type = 0;
    /// Payload bytes, the header not counted.
    unsigned length = 0;
    /// The whole frame, header included (at most 65535 plus 3).
    unsigned frameSize() const { return length + kFrameHeaderSize; }
};

/// The header at bytes, which hold at least kFrameHeaderSize bytes.
inline FrameHeader readFrameHeader(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return {b[0], (static_cast<unsigned>(b[1]) << 8) | b[2]};
}

/// The header of a frame of that type and payload length; false, writing nothing, when a 16-bit
/// length cannot express the payload.
[[nodiscard]] inline bool writeFrameHeader(char* out, u8 type, std::size_t length) {
    if (length > kMaxCount16) return false;
    out[0] = static_cast<char>(type);
    out[1] = static_cast<char>(length >> 8);
    out[2] = static_cast<char>(length);
    return true;
}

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

/// The payload bytes of an embedded packet: as many single bytes as the count read before them
/// says, as far as the payload holds them (the count member keeps what was read).
inline void readMember(ReadCursor& c, std::vector<char>& v) {
    const unsigned held = c.position <= c.length ? c.length - c.position : 0;
    const unsigned count = std::min(c.lastCount, held);
    v.assign(c.bytes + c.position, c.bytes + c.position + count);
    c.position += count;
}

template <class... M>
void readMember(ReadCursor& c, std::tuple<M...>& v);

// A list holds the items its payload holds, at most as many as its count says; the count member
// keeps what was read. An item that takes no byte is past the end, so reading stops there: a tiny
// frame that claims a huge list builds nothing it does not carry.
template <class Count, class X>
void readMember(ReadCursor& c, std::pair<Count, std::vector<X>>& v) {
    readMember(c, v.first);
    v.second.clear();
    for (unsigned i = 0; i < v.first && c.position < c.length; ++i) {
        const unsigned before = c.position;
        X item{};
        readMember(c, item);
        if (c.position == before) break;
        v.second.push_back(std::move(item));
    }
}

/// Whether a list read from the wire holds fewer items than its count says.
template <class Count, class X>
bool isShort(const std::pair<Count, std::vector<X>>& v) {
    return v.second.size() < v.first;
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
