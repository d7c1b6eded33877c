#pragma once

#include <string>

/// The picture of a card code from the server ("Ad" gives "Ad.png"). Only a card's two letters
/// (rank "2" to "9", "T", "J", "Q", "K" or "A", then suit "h", "d", "c" or "s") name a picture;
/// anything else, the empty text included, gives the face-down card, so server texts never become
/// file names unchecked.
namespace CardPictureName {

constexpr const char* kFaceDown = "table_cards_face_down_hd.png";

[[nodiscard]] bool isCardCode(const std::string& code);
std::string pictureFor(const std::string& code);

}  // namespace CardPictureName
