#include "engine/KeypadDispatcher.h"

#include <algorithm>
#include <utility>

#include "engine/Layer.h"
#include "engine/TouchDispatcher.h"

namespace engine {

KeypadDispatcher* KeypadDispatcher::getInstance() {
    static KeypadDispatcher* instance = new KeypadDispatcher();
    // The touch dispatcher's unit installs the layer hooks and the frame's input step.
    (void)TouchDispatcher::getInstance();
    return instance;
}

void KeypadDispatcher::addDelegate(Layer* layer) {
    if (!layer) return;
    if (m_locked) {
        if (std::erase(m_toRemove, layer) > 0) return;  // was registered and stays
        if (std::find(m_toAdd.begin(), m_toAdd.end(), layer) != m_toAdd.end()) return;
        if (std::find(m_layers.begin(), m_layers.end(), layer) != m_layers.end()) return;
        layer->retain();
        m_toAdd.push_back(layer);
        return;
    }
    if (std::find(m_layers.begin(), m_layers.end(), layer) != m_layers.end()) return;
    layer->retain();
    m_layers.push_back(layer);
}

void KeypadDispatcher::removeDelegate(Layer* layer) {
    if (!layer) return;
    if (m_locked) {
        auto pending = std::find(m_toAdd.begin(), m_toAdd.end(), layer);
        if (pending != m_toAdd.end()) {
            m_toAdd.erase(pending);
            layer->release();
            return;
        }
        if (std::find(m_layers.begin(), m_layers.end(), layer) != m_layers.end() &&
            std::find(m_toRemove.begin(), m_toRemove.end(), layer) == m_toRemove.end())
            m_toRemove.push_back(layer);
        return;
    }
    auto it = std::find(m_layers.begin(), m_layers.end(), layer);
    if (it == m_layers.end()) return;
    m_layers.erase(it);
    layer->release();
}

bool KeypadDispatcher::isRegistered(const Layer* layer) const {
    if (std::find(m_toRemove.begin(), m_toRemove.end(), layer) != m_toRemove.end()) return false;
    return std::find(m_layers.begin(), m_layers.end(), layer) != m_layers.end() ||
           std::find(m_toAdd.begin(), m_toAdd.end(), layer) != m_toAdd.end();
}

std::vector<Layer*> KeypadDispatcher::getDelegates() const {
    return m_layers;
}

void KeypadDispatcher::dispatchKey(Key key) {
    if (m_locked) return;  // a key handler that presses a key again is ignored
    m_locked = true;
    // Handlers may remove themselves or others; a snapshot keeps the walk stable, and removed
    // layers stay alive (retained) until the dispatch ends.
    std::vector<Layer*> order = m_layers;
    for (Layer* layer : order) {
        // A layer that left during this dispatch (its exit removed it) no longer hears keys.
        if (std::find(m_toRemove.begin(), m_toRemove.end(), layer) != m_toRemove.end()) continue;
        if (key == Key::Back)
            layer->keyBackClicked();
        else
            layer->keyMenuClicked();
    }
    m_locked = false;
    for (Layer* layer : std::exchange(m_toRemove, {})) removeDelegate(layer);
    for (Layer* layer : std::exchange(m_toAdd, {})) {
        m_layers.push_back(layer);  // already retained when queued
    }
}

void KeypadDispatcher::dispatchQueuedKeys() {
    for (Key key : std::exchange(m_queue, {})) dispatchKey(key);
}

void KeypadDispatcher::reset() {
    for (Layer* layer : std::exchange(m_toAdd, {})) layer->release();
    m_toRemove.clear();
    for (Layer* layer : std::exchange(m_layers, {})) layer->release();
    m_queue.clear();
    m_locked = false;
}

}  // namespace engine
