/*
 * Follows a gift from the manager call to the receiver's seat. animateGift() files a pending
 * record under the two serials and asks for the picture; the flight starts once the picture has
 * arrived, and the seats are looked up only then. Most tests that need a picture play the download
 * themselves: load() hands the record a texture and reports it loaded, after which the flying
 * sprites are found by that same texture.
 */
#include "AnimationFixture.h"

#include "engine/HttpResponse.h"
#include "engine/Texture2D.h"
#include "frame/BuildSettings.h"
#include "rest/RestImage.h"

namespace tabletest {
namespace {

class AnimationGiftTest : public AnimationTest {
  public:
    void SetUp() override {
        AnimationTest::SetUp();
        seatTable(9, false);
        frame();
        // Seating may have asked for pictures already; cleared so that the list holds the gift
        // requests alone.
        pictures.clear();
        gift = engine::Sprite::create("2h.png")->getTexture();
    }
    static RestStructDefinition::ShopItem item(int id,
                                               const std::string& picture = "/images/gifts/rose.png") {
        RestStructDefinition::ShopItem shopItem;
        shopItem.id = id;
        shopItem.picture = picture;
        return shopItem;
    }
    /// The pending record's picture arrives with the test's texture.
    void load(std::size_t index = 0) {
        // A failed assertion here leaves load() but not the calling test.
        ASSERT_LT(index, manager->getPendingGifts().size());
        RestImage* picture = manager->getPendingGifts()[index].picture;
        ASSERT_NE(picture, nullptr);
        picture->setTexture(gift);
        picture->handleImageLoaded();
    }
    /// The flying gift sprites on the animation layer.
    std::vector<engine::Sprite*> flying() const {
        std::vector<engine::Sprite*> sprites;
        for (engine::Node* child : layer()->getChildren())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && sprite->getTexture() == gift)
                sprites.push_back(sprite);
        return sprites;
    }

