/*
 * Gives scene-loading tests a root layer that records what it is handed, a loader that creates
 * that layer, and a fixture that resets shared engine state. The loader builds the layer, the
 * layer's hooks store member names, selector names and counts, and a test reads them afterwards.
 * The director, autorelease pool and search paths are shared between tests, so the fixture puts
 * them back around each one.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/LayerLoader.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/NodeLoaderLibrary.h"
#include "engine/NodeLoaderListener.h"
#include "engine/SceneReader.h"
#include "engine/SelectorResolver.h"

namespace scenetest {

inline constexpr float kFrame = 1.f / 60.f;

// Without ZELVARO_SOURCE_DIR the result is "./tests/fixtures/scene", which depends on the working
// directory.
inline std::string fixtureDir() {
    const char* src = std::getenv("ZELVARO_SOURCE_DIR");
    return std::string(src ? src : ".") + "/tests/fixtures/scene";
}

/// The root class of the fixtures: records what the reader hands it.
class TestScreen : public engine::Layer,
                   public engine::MemberVariableAssigner,
                   public engine::SelectorResolver,
                   public engine::NodeLoaderListener {
  public:
    ENGINE_CREATE_FUNC(TestScreen)

    bool onAssignCCBMemberVariable(engine::Ref* target, const char* name, engine::Node* node) override {
        // An assignment aimed at another target is refused and leaves no record.
        if (target != this) return false;
        members.emplace_back(name, node);
        return true;
    }
    // No menu handler is ever bound; the "menu:" prefix keeps these names apart from control names
    // in the same list.
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref*, const char* name) override {
        resolved.push_back(std::string("menu:") + name);
        return nullptr;
    }
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref*, const char* name) override {
        resolved.push_back(std::string("control:") + name);
        // Every name is logged, but only "onButton" gets a handler, so taps can be counted in
        // onButton.
        return std::string(name) == "onButton" ? cccontrol_selector(TestScreen::onButton) : nullptr;
    }
    // Takes a snapshot of the counts, so a test can tell what was already in place when this hook
    // ran.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader*) override {
        loadedWithChildren = node->getChildrenCount();
        membersWhenLoaded = members.size();
    }
    void onButton(engine::Ref*, unsigned events) {
        ++buttonTaps;
        lastEvents = events;
    }
    // Returns the first match if a name was assigned twice, and null if it never was.
    engine::Node* member(const std::string& name) const {
        for (const auto& [n, node] : members)
            if (n == name) return node;
        return nullptr;
    }

    // Raw pointers, not retained here: use them only while the nodes are alive.
    std::vector<std::pair<std::string, engine::Node*>> members;
    std::vector<std::string> resolved;
    std::size_t loadedWithChildren = 0;
    std::size_t membersWhenLoaded = 0;
    int buttonTaps = 0;
    unsigned lastEvents = 0;
};

class TestScreenLoader : public engine::LayerLoader {
  public:
    static TestScreenLoader* loader() { return engine::makeAutoreleased<TestScreenLoader>(); }
    engine::Node* loadNode(engine::Node* parent, engine::SceneReader* reader) override {
        engine::Node* node = engine::LayerLoader::loadNode(parent, reader);
        // The hook runs before any property: touches are still off.
        touchAtCreation = static_cast<engine::Layer*>(node)->isTouchEnabled();
        ++created;
        return node;
    }
    // Starts as true, so reading false later proves that loadNode ran and found touches off.
    bool touchAtCreation = true;
    int created = 0;

  protected:
    engine::Node* createNode(engine::Node*, engine::SceneReader*) override { return TestScreen::create(); }
};

/// Leaves the pool drained, the director empty and the search paths as they were.
class SceneTest : public testing::Test {
  protected:
    void SetUp() override {
        engine::AutoreleasePool::shared().drain();
        savedPaths = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths(
            {fixtureDir(), "CCBuilderGFX/resources-small", "fonts"});
    }
    void TearDown() override {
        engine::Director* d = engine::Director::getInstance();
        // Purging comes before the drain, so that anything the purge leaves in the pool is
        // released too.
        d->purgeDirector();
        engine::AutoreleasePool::shared().drain();
        engine::FileUtils::getInstance().setSearchPaths(savedPaths);
    }
    // Steps by a fixed time instead of the clock: frames(60) advances about one second.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(kFrame);
    }
    std::vector<std::string> savedPaths;
};

}  // namespace scenetest
