/*
 * Turns a two-character card code into a picture file name, checking both characters against fixed
 * lists first.
 */
#include "social/CardPictureName.h"

#include <cstring>

namespace CardPictureName {

bool isCardCode(const std::string& code) {
    if (code.size() != 2) return false;
    // `strchr` also matches the terminating zero of its list, so a zero byte inside the code has
    // to be refused separately.
    return std::strchr("23456789TJQKA", code[0]) != nullptr && code[0] != '\0' &&
           std::strchr("hdcs", code[1]) != nullptr && code[1] != '\0';
}

std::string pictureFor(const std::string& code) {
    return isCardCode(code) ? code + ".png" : std::string(kFaceDown);
}

}  // namespace CardPictureName
