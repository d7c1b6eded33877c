#pragma once

#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "game/Card.h"

#include <string>

namespace engine {
class Texture2D;
}

/// The sprite of a playing card that turns over: it holds the picture of its face (texture one) and
/// of its back (texture two), shows one of them, and changes side halfway through a camera orbit.
/// Also the card value's text, picture file and suit.
class FlipCard : public engine::Sprite {
  public:
    static constexpr const char* kBackPicture = "table_cards_face_down_hd.png";

    /// A new pending-release card showing its back (faceDown) or its face; null when the engine
    /// cannot make the sprite from the picture.
    [[nodiscard]] static FlipCard* createWithId(cards::Card card, bool faceDown);
    ~FlipCard() override;

    virtual bool getIsOriginalFace() const { return m_isOriginalFace; }
    virtual void setIsOriginalFace(bool value) { m_isOriginalFace = value; }
    virtual engine::Texture2D* getTextureOne() const { return m_textureOne; }
    virtual void setTextureOne(engine::Texture2D* texture) { m_textureOne = texture; }
    virtual engine::Texture2D* getTextureTwo() const { return m_textureTwo; }
    virtual void setTextureTwo(engine::Texture2D* texture) { m_textureTwo = texture; }
    virtual engine::Sprite* getProxyPlaceholderSprite() const { return m_proxyPlaceholderSprite; }
    virtual void setProxyPlaceholderSprite(engine::Sprite* sprite) { m_proxyPlaceholderSprite = sprite; }

    /// A new face; shown at once with showFace, else on the next side change.
    void setCard(cards::Card card, bool showFace);
    void displayNewSide();
    /// Turns about the vertical axis.
    void flipHorizontal(float duration = 0.5f);
    /// Turns about the horizontal axis.
    void flipVertical(float duration = 0.5f);

    /// "2h.png" .. "As.png"; the back picture for every value that is not a card.
    static std::string getFileNameForCardId(cards::Card card);
    /// The value of a two-letter text ("Td" is 21); 100 for any other text.
    static cards::Card getCardByString(const std::string& text);
    /// "Td" for 21; empty for every value that is not a card.
    static std::string getCardString(cards::Card card);
    /// 0 hearts, 1 diamonds, 2 clubs, 3 spades; 0 for every value that is not a card.
    static int getCardColor(cards::Card card);

    FlipCard() = default;

  private:
    [[nodiscard]] bool initWithId(cards::Card card, bool faceDown);
    void flip(float duration, float angleX);
    static engine::Texture2D* retainedTexture(const std::string& file);

    bool m_isOriginalFace = false;
    engine::Texture2D* m_textureOne = nullptr;  // one reference held
    engine::Texture2D* m_textureTwo = nullptr;  // one reference held
    engine::Sprite* m_proxyPlaceholderSprite = nullptr;
    bool m_showsBack = false;
};
