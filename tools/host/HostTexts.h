#pragma once

#include <string>
#include <vector>

#include "records/RestStructDefinition.h"

/// The host runner's wording of the records it reports.
namespace hostText {

/// "host:port (server 3)".
std::string server(const RestStructDefinition::PokerServer& s);
/// "code 401: wrong e-mail or password", or the transport's own words for code 0.
std::string error(const RestStructDefinition::Error& e);

/// Text from outside (a server, a player) for one transcript line: control characters and the
/// backslash written as escapes ("\\n", "\\x1b", "\\\\").
std::string escaped(const std::string& text);
/// A card of the wire and of the table model (suit * 13 + rank, hearts, diamonds, clubs, spades;
/// rank 0 a deuce) as "Ah"; "??" for anything that is no card.
std::string card(int value);
/// Cards separated by spaces.
std::string cards(const std::vector<int>& values);

}  // namespace hostText
