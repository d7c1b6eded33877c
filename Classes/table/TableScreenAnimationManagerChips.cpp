/*
 * Animates the chips and pot labels, the dealer button and the ring that counts down a player's
 * turn. The chip and countdown calls check their input and hand a step to queueStep; the step
 * looks the visual up again when it runs, so one that is gone by then is skipped. The dealer
 * button is handled at once, without the queue. Flying labels go on the animation layer and end
 * their own action sequence with RemoveSelf. Bet labels in flight share m_potDelay, which staggers
 * them, and a new countdown first clears the highlights of the seats.
 */
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "game/BasePlayer.h"
#include "game/GameLogic.h"
#include "game/PlayerVisualWrapperInterface.h"
#include "game/Table.h"
#include "game/TableScreenInterface.h"
#include "table/TableScreenAnimationManager.h"
#include "utils/GameUtils.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Marks the button's running move, so that the next pass can stop just that action and leave the
// scaling of highlightCurrentDealerButton alone.
constexpr int kDealerMoveTag = 7301;

Table* table() {
    return Table::sharedTable();
}

std::string thousands(long long value) {
    return Zelvaro::GameUtils::sharedGameUtils()->formatNumberThousandSeparator(value);
}

// A missing node counts as height 0, so raised() then leaves the point where it is and the callers
// need no null check of their own.
float heightOf(const engine::Node* node) {
    return node ? node->getContentSize().height : 0.f;
}

engine::Point raised(engine::Point point, float by) {
    point.y += by;
    return point;
}

// The clamp comes before the cast because converting a float whose whole part does not fit a byte
// is undefined. Fractions are cut off: 229.4 becomes 229.
std::uint8_t colourPart(float value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.f, 255.f));
}

// An instant step for a sequence: the colour is set when the sequence reaches it, on the node that
// runs the sequence, not when the step is built.
engine::FiniteTimeAction* setColour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return engine::CallFuncN::create([r, g, b](engine::Node* node) {
        node->setColor(engine::Color3B{r, g, b});
    });
}

engine::FiniteTimeAction* setOpacity(std::uint8_t opacity) {
    return engine::CallFuncN::create([opacity](engine::Node* node) { node->setOpacity(opacity); });
}

/// The colour steps of a ring with `elapsed` of `turnTime` gone (thirds: green, to orange, to red).
void appendPhases(std::vector<engine::FiniteTimeAction*>& steps, float turnTime, float elapsed) {
    // The steps appended last exactly as long as the time left. With turnTime 30 and elapsed 12, t
    // is 10 and the second branch gives 20 - 12 = 8 seconds and then 10, together 30 - 12 = 18.
    // turnTime must be above 0, because t is a divisor.
    const float t = turnTime / 3.f;
    const float e = elapsed;
    if (e < t) {
        steps.push_back(engine::TintTo::create(t - e, colourPart(255.f * e / t), 255, 0));
        steps.push_back(engine::TintTo::create(t, 255, 127, 0));
        steps.push_back(engine::TintTo::create(t, 255, 0, 0));
    } else if (e < 2.f * t) {
        steps.push_back(setColour(255, 255, 0));
        steps.push_back(engine::TintTo::create(2.f * t - e, 255, colourPart(255.f - 128.f * (e - t) / t), 0));
        steps.push_back(engine::TintTo::create(t, 255, 0, 0));
    } else {
        steps.push_back(setColour(255, 255, 0));
        steps.push_back(setColour(255, 127, 0));
        steps.push_back(
            engine::TintTo::create(3.f * t - e, 255, colourPart(127.f - 127.f * (e - 2.f * t) / t), 0));
    }
}

}  // namespace

// --- chips and pots ----------------------------------------------------------------------------------

