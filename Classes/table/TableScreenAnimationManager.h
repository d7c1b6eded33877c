#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "game/TableScreenAnimationManagerInterface.h"
#include "rest/RestImageDelegate.h"
#include "table/SItemNotify.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Action;
class FiniteTimeAction;
class Layer;
class LabelTTF;
class Node;
class Sprite;
}  // namespace engine
class TableScreenInterface;

/// Plays everything that moves on the table screen: the deal, the board, folds and showdowns,
/// winner highlights, chips and pots, the dealer button, the turn countdown ring, gifts and the
/// turning of the seats. Operations either run at once or queue one step on the main-thread action
/// queue. Every operation and every deferred call first checks that the table screen shown is the
/// one the manager was made for; deferred calls hold references on the nodes they touch. The UI
/// event handler owns one per table screen. Main thread only.
class TableScreenAnimationManager : public TableScreenAnimationManagerInterface, public RestImageDelegate {
  public:
    static constexpr int kCountdownTag = 9623;
    static constexpr float kDealerButtonMove = 0.5f;
    static constexpr const char* kCoinPicture = "player_profile_coin.png";
    static constexpr const char* kGiftPicture = "table_button_gift.png";

    /// A new manager with one reference for the caller (not pending release); null without a screen.
    [[nodiscard]] static TableScreenAnimationManager* createWithTableScreen(TableScreenInterface* screen);

    virtual bool getAnimationLocked() const { return m_animationLocked; }
    virtual void setAnimationLocked(bool locked) { m_animationLocked = locked; }
    void lockAnimations() { setAnimationLocked(true); }
    void unlockAnimations() { setAnimationLocked(false); }
    /// Pending-release one-shot calls of lockAnimations / unlockAnimations on this manager.
    engine::FiniteTimeAction* lockAnimationsCall();
    engine::FiniteTimeAction* unlockAnimationsCall();

    /// The node's anchor point in world coordinates; the origin for none.
    static engine::Point getWorldPos(const engine::Node* node);
    /// +1 for the screen's seats at keys 0, 1, 2, 7 and 8, -1 for any other visual.
    float seatModifier(const PlayerVisualWrapperInterface* visual) const;
    float getPotDelay() const { return m_potDelay; }
    const std::vector<SItemNotify>& getPendingGifts() const { return m_pendingGifts; }

    // Seats
    void rotateSeatsClockwise(std::map<int, PlayerVisualWrapperInterface*> visuals,
                              std::uint8_t steps) override;
    void switchSeats(PlayerVisualWrapperInterface* a, PlayerVisualWrapperInterface* b);
    void switchPositions(PlayerVisualWrapperInterface* a, PlayerVisualWrapperInterface* b);

    // Cards and board
    void handOutCards(BasePlayer* dealer, std::vector<BasePlayer*> players, float duration) override;
    void hideAllCards();
    void hideAllCards(const std::map<int, PlayerVisualWrapperInterface*>& visuals);
    void flipCard(engine::Node* node, FlipCard* card) override;
    void fadeInCard(FlipCard* card, std::uint8_t opacity = 255);
    void fadeInAndFlipCard(FlipCard* card, std::uint8_t opacity = 255);
    void fadeInAndFlipCard(FlipCard* card1, FlipCard* card2, std::uint8_t opacity1, std::uint8_t opacity2);
    void showFlop(cards::Card card1, cards::Card card2, cards::Card card3, bool faceDown) override;
    void showTurn(cards::Card card, bool faceDown) override;
    void showRiver(cards::Card card, bool faceDown) override;
    void removeFlipCardsCommunity() override;
    void hideCommunityCards();
    void removeFlipCardsOfCompetingPlayers() override;
    void foldPlayerCards(PlayerVisualWrapperInterface* visual) override;
    void showShowdownCards(PlayerVisualWrapperInterface* visual, cards::Card card1, cards::Card card2,
                           std::uint8_t opacity1, std::uint8_t opacity2);
    void playerShowBestHand(PlayerVisualWrapperInterface* visual, std::vector<cards::Card> best,
                            bool showBest) override;
    void highlightShowdownParticipants(BasePlayer* player1, BasePlayer* player2);
    void highlightWinner(BasePlayer* player) override;

    // Chips, pots and the dealer button
    void playerPlaceBet(PlayerVisualWrapperInterface* visual, std::int32_t amount) override;
    void playerMoveBetToPot(PlayerVisualWrapperInterface* visual, std::int32_t amount) override;
    void playerWinsPot(PlayerVisualWrapperInterface* visual, std::int32_t amount) override;
    [[nodiscard]] bool passDealerButtonToPlayer(BasePlayer* player) override;
    [[nodiscard]] bool passDealerButtonToNextPlayer();
    void highlightCurrentDealerButton() override;

