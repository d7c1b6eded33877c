#include "HostTexts.h"

namespace hostText {

std::string server(const RestStructDefinition::PokerServer& s) {
    return s.host + ":" + std::to_string(s.port) + " (server " + std::to_string(s.serial) + ")";
}

std::string error(const RestStructDefinition::Error& e) {
    if (e.code == 0)
        return "no reply could be read (" +
               (e.message.empty() ? std::string("server unreachable, or its certificate refused")
                                  : e.message) +
               ")";
    return "code " + std::to_string(e.code) + (e.message.empty() ? "" : ": " + e.message);
}

}  // namespace hostText
