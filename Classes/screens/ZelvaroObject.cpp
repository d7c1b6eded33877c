/*
 * Gives nodes shared input and tree-walk behaviour. A tap test in node space decides whether a
 * text field takes the keyboard, and a short scale animation answers the tap. The two walks
 * recurse through a node's children, acting on what each object can be cast to, so mixed trees
 * need no common type. Destruction takes the object off four notification centres.
 */
#include "screens/ZelvaroObject.h"

#include "chat/XMPPNotificationCenter.h"
#include "engine/Actions.h"
#include "engine/ControlButton.h"
#include "engine/LabelProtocol.h"
#include "engine/NotificationCenter.h"
#include "engine/TextFieldTTF.h"
#include "engine/Touch.h"
#include "net/TCPNotificationCenter.h"
#include "qelkit/Loca.h"
#include "rest/RestImage.h"
#include "rest/RestNotificationCenter.h"
#include "screens/TableButtonLabelRefresh.h"

ZelvaroObject::~ZelvaroObject() {
    // The centres hold plain pointers, so an entry left behind would be called after the object is
    // gone.
    engine::NotificationCenter::getInstance().removeAllObservers(this);
    TCPNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    XMPPNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
}

bool ZelvaroObject::handleRestImageLoaded(RestImage* /*image*/) {
    return false;
}

void ZelvaroObject::handleRestImageLoadingError(RestImage* /*image*/, engine::HttpResponse* /*response*/) {}

bool ZelvaroObject::isNodeTapped(engine::Touch* touch, engine::Node* node) const {
    if (touch == nullptr || node == nullptr) return false;
    const engine::Size drawn = node->boundingBox().size;
    const engine::Point local = node->convertTouchToNodeSpace(touch);
    return engine::Rect(0.f, 0.f, drawn.width, drawn.height).containsPoint(local);
}

void ZelvaroObject::bumpNode(engine::Node* node, float duration, float factor) {
    if (node == nullptr || node->numberOfRunningActions() > 0) return;
    const float scale = node->getScale();
    node->runAction(engine::Sequence::createWithTwoActions(engine::ScaleTo::create(duration * 0.5f, factor),
                                                           engine::ScaleTo::create(duration * 0.5f, scale)));
}

bool ZelvaroObject::attachKeyboardToTextFieldForTouch(engine::TextFieldTTF* field, engine::Touch* touch,
                                                      engine::Event* /*event*/) {
    if (field == nullptr || touch == nullptr || !isNodeTapped(touch, field)) return false;
    // The setter is virtual, so an override learns of the field before the keyboard attaches.
    setCurrentTextFieldAttachedToKeyboard(field);
    field->attachWithIME();
    bumpNode(field, 0.5f, 1.05f);
    field->setPlaceHolder("");
    return true;
}

void ZelvaroObject::crawlCCObjectsChildrenAndLocalizeLabels(engine::Ref* object) {
    if (object == nullptr) return;
    if (auto* label = dynamic_cast<engine::LabelProtocol*>(object))
        label->setString(qelkit::Loca::getLocalizedString(label->getString()));
    if (auto* button = dynamic_cast<engine::ControlButton*>(object)) {
        // Read once before the loop: the normal title also replaces whatever the other three
        // states had.
        const std::string title =
            qelkit::Loca::getLocalizedString(button->getTitleForState(engine::controlState::Normal));
        for (auto state : {engine::controlState::Normal, engine::controlState::Selected,
                           engine::controlState::Highlighted, engine::controlState::Disabled})
            button->setTitleForState(title, state);
    }
    if (auto* node = dynamic_cast<engine::Node*>(object)) {
        // The loop runs over a copy, so a changed child list does not invalidate it.
        const std::vector<engine::Node*> children = node->getChildren();
        for (engine::Node* child : children) crawlCCObjectsChildrenAndLocalizeLabels(child);
    }
}

void ZelvaroObject::reloadObjects(engine::Ref* object) {
    if (object == nullptr) return;
    // Both kinds of refresh are limited to sprites; other nodes are just walked through.
    if (dynamic_cast<engine::Sprite*>(object) != nullptr) {
        if (auto* image = dynamic_cast<RestImage*>(object))
            image->reload(false);
        else if (auto* button = dynamic_cast<TableButtonLabelRefresh*>(object))
            button->refreshLabel();
    }
    if (auto* node = dynamic_cast<engine::Node*>(object)) {
        const std::vector<engine::Node*> children = node->getChildren();
        for (engine::Node* child : children) reloadObjects(child);
    }
}
