#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FixedFontMetrics.h"
#include "engine/GLState.h"
#include "engine/RenderTexture.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"

namespace toolkittest {

inline constexpr float kFrame = 1.f / 60.f;

/// A running scene with touches wired to the frame, fixed font metrics (every character half the
/// font size wide, lines 1.25 times the size apart), content scale 1 and the engine's fixture
/// pictures on the search paths. Everything is reset afterwards.
class ToolkitTest : public testing::Test {
  protected:
    void SetUp() override {
        engine::AutoreleasePool::shared().drain();
        engine::FontMetrics::install(std::make_unique<engine::FixedFontMetrics>(0.5, 1.25));
        engine::TouchDispatcher::installFrameHooks();
        engine::TouchDispatcher::getInstance()->reset();
        engine::GLState::getInstance().reset();
        director()->setContentScaleFactor(1.f);
        m_savedPaths = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({fixtureDir()});
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        frames(1);
    }
    void TearDown() override {
        director()->purgeDirector();
        engine::TouchDispatcher::getInstance()->reset();
        engine::GLState::getInstance().reset();
        director()->setContentScaleFactor(1.f);
        engine::FileUtils::getInstance().setSearchPaths(m_savedPaths);
        engine::AutoreleasePool::shared().drain();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FontMetrics::install(nullptr);
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director()->mainLoop(kFrame);
    }
    static std::string fixtureDir() {
        const char* root = std::getenv("ZELVARO_SOURCE_DIR");
        return std::string(root ? root : ".") + "/tests/fixtures/engine";
    }
    /// A sprite showing an empty texture of that size in points (pending release).
    static engine::Sprite* plainSprite(unsigned width, unsigned height) {
        static unsigned serial = 0;
        engine::Texture2D* texture =
            engine::Texture2D::createEmpty(width, height, "toolkit-test#" + std::to_string(++serial));
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        texture->release();
        return sprite;
    }

    engine::Scene* scene = nullptr;

  private:
    std::vector<std::string> m_savedPaths;
};

/// What a sprite saw when it was drawn: the target recording it and the GL state of the moment.
struct DrawSeen {
    /// Not held: the target records the sprite, so holding it would make a cycle. Valid while
    /// the pool has not drained.
    engine::RenderTexture* target = nullptr;
    bool scissorEnabled = false;
    engine::Rect scissor;
    int matrixDepth = 0;
};

/// A sprite that notes every draw.
class ProbeSprite : public engine::Sprite {
  public:
    static ProbeSprite* create(unsigned width, unsigned height) {
        static unsigned serial = 0;
        engine::Texture2D* texture =
            engine::Texture2D::createEmpty(width, height, "toolkit-probe#" + std::to_string(++serial));
        auto* sprite = new ProbeSprite();
        const bool ok = sprite->initWithTexture(texture);
        texture->release();
        if (!ok) {
            sprite->release();
            return nullptr;
        }
        sprite->autorelease();
        return sprite;
    }
    void draw() override {
        engine::Sprite::draw();
        const engine::GLState& gl = engine::GLState::getInstance();
        seen.push_back({engine::RenderTexture::getActive(), gl.isScissorEnabled(), gl.getScissorRect(),
                        gl.getMatrixDepth()});
    }
    std::vector<DrawSeen> seen;

  protected:
    ~ProbeSprite() override = default;
};

}  // namespace toolkittest
