#pragma once

#include <cstdint>
#include <string>

/// The nick a player enters a table's room under: the user id, "%", the user name, "%" and a
/// number. The chat server checks a nick as the resource of a JID and refuses the whole entry when
/// one character is not allowed there, which would leave the player outside the room; the name is
/// therefore put in without such characters.
class RoomNick {
  public:
    static std::string build(std::uint32_t userId, const std::string& userName, const std::string& suffix);
    /// The text without the characters a JID's resource may not hold: control and formatting
    /// characters, spaces other than the plain space, private-use and non-character code points,
    /// and bytes that are not UTF-8.
    static std::string withoutRefusedCharacters(const std::string& text);

  private:
    static bool refused(char32_t c);
};