void TableScreenAnimationManager::playerPlaceBet(PlayerVisualWrapperInterface* visual, std::int32_t amount) {
    // A zero amount, an empty seat (serial 0) or a player out of the hand queues nothing.
    if (activeScreen() == nullptr || visual == nullptr || amount == 0) return;
    const BasePlayer* player = visual->getBasePlayer();
    if (player == nullptr || player->getSerial() == 0 || player->outOfHand) return;
    // The sign is dropped, since the label puts its own plus in front. Widening to long long first
    // keeps the lowest value valid: -2147483648 becomes 2147483648, which fits the unsigned type
    // but not std::int32_t.
    const auto magnitude = static_cast<std::uint32_t>(std::llabs(static_cast<long long>(amount)));
    queueStep([this, visual, magnitude](TableScreenInterface*) {
        if (liveVisual(visual) != nullptr) stepPlaceBet(visual, magnitude);
    });
}

// Shows "+amount" at the bet container for 0.85 seconds: 0.2 fading in, 0.35 moving, 0.15 growing,
// 0.15 fading out. A visual without a chips label or bet container shows nothing.
void TableScreenAnimationManager::stepPlaceBet(PlayerVisualWrapperInterface* visual, std::uint32_t amount) {
    const engine::Node* container = visual->getContainerBet();
    if (visual->getLabelChips() == nullptr || container == nullptr) return;
    TableScreenInterface* screen = activeScreen();
    engine::LabelTTF* label = engine::LabelTTF::create("+" + thousands(amount), "Open Sans Bold.ttf", 10.f);
    if (label == nullptr) return;
    label->setOpacity(0);
    // The seat's modifier scales both offsets, so its sign decides whether the label starts and
    // ends above or below the container.
    const float m = seatModifier(visual);
    const engine::Point base = getWorldPos(container);
    label->setPosition(raised(base, m * heightOf(container)));
    addToAnimationLayer(screen, label);
    const engine::Point end = raised(base, m * heightOf(visual->getLabelBet()));
    label->runAction(
        engine::Sequence::create({engine::FadeIn::create(0.2f), engine::MoveTo::create(0.35f, end),
                                  engine::ScaleTo::create(0.15f, 1.05f), engine::FadeOut::create(0.15f),
                                  engine::RemoveSelf::create()}));
}

void TableScreenAnimationManager::playerMoveBetToPot(PlayerVisualWrapperInterface* visual,
                                                     std::int32_t amount) {
    // The visual may be null here: the step passes on what liveVisual returns, and
    // stepMoveBetToPot gives up when there is no bet label.
    if (activeScreen() == nullptr || amount == 0) return;
    queueStep([this, visual, amount](TableScreenInterface* screen) {
        stepMoveBetToPot(screen, liveVisual(visual), amount);
    });
}

// Builds the label that both pot flights use. The caller sets its position and opacity and adds it
// to the layer; null means that no label could be made.
engine::LabelTTF* TableScreenAnimationManager::makeCoinLabel(const std::string& text,
                                                             const std::string& font) const {
    engine::LabelTTF* label = engine::LabelTTF::create(text, font, 10.f);
    if (label == nullptr) return nullptr;
    // The coin stands with the middle of its lower edge on the top edge of the text: on a label 40
    // wide and 12 high it sits at (20, 12). Without the picture the label flies alone.
    if (engine::Sprite* coin = engine::Sprite::create(kCoinPicture)) {
        coin->setAnchorPoint(engine::Point(0.5f, 0.f));
        coin->setPosition(
            engine::Point(label->getContentSize().width * 0.5f, label->getContentSize().height));
        label->addChild(coin);
    }
    // Lets the coin child fade together with the text; otherwise the fades would change the text
    // only.
    label->setCascadeOpacityEnabled(true);
    return label;
}

