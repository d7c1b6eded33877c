#pragma once

namespace engine {

class Node;
class NodeLoader;

/// Told once a scene-file node and all its children have been read. A node that implements it is
/// told itself; otherwise the reader's listener is told.
class NodeLoaderListener {
  public:
    virtual ~NodeLoaderListener() = default;
    virtual void onNodeLoaded(Node* node, NodeLoader* nodeLoader) = 0;
};

}  // namespace engine
