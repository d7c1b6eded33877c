#pragma once

#include <vector>

namespace engine {

class Layer;

/// Delivers the Android back and menu keys to keypad-enabled layers.
///
/// Every registered layer receives the key, in the order the layers were registered (the order in
/// which they entered the stage with the keypad on). Layers decide among themselves who acts; the
/// dispatcher does not stop after the first. Registering or removing during a dispatch takes
/// effect when it ends; a layer registered twice is kept once. Registered layers are retained.
/// Main thread only.
class KeypadDispatcher {
  public:
    enum class Key { Back, Menu };

    static KeypadDispatcher* getInstance();

    void addDelegate(Layer* layer);
    void removeDelegate(Layer* layer);
    bool isRegistered(const Layer* layer) const;
    /// The registered layers in dispatch order.
    std::vector<Layer*> getDelegates() const;

    /// Dispatches a key now.
    void dispatchKey(Key key);
    /// Test and platform input: the key is dispatched at the start of the next frame.
    void queueKey(Key key) { m_queue.push_back(key); }
    void injectBackKey() { queueKey(Key::Back); }
    void dispatchQueuedKeys();

    /// Drops every layer and queued key (between tests).
    void reset();

  private:
    KeypadDispatcher() = default;

    std::vector<Layer*> m_layers;
    std::vector<Layer*> m_toAdd;
    std::vector<Layer*> m_toRemove;
    std::vector<Key> m_queue;
    bool m_locked = false;
};

}  // namespace engine