void TableScreenAnimationManager::stepMoveBetToPot(TableScreenInterface* screen,
                                                   PlayerVisualWrapperInterface* visual,
                                                   std::int32_t amount) {
    // Only a label that flies raises the delay: its landing takes it back.
    const engine::LabelTTF* bet = visual ? visual->getLabelBet() : nullptr;
    const engine::LabelTTF* pot = screen->getLabel_pot();
    if (bet == nullptr || bet->getParent() == nullptr || pot == nullptr || pot->getParent() == nullptr)
        return;
    engine::LabelTTF* label = makeCoinLabel(thousands(amount), "Open Sans Bold.ttf");
    if (label == nullptr) return;
    // Each label in flight adds a quarter second, and 2.5 times the sum is its wait. The first
    // gets d = 0.25 and waits 0.625 seconds; a second one started before the first has landed gets
    // 0.5 and waits 1.25. The label exists by now, so a failed creation leaves the delay
    // unchanged.
    m_potDelay += 0.25f;
    const float d = m_potDelay;
    label->setPosition(raised(getWorldPos(bet->getParent()), 2.f * heightOf(bet)));
    label->setOpacity(255);
    addToAnimationLayer(screen, label);
    const engine::Point place = getWorldPos(pot->getParent());
    const engine::Point landing = raised(place, heightOf(pot));
    // The fade runs as a sequence of its own beside the flight below, because it has to overlap
    // the last moves. Both last 2.5 * d + 1 seconds, so the label is fully faded when RemoveSelf
    // takes it away.
    label->runAction(
        engine::Sequence::create({engine::DelayTime::create(2.5f * d), engine::DelayTime::create(0.75f),
                                  engine::FadeOut::create(0.25f)}));
    // The step that lowers m_potDelay uses the manager without guardedCall, so the sequence holds
    // a reference that keeps the manager alive until then.
    engine::RefPtr<TableScreenAnimationManager> self(this);
    // The pot text is updated 0.9 seconds after the wait, just before the last short move: for d =
    // 0.25 that is 1.525 seconds after the start. The small rise grows with d, from one label
    // height at 0.25 to two at 0.5.
    label->runAction(engine::Sequence::create(
        {engine::DelayTime::create(2.5f * d), engine::MoveTo::create(0.5f, landing),
         engine::ScaleTo::create(0.25f, 1.15f),
         engine::MoveBy::create(0.15f, engine::Point(0.f, 4.f * d * heightOf(label))),
         guardedCall([](TableScreenInterface* shown) { shown->updatePot(); }),
         engine::CallFunc::create([self] { self->m_potDelay -= 0.25f; }), engine::MoveTo::create(0.1f, place),
         engine::RemoveSelf::create()}));
}

void TableScreenAnimationManager::playerWinsPot(PlayerVisualWrapperInterface* visual, std::int32_t amount) {
    TableScreenInterface* screen = activeScreen();
    if (screen == nullptr || visual == nullptr) return;
    // A won amount is a count of chips.
    const auto chips = static_cast<std::uint32_t>(amount);
    // The screen gets the side pot value at once, before the queued step shows the flight.
    screen->setNextSidePotValue(chips);
    queueStep([this, visual, chips](TableScreenInterface* shown) {
        if (liveVisual(visual) != nullptr) stepWinsPot(shown, visual, chips);
    });
}

// Flies the won amount from the pot to the player's chips in 2 seconds. The chips label is
// required as the destination; a missing pot label only changes the start point.
void TableScreenAnimationManager::stepWinsPot(TableScreenInterface* screen,
                                              PlayerVisualWrapperInterface* visual, std::uint32_t amount) {
    const engine::LabelTTF* chips = visual->getLabelChips();
    const engine::LabelTTF* pot = screen->getLabel_pot();
    if (chips == nullptr) return;
    engine::LabelTTF* label = makeCoinLabel(thousands(amount), "Open Sans Regular.ttf");
    if (label == nullptr) return;
    label->setPosition(getWorldPos(pot ? pot->getParent() : nullptr));
    label->setOpacity(0);
    addToAnimationLayer(screen, label);
    const engine::Point destination = raised(getWorldPos(chips), heightOf(chips));
    label->runAction(
        engine::Sequence::create({engine::FadeIn::create(0.5f), engine::MoveTo::create(1.f, destination),
                                  engine::FadeOut::create(0.5f), engine::RemoveSelf::create()}));
}

