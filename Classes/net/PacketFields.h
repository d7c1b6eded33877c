#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

/// The member types of game-server packets, as they appear in packet layouts. Every integer on the
/// wire is unsigned and big-endian; a text or list keeps its count as a member of its own.
namespace wire {

using u8 = unsigned char;
using u16 = unsigned short;
using u32 = unsigned int;
using u64 = unsigned long long;

/// A u16 byte count and the bytes, passed through unconverted.
using Text = std::pair<u16, std::string>;
/// A u8 item count and the items.
template <class X>
using List8 = std::pair<u8, std::vector<X>>;
/// A u16 item count and the items.
template <class X>
using List16 = std::pair<u16, std::vector<X>>;

/// The two record kinds that occur as list items.
using TextU32U8Record = std::tuple<Text, u32, u8>;
using U16U64x3Record = std::tuple<u16, u64, u64, u64>;

/// A packet embedded as a list item: its type, its byte count and its payload bytes.
using PacketItem = std::tuple<u8, u16, std::vector<char>>;

/// The largest payload, text or list count a 16-bit count can express.
constexpr std::size_t kMaxCount16 = 0xFFFF;

}  // namespace wire
