// Arbitrary byte streams through the link's reassembly and the packet factory, in reads of sizes
// taken from the input, and through the list packets' choice building.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Log.h"
#include "net/FrameReassembler.h"
#include "net/PacketParser.h"
#include "net/PacketPokerTableList.h"
#include "net/PacketPokerTourneyList.h"
#include "net/TCPPacketFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::setLogToStderr(false), true);
    (void)quiet;
    if (size < 1) return 0;
    auto* factory = TCPPacketFactory::sharedTCPPacketFactory();
    FrameReassembler reassembler([factory](const char* frame, unsigned n) {
        const auto header = PacketParser::parseHeader(frame);
        if (n != header.length + 3u) __builtin_trap();  // a frame is handed on whole
        TCPBasePacket* p = factory->createPacketForIDWithMessage(header.type, frame + 3, header.length);
        if (auto* tables = dynamic_cast<PacketPokerTableList*>(p)) {
            std::vector<PacketPokerTableList::tableBettingStructure> out;
            tables->createPacketListFromStructs(out);
        } else if (auto* tourneys = dynamic_cast<PacketPokerTourneyList*>(p)) {
            std::vector<PacketPokerTourneyList::tourneyBettingStructure> out;
            tourneys->createPacketListFromStructs(out);
        }
        p->release();
    });
    // The first byte picks the read size, as the socket might split the stream.
    const size_t chunk = 1 + data[0] % 64;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    size_t left = size - 1;
    while (left > 0) {
        const size_t n = left < chunk ? left : chunk;
        reassembler.preParseForPackets(bytes, static_cast<unsigned>(n));
        bytes += n;
        left -= n;
    }
    return 0;
}