// --- the dealer button -------------------------------------------------------------------------------

bool TableScreenAnimationManager::passDealerButtonToPlayer(BasePlayer* player) {
    TableScreenInterface* screen = activeScreen();
    if (screen == nullptr) return false;
    PlayerVisualWrapperInterface* visual = table()->getPlayerVisual(player);
    if (visual == nullptr) return false;
    engine::Sprite* button = screen->getSpriteDealerButton();
    engine::Sprite* place = visual->getSpriteDealerButton();
    if (button == nullptr || place == nullptr) return true;
    const engine::Point world = getWorldPos(place);
    // The seat's marker and the button can have different parents, so the marker's world position
    // is converted into the space of the button's parent, which setPosition and MoveTo expect.
    const engine::Point target = button->getParent() ? button->getParent()->convertToNodeSpace(world) : world;
    // Stopped before either way of placing the button: a move still running would otherwise pull
    // it away from the new target again.
    button->stopActionByTag(kDealerMoveTag);
    // In batch mode the button jumps to its place without an animation.
    if (table()->batchMode) {
        button->setPosition(target);
        return true;
    }
    engine::Action* move = engine::MoveTo::create(kDealerButtonMove, target);
    move->setTag(kDealerMoveTag);
    button->runAction(move);
    return true;
}

bool TableScreenAnimationManager::passDealerButtonToNextPlayer() {
    return passDealerButtonToPlayer(table()->getNextDealer());
}

void TableScreenAnimationManager::highlightCurrentDealerButton() {
    TableScreenInterface* screen = activeScreen();
    engine::Sprite* button = screen ? screen->getSpriteDealerButton() : nullptr;
    if (button == nullptr) return;
    // Both scales are absolute, so the button ends at 1 even when a second highlight starts while
    // the first is still running.
    button->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.25f, 1.2f), engine::ScaleTo::create(0.25f, 1.f)}));
}

// --- the countdown -----------------------------------------------------------------------------------

void TableScreenAnimationManager::runTurnCountdownAnimation(float turnTime,
                                                            PlayerVisualWrapperInterface* visual,
                                                            float elapsed) {
    if (activeScreen() == nullptr || visual == nullptr) return;
    BasePlayer* player = visual->getBasePlayer();
    // The step keeps the player rather than the visual, and stepCountdown asks the table which
    // visual shows that player when it runs.
    queueStep([this, turnTime, player, elapsed](TableScreenInterface* screen) {
        stepCountdown(screen, turnTime, player, elapsed);
    });
}

