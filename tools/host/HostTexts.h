#pragma once

#include <string>

#include "records/RestStructDefinition.h"

/// The host runner's wording of the records it reports.
namespace hostText {

/// "host:port (server 3)".
std::string server(const RestStructDefinition::PokerServer& s);
/// "code 401: wrong e-mail or password", or the transport's own words for code 0.
std::string error(const RestStructDefinition::Error& e);

}  // namespace hostText