    engine::Texture2D* gift = nullptr;
};

TEST_F(AnimationGiftTest, AGiftIsFiledBySerialsAndLandsOnTheRightSeatsAfterASwitch) {
    manager->animateGift(seat(1), seat(4), item(7));
    ASSERT_EQ(manager->getPendingGifts().size(), 1u);
    const SItemNotify& record = manager->getPendingGifts().front();
    EXPECT_EQ(record.sender, 101u) << "the serial, not the seat key";
    EXPECT_EQ(record.recipient, 104);
    EXPECT_FALSE(record.toAll);
    ASSERT_EQ(pictures.size(), 1u);
    // rfind with position 0 is a starts-with check, so whatever follows the path in the request is
    // left open.
    EXPECT_EQ(pictures[0].rfind(
                  BuildSettings::sharedBuildSettings().getPictureHost() + "/images/gifts/rose.png", 0),
              0u);

    // Both players change places while the picture is loading: 101 now sits at seat 2 and 104 at
    // seat 5, so the flight has to go from 2 to 5 instead of 1 to 4.
    manager->switchSeats(seat(1), seat(2));
    manager->switchSeats(seat(4), seat(5));
    const float scale = 0.7f;
    seat(5)->getSpriteGift()->setScale(scale);
    load();
    EXPECT_TRUE(manager->getPendingGifts().empty());
    const std::vector<engine::Sprite*> sprites = flying();
    ASSERT_EQ(sprites.size(), 1u);
    expectNear(sprites[0]->getPosition(), world(seat(2)->getSpriteGift()));  // the sender's seat now
    EXPECT_NEAR(sprites[0]->getContentSize().width * sprites[0]->getScaleX(),
                seat(2)->getSpriteGift()->getContentSize().width, 0.01f);
    runFor(2.f);
    frame();
    EXPECT_TRUE(flying().empty()) << "the flying sprite removed itself";
    EXPECT_EQ(seat(5)->getSpriteGift()->getTexture(), gift) << "to the receiver's seat now";
    EXPECT_FLOAT_EQ(seat(5)->getSpriteGift()->getScaleX(), scale) << "keeps its scale";
    EXPECT_EQ(seat(5)->getSpriteGift()->getOpacity(), 255);
}

TEST_F(AnimationGiftTest, ASecondGiftOfTheSameItemToTheSameReceiverWhileLoadingIsRefused) {
    manager->animateGift(seat(1), seat(4), item(7));
    manager->animateGift(seat(2), seat(4), item(7));
    EXPECT_EQ(manager->getPendingGifts().size(), 1u);
    EXPECT_EQ(pictures.size(), 1u) << "no download for a refused record";
    // Item and receiver together decide what counts as a duplicate; the sender does not. Changing
    // the receiver to seat 3 or the item to 8 gives a new record.
    manager->animateGift(seat(2), seat(3), item(7));
    manager->animateGift(seat(2), seat(4), item(8));
    EXPECT_EQ(manager->getPendingGifts().size(), 3u);
    SItemNotify same;
    same.itemId = 8;
    same.recipient = 104;
    EXPECT_FALSE(manager->addNewGiftAnimation(same));
}

TEST_F(AnimationGiftTest, APictureFromAnotherHostIsRefused) {
    // The path is put straight after the picture host, so without a leading slash it would run
    // into the host name. Each path listed is refused before a record is filed or a download asked
    // for.
    for (const char* path : {"", "images/rose.png", "//evil.example/rose.png", "/a@evil.example/rose.png",
                             "/images\\rose.png", "/images/ro\nse.png"}) {
        SCOPED_TRACE(path);
        manager->animateGift(seat(1), seat(4), item(9, path));
        EXPECT_TRUE(manager->getPendingGifts().empty());
    }
    EXPECT_TRUE(pictures.empty());
}

TEST_F(AnimationGiftTest, AFailingPictureStaysPendingAndTheManagerIsStillFreedWithItsOwner) {
    std::vector<engine::RefPtr<engine::HttpRequest>> requests;
    // Requests are caught here instead of being sent, and the vector keeps a reference to each so
    // that a response can be built for it.
    RestImage::setRequestSender(
        [&requests](engine::HttpRequest* request) { requests.emplace_back(request); });
    manager->animateGift(seat(1), seat(4), item(7));
    RestImage* picture = manager->getPendingGifts().front().picture;
    ASSERT_EQ(requests.size(), 1u);
    auto response = engine::RefPtr<engine::HttpResponse>::adopt(
        engine::HttpResponse::createForRequest(requests[0].get()));
    response->setSucceed(false);
    response->setResponseCode(404);
    picture->onHttpRequestCompleted(nullptr, response.get());
    frame();
    EXPECT_EQ(manager->getPendingGifts().size(), 1u);
    EXPECT_TRUE(flying().empty());
    logic->removeEventHandler();
    // The handler owned the manager, so the pointer must not be used from here on.
    manager = nullptr;
    frames(2);
}

TEST_F(AnimationGiftTest, AGiftToOneselfLandsAtOnce) {
    manager->animateGift(seat(3), seat(3), item(7));
    load();
    EXPECT_EQ(seat(3)->getSpriteGift()->getTexture(), gift);
    EXPECT_TRUE(flying().empty()) << "nothing flies";
}

TEST_F(AnimationGiftTest, AGiftToAllStartsEveryFlightAtTheSameFrame) {
    table()->getPlayerAtSeat(6)->setSerial(0);
    manager->animateGiftToAll(seat(1), item(7));
    EXPECT_EQ(manager->getPendingGifts().front().recipient, -1);
    EXPECT_TRUE(manager->getPendingGifts().front().toAll);
    load();
    // Nine seats less the sender and seat 6, whose serial 0 marks it as not taken, leave seven.
    EXPECT_EQ(flying().size(), 7u) << "every other taken seat";
    for (engine::Sprite* sprite : flying())
        expectNear(sprite->getPosition(), world(seat(1)->getSpriteGift()));
    int landed = 0;
    ASSERT_TRUE(framesUntil([&] { return ++landed, flying().size() < 7u; }, 200));
    // The wait ended on the first frame with fewer than seven sprites; finding none on that same
    // frame shows that they landed together.
    EXPECT_TRUE(flying().empty()) << "all land on one frame, " << landed << " frames after the start";
    for (int key : {0, 2, 3, 4, 5, 7, 8}) EXPECT_EQ(seat(key)->getSpriteGift()->getTexture(), gift) << key;
    EXPECT_NE(seat(6)->getSpriteGift()->getTexture(), gift);
}

}  // namespace
}  // namespace tabletest
