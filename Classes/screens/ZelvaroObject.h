#pragma once

#include "engine/Layer.h"
#include "rest/RestImageDelegate.h"

namespace engine {
class Event;
class TextFieldTTF;
class Touch;
}  // namespace engine

/// The base of every node of the app that a scene file reads and that has behaviour of its own
/// (screens, popups, list rows): the tap test, the bump that acknowledges a tap, the keyboard
/// attach of a tapped text field, and the two walks over a node tree (localising labels and
/// button titles; refreshing pictures and table buttons after the textures were reloaded). As a
/// picture's delegate it is kept alive by the picture while it loads. Main thread.
class ZelvaroObject : public engine::Layer, public RestImageDelegate {
  public:
    virtual engine::TextFieldTTF* getCurrentTextFieldAttachedToKeyboard() const { return m_currentTextField; }
    virtual void setCurrentTextFieldAttachedToKeyboard(engine::TextFieldTTF* field) {
        m_currentTextField = field;
    }
    virtual engine::TextFieldTTF* getPreviousTextFieldAttachedToKeyboard() const {
        return m_previousTextField;
    }
    virtual void setPreviousTextFieldAttachedToKeyboard(engine::TextFieldTTF* field) {
        m_previousTextField = field;
    }

    void delegateRetain() override { retain(); }
    void delegateRelease() override { release(); }
    bool handleRestImageLoaded(RestImage* image) override;
    void handleRestImageLoadingError(RestImage* image, engine::HttpResponse* response) override;

    /// Whether the touch lies in (0, 0, drawn width, drawn height) of the node's own space, edges
    /// included. Null never is. Visibility is not looked at.
    bool isNodeTapped(engine::Touch* touch, engine::Node* node) const;
    /// Scales the node to `factor` in half the time and back to its present scale in the other
    /// half; nothing when the node runs an action already.
    void bumpNode(engine::Node* node, float duration, float factor);
    /// When the touch hits the field: remembers it as the current field, attaches it to the
    /// keyboard, bumps it and clears its placeholder. Whether it did.
    [[nodiscard]] bool attachKeyboardToTextFieldForTouch(engine::TextFieldTTF* field, engine::Touch* touch,
                                                         engine::Event* event);

    /// Looks every label's text and every button's normal title up as a localisation key, depth
    /// first, the object included; a button's result becomes its title in all four states.
    void crawlCCObjectsChildrenAndLocalizeLabels(engine::Ref* object);
    /// Asks every remote picture to load again and every table button to set its label again.
    void reloadObjects(engine::Ref* object);

  protected:
    ZelvaroObject() = default;
    /// Leaves the engine's, the game server's, the web API's and the chat's notification centres,
    /// none of which retains its observers.
    ~ZelvaroObject() override;

  private:
    engine::TextFieldTTF* m_currentTextField = nullptr;
    engine::TextFieldTTF* m_previousTextField = nullptr;
};
