#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "HostTouches.h"
#include "ScreenFinger.h"
#include "SessionScript.h"
#include "Transcript.h"

class AvatarShopScreen;
class MessageBoxPopup;

/// The shop steps of the journey, from the lobby and back to it, by touches on the nodes of the
/// scene files: the avatar shop (opened from the player's profile popup, a shirt previewed, bought
/// and the outfit changed back and saved) and the chips-and-gold store (a gold pack bought through
/// the Android stand-in's billing). The player's chips and gold are read where the screens show
/// them, the profile popup, and must have moved by what was paid or bought. Needs the web-API
/// simulator's seeded shop and store. Main thread.
class ShopSteps {
  public:
    /// The journey steps these are, in order; every script step added belongs to one of them.
    static constexpr const char* kAvatarShop = "avatarshop";
    static constexpr const char* kStore = "store";

    ShopSteps(SessionScript& script, Transcript& transcript);
    ~ShopSteps();
    ShopSteps(const ShopSteps&) = delete;
    ShopSteps& operator=(const ShopSteps&) = delete;

    /// Both journey steps, the avatar shop first.
    void add();
    /// The steps of "avatarshop" (from the lobby to the lobby) and of "store" (likewise); the store
    /// step reads the player's funds the avatar shop step left, so it comes after it.
    void addAvatarShop();
    void addStore();
    /// The journey step of each script step added, in the order added.
    const std::vector<std::string>& stepNames() const { return m_stepNames; }

  private:
    using Status = SessionScript::Status;
    /// The chips and gold the profile popup shows, as texts and read as numbers (-1: not a number).
    struct Funds {
        std::string chipsText;
        std::string goldText;
        long long chips = -1;
        long long gold = -1;
    };
    /// Opening the profile popup from the lobby's header and reading it, in stages.
    enum class Profile { Tap, Wait, Read };
    class EquippedWatch;

    using Poll = Status (ShopSteps::*)();
    void addStep(const char* name, const std::string& waitingFor, Poll poll);

    Status openProfile();
    Status openAvatarShop();
    Status chooseShirts();
    Status previewItem();
    Status buyItem();
    Status saveOutfit();
    Status backToLobby();
    Status openStore();
    Status buyPack();
    Status closeStore();

    /// Advances the touches; false while some are still being handed over.
    bool touchesDone();
    /// Taps the lobby's header and waits for the profile popup's own reply; true once `funds` is read.
    bool profileShown(Funds& funds);
    /// Taps the profile popup's close sprite; true once no popup is open over the lobby.
    bool profileClosed();
    [[nodiscard]] bool tap(engine::Node* node);
    /// The message box the shop shows, once it runs; written down and dismissed by a tap.
    MessageBoxPopup* shopMessageBox() const;
    std::string basketText() const;
    std::string previewText() const;
    [[nodiscard]] bool checkFunds(const Funds& shown, long long chips, long long gold,
                                  const std::string& why);

    static AvatarShopScreen* avatarShop();
    static Funds readFunds(engine::Node* popup);

    SessionScript& m_script;
    Transcript& m_transcript;
    HostTouches m_touches;
    /// The lobby made ready (boxes and the welcome popup over it closed) before it is tapped.
    ScreenFinger m_finger;
    std::vector<std::string> m_stepNames;
    std::unique_ptr<EquippedWatch> m_equipped;

    int m_stage = 0;
    Profile m_profile = Profile::Tap;
    int m_frames = 0;
    Funds m_start;
    int m_boughtId = 0;
    std::string m_boughtName;
    long long m_paidChips = 0;
    long long m_paidGold = 0;
    int m_savedId = 0;
    std::string m_savedName;
    std::size_t m_equippedBefore = 0;
    std::size_t m_settlementsBefore = 0;
    std::string m_packName;
    long long m_packGold = 0;
    long long m_packChips = 0;
};
