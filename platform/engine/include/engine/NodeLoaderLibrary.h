#pragma once

#include <map>
#include <string>

#include "engine/Ref.h"

namespace engine {

class NodeLoader;

/// The node loaders by class name. The library keeps a reference on each loader it holds.
/// Main thread only.
class NodeLoaderLibrary : public Ref {
  public:
    /// The shared library, made on first use with the engine's own loaders registered.
    static NodeLoaderLibrary* getInstance();
    /// A new empty library, pending release.
    static NodeLoaderLibrary* library();
    /// A new library with the engine's loaders, pending release.
    static NodeLoaderLibrary* newDefaultNodeLoaderLibrary();

    /// Registers the loaders of the engine classes: Node, Layer, LayerColor, LayerGradient, Sprite,
    /// LabelTTF, Scale9Sprite, ControlButton, Menu, MenuItemImage, ScrollView, SceneFile.
    void registerDefaultNodeLoaders();
    /// Keeps `loader` under `className`, replacing (and releasing) one registered before.
    void registerNodeLoader(const std::string& className, NodeLoader* loader);
    void unregisterNodeLoader(const std::string& className);
    /// The loader of `className`, or null.
    NodeLoader* getNodeLoader(const std::string& className) const;
    void purge();

    std::size_t size() const { return m_loaders.size(); }

  protected:
    NodeLoaderLibrary() = default;
    ~NodeLoaderLibrary() override;

  private:
    std::map<std::string, RefPtr<NodeLoader>> m_loaders;
};

}  // namespace engine
