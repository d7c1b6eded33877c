/*
 * A button that shows one label and one background taken from maps keyed by state, with Normal
 * standing in for states that have no entry. Its setters end in needsLayout, which picks the
 * entries for the current state, swaps the child nodes, works out the size and centres both. The
 * touch callbacks follow a press from began to ended or cancelled, switching the highlight and
 * sending the matching control event. m_layingOut keeps layouts from nesting.
 */
#include "engine/ControlButton.h"

#include <algorithm>

namespace engine {

template <class V>
const V* ControlButton::forState(const std::map<unsigned, V>& map, controlState::type state) {
    // Null comes back only when neither the state nor Normal has an entry. The pointer refers to
    // the value inside the map, so it must not be kept past a change to that entry.
    auto it = map.find(state);
    if (it == map.end()) it = map.find(controlState::Normal);
    return it == map.end() ? nullptr : &it->second;
}

ControlButton* ControlButton::create(Node* label, Scale9Sprite* background) {
    ControlButton* b = new ControlButton();
    // A failed init gives up the reference from new at once; on success autorelease takes charge
    // of it, so callers receive a button they do not own.
    if (!b->initWithLabelAndBackgroundSprite(label, background)) {
        b->release();
        return nullptr;
    }
    b->autorelease();
    return b;
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName, float fontSize) {
    return create(LabelTTF::create(title, fontName, fontSize), Scale9Sprite::create());
}

ControlButton* ControlButton::create(Scale9Sprite* background) {
    return create(LabelTTF::create("", "Open Sans Regular.ttf", 12.f), background);
}

bool ControlButton::init() {
    return initWithLabelAndBackgroundSprite(LabelTTF::create("", "Open Sans Regular.ttf", 12.f),
                                            Scale9Sprite::create());
}

bool ControlButton::initWithLabelAndBackgroundSprite(Node* label, Scale9Sprite* background) {
    // Layout requests made while Control::init runs return early, because m_titleLabels is still
    // empty at that point.
    if (!label || !background || !Control::init()) return false;
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Point(0.5f, 0.5f));
    m_layingOut = true;  // one layout at the end, not one per setter
    if (auto* ttf = dynamic_cast<LabelTTF*>(label)) {
        // The label's own text and colour become the Normal entries; without them the first layout
        // would overwrite the label with an empty string and white.
        m_titles[controlState::Normal] = ttf->getString();
        m_titleColors[controlState::Normal] = ttf->getColor();
    } else {
        m_titleColors[controlState::Normal] = label->getColor();
    }
    m_titleLabels[controlState::Normal] = label;
    m_backgrounds[controlState::Normal] = background;
    m_layingOut = false;
    needsLayout();
    return true;
}

void ControlButton::setTitleForState(const std::string& title, controlState::type state) {
    m_titles[state] = title;
    needsLayout();
}

std::string ControlButton::getTitleForState(controlState::type state) const {
    const std::string* t = forState(m_titles, state);
    return t ? *t : std::string();
}

void ControlButton::setTitleColorForState(const Color3B& color, controlState::type state) {
    m_titleColors[state] = color;
    needsLayout();
}

Color3B ControlButton::getTitleColorForState(controlState::type state) const {
    const Color3B* c = forState(m_titleColors, state);
    return c ? *c : Color3B::white();
}

void ControlButton::setTitleLabelForState(Node* label, controlState::type state) {
    // Null removes the state's own label, after which lookups for it fall back to the Normal one.
    if (!label)
        m_titleLabels.erase(state);
    else
        m_titleLabels[state] = label;
    needsLayout();
}

Node* ControlButton::getTitleLabelForState(controlState::type state) const {
    const RefPtr<Node>* l = forState(m_titleLabels, state);
    return l ? l->get() : nullptr;
}

