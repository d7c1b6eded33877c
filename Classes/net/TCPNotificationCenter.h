#pragma once

#include <string>

#include "frame/MainThreadNotificationCenter.h"
#include "net/PacketCatalogue.h"
#include "net/PacketClass.h"

class TCPBasePacket;

/// Delivers what the game-server link reports: every received packet under the name "Packet"
/// followed by its type in decimal, and the connection notifications below. Packets and
/// notifications handed over on the I/O thread are posted on the main thread, in hand-over order,
/// through the main-thread action queue. A centre of its own, apart from the engine's shared one.
class TCPNotificationCenter : public MainThreadNotificationCenter {
  public:
    static constexpr const char* kConnectNotification = "TCPConnectNotification";
    static constexpr const char* kFailedConnectNotification = "TCPFailedConnectNotification";
    static constexpr const char* kDisconnectNotification = "TCPDisconnectNotification";

    /// The centre, created on first use (start-up does so on the main thread) and kept for the
    /// life of the process.
    static TCPNotificationCenter* sharedNotificationCenter();

    /// "Packet" followed by the type in decimal.
    static std::string packetNotificationName(packetType::type type);

    /// Registers the handler for packets of type T, which it receives as the packet class of T
    /// (`packetType::ClassOf<T>::type*`): a member of the target's class,
    /// `observe<packetType::Serial>(this, &Handler::receivedTCPSerial)`, or a callable. Its members
    /// are read by name (PacketMembers.h). A second registration of the target for T is ignored;
    /// removeObserverForPacket undoes it. Main thread only.
    template <packetType::type T, class Target, class Handler>
    void observe(Target* target, Handler handler) {
        static_assert(packetType::LayoutOf<T>::direction != packetType::Out,
                      "the client only sends packets of this type");
        observeAs<typename packetType::ClassOf<T>::type>(target, handler, packetNotificationName(T));
    }

    /// Registers the target's selector for packets of that type, with the packet as a plain
    /// engine object. Main thread only.
    void addObserverForPacket(engine::Ref* target, engine::SEL_CallFuncO selector, packetType::type type,
                              engine::Ref* sender);
    void removeObserverForPacket(engine::Ref* target, packetType::type type);

    /// Takes over the caller's reference to the packet and posts it on the main thread, then
    /// releases it. Any thread.
    void postNotificationPacket(TCPBasePacket* packet);
    /// Posts the named connection notification on the main thread. Any thread.
    void postNotificationIdentifier(const char* name);

  private:
    TCPNotificationCenter() = default;
};
