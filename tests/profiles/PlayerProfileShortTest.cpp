// The own-player header as the lobby's scene file places it, against the web-API simulator.
#include "ProfilesTestSupport.h"
#include "controls/QelCCControlProgressBar.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/TargetedTouchDelegate.h"
#include "qelkit/TTFLabelAuto.h"
#include "social/PlayerProfileShort.h"
#include "utils/GameUtils.h"

namespace profilestest {
namespace {

/// Claims every touch after the header's priority, as the lobby's own handler does.
class ProbeBehind : public engine::TargetedTouchDelegate {
  public:
    // Counts the touches that got as far as this handler, which shows whether something before it
    // swallowed them.
    int began = 0;
    bool ccTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        return true;
    }
};

class PlayerProfileShortTest : public SocialTest {
  protected:
    // The values are set after the base SetUp because that flushes the session. With 1500 between
    // 1000 and 2000, the level is half done and the bar stands at 50.
    void SetUp() override {
        SocialTest::SetUp();
        auto* session = SessionValues::sharedSessionValues();
        session->userName = "Alice";
        session->levelName = "Shark";
        session->userXp = 1500;
        session->prevLevelXp = 1000;
        session->nextLevelXp = 2000;
    }
    // Runs a single frame and does not wait for any reply, so what the header shows comes from the
    // values set in SetUp. A wrong node kind gives null, which callers have to check.
    PlayerProfileShort* place(const char* file = PlayerProfileShort::kSceneFile) {
        auto* header = dynamic_cast<PlayerProfileShort*>(host->addNodeFromCCBI(file));
        EXPECT_NE(header, nullptr);
        frame();
        return header;
    }
};

TEST_F(PlayerProfileShortTest, ShowsTheSessionAndSetsTheBarOnlyWhenItsValueChanges) {
    PlayerProfileShort* header = place();
    ASSERT_NE(header, nullptr);
    ASSERT_NE(header->getNameLabel(), nullptr);
    ASSERT_NE(header->getExperienceLabel(), nullptr);
    EXPECT_EQ(header->getNameLabel()->getString(), "Alice");
    EXPECT_EQ(header->getRankLabel()->getString(), "Shark");
    EXPECT_EQ(header->getExperienceLabel()->getString(), "1.5K");
    EXPECT_TRUE(header->getExperienceLabel()->isVisible());
    ASSERT_NE(header->getExperienceBar(), nullptr);
    EXPECT_EQ(header->getExperienceBar()->getProgressValue(), 50.f);
    EXPECT_EQ(header->getExperienceBar()->getParent(), header->getSpriteBG());
    // The proxy node of the scene file is gone, as the bar has taken its place under the
    // background.
    EXPECT_EQ(findMember(header, "ccb_progress_bar_rank"), nullptr);
    EXPECT_EQ(header->getBarUpdates(), 1);
    // Nothing in the session has changed, so the bar must not be set a second time and the count
    // stays at 1.
    header->updateBySessionValues();
    EXPECT_EQ(header->getBarUpdates(), 1);
    // The next level starting where this one does gives no percentage: the bar keeps its value.
    auto* session = SessionValues::sharedSessionValues();
    // Here the share would be 0 / 0. The popup's bar goes to 0 in this case, but the header leaves
    // its bar at the last good value, 50.
    session->userXp = 1000;
    session->prevLevelXp = 1000;
    session->nextLevelXp = 1000;
    header->updateBySessionValues();
    EXPECT_EQ(header->getBarUpdates(), 1);
    EXPECT_EQ(header->getExperienceBar()->getProgressValue(), 50.f);
}

// Tries names of 1 to 399 letters. It relies on the size never growing with the length and on size
// 4 being seen before the name is cut or the size falls below 4.
TEST_F(PlayerProfileShortTest, ALongNameShrinksToSizeFourBeforeItIsTruncated) {
    PlayerProfileShort* header = place();
    ASSERT_NE(header, nullptr);
    qelkit::TTFLabelAuto* name = header->getNameLabel();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getDefaultFontSize(), 12.f);
    EXPECT_EQ(name->getMinFontSize(), 4.f);
    // Longer and longer names: the font goes down one size at a time to 4; past that the toolkit
    // takes the size below its minimum and cuts what still does not fit.
    float previous = 12.f;
    bool reachedFour = false;
    for (std::size_t length = 1; length < 400; ++length) {
        const std::string text(length, 'W');
        name->setString(text);
        const float size = name->getLabelTTF()->getFontSize();
        EXPECT_LE(size, previous) << length;
        // The label's string differs from the one set only once it has been cut. Either sign, a
        // cut or a size below 4, is allowed only after some shorter name was shown at exactly 4.
        if (size < 4.f || name->getString() != text) {
            EXPECT_TRUE(reachedFour) << length;
            // The first cut name ends the test successfully, so the failure after the loop is
            // reached only if no length was ever cut.
            if (name->getString() != text) return;
        }
        reachedFour = reachedFour || size == 4.f;
        previous = size;
    }
    ADD_FAILURE() << "a 400-character name was never cut";
}