void ControlButton::setTitleTTFForState(const std::string& fontName, controlState::type state) {
    // The lookup falls back to Normal, so for a state without its own label this changes the font
    // of the shared label, and with it the look of other states that use it. The size setter below
    // works the same way.
    if (auto* ttf = dynamic_cast<LabelTTF*>(getTitleLabelForState(state))) ttf->setFontName(fontName);
    needsLayout();
}

std::string ControlButton::getTitleTTFForState(controlState::type state) const {
    auto* ttf = dynamic_cast<LabelTTF*>(getTitleLabelForState(state));
    return ttf ? ttf->getFontName() : std::string();
}

void ControlButton::setTitleTTFSizeForState(float size, controlState::type state) {
    if (auto* ttf = dynamic_cast<LabelTTF*>(getTitleLabelForState(state))) ttf->setFontSize(size);
    needsLayout();
}

float ControlButton::getTitleTTFSizeForState(controlState::type state) const {
    auto* ttf = dynamic_cast<LabelTTF*>(getTitleLabelForState(state));
    return ttf ? ttf->getFontSize() : 0.f;
}

void ControlButton::setBackgroundSpriteForState(Scale9Sprite* sprite, controlState::type state) {
    if (!sprite)
        m_backgrounds.erase(state);
    else
        m_backgrounds[state] = sprite;
    needsLayout();
}

void ControlButton::setBackgroundSpriteFrameForState(SpriteFrame* frame, controlState::type state) {
    // If no sprite can be made from the frame, the present background stays, whereas a null passed
    // to setBackgroundSpriteForState would erase the entry.
    if (Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(frame))
        setBackgroundSpriteForState(sprite, state);
}

Scale9Sprite* ControlButton::getBackgroundSpriteForState(controlState::type state) const {
    const RefPtr<Scale9Sprite>* s = forState(m_backgrounds, state);
    return s ? s->get() : nullptr;
}

void ControlButton::setPreferredSize(const Size& size) {
    m_preferredSize = size;
    needsLayout();
}

void ControlButton::setAdjustBackgroundImage(bool adjust) {
    m_adjustBackgroundImage = adjust;
    needsLayout();
}

void ControlButton::setMargins(int marginH, int marginV) {
    m_marginH = marginH;
    m_marginV = marginV;
    needsLayout();
}

void ControlButton::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
}
void ControlButton::setSelected(bool selected) {
    Control::setSelected(selected);
}
void ControlButton::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
}

void ControlButton::setOpacity(std::uint8_t opacity) {
    Control::setOpacity(opacity);
    // Labels and backgrounds of states not on show are not children at the moment, so they are set
    // through the maps; otherwise they would appear with their old opacity at the next state
    // change.
    for (auto& [state, label] : m_titleLabels) label->setOpacity(opacity);
    for (auto& [state, sprite] : m_backgrounds) sprite->setOpacity(opacity);
}

void ControlButton::setColor(const Color3B& color) {
    Control::setColor(color);
    for (auto& [state, sprite] : m_backgrounds) sprite->setColor(color);
}

