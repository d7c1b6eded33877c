// The tutorial: paging within the four pictures, the language's first picture, and the two ways back.
#include "RewardsTestSupport.h"
#include "account/TutorialScreen.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

using namespace rewardstest;

namespace {

class TutorialScreenTest : public RewardsTest {
  protected:
    // The result is null both for an unknown name and for a member that is not a sprite, so
    // callers can test the pointer alone.
    static engine::Sprite* sprite(TutorialScreen* screen, const char* member) {
        return dynamic_cast<engine::Sprite*>(findMember(screen, member));
    }
};

TEST_F(TutorialScreenTest, ArrowsPageWithinTheFourPicturesAndDimTheEnds) {
    // Set before the push, because the screen picks its picture names by language. With "de" they
    // carry no suffix, which the name built in the loop relies on.
    setLanguage("de");
    auto* screen = push<TutorialScreen>("TutorialScreen.ccbi");
    ASSERT_NE(screen, nullptr);
    engine::Sprite* previous = sprite(screen, "sprite_previous");
    engine::Sprite* next = sprite(screen, "sprite_next");
    engine::Sprite* page = sprite(screen, "ccb_sprite_page");
    ASSERT_TRUE(previous && next && page);
    // Each row is one tap and the state after it. The rows build on each other from page 1, so
    // their order matters: the first, fifth and last tap push against an end and must leave the
    // page where it is.
    const struct {
        const char* arrow;
        unsigned page;
        unsigned previousOpacity;
        unsigned nextOpacity;
    } moves[] = {
        {"sprite_previous", 1, 50, 255},  {"sprite_next", 2, 255, 255},    {"sprite_next", 3, 255, 255},
        {"sprite_next", 4, 255, 50},      {"sprite_next", 4, 255, 50},     {"sprite_previous", 3, 255, 255},
        {"sprite_previous", 2, 255, 255}, {"sprite_previous", 1, 50, 255}, {"sprite_previous", 1, 50, 255}};
    EXPECT_EQ(previous->getOpacity(), 50);
    EXPECT_EQ(next->getOpacity(), 255);
    for (const auto& move : moves) {
        SCOPED_TRACE(std::string(move.arrow) + " to page " + std::to_string(move.page));
        // Taken before the tap, so that a tap against an end can be shown to keep the very same
        // texture object, not just a picture of the same name.
        engine::Texture2D* before = screen->getCurrentTexture();
        const unsigned from = screen->getCurrentPage();
        tap(sprite(screen, move.arrow));
        runFor(0.3f);
        EXPECT_EQ(screen->getCurrentPage(), move.page);
        EXPECT_EQ(previous->getOpacity(), move.previousOpacity);
        EXPECT_EQ(next->getOpacity(), move.nextOpacity);
        const std::string name = "tut_0" + std::to_string(move.page) + ".png";
        EXPECT_EQ(page->getTextureName(), name);
        EXPECT_EQ(page->getTexture(), screen->getCurrentTexture());
        if (from == move.page) {
            EXPECT_EQ(screen->getCurrentTexture(), before);
        }
    }
    // The arrows claim nothing: the back button under the same dispatcher still works.
    tap(findMember(screen, "ccb_button_back"));
    EXPECT_TRUE(backOnBase());
}

TEST_F(TutorialScreenTest, TheFirstPictureFollowsTheDeviceLanguage) {
    const struct {
        const char* language;
        const char* picture;
    } cases[] = {{"en", "tut_01_en.png"}, {"de", "tut_01.png"}, {"es", "tut_01.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(c.language);
        // Page 3 shows that the "_en" suffix belongs to each English page name asked for here, not
        // to the opening picture alone.
        EXPECT_EQ(TutorialScreen::localizedNameForPage(3),
                  std::string(c.language) == "en" ? "tut_03_en.png" : "tut_03.png");
        auto* screen = push<TutorialScreen>("TutorialScreen.ccbi");
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(sprite(screen, "ccb_sprite_page")->getTextureName(), c.picture);
        EXPECT_EQ(sprite(screen, "ccb_sprite_page")->getTexture(), screen->getCurrentTexture());
        // Each language needs a new screen, and the old one has to be off the stack before the
        // next push.
        pressBack();
        ASSERT_TRUE(backOnBase());
    }
}

TEST_F(TutorialScreenTest, TheBackKeyAndTheBackButtonPopToThePushingScreen) {
    for (bool key : {true, false}) {
        SCOPED_TRACE(key ? "back key" : "back button");
        auto* screen = push<TutorialScreen>("TutorialScreen.ccbi");
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen(),
                  static_cast<ZelvaroScreenInterface*>(screen));
        // Copied into a string while the screen is alive, since the name is needed again after the
        // pop.
        const std::string shown = sprite(screen, "ccb_sprite_page")->getTextureName();
        // Without this check the null lookup at the end would also pass for a picture that was
        // never cached.
        ASSERT_NE(engine::TextureCache::getInstance()->textureForKey(shown), nullptr);
        if (key)
            pressBack();
        else
            tap(findMember(screen, "ccb_button_back"));
        EXPECT_TRUE(backOnBase());
        // Leaving drops the cached pictures.
        EXPECT_EQ(engine::TextureCache::getInstance()->textureForKey(shown), nullptr);
    }
}

}  // namespace
