/*
 * Turns the seats of the table, marks winners and supplies the guards that deferred animation work
 * runs behind. The seat visuals stay in place during a turn: switchSeats exchanges what two of
 * them show, and stepRotateSeats chains such exchanges until the players have moved round. A
 * rotation or winner tint is checked by activeScreen, passes through queueStep to the shared
 * action queue and is checked again by guardedCall when it runs, because the screen may have
 * changed in between. The rotation step reads the seats and the table only then, so it works on
 * their current state.
 */
#include "table/TableScreenAnimationManager.h"

#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Layer.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "frame/GameNodeActionDistributor.h"
#include "frame/SessionValues.h"
#include "game/BasePlayer.h"
#include "game/PlayerVisualWrapperInterface.h"
#include "game/Table.h"
#include "game/TableScreenInterface.h"
#include "qelkit/Loca.h"
#include "qelkit/TTFLabelAuto.h"
#include "rest/RestImage.h"
#include "table/ChatBubble.h"

#include <array>
#include <utility>

namespace {

Table* table() {
    return Table::sharedTable();
}

// An empty seat yields an empty name, so a visual that loses its player does not keep the old
// name.
std::string nameOf(const BasePlayer* player) {
    return player ? player->getName() : std::string();
}

/// Moves the textures of two sprites across, each held while it moves.
void exchangeTextures(engine::Sprite* a, engine::Sprite* b) {
    if (a == nullptr || b == nullptr) return;
    // Without these references the first setTexture could drop the last hold on a's old texture
    // before b has taken it.
    engine::RefPtr<engine::Texture2D> textureA = a->getTexture();
    engine::RefPtr<engine::Texture2D> textureB = b->getTexture();
    a->setTexture(textureB.get());
    b->setTexture(textureA.get());
}

// The left card stands for both. Full opacity is required as well as visibility, because
// foldPlayerCards fades the cards out without hiding them, so a folded or still fading pair counts
// as not shown.
bool miniCardsShown(const PlayerVisualWrapperInterface* visual) {
    const engine::Sprite* left = visual->getSpriteCardLeftMini();
    return left != nullptr && left->isVisible() && left->getOpacity() == 255;
}

void showMiniCards(PlayerVisualWrapperInterface* visual, bool shown) {
    for (engine::Sprite* mini : {visual->getSpriteCardLeftMini(), visual->getSpriteCardRightMini()}) {
        if (mini == nullptr) continue;
        mini->setVisible(shown);
        mini->setOpacity(shown ? 255 : 0);
    }
}

/// Where a seat's countdown ring stands, 0 to 100; -1 without a ring.
float ringPercentage(const PlayerVisualWrapperInterface* visual) {
    const engine::ProgressTimer* ring = visual->getHighlightTimer();
    return ring ? ring->getPercentage() : -1.f;
}

/// Places a node at once at a world point.
void placeAtWorld(engine::Node* node, const engine::Point& world) {
    if (node == nullptr) return;
    const engine::Node* parent = node->getParent();
    node->setPosition(parent ? parent->convertToNodeSpace(world) : world);
}

engine::Point inParentOf(const engine::Node* node, const engine::Point& world) {
    const engine::Node* parent = node->getParent();
    return parent ? parent->convertToNodeSpace(world) : world;
}

}  // namespace

TableScreenAnimationManager* TableScreenAnimationManager::createWithTableScreen(
    TableScreenInterface* screen) {
    // The constructor asks the screen for its animation layer, so null has to be turned away
    // before it.
    if (screen == nullptr) return nullptr;
    return new TableScreenAnimationManager(screen);
}

TableScreenAnimationManager::TableScreenAnimationManager(TableScreenInterface* screen)
    : m_screen(screen), m_animationLayer(screen->getAnimationLayer()) {}

TableScreenAnimationManager::~TableScreenAnimationManager() {
    releasePendingGifts();
}

// Queued calls hold references to the manager and can keep it alive after its owner lets go, so
// the pending gifts are given up here without waiting for the destructor.
void TableScreenAnimationManager::detachFromOwner() {
    releasePendingGifts();
}