void ControlButton::needsLayout() {
    // The flag turns away calls that come back here from the steps below, which would otherwise
    // start a second layout inside the first.
    if (m_layingOut || m_titleLabels.empty()) return;
    m_layingOut = true;
    const controlState::type state = getState();

    Node* label = getTitleLabelForState(state);
    // States may share one node through the Normal fallback; comparing pointers then leaves it
    // attached instead of removing and adding it again.
    if (label != m_titleLabel) {
        if (m_titleLabel) removeChild(m_titleLabel, true);
        m_titleLabel = label;
        if (label) {
            // A node has one parent at a time, so a label still attached somewhere is detached
            // first. Order 1 then draws it above the background, which is added at 0.
            if (label->getParent()) label->removeFromParentAndCleanup(false);
            addChild(label, 1);
        }
    }
    m_currentTitle = getTitleForState(state);
    m_currentTitleColor = getTitleColorForState(state);
    if (auto* ttf = dynamic_cast<LabelTTF*>(label)) {
        // Text has to be set before the content size is read below, since the title size depends
        // on it.
        ttf->setString(m_currentTitle);
        ttf->setColor(m_currentTitleColor);
    }

    Scale9Sprite* background = getBackgroundSpriteForState(state);
    if (background != m_backgroundSprite) {
        if (m_backgroundSprite) removeChild(m_backgroundSprite, true);
        m_backgroundSprite = background;
        if (background) {
            if (background->getParent()) background->removeFromParentAndCleanup(false);
            addChild(background, 0);
        }
    }

    Size titleSize = label ? label->getContentSize() : Size();
    Size size;
    // A preferred size counts only if both dimensions are positive. Otherwise, with adjusting on,
    // the title plus margins is used, but no less than the background's preferred size: a title of
    // 80 by 20 with margins 10 and 5 over a background of 60 by 40 gives 100 by 40. With adjusting
    // off, the background's current size decides.
    if (m_preferredSize.width > 0.f && m_preferredSize.height > 0.f) {
        size = m_preferredSize;
    } else if (m_adjustBackgroundImage) {
        size = Size(titleSize.width + 2.f * static_cast<float>(m_marginH),
                    titleSize.height + 2.f * static_cast<float>(m_marginV));
        if (background) {
            size.width = std::max(size.width, background->getPreferredSize().width);
            size.height = std::max(size.height, background->getPreferredSize().height);
        }
    } else {
        size = background ? background->getContentSize() : titleSize;
    }
    if (background) {
        background->setContentSize(size);
        background->setPosition(Point(size.width / 2.f, size.height / 2.f));
    }
    if (label) {
        label->setAnchorPoint(Point(0.5f, 0.5f));
        label->setPosition(Point(size.width / 2.f, size.height / 2.f));
    }
    Control::setContentSize(size);
    m_layingOut = false;
}

bool ControlButton::ccTouchBegan(Touch* touch, Event*) {
    // Returning false declines the touch, so a press on a disabled or hidden button changes no
    // state and sends no event.
    if (!isTouchInside(touch) || !isEnabled() || !hasVisibleParents()) return false;
    m_isPushed = true;
    setHighlighted(true);
    // Sent after the flag and highlight are set, so whatever an action changes on the button, such
    // as disabling it, is not overwritten here.
    sendActionsForControlEvents(controlEvent::TouchDown);
    return true;
}

void ControlButton::ccTouchMoved(Touch* touch, Event*) {
    // An action may disable or select the button during the press; from then on moves send no drag
    // events and only take the highlight away.
    if (!isEnabled() || !m_isPushed || isSelected()) {
        if (isHighlighted()) setHighlighted(false);
        return;
    }
    const bool inside = isTouchInside(touch);
    // The highlight doubles as the memory of where the last move was. After a press, moves inside,
    // outside, outside and inside send TouchDragInside, TouchDragExit, TouchDragOutside and
    // TouchDragEnter.
    if (inside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(controlEvent::TouchDragEnter);
    } else if (inside) {
        sendActionsForControlEvents(controlEvent::TouchDragInside);
    } else if (isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(controlEvent::TouchDragExit);
    } else {
        sendActionsForControlEvents(controlEvent::TouchDragOutside);
    }
}

void ControlButton::ccTouchEnded(Touch* touch, Event*) {
    m_isPushed = false;
    setHighlighted(false);
    // The place where the finger lifts decides between the two events, not the highlight. It is
    // tested after the layout that setHighlighted causes, so the bounds are those of the button
    // without highlight.
    sendActionsForControlEvents(isTouchInside(touch) ? controlEvent::TouchUpInside
                                                     : controlEvent::TouchUpOutside);
}

void ControlButton::ccTouchCancelled(Touch*, Event*) {
    m_isPushed = false;
    setHighlighted(false);
    // A cancelled press ends with this event wherever the finger is, so actions bound to the two
    // up events do not run.
    sendActionsForControlEvents(controlEvent::TouchCancel);
}

}  // namespace engine
