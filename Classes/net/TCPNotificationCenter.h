#pragma once

class TCPBasePacket;

/// Delivers received packets and the connection notifications on the main thread.
class TCPNotificationCenter {
  public:
    static TCPNotificationCenter* sharedNotificationCenter();
    /// Takes over the caller's reference to the packet.
    void postNotificationPacket(TCPBasePacket* packet);
};
