/*
 * Runs the engine's director frame by frame and checks which moments leave a picture file and
 * under which name. The stage is changed, one main loop turn puts the change on stage, and the
 * frame is then reported with the current screen's name; the running number in the file names
 * shows the order. A second case checks the building of names alone. Director and autorelease pool
 * are shared, so the first case drains the pool at both ends and purges the director.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ScratchFolder.h"
#include "Screenshots.h"
#include "Transcript.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/PngFile.h"
#include "engine/Scene.h"
#include "screens/ZelvaroPopup.h"

// Popups of the kinds screenshots name: one with a screen name, one known by its class.
class NamedTestPopup : public ZelvaroPopup {
  public:
    NamedTestPopup() { setScreenName("Named Popup"); }
};
class PlainTestPopup : public ZelvaroPopup {};

namespace {

template <class T>
T* makePopup() {
    T* popup = new T();
    EXPECT_TRUE(popup->init());
    // The reference from new goes to the pool, so a caller adds the popup to a node to keep it.
    popup->autorelease();
    return popup;
}

TEST(Screenshots, OneForEachNewSceneAndEachPopupComingOnStage) {
    engine::AutoreleasePool::shared().drain();
    engine::Director* director = engine::Director::getInstance();
    const zelvaro::test::ScratchFolder folder("screenshots");
    Transcript transcript(true);
    Screenshots shots(folder.file("shots"), transcript);
    std::string error;
    ASSERT_TRUE(shots.prepare(error)) << error;

    engine::Scene* first = engine::Scene::create();
    first->addChild(engine::LayerColor::create(engine::Color4B{200, 0, 0, 255}));
    director->runWithScene(first);
    director->mainLoop(1.f / 60.f);
    shots.afterFrame("Lobby");
    shots.afterFrame("Lobby");  // the same scene: nothing new
    EXPECT_EQ(shots.count(), 1);

    NamedTestPopup* named = makePopup<NamedTestPopup>();
    first->addChild(named);
    director->mainLoop(1.f / 60.f);
    shots.afterFrame("Lobby");
    shots.afterFrame("Lobby");  // still on stage: nothing new
    // A popup leaving the stage adds no picture, so the plain popup gets 003.
    named->removeFromParent();
    director->mainLoop(1.f / 60.f);
    shots.afterFrame("Lobby");
    first->addChild(makePopup<PlainTestPopup>());
    director->mainLoop(1.f / 60.f);
    shots.afterFrame("Lobby");
    director->replaceScene(engine::Scene::create());
    director->mainLoop(1.f / 60.f);
    shots.afterFrame("Table");
    // The scene already has its picture 004; a direct capture writes another one, 005, all the
    // same.
    shots.capture("Table");

    const char* expected[] = {"001-Lobby.png", "002-Named_Popup.png", "003-PlainTestPopup.png",
                              "004-Table.png", "005-Table.png"};
    EXPECT_EQ(shots.count(), 5);
    for (const char* name : expected) {
        engine::RenderImage image;
        EXPECT_TRUE(engine::PngFile::read(folder.file("shots/") + name, image)) << name;
        EXPECT_EQ(image.width(), 480u) << name;
    }
    engine::RenderImage lobby;
    ASSERT_TRUE(engine::PngFile::read(folder.file("shots/001-Lobby.png"), lobby));
    EXPECT_EQ(lobby.straightPixel(10, 10).r, 200);
    director->purgeDirector();
    engine::AutoreleasePool::shared().drain();
}

TEST(Screenshots, FileNamesKeepToSafeCharacters) {
    EXPECT_EQ(Screenshots::fileName(7, "Lobby"), "007-Lobby.png");
    // Both dots, each slash and the blank become one underscore apiece, so "../" turns into three.
    EXPECT_EQ(Screenshots::fileName(12, "../etc/pass wd"), "012-___etc_pass_wd.png");
    EXPECT_EQ(Screenshots::fileName(1, ""), "001-scene.png");
}

}  // namespace
