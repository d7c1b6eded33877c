/*
 * Checks pictures from file to screen: textures and their cache, sprites and sprite sheets,
 * nine-part scaling, progress bars and drawing into a texture. The expected numbers come from
 * small fixture pictures of known size, mostly one of 30 x 20. Textures and frames live in shared
 * caches, which are emptied after each test before the stage is taken down. Nothing is compared
 * pixel by pixel: the tests read back sizes, rectangles and draw records.
 */
#include <gtest/gtest.h>

#include "../input/InputTestSupport.h"
#include "engine/IntervalActions.h"
#include "engine/Log.h"
#include "engine/ProgressTimer.h"
#include "engine/RenderTexture.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

using namespace engine;
using enginetest::StageTest;

namespace {

class Media : public StageTest {
  protected:
    void TearDown() override {
        // The caches outlive the stage, so a picture left here would be counted by the next test.
        TextureCache::getInstance()->removeAllTextures();
        SpriteFrameCache::purgeSharedSpriteFrameCache();
        StageTest::TearDown();
    }
};

TEST_F(Media, TextureSizeComesFromThePicture) {
    Texture2D* texture = TextureCache::getInstance()->addImage("patch_30x20.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 30u);
    EXPECT_EQ(texture->getPixelsHigh(), 20u);
    EXPECT_TRUE(texture->hasAlpha());
    EXPECT_EQ(texture->getFileName(), "patch_30x20.png");
    // The same pointer comes back, so the file name serves as the key and no second texture is
    // made.
    EXPECT_EQ(TextureCache::getInstance()->addImage("patch_30x20.png"), texture);  // cached
    EXPECT_EQ(TextureCache::getInstance()->textureForKey("patch_30x20.png"), texture);

    director()->setContentScaleFactor(2.f);
    // The texture was loaded at a factor of 1, so its size in points follows the current factor:
    // 30 / 2 and 20 / 2.
    EXPECT_EQ(texture->getContentSize(), Size(15.f, 10.f));  // points
    Texture2D* opaque = TextureCache::getInstance()->addImage("opaque_8x4.png");
    ASSERT_NE(opaque, nullptr);
    EXPECT_FALSE(opaque->hasAlpha());
}

TEST_F(Media, MissingOrBrokenPicturesGiveNoTextureAndOneLogLine) {
    for (const char* name : {"no_such_picture.png", "broken.png", "not_a_png.png"}) {
        SCOPED_TRACE(name);
        // A new capture for each name, so the count belongs to this picture alone.
        LogCapture log;
        EXPECT_EQ(TextureCache::getInstance()->addImage(name), nullptr);
        // Counted before the sprite is tried, because that asks for the same picture again.
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(Sprite::create(name), nullptr);
    }
    // Failures are not stored, so they do not show up as entries.
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
}

TEST_F(Media, CacheRemovesUnusedAndReloads) {
    auto* cache = TextureCache::getInstance();
    Texture2D* kept = cache->addImage("patch_30x20.png");
    // Nobody keeps this texture, so it is the one to be removed below.
    ASSERT_NE(cache->addImage("opaque_8x4.png"), nullptr);
    RefPtr<Sprite> sprite(Sprite::createWithTexture(kept));
    director()->mainLoop(enginetest::kFrame);  // drains the pool: only the sprite holds `kept`
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 1u);
    // The pointer stays valid: the texture is loaded again in place and counts it.
    cache->reloadAllTextures();
    EXPECT_EQ(kept->getReloadCount(), 1);
    // Unlike removing the unused ones, this also drops textures that a sprite still shows.
    cache->removeAllTextures();
    EXPECT_EQ(cache->textureForKey("patch_30x20.png"), nullptr);
    EXPECT_EQ(sprite->getTextureName(), "patch_30x20.png");  // the sprite still holds its texture
}

TEST_F(Media, SpritesFromSheetsAndRectangles) {
    auto* frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(frames->getFrameCount(), 2u);
    Sprite* blue = Sprite::createWithSpriteFrameName("chip_blue.png");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->getTextureName(), "sheet.png");
    EXPECT_EQ(blue->getSpriteFrameName(), "chip_blue.png");
    EXPECT_EQ(blue->getTextureRect(), Rect(32.f, 0.f, 20.f, 30.f));
    EXPECT_TRUE(blue->isTextureRectRotated());
    // Larger than the 20 x 30 in the sheet: the transparent border cut off when packing counts
    // again.
    EXPECT_EQ(blue->getContentSize(), Size(24.f, 32.f));  // untrimmed

    Sprite* red = Sprite::createWithSpriteFrameName("chip_red.png");
    red->setDisplayFrame(frames->spriteFrameByName("chip_blue.png"));
    EXPECT_TRUE(red->isFrameDisplayed(frames->spriteFrameByName("chip_blue.png")));
    // The last argument sets the content size apart from the rectangle, hence 10 x 10 and not 3 x
    // 4.
    red->setTextureRect(Rect(1.f, 2.f, 3.f, 4.f), false, Size(10.f, 10.f));
    EXPECT_EQ(red->getContentSize(), Size(10.f, 10.f));
    red->setFlipY(true);
    EXPECT_TRUE(red->isFlipY());

    LogCapture log;
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nope.png"), nullptr);
    EXPECT_TRUE(log.contains("nope.png"));
    SpriteFrameCache::purgeSharedSpriteFrameCache();
    // The old pointer is asked on purpose: the purge has to empty the cache it belongs to.
    EXPECT_EQ(frames->spriteFrameByName("chip_red.png"), nullptr);
}

