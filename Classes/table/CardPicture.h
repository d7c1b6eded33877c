#pragma once

#include <string>

/// The picture of a card code sent by the server ("Ad", "Th"): the code and ".png" for one of the
/// 52 cards, "Ad" for "Ax", and the card back for anything else, so a stray code never names a
/// file.
namespace CardPicture {

constexpr const char* kCardBack = "table_cards_face_down_hd.png";

inline bool isCardCode(const std::string& code) {
    return code.size() == 2 && std::string("23456789TJQKA").find(code[0]) != std::string::npos &&
           std::string("cdhs").find(code[1]) != std::string::npos;
}

inline std::string forCode(const std::string& code) {
    if (code == "Ax") return "Ad.png";
    return isCardCode(code) ? code + ".png" : std::string(kCardBack);
}

}  // namespace CardPicture
