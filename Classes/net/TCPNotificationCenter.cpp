#include "net/TCPNotificationCenter.h"

#include "net/TCPBasePacket.h"

TCPNotificationCenter* TCPNotificationCenter::sharedNotificationCenter() {
    static TCPNotificationCenter centre;
    return &centre;
}

void TCPNotificationCenter::postNotificationPacket(TCPBasePacket* packet) {
    if (packet) packet->release();
}
