/*
 * Turns reads of any size into whole frames for the sink. A read first completes what m_pending
 * holds, header before payload, then hands on frames directly from the read buffer, and stores an
 * unfinished tail for the next read.
 */
#include "net/FrameReassembler.h"

#include <utility>

#include "net/PacketCodec.h"

namespace {
constexpr unsigned kHeaderSize = wire::kFrameHeaderSize;
}

FrameReassembler::FrameReassembler(FrameSink sink) : m_sink(std::move(sink)) {
    m_pending.reserve(kHeaderSize);
}

void FrameReassembler::reset() {
    m_pending.clear();
    m_missing = 0;
}

// The frame pointer is valid only during the sink call, so a sink that needs the bytes later must
// copy them.
void FrameReassembler::handPendingOn() {
    // The sink may be re-entered only through a later read, so the buffer can be cleared after.
    m_sink(m_pending.data(), static_cast<unsigned>(m_pending.size()));
    m_pending.clear();
    m_missing = 0;
}

void FrameReassembler::preParseForPackets(const char* bytes, unsigned count) {
    const char* d = bytes;
    unsigned left = count;

    if (!m_pending.empty() && m_pending.size() < kHeaderSize) {
        while (m_pending.size() < kHeaderSize && left > 0) {
            m_pending.push_back(*d++);
            --left;
        }
        if (m_pending.size() < kHeaderSize) return;
        // frameSize counts the header: a 10-byte payload gives 13 - 3 = 10 missing. An empty
        // payload gives 0, so the frame is already complete.
        m_missing = wire::readFrameHeader(m_pending.data()).frameSize() - kHeaderSize;
        if (m_missing == 0) handPendingOn();
    }

    if (m_missing > 0) {
        if (left < m_missing) {
            m_pending.insert(m_pending.end(), d, d + left);
            m_missing -= left;
            return;
        }
        m_pending.insert(m_pending.end(), d, d + m_missing);
        d += m_missing;
        left -= m_missing;
        handPendingOn();
    }

    while (left > 0) {
        if (left < kHeaderSize) {
            // The length is still unknown, so m_missing stays 0 and the next read completes the
            // header first.
            m_pending.assign(d, d + left);
            return;
        }
        const unsigned total = wire::readFrameHeader(d).frameSize();
        if (left >= total) {
            m_sink(d, total);
            d += total;
            left -= total;
            continue;
        }
        m_pending.assign(d, d + left);
        m_missing = total - left;
        return;
    }
}
