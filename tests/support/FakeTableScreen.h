/*
 * Stands in for a table screen by turning the calls made on it into lines of text that a test can
 * compare. One vector held by the screen collects them: the seat visuals, the buttons listener and
 * the animation manager each get a pointer to it, so lines from different objects keep the order
 * of the calls. The screen's constructor wires the seats to that vector, and the screen has to
 * outlive whatever it hands out. What a test may steer, such as the linked player or whether a
 * listener is made, sits in public fields read at the time of the call.
 */
#pragma once

#include "NullTableScreenNodes.h"
#include "RecordingAnimationManager.h"
#include "RecordingGameEventHandler.h"

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "frame/ZelvaroScreenInterface.h"
#include "game/BasePlayer.h"
#include "game/FlipCard.h"
#include "game/PlayerVisualWrapperInterface.h"
#include "game/TableScreenAnimationManagerInterface.h"
#include "game/TableScreenInterface.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace zelvaro::test {

/// A seat visual that writes what it is asked to a shared log as "seat<key> <call>". Its two mini
/// cards are sprites of its own (shown); it has face-up cards only when a test gives it some.
class RecordingSeatVisual : public PlayerVisualWrapperInterface {
  public:
    RecordingSeatVisual() = default;
    // Must run before any call that records, since the log pointer starts null and record uses it
    // without a check. The visual does not own the vector.
    void attach(int key, std::vector<std::string>* log) {
        m_key = key;
        m_log = log;
    }
    int key() const { return m_key; }
    // Gives the same pointer as getBasePlayer, so code using either getter sees a player set
    // through setBasePlayer or through FakeTableScreen::link.
    BasePlayer* getPlayer() const override { return linked; }
    // Only logs. The stored moneyValue stays as it was, so getMoneyValue does not follow this
    // call; setMoneyValue is the one that changes both.
    void setMoney(std::uint64_t money) override { record("money " + std::to_string(money)); }
    void setBet(std::uint64_t bet) override { record("bet " + std::to_string(bet)); }
    void setDealerSpriteVisible(bool visible) override {
        record(visible ? "dealerSprite shown" : "dealerSprite hidden");
    }
    void cleanBoosters() override { record("cleanBoosters"); }
    // Stores the player before logging, so both player getters answer with it afterwards. Seat 2
    // given a player whose seatIndex is 5, with image true and texts false, logs "seat2
    // setBasePlayer 5 true false". A null player unlinks the seat and logs "none" in place of the
    // index.
    void setBasePlayer(BasePlayer* player, bool image, bool texts) override {
        linked = player;
        record("setBasePlayer " + (player ? std::to_string(player->seatIndex) : std::string("none")) +
               (image ? " true" : " false") + (texts ? " true" : " false"));
    }
    void setPlayerSerial(std::uint32_t serial) override { record("serial " + std::to_string(serial)); }
    void updateVisual() override { record("updateVisual"); }
    void updateImage() override { record("updateImage"); }
    // Leaves flipCardLeft and flipCardRight filled, so the getters still return the cards after
    // this call. A test that needs them gone clears the fields itself.
    void removeFlipCards() override { record("removeFlipCards"); }
    void showCards() override { record("showCards"); }
    void stopAvatarActions() override { record("stopAvatarActions"); }
    std::uint64_t getMoneyValue() const override { return moneyValue; }
    void setMoneyValue(std::uint64_t money) override {
        moneyValue = money;
        record("moneyValue " + std::to_string(money));
    }

    void setName(const std::string& text) override {
        name = text;
        record("name " + text);
    }
    bool getShowWinner() const override { return showWinner; }
    void setShowWinner(bool value) override {
        showWinner = value;
        record(value ? "showWinner true" : "showWinner false");
    }
    // Answers with the visual's own sprite, whereas getCardLeftMini further down answers null. The
    // two getters are not interchangeable here.
    engine::Sprite* getSpriteCardLeftMini() const override { return miniLeft.get(); }
    engine::Sprite* getSpriteCardRightMini() const override { return miniRight.get(); }
    // Null until a test assigns the field directly, because setFlipCardLeft ignores its argument.
    FlipCard* getFlipCardLeft() const override { return flipCardLeft.get(); }
    FlipCard* getFlipCardRight() const override { return flipCardRight.get(); }

