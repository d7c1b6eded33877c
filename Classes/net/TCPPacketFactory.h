#pragma once

#include <array>

#include "net/TCPBasePacket.h"

/// Turns a packet type, and on the receive side a payload, into a packet object of that type's
/// layout. A made packet holds one reference, which belongs to the caller. Ids outside the
/// registered set give a `packetType::Unknown` packet. Thread-safe.
class TCPPacketFactory {
  public:
    static TCPPacketFactory* sharedTCPPacketFactory();

    /// A new packet of that type with every member zero, empty or false, for sending.
    TCPBasePacket* createEmptyPacketOfType(packetType::type type);
    TCPBasePacket* createEmptyPacketForID(unsigned short id);

    /// A new packet of that type read from the payload, which stays the caller's.
    TCPBasePacket* createPacketOfTypeWithMessage(packetType::type type, const char* payload, unsigned length);
    TCPBasePacket* createPacketForIDWithMessage(unsigned short id, const char* payload, unsigned length);

    /// Makes the packet as above and hands it to the packet notification centre, which takes
    /// over the reference.
    void createPacketForTypeOnNotification(packetType::type type, const char* payload, unsigned length);
    void createPacketForIDOnNotification(unsigned short id, const char* payload, unsigned length);

    /// Whether the id is one of the registered types.
    static bool isRegistered(unsigned short id);

    using EmptyCreator = TCPBasePacket* (*)(packetType::type);
    using PayloadCreator = TCPBasePacket* (*)(packetType::type, const char*, unsigned);

    /// The registration maps, filled once for the life of the process.
    struct Dictionary {
        std::array<EmptyCreator, 256> emptyCreators{};
        std::array<PayloadCreator, 256> payloadCreators{};
    };

  private:
    TCPPacketFactory();
    static const Dictionary& dictionary();
    static packetType::type registeredOrUnknown(unsigned short id);
};
