#pragma once

#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/Log.h"
#include "net/PacketCodec.h"
#include "net/TCPBasePacket.h"

namespace wire {
template <class M>
struct IsList : std::false_type {};
template <class X>
struct IsList<List8<X>> : std::true_type {};
template <class X>
struct IsList<List16<X>> : std::true_type {};
}  // namespace wire

/// A packet whose members follow `Layout`, a std::tuple of member types in wire order. Observers
/// read the members by their names in PacketMembers.h: `packet->get<packetMember::Serial::kUserId>()`,
/// `packet->text<packetMember::State::kPhase>()`.
template <class Layout>
class Packet : public TCPBasePacket {
  public:
    using LayoutType = Layout;
    static constexpr std::size_t kMemberCount = std::tuple_size_v<Layout>;

    Packet() = default;
    explicit Packet(packetType::type type) { setType(type); }

    template <std::size_t I>
    auto& get() {
        return std::get<I>(m_members);
    }
    template <std::size_t I>
    const auto& get() const {
        return std::get<I>(m_members);
    }
    /// The string of a text member (its count aside).
    template <std::size_t I>
    const std::string& text() const {
        static_assert(std::is_same_v<std::tuple_element_t<I, Layout>, wire::Text>, "member is not a text");
        return std::get<I>(m_members).second;
    }
    /// The items of a list member (its count aside).
    template <std::size_t I>
    const auto& items() const {
        static_assert(wire::IsList<std::tuple_element_t<I, Layout>>::value, "member is not a list");
        return std::get<I>(m_members).second;
    }
    Layout& members() { return m_members; }
    const Layout& members() const { return m_members; }

    /// Sets a text member to `value`, its count to the byte length. Refuses (false, member
    /// unchanged) a text that a 16-bit count cannot express.
    template <std::size_t I>
    bool setText(const std::string& value) {
        if (value.size() > wire::kMaxCount16) {
            engine::logPrint(engine::LogPriority::Error, "TCP", "packet %d: text of %zu bytes refused",
                             static_cast<int>(getType()), value.size());
            return false;
        }
        auto& text = get<I>();
        text.first = static_cast<wire::u16>(value.size());
        text.second = value;
        return true;
    }

    /// Builds the frame from the current members and stores it as the raw bytes. False, with a
    /// log line and the raw bytes left as they were, when the payload or a count would not fit.
    bool createMessageFromStruct() {
        if (!wire::countsFit(m_members)) {
            engine::logPrint(engine::LogPriority::Error, "TCP",
                             "packet %d: a count does not match its member", static_cast<int>(getType()));
            return false;
        }
        std::string frame(wire::kFrameHeaderSize, '\0');
        wire::writeMember(frame, m_members);
        const std::size_t payload = frame.size() - wire::kFrameHeaderSize;
        if (!wire::writeFrameHeader(frame.data(), static_cast<wire::u8>(getType()), payload)) {
            engine::logPrint(engine::LogPriority::Error, "TCP", "packet %d: payload of %zu bytes refused",
                             static_cast<int>(getType()), payload);
            return false;
        }
        setRawBytes(frame.data(), static_cast<unsigned>(frame.size()));
        return true;
    }

    /// Reads the members from the packet's own payload copy.
    void readMembersFromRawBytes() {
        wire::ReadCursor cursor{getRawBytes(), 0, getLength(), 0};
        wire::readMember(cursor, m_members);
    }

    void instantiateGuard() override {}

  private:
    Layout m_members{};
};

/// The packet class of a registered type.
template <packetType::type T>
using PacketOf = Packet<typename packetType::LayoutOf<T>::type>;
