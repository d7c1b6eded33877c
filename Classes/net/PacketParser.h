#pragma once

/// Hands the frames of a buffer, one after the other, to the packet factory, which posts each
/// packet to the packet notification centre. Stateless.
class PacketParser {
  public:
    struct Header {
        unsigned char type;
        unsigned length;
    };
    /// The type (byte 0) and payload length (bytes 1 and 2, big-endian) of the frame at bytes.
    static Header parseHeader(const char* bytes);
    /// Every whole frame in the buffer; a trailing incomplete one is ignored.
    void parseMessage(const char* bytes, unsigned size);
};