TEST_F(Media, NineSliceGeometry) {
    // Picture 30 x 20, centre (10, 9, 1, 1): left 10, right 19, top 9, bottom 10.
    Scale9Sprite* nine = Scale9Sprite::create("patch_30x20.png", Rect(), Rect(10.f, 9.f, 1.f, 1.f));
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->getOriginalSize(), Size(30.f, 20.f));
    // Rectangles count y from the top of the picture, so row 0 is the top row. The right column
    // starts at 10 + 1 = 11 and the bottom row at 9 + 1 = 10. Node positions below count y from
    // the bottom instead.
    const Rect expectedRects[3][3] = {
        {{0, 0, 10, 9}, {10, 0, 1, 9}, {11, 0, 19, 9}},
        {{0, 9, 10, 1}, {10, 9, 1, 1}, {11, 9, 19, 1}},
        {{0, 10, 10, 10}, {10, 10, 1, 10}, {11, 10, 19, 10}},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(nine->getPatch(r, c)->getTextureRect(), expectedRects[r][c]) << r << c;

    nine->setPreferredSize(Size(100.f, 50.f));
    EXPECT_EQ(nine->getContentSize(), Size(100.f, 50.f));
    // Centre 71 x 31; columns at 0, 10, 81; rows (from the top) at y 41, 10, 0.
    EXPECT_EQ(nine->getPatch(0, 2)->getPosition(), Point(81.f, 41.f));
    EXPECT_EQ(nine->getPatch(1, 1)->getPosition(), Point(10.f, 10.f));
    // The centre is one pixel in size, so its scale equals the space left: 100 - 10 - 19 = 71 and
    // 50 - 9 - 10 = 31.
    EXPECT_FLOAT_EQ(nine->getPatch(1, 1)->getScaleX(), 71.f);
    EXPECT_FLOAT_EQ(nine->getPatch(1, 1)->getScaleY(), 31.f);
    // Corners keep their size whatever the whole measures.
    EXPECT_FLOAT_EQ(nine->getPatch(0, 0)->getScaleX(), 1.f);

    nine->setContentSize(Size(5.f, 5.f));  // smaller than the caps: the centre shrinks to nothing
    // 5 - 29 is negative and is held at 0, as a negative scale would mirror the centre.
    EXPECT_FLOAT_EQ(nine->getPatch(1, 1)->getScaleX(), 0.f);

    nine->setOpacity(90);
    EXPECT_EQ(nine->getPatch(2, 2)->getOpacity(), 90);
    EXPECT_EQ(nine->getTextureName(), "patch_30x20.png");
}

TEST_F(Media, ProgressTimerFollowsAProgressAction) {
    Sprite* bar = Sprite::create("patch_30x20.png");
    ProgressTimer* timer = ProgressTimer::create(bar);
    ASSERT_NE(timer, nullptr);
    timer->setType(ProgressTimer::Type::Bar);
    // Midpoint x of 0 and a change rate of (1, 0) make the bar grow from the left edge at full
    // height.
    timer->setMidpoint(Point(0.f, 0.5f));
    timer->setBarChangeRate(Point(1.f, 0.f));
    scene->addChild(timer);
    timer->runAction(ProgressFromTo::create(1.f, 0.f, 100.f));
    frames(30);  // half of the second
    // One frame is about 1.7 percent, so the tolerance allows the action to be one frame off.
    EXPECT_NEAR(timer->getPercentage(), 50.f, 2.f);
    // Half of the 30 pixels; one frame more or less is 0.5.
    EXPECT_NEAR(timer->getVisibleBarRect().size.width, 15.f, 0.6f);
    EXPECT_EQ(timer->getVisibleBarRect().size.height, 20.f);
    // 70 frames in all, beyond the 60 of the action, so it must stop at its end value.
    frames(40);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100.f);
    // Out of range on purpose: the value is held at 100.
    timer->setPercentage(140.f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100.f);
    timer->setOpacity(70);
    timer->setColor(Color3B{1, 2, 3});
    // The timer passes its opacity on to the sprite it shows.
    EXPECT_EQ(bar->getOpacity(), 70);
    EXPECT_EQ(timer->getColor(), (Color3B{1, 2, 3}));
}

TEST_F(Media, RenderTextureRecordsWhatIsDrawnBetweenBeginAndEnd) {
    RenderTexture* target = RenderTexture::create(40, 30);
    ASSERT_NE(target, nullptr);
    Sprite* sprite = Sprite::create("patch_30x20.png");
    sprite->setPosition(Point(12.f, 7.f));
    sprite->setColor(Color3B{9, 8, 7});
    sprite->setBlendFunc(BlendFunc{0x0302, 1});
    sprite->visit();  // not recorded: no target is drawing
    target->begin();
    sprite->visit();
    // Moved between two visits of the same sprite: each record has to keep the values of its own
    // moment, not read them from the node later.
    sprite->setPosition(Point(13.f, 7.f));
    sprite->visit();
    target->end();
    sprite->visit();
    const auto& records = target->getDrawRecords();
    // Of four visits only the two between begin and end count; the check also guards the indexes
    // below.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].node.get(), sprite);
    EXPECT_EQ(records[0].position, Point(12.f, 7.f));
    EXPECT_EQ(records[1].position, Point(13.f, 7.f));
    EXPECT_EQ(records[0].color, (Color3B{9, 8, 7}));
    EXPECT_EQ(records[0].blend, (BlendFunc{0x0302, 1}));
    // No call here asked for the flip; the target's own sprite comes with it.
    EXPECT_TRUE(target->getSprite()->isFlipY());
    EXPECT_EQ(target->getTexture()->getPixelsWide(), 40u);
}

}  // namespace
