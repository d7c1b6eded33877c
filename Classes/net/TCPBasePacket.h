#pragma once

#include <vector>

#include "engine/Ref.h"
#include "net/PacketCatalogue.h"

/// A game-server packet: its type, its raw bytes and their length. On a packet built for sending
/// the raw bytes are the whole frame (header and payload); on a received one they are a copy of
/// the payload alone. The typed members live in the `Packet` instantiation of the type's layout.
class TCPBasePacket : public engine::Ref {
  public:
    packetType::type getType() const { return m_type; }
    /// The raw bytes, null while there are none.
    const char* getRawBytes() const { return m_rawBytes.empty() ? nullptr : m_rawBytes.data(); }
    unsigned getLength() const { return m_length; }

    void setType(packetType::type type) { m_type = type; }
    /// Replaces the raw bytes with a copy of `length` bytes. The length is wider than 16 bits so
    /// that a frame of a full 65535-byte payload (65538 bytes) keeps its true size.
    void setRawBytes(const char* bytes, unsigned length);

    /// Keeps this class abstract; it has no effect.
    virtual void instantiateGuard() = 0;

  protected:
    TCPBasePacket() = default;

  private:
    std::vector<char> m_rawBytes;
    packetType::type m_type = packetType::Unknown;
    unsigned m_length = 0;
};