engine::FiniteTimeAction* TableScreenAnimationManager::lockAnimationsCall() {
    engine::RefPtr<TableScreenAnimationManager> self(this);
    return engine::CallFunc::create([self] { self->lockAnimations(); });
}

// Neither this call nor lockAnimationsCall checks the screen, unlike guardedCall. An unlock at the
// end of a sequence therefore still takes effect when the table screen has changed meanwhile.
engine::FiniteTimeAction* TableScreenAnimationManager::unlockAnimationsCall() {
    engine::RefPtr<TableScreenAnimationManager> self(this);
    return engine::CallFunc::create([self] { self->unlockAnimations(); });
}

engine::Point TableScreenAnimationManager::getWorldPos(const engine::Node* node) {
    if (node == nullptr) return engine::Point();
    // The anchor is given in the node's own space, so the node itself does the conversion; its
    // position would be in the parent's space.
    return node->convertToWorldSpace(node->getAnchorPointInPoints());
}

float TableScreenAnimationManager::seatModifier(const PlayerVisualWrapperInterface* visual) const {
    TableScreenInterface* screen = activeScreen();
    if (screen == nullptr || visual == nullptr) return -1.f;
    for (std::uint8_t key : {0, 1, 2, 7, 8})
        if (screen->getPlayerAtSeat(key) == visual) return 1.f;
    return -1.f;
}

// A new screen could be allocated at the address of a destroyed one, so an equal pointer alone
// proves little. The layer comparison settles it: the held layer still exists, so its address
// cannot have been reused. When the screen had no layer at construction, only the pointers are
// compared.
TableScreenInterface* TableScreenAnimationManager::activeScreen() const {
    TableScreenInterface* screen = Table::getTableScreen();
    if (screen == nullptr || screen != m_screen) return nullptr;
    if (m_animationLayer && screen->getAnimationLayer() != m_animationLayer.get()) return nullptr;
    return screen;
}

// The argument is only compared with the screen's current seats and not dereferenced, so a pointer
// captured by an earlier call can be tested here before it is used.
PlayerVisualWrapperInterface* TableScreenAnimationManager::liveVisual(
    PlayerVisualWrapperInterface* visual) const {
    TableScreenInterface* screen = activeScreen();
    if (screen == nullptr || visual == nullptr) return nullptr;
    for (const auto& [key, seat] : screen->getPlayerVisuals())
        if (seat == visual) return visual;
    return nullptr;
}

engine::FiniteTimeAction* TableScreenAnimationManager::guardedCall(
    std::function<void(TableScreenInterface*)> call) {
    engine::RefPtr<TableScreenAnimationManager> self(this);
    return engine::CallFunc::create([self, call = std::move(call)] {
        // The check belongs inside the call: the screen can be replaced between queueing and
        // running, and then the call does nothing.
        if (TableScreenInterface* screen = self->activeScreen()) call(screen);
    });
}

void TableScreenAnimationManager::queueStep(std::function<void(TableScreenInterface*)> step) {
    GameNodeActionDistributor::sharedGameNodeActionDistributor()->addAction(guardedCall(std::move(step)));
}

void TableScreenAnimationManager::addToAnimationLayer(TableScreenInterface* screen,
                                                      engine::Node* node) const {
    if (engine::Layer* layer = screen->getAnimationLayer()) layer->addChild(node);
}

// --- seats -------------------------------------------------------------------------------------------

void TableScreenAnimationManager::rotateSeatsClockwise(std::map<int, PlayerVisualWrapperInterface*> visuals,
                                                       std::uint8_t steps) {
    static_cast<void>(visuals);  // the step reads the map again when it runs
    if (activeScreen() == nullptr) return;
    queueStep([this, steps](TableScreenInterface* screen) { stepRotateSeats(screen, steps); });
}

