/*
 * Stores a packet's raw bytes; a null pointer clears them.
 */
#include "net/TCPBasePacket.h"

void TCPBasePacket::setRawBytes(const char* bytes, unsigned length) {
    if (bytes == nullptr) length = 0;
    m_rawBytes.assign(bytes, bytes + length);
    m_length = length;
}
