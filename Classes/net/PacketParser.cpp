/*
 * Cuts a buffer into frames by the size each header gives.
 */
#include "net/PacketParser.h"

#include "net/TCPPacketFactory.h"

void PacketParser::parseMessage(const char* bytes, unsigned size) {
    unsigned offset = 0;
    // The unsigned difference cannot wrap, since offset only advances past frames that fit.
    while (size - offset >= wire::kFrameHeaderSize) {
        const Header header = parseHeader(bytes + offset);
        if (size - offset < header.frameSize()) return;
        TCPPacketFactory::sharedTCPPacketFactory()->createPacketForIDOnNotification(
            header.type, bytes + offset + wire::kFrameHeaderSize, header.length);
        offset += header.frameSize();
    }
}
