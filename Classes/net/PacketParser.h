#pragma once

#include "net/PacketCodec.h"

/// Hands the frames of a buffer, one after the other, to the packet factory, which posts each
/// packet to the packet notification centre. Stateless.
class PacketParser {
  public:
    using Header = wire::FrameHeader;
    /// The type (byte 0) and payload length (bytes 1 and 2, big-endian) of the frame at bytes.
    static Header parseHeader(const char* bytes) { return wire::readFrameHeader(bytes); }
    /// Every whole frame in the buffer; a trailing incomplete one is ignored.
    void parseMessage(const char* bytes, unsigned size);
};
