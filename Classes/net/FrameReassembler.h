#pragma once

#include <functional>
#include <vector>

/// Cuts a received byte stream into complete frames (one type byte, a big-endian u16 payload
/// length, the payload), however the reads split it. Complete frames inside a read are handed on
/// where they lie; only the bytes of an incomplete frame are copied. One pass per read.
class FrameReassembler {
  public:
    /// Receives exactly one whole frame, header included; frames arrive in stream order.
    using FrameSink = std::function<void(const char* frame, unsigned size)>;

    explicit FrameReassembler(FrameSink sink);

    /// Feeds the bytes of one read.
    void preParseForPackets(const char* bytes, unsigned count);
    /// Drops a pending incomplete frame (a new connection starts clean).
    void reset();

    unsigned pendingSize() const { return static_cast<unsigned>(m_pending.size()); }
    unsigned missing() const { return m_missing; }

  private:
    void handPendingOn();

    FrameSink m_sink;
    // Between reads: empty, 1-2 header bytes (missing 0), or 3+ bytes of a frame missing >= 1.
    std::vector<char> m_pending;
    unsigned m_missing = 0;
};
