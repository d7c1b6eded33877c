#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/AppStartup.h"
#include "engine/AutoreleasePool.h"
#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/FixedFontMetrics.h"
#include "engine/IMEDispatcher.h"
#include "engine/KeypadDispatcher.h"
#include "engine/LabelProtocol.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"
#include "frame/BuildSettings.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "utils/GameUtils.h"

namespace zelvaro::test {

/// What every screen test stands on: the headless director started through the app's own
/// start-up (search paths of the built package, localisations, loaders, frame loop, main-thread
/// queue, named fonts), fixed font metrics, and the ways a player reaches a screen: taps through
/// the touch dispatcher at a node's place, typing through the input method, the back key, and
/// frames until something holds. Frames use the fixed frame time and never sleep.
class ScreenTest : public testing::Test {
  public:
    static constexpr float kFrameTime = 1.f / 60.f;
    /// Where the web API and the pictures go unless a test starts a server: a closed loopback port,
    /// since screens ask the web API as soon as they are read.
    static constexpr const char* kNowhere = "https://127.0.0.1:9";

    static void pointServersNowhere() {
        auto& settings = BuildSettings::sharedBuildSettings();
        settings.restoreDefaults();
        settings.setWebApiBaseAddress(kNowhere);
        settings.setAvatarPictureStore(kNowhere);
        settings.setPictureHost(kNowhere);
    }

  protected:
    void SetUp() override {
        pointServersNowhere();
        m_savedMetrics = engine::FontMetrics::install(std::make_unique<engine::FixedFontMetrics>());
        AppStartup::configureEngine();
        AppStartup::enableLocalizations();
        AppStartup::registerLoaders();
        AppStartup::startFrameLoop();
        AppStartup::startMainThreadQueue();
        AppStartup::registerFonts();
        engine::TouchDispatcher::installFrameHooks();
        engine::TouchDispatcher::getInstance()->reset();
        engine::KeypadDispatcher::getInstance()->reset();
        // The money check must never reach the configured web API from a test.
        Zelvaro::GameUtils::sharedGameUtils()->setUserInfoRequest(
            [this](int userId) { userInfoRequests.push_back(userId); });
        frame();
    }

    void TearDown() override {
        auto* director = engine::Director::getInstance();
        director->popToRootScene();
        director->replaceScene(engine::Scene::create());
        frames(2);
        engine::TouchDispatcher::getInstance()->reset();
        engine::KeypadDispatcher::getInstance()->reset();
        engine::AutoreleasePool::shared().drain();
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreenSilently(nullptr);
        Zelvaro::GameUtils::sharedGameUtils()->setUserInfoRequest(nullptr);
        engine::FontMetrics::install(std::move(m_savedMetrics));
        pointServersNowhere();
    }

    /// One frame.
    static void frame() { engine::Director::getInstance()->mainLoop(kFrameTime); }
    static void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    /// Frames until the condition holds; false when it still does not after `maxFrames`.
    static bool framesUntil(const std::function<bool()>& condition, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            frame();
        }
        return condition();
    }
    /// Frames for the given seconds of game time.
    static void runFor(float seconds) { frames(static_cast<int>(seconds / kFrameTime + 0.5f)); }

    /// Reads the scene file as start-up reads its first screen: its root in a new scene that
    /// replaces the running one; returns the root once it runs (null when the file cannot be read).
    static engine::Node* showScene(const char* file) {
        engine::Node* root = Zelvaro::GameUtils::sharedGameUtils()->readNodeFromCCBI(file);
        if (root == nullptr) return nullptr;
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(root);
        engine::Director::getInstance()->replaceScene(scene);
        if (!framesUntil([root] { return root->isRunning(); }, 10)) return nullptr;
        return root;
    }

    /// The first node below (and including) `root`, depth first, with that scene-file member name.
    static engine::Node* findMember(engine::Node* root, const std::string& name) {
        return find(root, [&name](engine::Node* node) { return node->getMemberName() == name; });
    }
    /// The first label whose text, or button whose shown title, is `text`.
    static engine::Node* findText(engine::Node* root, const std::string& text) {
        return find(root, [&text](engine::Node* node) {
            if (auto* label = dynamic_cast<engine::LabelProtocol*>(node)) return label->getString() == text;
            if (auto* button = dynamic_cast<engine::ControlButton*>(node))
                return button->getCurrentTitle() == text;
            return false;
        });
    }
    static engine::Node* find(engine::Node* root, const std::function<bool(engine::Node*)>& match) {
        if (root == nullptr) return nullptr;
        if (match(root)) return root;
        for (engine::Node* child : root->getChildren())
            if (engine::Node* found = find(child, match)) return found;
        return nullptr;
    }

    /// The middle of the node, in world points.
    static engine::Point centreOf(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Point(size.width * 0.5f, size.height * 0.5f));
    }
    /// A finger down and up at a world point, a frame each.
    static void tapAt(const engine::Point& point, int finger = 1) {
        auto* touches = engine::TouchDispatcher::getInstance();
        touches->injectTouchBegan(finger, point);
        frame();
        touches->injectTouchEnded(finger, point);
        frame();
    }
    /// Taps the middle of the node.
    static void tap(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        tapAt(centreOf(node));
    }
    /// Taps the node, then types the text through the input method and returns.
    static void typeInto(engine::Node* field, const std::string& text) {
        tap(field);
        engine::IMEDispatcher::getInstance()->injectText(text);
        engine::IMEDispatcher::getInstance()->injectText("\n");
        frame();
    }
    static void pressBack() {
        engine::KeypadDispatcher::getInstance()->injectBackKey();
        frame();
    }

    /// The user ids the money check asked the web API about.
    std::vector<int> userInfoRequests;

  private:
    std::unique_ptr<engine::FontMetrics> m_savedMetrics;
};

}  // namespace zelvaro::test