    // The rest of the seam: no nodes, nothing recorded.
    qelkit::TTFLabelAuto* getLabelName() const override { return nullptr; }
    engine::LabelTTF* getLabelChips() const override { return nullptr; }
    engine::LabelTTF* getLabelBet() const override { return nullptr; }
    engine::Node* getContainerBet() const override { return nullptr; }
    engine::Sprite* getSpriteGift() const override { return nullptr; }
    void setSpriteGift(engine::Sprite*) override {}
    engine::Sprite* getSpriteCardLeft() const override { return nullptr; }
    engine::Sprite* getSpriteCardRight() const override { return nullptr; }
    engine::Sprite* getSpriteAvatarBox() const override { return nullptr; }
    engine::Sprite* getSpriteDealerButton() const override { return nullptr; }
    engine::Sprite* getSpriteAvatarBoxHighlight() const override { return nullptr; }
    void setSpriteAvatarBoxHighlight(engine::Sprite*) override {}
    RestImage* getRestImageAvatar() const override { return nullptr; }
    engine::Sprite* getInvitePlayerSprite() const override { return nullptr; }
    engine::Sprite* getSitHereSprite() const override { return nullptr; }
    engine::Sprite* getHighlight() const override { return nullptr; }
    void setHighlight(engine::Sprite*) override {}
    engine::ProgressTimer* getHighlightTimer() const override { return nullptr; }
    void setHighlightTimer(engine::ProgressTimer*) override {}
    engine::Sprite* getboosterXP() const override { return nullptr; }
    void setboosterXP(engine::Sprite*) override {}
    engine::Sprite* getboosterChips() const override { return nullptr; }
    void setboosterChips(engine::Sprite*) override {}
    // The key given to attach doubles as the id, so it matches the number in the "seat<key>" log
    // lines.
    std::uint32_t getId() const override { return static_cast<std::uint32_t>(m_key); }
    void setFlipCardLeft(FlipCard*) override {}
    void setFlipCardRight(FlipCard*) override {}
    engine::Sprite* getCardLeftMini() const override { return nullptr; }
    void setCardLeftMini(engine::Sprite*) override {}
    engine::Sprite* getCardRightMini() const override { return nullptr; }
    void setCardRightMini(engine::Sprite*) override {}
    ChatBubble* getChatBubble() const override { return nullptr; }
    void setChatBubble(ChatBubble*) override {}
    void scheduledUpdate() override {}
    BasePlayer* getBasePlayer() const override { return linked; }
    void updateBoosters() override {}
    void updateData(bool) override {}
    void setDisplayOption(int) override {}
    void showChatMessage(const std::string&) override {}
    void setCardsVisible(bool) override {}
    void removeHighlight() override {}
    engine::Point getChatBubblePosition(ChatBubble*) const override { return engine::Point(); }

    std::uint64_t moneyValue = 0;
    std::string name;
    bool showWinner = false;
    engine::RefPtr<engine::Sprite> miniLeft = ownSprite();
    engine::RefPtr<engine::Sprite> miniRight = ownSprite();
    engine::RefPtr<FlipCard> flipCardLeft;
    engine::RefPtr<FlipCard> flipCardRight;

    // A plain pointer that keeps nothing alive: the test must hold the player for as long as code
    // may ask this seat for it.
    BasePlayer* linked = nullptr;

  private:
    // Owned outright, not autoreleased: single-frame tests never drain the pool.
    static engine::RefPtr<engine::Sprite> ownSprite() {
        auto sprite = engine::RefPtr<engine::Sprite>::adopt(new engine::Sprite());
        [[maybe_unused]] const bool ready = sprite->init();
        return sprite;
    }
    // Puts the seat's key in front, so that nine visuals can share one log: setBet(200) on seat 3
    // appends "seat3 bet 200".
    void record(const std::string& text) { m_log->push_back("seat" + std::to_string(m_key) + " " + text); }
    int m_key = 0;
    std::vector<std::string>* m_log = nullptr;
};

/// A table screen with nine recording seat visuals (keys 0..8, none linked), a recording
/// action-buttons listener ("buttons") and a recording animation manager ("anim"). Everything goes
/// to `log` in call order. The screen interface is a virtual base, as on the screen base, so that a
/// test's table screen can be both (it then takes the screen base's side of that interface).
class FakeTableScreen : public virtual ZelvaroScreenInterface, public NullTableScreenNodes {
  public:
    // Gives each seat its key and the log, then files its address under the same key. The map and
    // the seats thus point into this very object; a copy of the screen would still refer to the
    // first one's seats and log.
    FakeTableScreen() {
        for (int key = 0; key < 9; ++key) {
            seats[static_cast<std::size_t>(key)].attach(key, &log);
            m_visuals[key] = &seats[static_cast<std::size_t>(key)];
        }
    }
    ~FakeTableScreen() = default;

    const char* getScreenName() const override { return "FakeTableScreen"; }
    void wantToShowNoConnectionPopup() override {}
    void wantToHideNoConnectionPopup() override {}
    // Notes the requested file and stays on the current scene. The name must not be null, as it is
    // appended to a string.
    void replaceWithSceneFromCCBI(const char* file) override {
        log.push_back(std::string("replace ") + file);
    }
    void handleJoinMeMessage(XMPPJoinMesMessage*) override {}
    void handleIncomingIntent(const std::string&) override {}
    // Observers and getScreenNode share one node, which this screen owns, so anything keyed on the
    // observer object is also keyed on the screen node.
    engine::Ref* getObserverObject() override { return m_node.get(); }