void TableScreenAnimationManager::stepRotateSeats(TableScreenInterface* screen, std::uint8_t steps) {
    std::map<int, PlayerVisualWrapperInterface*> map = screen->getPlayerVisuals();
    const int n = static_cast<int>(map.size());
    // One step moves each player from key k to k + 1 and the last to key 0. With three seats
    // holding A, B, C the pass exchanges keys 0 and 2, giving C, B, A, then keys 2 and 1, giving
    // C, A, B. Keys are taken to run from 0 to n - 1; a gap reads as null, which switchSeats
    // ignores.
    if (n > 1)
        for (std::uint8_t step = 0; step < steps; ++step)
            for (int c = n; c >= 2; --c) switchSeats(map[c % n], map[(c - 1) % n]);
    const std::uint32_t userId = SessionValues::sharedSessionValues()->userId;
    // The list only grows here, so the indexed writes below stay in range and longer lists keep
    // their tail.
    if (table()->seatOrder.size() < static_cast<std::size_t>(n))
        table()->seatOrder.resize(static_cast<std::size_t>(n));
    // This refresh also runs for zero steps. Seats without a player leave their seatOrder entry as
    // it was.
    for (int i = 0; i < n; ++i) {
        PlayerVisualWrapperInterface* visual = map[i];
        if (visual == nullptr) continue;
        BasePlayer* player = visual->getBasePlayer();
        const bool isUser = player != nullptr && player->getSerial() == userId;
        visual->setBasePlayer(player, true, true);
        if (player != nullptr)
            table()->seatOrder[static_cast<std::size_t>(i)] = static_cast<int>(player->seatIndex);
        if (isUser) visual->updateBoosters();
    }
    // The dealer may now be shown by another visual, so the button is placed again once the seats
    // are settled.
    static_cast<void>(passDealerButtonToPlayer(table()->getDealer()));
}

void TableScreenAnimationManager::switchSeats(PlayerVisualWrapperInterface* a,
                                              PlayerVisualWrapperInterface* b) {
    if (a == nullptr || b == nullptr) return;
    // The winner flags, ring positions and players of both sides are read before anything is
    // written, since the calls below overwrite them or remove the highlights.
    const bool winnerA = a->getShowWinner();
    const bool winnerB = b->getShowWinner();
    const float ringA = ringPercentage(a);
    const float ringB = ringPercentage(b);
    BasePlayer* playerA = a->getBasePlayer();
    BasePlayer* playerB = b->getBasePlayer();

    a->setName(nameOf(playerB));
    b->setName(nameOf(playerA));
    a->setMoney(playerB ? playerB->money : 0);
    a->setBet(playerB ? playerB->bet : 0);
    b->setMoney(playerA ? playerA->money : 0);
    b->setBet(playerA ? playerA->bet : 0);
    exchangeTextures(a->getSpriteGift(), b->getSpriteGift());
    exchangeTextures(a->getRestImageAvatar(), b->getRestImageAvatar());

    a->setBasePlayer(playerB, false, true);
    b->setBasePlayer(playerA, false, true);
    a->updateVisual();
    b->updateVisual();

    ChatBubble* bubbleA = a->getChatBubble();
    ChatBubble* bubbleB = b->getChatBubble();
    // Each bubble goes to the place the other seat gives for it and then changes owner, so it
    // stays with the player who spoke.
    if (bubbleA != nullptr) placeAtWorld(bubbleA, b->getChatBubblePosition(bubbleA));
    if (bubbleB != nullptr) placeAtWorld(bubbleB, a->getChatBubblePosition(bubbleB));
    a->setChatBubble(bubbleB);
    b->setChatBubble(bubbleA);

    a->removeHighlight();
    b->removeHighlight();

    // The winner flags move before the names are given again, so the name follows the flag.
    a->setShowWinner(winnerB);
    b->setShowWinner(winnerA);
    a->setName(nameOf(a->getBasePlayer()));
    b->setName(nameOf(b->getBasePlayer()));
    // The tint also writes the winner text into the name label, so it has to follow the setName
    // calls or they would overwrite it.
    for (PlayerVisualWrapperInterface* visual : {a, b})
        if (visual->getShowWinner()) showWinnerTint(visual);

    const float turnTime = static_cast<float>(table()->bettingStructure.turnTime);
    // A ring goes on at the other seat from where it stood: at 25 percent of a 20 second turn, 25
    // * 20 / 100 gives 5 seconds elapsed. The value -1 means there was no ring, so none is
    // started.
    if (ringA >= 0.f) runTurnCountdownAnimation(turnTime, b, ringA * turnTime / 100.f);
    if (ringB >= 0.f) runTurnCountdownAnimation(turnTime, a, ringB * turnTime / 100.f);

    // Both states are read before either is changed; otherwise the second seat would copy what the
    // first had just been given.
    const bool miniA = miniCardsShown(a);
    const bool miniB = miniCardsShown(b);
    showMiniCards(a, miniB);
    showMiniCards(b, miniA);
}