void TableScreenAnimationManager::stepCountdown(TableScreenInterface* screen, float turnTime,
                                                BasePlayer* player, float elapsed) {
    // Runs before the null checks, so a step whose player has no visual any more still clears the
    // old ring.
    hideAnimatedPlayerFrames();
    PlayerVisualWrapperInterface* visual = player ? table()->getPlayerVisual(player) : nullptr;
    if (visual == nullptr) return;
    static_cast<void>(screen);
    engine::Sprite* highlight = visual->getHighlight();
    engine::Sprite* box = visual->getSpriteAvatarBox();
    if (highlight == nullptr || box == nullptr) return;
    if (const engine::Sprite* frame = visual->getSpriteAvatarBoxHighlight())
        highlight->setPosition(
            engine::Point(frame->getContentSize().width * 0.5f, frame->getContentSize().height * 0.5f));
    engine::ProgressTimer* ring = engine::ProgressTimer::create(highlight);
    if (ring == nullptr) return;
    ring->setTag(kCountdownTag);
    // No turn time received yet: the ring starts full rather than at 0 / 0.
    ring->setPercentage(turnTime > 0.f ? std::min(turnTime, elapsed) / turnTime * 100.f : 100.f);
    box->addChild(ring);
    // Keeps the gift drawn above the new ring. Only a gift that is a child of this box can be
    // reordered in it.
    if (engine::Sprite* gift = visual->getSpriteGift(); gift != nullptr && gift->getParent() == box)
        box->reorderChild(gift, ring->getZOrder() + 1);
    ring->setPosition(engine::Point(box->getContentSize().width * 0.5f, box->getContentSize().height * 0.5f));
    ring->setColor(engine::Color3B{0, 255, 0});
    // The visual remembers its current ring. The callback at the end of the ring compares against
    // it, so a ring that has been replaced does not remove the highlight of its successor.
    visual->setHighlightTimer(ring);

    const float remaining = std::max(0.f, turnTime - elapsed);
    ring->runAction(engine::Sequence::create({engine::ProgressTo::create(remaining, 100.f),
                                              guardedCall([this, visual, ring](TableScreenInterface*) {
                                                  if (liveVisual(visual) != nullptr &&
                                                      visual->getHighlightTimer() == ring)
                                                      removePlayerHighlight(visual);
                                              })}));

    std::vector<engine::FiniteTimeAction*> phases{setOpacity(255), setColour(0, 255, 0)};
    // When the time is used up the colour steps are left out. This also covers a turnTime of 0
    // with elapsed 0, for which appendPhases would divide by zero.
    if (elapsed < turnTime) {
        appendPhases(phases, turnTime, elapsed);
        phases.push_back(setOpacity(0));
        phases.push_back(setColour(0, 255, 0));
    }
    highlight->runAction(engine::Sequence::create(phases));
    // The warning comes when 10 seconds or a third of the turn are left, whichever is shorter.
    // With turnTime 60 and elapsed 0 that is after 50 seconds, with 15 after 10. If the moment has
    // passed, the wait is 0.
    const float untilRed = std::max(0.f, turnTime - elapsed - std::min(10.f, turnTime / 3.f));
    highlight->runAction(
        engine::Sequence::create({engine::DelayTime::create(untilRed),
                                  guardedCall([](TableScreenInterface*) { internalLocalPlayerGoesRed(); })}));
}

void TableScreenAnimationManager::internalLocalPlayerGoesRed() {
    if (GameLogic* logic = table()->getGameLogic()) logic->localPlayersCountdownGoesRed();
}

void TableScreenAnimationManager::removePlayerHighlight(PlayerVisualWrapperInterface* visual) {
    if (visual != nullptr) visual->removeHighlight();
}

void TableScreenAnimationManager::cancelTurnCountdownAnimation(PlayerVisualWrapperInterface* visual) {
    if (activeScreen() == nullptr || visual == nullptr) return;
    // The step clears the seats as a whole; the visual passed in is only checked for null.
    queueStep([this](TableScreenInterface*) { hideAnimatedPlayerFrames(); });
}

// Covers seat keys 0 to 8 and skips those without a visual. It fetches the screen itself, so
// callers need not have one.
void TableScreenAnimationManager::hideAnimatedPlayerFrames() {
    TableScreenInterface* screen = activeScreen();
    if (screen == nullptr) return;
    for (std::uint8_t key = 0; key < 9; ++key)
        if (PlayerVisualWrapperInterface* visual = screen->getPlayerAtSeat(key)) visual->removeHighlight();
}

void TableScreenAnimationManager::cleanupPlayerFrame(PlayerVisualWrapperInterface* visual) {
    if (activeScreen() == nullptr || visual == nullptr) return;
    queueStep([this, visual](TableScreenInterface*) {
        if (liveVisual(visual) == nullptr) return;
        visual->removeHighlight();
        // The gift goes back to the default picture. The fresh sprite is only a way to load that
        // texture and is never added to a node.
        if (engine::Sprite* gift = visual->getSpriteGift()) {
            if (engine::Sprite* fresh = engine::Sprite::create(kGiftPicture))
                gift->setTexture(fresh->getTexture());
        }
    });
}