    const std::map<int, PlayerVisualWrapperInterface*>& getPlayerVisuals() const override {
        return m_visuals;
    }
    void setBetsTotal(std::uint64_t total) override { log.push_back("betsTotal " + std::to_string(total)); }
    engine::Node* getScreenNode() override { return m_node.get(); }
    void setChatEnabled(bool enabled) override { log.push_back(enabled ? "chat enabled" : "chat disabled"); }
    void setKeepPlayingButtonVisible(bool visible) override {
        log.push_back(visible ? "keepPlaying shown" : "keepPlaying hidden");
    }
    void showTableAddChipsPopup() override { log.push_back("addChipsPopup"); }
    void showBuyChipsAndGoldPopup() override { log.push_back("buyChipsAndGoldPopup"); }
    void showWaitForNextHandPopup() override { log.push_back("waitPopup shown"); }
    void hideWaitForNextHandPopup() override { log.push_back("waitPopup hidden"); }
    void updateHandID(std::uint32_t handId) override { log.push_back("handId " + std::to_string(handId)); }
    void setPotVisibility(bool visible) override { log.push_back(visible ? "pot shown" : "pot hidden"); }
    void setDynamicText(const std::string& text) override { log.push_back("dynamicText " + text); }
    // Carries no amount; a test that cares about the total looks at the "betsTotal" lines instead.
    void updatePot() override { log.push_back("updatePot"); }
    void resetSidePots() override { log.push_back("resetSidePots"); }
    void cancelRaiseSlider() override { log.push_back("cancelRaiseSlider"); }
    void fadeOutCards() override { log.push_back("fadeOutCards"); }
    engine::Node* getSprite_rebuy() override { return rebuySprite.get(); }
    // The range check comes first because at() throws for a missing key. Keys 0 to 8 are present
    // from the constructor on, and 9 to 255 give null.
    PlayerVisualWrapperInterface* getPlayerAtSeat(std::uint8_t key) const override {
        return key < 9 ? m_visuals.at(key) : nullptr;
    }


    /// Starts faded; 67 makes it opaque.
    engine::RefPtr<engine::Node> rebuySprite = ownNode();
    // Makes a new handler at each call and keeps only a plain pointer to the latest, so that
    // pointer is usable only while the receiver keeps the handler alive. With makeButtonsListener
    // false it returns null, logs nothing and leaves lastButtonsListener unchanged.
    GameEventHandler* createTableButtonsStateEventHandler() override {
        if (!makeButtonsListener) return nullptr;
        auto* handler = new RecordingGameEventHandler("buttons", &log);
        lastButtonsListener = handler;
        return handler;
    }
    // The switch is read at each call, so a test has to clear makeAnimationManager before the code
    // under test asks for a manager.
    TableScreenAnimationManagerInterface* createAnimationManager() override {
        if (!makeAnimationManager) return nullptr;
        // The manager keeps both the log's address and a function that captures this screen, so it
        // must not record anything once the screen is gone.
        auto* manager = new RecordingAnimationManager(
            &log, [this](const PlayerVisualWrapperInterface* v) { return visualName(v); });
        lastAnimationManager = manager;
        return manager;
    }

    /// "seat<key>" for one of the nine visuals, "none" for null, "other" for any other visual.
    std::string visualName(const PlayerVisualWrapperInterface* visual) const {
        if (!visual) return "none";
        for (const RecordingSeatVisual& seat : seats)
            if (&seat == visual) return "seat" + std::to_string(seat.key());
        return "other";
    }

    /// Links seat visual `key` to the record.
    void link(int key, BasePlayer* player) { seats[static_cast<std::size_t>(key)].linked = player; }

    // May be cleared between steps of a test: the recorders hold the address of the vector itself,
    // not of its elements.
    std::vector<std::string> log;
    // An array keeps its elements in place, which the addresses stored in m_visuals depend on.
    std::array<RecordingSeatVisual, 9> seats;
    bool makeButtonsListener = true;
    GameEventHandler* lastButtonsListener = nullptr;
    bool makeAnimationManager = true;
    /// The manager last made; the game logic's screen listener holds its one reference.
    RecordingAnimationManager* lastAnimationManager = nullptr;

  private:
    // Owned outright, not autoreleased: single-frame tests never drain the pool.
    static engine::RefPtr<engine::Node> ownNode() {
        auto node = engine::RefPtr<engine::Node>::adopt(new engine::Node());
        [[maybe_unused]] const bool ready = node->init();
        return node;
    }

    engine::RefPtr<engine::Node> m_node = ownNode();
    // Keyed like the seats and filled once by the constructor. Its pointers own nothing.
    std::map<int, PlayerVisualWrapperInterface*> m_visuals;
};

}  // namespace zelvaro::test