// Slides the avatar boxes and bubbles of two seats to each other's place over one second, leaving
// the players assigned as they are. The two boxes may have different parents, so each target goes
// through world coordinates into the mover's own parent space. The bubbles change owner at once,
// while they are still moving.
void TableScreenAnimationManager::switchPositions(PlayerVisualWrapperInterface* a,
                                                  PlayerVisualWrapperInterface* b) {
    if (a == nullptr || b == nullptr) return;
    engine::Sprite* boxA = a->getSpriteAvatarBox();
    engine::Sprite* boxB = b->getSpriteAvatarBox();
    if (boxA != nullptr && boxB != nullptr) {
        const engine::Point worldA = boxA->getParent()
                                         ? boxA->getParent()->convertToWorldSpace(boxA->getPosition())
                                         : boxA->getPosition();
        const engine::Point worldB = boxB->getParent()
                                         ? boxB->getParent()->convertToWorldSpace(boxB->getPosition())
                                         : boxB->getPosition();
        boxA->runAction(engine::MoveTo::create(1.f, inParentOf(boxA, worldB)));
        boxB->runAction(engine::MoveTo::create(1.f, inParentOf(boxB, worldA)));
    }
    ChatBubble* bubbleA = a->getChatBubble();
    ChatBubble* bubbleB = b->getChatBubble();
    if (bubbleA != nullptr)
        bubbleA->runAction(
            engine::MoveTo::create(1.f, inParentOf(bubbleA, b->getChatBubblePosition(bubbleA))));
    if (bubbleB != nullptr)
        bubbleB->runAction(
            engine::MoveTo::create(1.f, inParentOf(bubbleB, a->getChatBubblePosition(bubbleB))));
    a->setChatBubble(bubbleB);
    b->setChatBubble(bubbleA);
}

void TableScreenAnimationManager::showWinnerTint(PlayerVisualWrapperInterface* visual) const {
    engine::Sprite* highlight = visual->getHighlight();
    if (highlight != nullptr) {
        highlight->setVisible(true);
        // The centre is given in the box's own coordinates, for example (50, 40) for a box of 100
        // by 80, so it fits a highlight that is a child of the box.
        if (const engine::Sprite* box = visual->getSpriteAvatarBox())
            highlight->setPosition(
                engine::Point(box->getContentSize().width * 0.5f, box->getContentSize().height * 0.5f));
        // The colour swings between yellow and orange, 0.35 seconds each way, and has no end of
        // its own.
        highlight->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::TintTo::create(0.35f, 255, 255, 0), engine::TintTo::create(0.35f, 255, 127, 0)})));
    }
    if (qelkit::TTFLabelAuto* name = visual->getLabelName())
        name->setString(qelkit::Loca::getLocalizedString("_winner_"));
}

void TableScreenAnimationManager::highlightWinner(BasePlayer* player) {
    if (activeScreen() == nullptr) return;
    PlayerVisualWrapperInterface* visual = table()->getPlayerVisual(player);
    if (visual == nullptr) return;
    // The flag is set at once, so a seat exchange that runs before the queued tint already carries
    // it along. The visual is looked up again in the step because it may no longer belong to the
    // screen by then.
    visual->setShowWinner(true);
    queueStep([this, visual](TableScreenInterface*) {
        if (liveVisual(visual) != nullptr) showWinnerTint(visual);
    });
}