TEST_F(PlayerProfileShortTest, UpdateAvatarImageAsksForTheSameThumbnailAgain) {
    PlayerProfileShort* header = place();
    ASSERT_NE(header, nullptr);
    const std::string path = "/images/avatar/thumbs/1001.png";
    ASSERT_TRUE(zelvaro::test::runFramesUntil([&] { return requestsTo(path) == 1; }, 10s));
    ASSERT_NE(header->getAvatarImage(), nullptr);
    // Kept to show that the update asks for the very same address, with nothing added to it to get
    // round a cache.
    const std::string url = header->getAvatarImage()->getUrl();
    EXPECT_NE(url.find(path), std::string::npos) << url;
    (void)zelvaro::test::runFramesUntil([&] { return !header->getAvatarImage()->getisBusy(); }, 10s);
    // Called once the first load is over or its wait has run out. The second request at the
    // simulator proves that the picture is fetched again although the address is unchanged.
    header->updateAvatarImage();
    EXPECT_TRUE(zelvaro::test::runFramesUntil([&] { return requestsTo(path) == 2; }, 10s));
    EXPECT_EQ(header->getAvatarImage()->getUrl(), url);
}

TEST_F(PlayerProfileShortTest, TapsPassToTheScreenBehind) {
    PlayerProfileShort* header = place();
    ASSERT_NE(header, nullptr);
    ProbeBehind probe;
    // Registered as a swallowing handler at priority 0, behind the header. A count of 1 after the
    // tap means that the header let the touch through.
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(&probe, 0, true);
    tap(header->getSpriteBG());
    EXPECT_EQ(probe.began, 1);
    // The probe lives on the stack, so the dispatcher must forget it before the test returns.
    engine::TouchDispatcher::getInstance()->removeDelegate(&probe);
}

TEST_F(PlayerProfileShortTest, AWrongNodeKindUnderAMemberIsLoggedAndSkipped) {
    // Has to exist before the file is read, because the message is logged while the members are
    // being assigned.
    engine::LogCapture log;
    // Read by its full path, since the fixtures folder is not on the search path here. The node
    // comes without a parent and is added to the host by hand.
    auto* header = dynamic_cast<PlayerProfileShort*>(Zelvaro::GameUtils::sharedGameUtils()->readNodeFromCCBI(
        (fixtures + "PlayerProfileShortWrongKind.ccbi").c_str()));
    ASSERT_NE(header, nullptr);
    host->addChild(header);
    frame();
    EXPECT_EQ(log.count("function:onAssignCCBMemberVariable line:"), 1u);
    // The member of the wrong kind stays null and the others are assigned as usual. The update
    // that follows has to skip the missing rank label and still fill in the name and the bar.
    EXPECT_EQ(header->getRankLabel(), nullptr);
    header->updateBySessionValues();
    EXPECT_EQ(header->getNameLabel()->getString(), "Alice");
    EXPECT_EQ(header->getExperienceBar()->getProgressValue(), 50.f);
}

}  // namespace
}  // namespace profilestest
