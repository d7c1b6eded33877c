#include "net/PacketParser.h"

#include "net/TCPPacketFactory.h"

PacketParser::Header PacketParser::parseHeader(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return {b[0], (static_cast<unsigned>(b[1]) << 8) | b[2]};
}

void PacketParser::parseMessage(const char* bytes, unsigned size) {
    unsigned offset = 0;
    while (size - offset >= 3) {
        const Header header = parseHeader(bytes + offset);
        if (size - offset - 3 < header.length) return;
        TCPPacketFactory::sharedTCPPacketFactory()->createPacketForIDOnNotification(
            header.type, bytes + offset + 3, header.length);
        offset += 3 + header.length;
    }
}
