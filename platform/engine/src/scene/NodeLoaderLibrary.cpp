/*
 * Maps the class names used in scene files to the loaders that build those nodes. The shared
 * library and newDefaultNodeLoaderLibrary start with the engine's own loaders, while library
 * starts empty. Register an app's loaders before reading a scene that uses their names.
 */
#include "engine/NodeLoaderLibrary.h"

#include "engine/ControlButtonLoader.h"
#include "engine/LabelTTFLoader.h"
#include "engine/LayerColorLoader.h"
#include "engine/LayerGradientLoader.h"
#include "engine/LayerLoader.h"
#include "engine/MenuItemImageLoader.h"
#include "engine/MenuLoader.h"
#include "engine/NodeLoader.h"
#include "engine/Scale9SpriteLoader.h"
#include "engine/SceneFileLoader.h"
#include "engine/ScrollViewLoader.h"
#include "engine/SpriteLoader.h"

namespace engine {

NodeLoaderLibrary* NodeLoaderLibrary::getInstance() {
    // Kept for the life of the process, as the app registers its loaders once at start-up.
    static NodeLoaderLibrary* shared = [] {
        // Unlike the libraries made below, this one is not autoreleased, so it stays valid after
        // the current pool drains. The static initialiser runs once, so the defaults are
        // registered on the first call alone.
        auto* library = new NodeLoaderLibrary();
        library->registerDefaultNodeLoaders();
        return library;
    }();
    return shared;
}

NodeLoaderLibrary* NodeLoaderLibrary::library() {
    auto* library = new NodeLoaderLibrary();
    library->autorelease();
    return library;
}

NodeLoaderLibrary* NodeLoaderLibrary::newDefaultNodeLoaderLibrary() {
    NodeLoaderLibrary* library = NodeLoaderLibrary::library();
    library->registerDefaultNodeLoaders();
    return library;
}

NodeLoaderLibrary::~NodeLoaderLibrary() = default;

// Each loader arrives autoreleased and is kept by the map's RefPtr. Running this again replaces a
// custom loader registered under one of these names.
void NodeLoaderLibrary::registerDefaultNodeLoaders() {
    registerNodeLoader("Node", NodeLoader::loader());
    registerNodeLoader("Layer", LayerLoader::loader());
    registerNodeLoader("LayerColor", LayerColorLoader::loader());
    registerNodeLoader("LayerGradient", LayerGradientLoader::loader());
    registerNodeLoader("Sprite", SpriteLoader::loader());
    registerNodeLoader("LabelTTF", LabelTTFLoader::loader());
    registerNodeLoader("Scale9Sprite", Scale9SpriteLoader::loader());
    registerNodeLoader("ControlButton", ControlButtonLoader::loader());
    registerNodeLoader("Menu", MenuLoader::loader());
    registerNodeLoader("MenuItemImage", MenuItemImageLoader::loader());
    registerNodeLoader("ScrollView", ScrollViewLoader::loader());
    registerNodeLoader("SceneFile", SceneFileLoader::loader());
}

void NodeLoaderLibrary::registerNodeLoader(const std::string& className, NodeLoader* loader) {
    if (!loader) return;
    // A second registration under the same name replaces the first, so an app can swap in its own
    // loader for "Sprite".
    m_loaders[className] = RefPtr<NodeLoader>(loader);
}

void NodeLoaderLibrary::unregisterNodeLoader(const std::string& className) {
    m_loaders.erase(className);
}

// The pointer is borrowed: take a reference if it must outlive an unregister, a replacement or
// purge. An unknown name gives null.
NodeLoader* NodeLoaderLibrary::getNodeLoader(const std::string& className) const {
    auto it = m_loaders.find(className);
    return it == m_loaders.end() ? nullptr : it->second.get();
}

void NodeLoaderLibrary::purge() {
    m_loaders.clear();
}

}  // namespace engine