    // Countdown and highlights
    void runTurnCountdownAnimation(float turnTime, PlayerVisualWrapperInterface* visual,
                                   float elapsed) override;
    void cancelTurnCountdownAnimation(PlayerVisualWrapperInterface* visual);
    void hideAnimatedPlayerFrames() override;
    void cleanupPlayerFrame(PlayerVisualWrapperInterface* visual) override;
    /// The end call of a ring.
    static void removePlayerHighlight(PlayerVisualWrapperInterface* visual);

    // Gifts
    void animateGift(PlayerVisualWrapperInterface* from, PlayerVisualWrapperInterface* to,
                     RestStructDefinition::ShopItem item) override;
    void animateGiftToAll(PlayerVisualWrapperInterface* from, RestStructDefinition::ShopItem item) override;
    /// False, and nothing filed, when a record of the same item to the same recipient is pending.
    [[nodiscard]] bool addNewGiftAnimation(const SItemNotify& record);
    /// A gift's picture path is joined to the picture host with the session key appended, so only a
    /// plain absolute path is taken.
    static bool isSafePicturePath(const std::string& path);

    void detachFromOwner() override;

    // RestImageDelegate
    void delegateRetain() override { retain(); }
    void delegateRelease() override { release(); }
    bool handleRestImageLoaded(RestImage* image) override;
    void handleRestImageLoadingError(RestImage* image, engine::HttpResponse* response) override;

  protected:
    ~TableScreenAnimationManager() override;

  private:
    explicit TableScreenAnimationManager(TableScreenInterface* screen);

    /// The table screen shown when it is the one this manager was made for, else null.
    TableScreenInterface* activeScreen() const;
    /// The visual when it is one of the active screen's nine, else null.
    PlayerVisualWrapperInterface* liveVisual(PlayerVisualWrapperInterface* visual) const;
    /// Queues a step that runs only while this manager's screen is shown; the step holds the manager.
    void queueStep(std::function<void(TableScreenInterface*)> step);
    /// A one-shot call that runs only while this manager's screen is shown; holds the manager.
    engine::FiniteTimeAction* guardedCall(std::function<void(TableScreenInterface*)> call);
    void addToAnimationLayer(TableScreenInterface* screen, engine::Node* node) const;

    void stepRotateSeats(TableScreenInterface* screen, std::uint8_t steps);
    void showWinnerTint(PlayerVisualWrapperInterface* visual) const;
    FlipCard* makeBoardCard(TableScreenInterface* screen, cards::Card card, bool faceDown,
                            engine::Sprite* place) const;
    void showBoardCard(cards::Card card, bool faceDown, int index);
    std::uint8_t boardCardOpacity(cards::Card card) const;

    void stepPlaceBet(PlayerVisualWrapperInterface* visual, std::uint32_t amount);
    void stepMoveBetToPot(TableScreenInterface* screen, PlayerVisualWrapperInterface* visual,
                          std::int32_t amount);
    void stepWinsPot(TableScreenInterface* screen, PlayerVisualWrapperInterface* visual,
                     std::uint32_t amount);
    engine::LabelTTF* makeCoinLabel(const std::string& text, const std::string& font) const;
    void stepCountdown(TableScreenInterface* screen, float turnTime, BasePlayer* player, float elapsed);
    static void internalLocalPlayerGoesRed();

    void fileGift(PlayerVisualWrapperInterface* from, std::int32_t recipient, bool toAll,
                  RestStructDefinition::ShopItem item);
    void playGift(TableScreenInterface* screen, const SItemNotify& record);
    void internalAnimateGift(PlayerVisualWrapperInterface* from, PlayerVisualWrapperInterface* to,
                             RestImage* picture);
    void internalAnimateGiftToAll(TableScreenInterface* screen, PlayerVisualWrapperInterface* from,
                                  RestImage* picture);
    void releasePendingGifts();

    bool m_animationLocked = false;
    FlipCard* m_localCardLeft = nullptr;      // not owned
    FlipCard* m_localCardRight = nullptr;     // not owned
    std::vector<SItemNotify> m_pendingGifts;  // one reference held on each picture
    float m_potDelay = 0.f;
    /// The screen this manager was made for, compared only, never dereferenced.
    const TableScreenInterface* m_screen = nullptr;
    /// Its animation layer, held so that a later screen can never be taken for it.
    engine::RefPtr<engine::Layer> m_animationLayer;
};
