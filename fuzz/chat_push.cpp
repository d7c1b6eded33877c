// Push bodies and room lines as the chat link receives them from the network. The first byte
// chooses the reader; for room lines the text up to the first line feed is the sender's nick.
#include <cstddef>
#include <cstdint>
#include <string>

#include "chat/ParseXMPP.h"
#include "chat/XMPPChatMessage.h"
#include "engine/Ref.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        const auto newline = input.find('\n');
        const std::string nick = input.substr(0, newline);
        const std::string text = newline == std::string::npos ? std::string() : input.substr(newline + 1);
        if (XMPPChatMessage* line = parseXMPP::readChatMessage(nick, text)) line->release();
    } else {
        xmppType::type kind = xmppType::FriendshipSuccess;
        if (engine::Ref* message = parseXMPP::readXMPPMessage(input, kind)) message->release();
    }
    return 0;
}
