#pragma once

#include "engine/LayerLoader.h"
#include "engine/Node.h"
#include "frame/GameConfiguration.h"
#include "screens/ZelvaroPopup.h"

/// The scene-file loader of a screen class: it creates the screen and makes it current while its
/// file is read (the reading of the file puts the earlier screen back unless the screen is shown).
/// A loader class derives from it: `class LobbyScreenLoader : public ZelvaroScreenLoader<
/// LobbyScreenLoader, LobbyScreen> {};`.
template <class Self, class Screen>
class ZelvaroScreenLoader : public engine::LayerLoader {
  public:
    /// A new loader, pending release.
    static Self* loader() { return engine::makeAutoreleased<Self>(); }

    engine::Node* loadNode(engine::Node* parent, engine::SceneReader* reader) override {
        engine::Node* node = engine::LayerLoader::loadNode(parent, reader);
        if (auto* screen = dynamic_cast<ZelvaroScreen*>(node))
            Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreenSilently(screen);
        return node;
    }

  protected:
    engine::Node* createNode(engine::Node* /*parent*/, engine::SceneReader* /*reader*/) override {
        return engine::createWithInit<Screen>();
    }
};

/// The scene-file loader of a popup class: it creates the popup and registers it in the popup list
/// at once, before it has a parent. A picture set on the popup's root in the file is ignored.
template <class Self, class Popup>
class ZelvaroPopupLoader : public engine::LayerLoader {
  public:
    static Self* loader() { return engine::makeAutoreleased<Self>(); }

    engine::Node* loadNode(engine::Node* parent, engine::SceneReader* reader) override {
        engine::Node* node = engine::LayerLoader::loadNode(parent, reader);
        if (auto* popup = dynamic_cast<ZelvaroPopup*>(node))
            (void)Zelvaro::GameConfiguration::sharedGameConfiguration()->addPopup(popup);
        return node;
    }

  protected:
    engine::Node* createNode(engine::Node* /*parent*/, engine::SceneReader* /*reader*/) override {
        return engine::createWithInit<Popup>();
    }
    engine::SpriteFrame* parsePropTypeSpriteFrame(engine::Node*, engine::Node*, engine::SceneReader*,
                                                  const char*, const boost::json::value&) override {
        return nullptr;
    }
    void onHandlePropTypeSpriteFrame(engine::Node*, engine::Node*, const char*, engine::SpriteFrame*,
                                     engine::SceneReader*) override {}
};
