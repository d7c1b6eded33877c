/*
 * Builds a card sprite whose two sides are textures from the shared cache, and turns it over by
 * swapping the texture between two camera orbits. m_showsBack decides which side the next swap
 * brings up. The static helpers convert between card values, two-letter texts and picture files.
 */
#include "game/FlipCard.h"

#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <string_view>

namespace {

// The positions in both strings follow the card value: rank is value % 13 and suit is value / 13.
// Reordering either would change every text and picture name.
constexpr std::string_view kRanks = "23456789TJQKA";
constexpr std::string_view kSuits = "hdcs";

}  // namespace

FlipCard* FlipCard::createWithId(cards::Card card, bool faceDown) {
    auto* flipCard = new FlipCard();
    if (!flipCard->initWithId(card, faceDown)) {
        // Autorelease has not happened yet, so this drops the one reference that new gave.
        flipCard->release();
        return nullptr;
    }
    flipCard->autorelease();
    return flipCard;
}

bool FlipCard::initWithId(cards::Card card, bool faceDown) {
    const std::string face = getFileNameForCardId(card);
    if (!initWithFile(faceDown ? kBackPicture : face)) return false;
    m_showsBack = faceDown;
    m_textureOne = retainedTexture(face);
    m_textureTwo = retainedTexture(kBackPicture);
    return true;
}

FlipCard::~FlipCard() {
    if (m_textureOne) m_textureOne->release();
    if (m_textureTwo) m_textureTwo->release();
}

engine::Texture2D* FlipCard::retainedTexture(const std::string& file) {
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(file);
    // A null texture is kept as null, and the side changes then leave the current picture in
    // place.
    if (texture) texture->retain();
    return texture;
}

void FlipCard::setCard(cards::Card card, bool showFace) {
    // The new face is retained before the old one is released, so setting the same card again
    // cannot drop the texture in between.
    engine::Texture2D* face = retainedTexture(getFileNameForCardId(card));
    if (m_textureOne) m_textureOne->release();
    m_textureOne = face;
    m_showsBack = !showFace;
    if (showFace && m_textureOne) setTexture(m_textureOne);
}

void FlipCard::displayNewSide() {
    if (m_showsBack) {
        if (m_textureOne) setTexture(m_textureOne);
        m_showsBack = false;
    } else {
        if (m_textureTwo) setTexture(m_textureTwo);
        m_showsBack = true;
    }
}

// The first orbit turns the card from 0 to 90 degrees, where it stands edge-on and the picture can
// change unseen. The second runs from 270 to 360, so the new side is not mirrored. A duration of
// 0.5 gives each half 0.25 seconds.
void FlipCard::flip(float duration, float angleX) {
    runAction(engine::Sequence::create(
        {engine::OrbitCamera::create(duration / 2.f, 1.f, 0.f, 0.f, 90.f, angleX, 0.f),
         engine::CallFunc::create([this] { displayNewSide(); }),
         engine::OrbitCamera::create(duration / 2.f, 1.f, 0.f, 270.f, 90.f, angleX, 0.f)}));
}

void FlipCard::flipHorizontal(float duration) {
    flip(duration, 0.f);
}

void FlipCard::flipVertical(float duration) {
    flip(duration, 90.f);
}

std::string FlipCard::getFileNameForCardId(cards::Card card) {
    return cards::isCard(card) ? getCardString(card) + ".png" : kBackPicture;
}

cards::Card FlipCard::getCardByString(const std::string& text) {
    if (text.size() != 2) return cards::kFaceDown;
    const auto rank = kRanks.find(text[0]);
    const auto suit = kSuits.find(text[1]);
    if (rank == std::string_view::npos || suit == std::string_view::npos) return cards::kFaceDown;
    // For "Td" the rank is found at 8 and the suit at 1, giving 1 * 13 + 8 = 21.
    return static_cast<cards::Card>(suit * 13 + rank);
}

std::string FlipCard::getCardString(cards::Card card) {
    if (!cards::isCard(card)) return {};
    return {kRanks[static_cast<std::size_t>(cards::rankOf(card))],
            kSuits[static_cast<std::size_t>(cards::suitOf(card))]};
}

int FlipCard::getCardColor(cards::Card card) {
    return cards::isCard(card) ? cards::suitOf(card) : 0;
}
