/*
 * Binds the title, arrow and background of a collapsible row and swaps the arrow's picture when
 * the state changes. While the scene file is read, the names it offers are collected as bits in
 * m_offered, and onNodeLoaded logs a failure for a bit that is still clear. Touches are left
 * unclaimed, so opening and closing is driven from outside through setIsCollapsed.
 */
#include "controls/CollapseableCellHeader.h"

#include <cstring>

#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"
#include "screens/SceneMemberBinding.h"

bool CollapseableCellHeader::init() {
    if (!ZelvaroTableCell::init()) return false;
    setTouchPriority(kTouchPriority);
    return true;
}

engine::SEL_MenuHandler CollapseableCellHeader::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler CollapseableCellHeader::onResolveCCBCCControlSelector(engine::Ref*,
                                                                                   const char*) {
    return nullptr;
}

bool CollapseableCellHeader::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                       engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    // Noted before the binding, so a node of the wrong kind still counts as offered and is not
    // reported again in onNodeLoaded.
    noteOffered(memberVariableName);
    ZELVARO_BIND_MEMBER("label_title", engine::LabelTTF, m_labelTitle);
    ZELVARO_BIND_MEMBER("sprite_arrow", engine::Sprite, m_spriteArrow);
    ZELVARO_BIND_MEMBER("sprite_bg", engine::Sprite, m_spriteBg);
    return true;
}

bool CollapseableCellHeader::onAssignCCBCustomProperty(engine::Ref*, const char*, const engine::SceneValue&) {
    return true;
}

void CollapseableCellHeader::noteOffered(const char* name) {
    if (name == nullptr) return;
    // One bit per member: a file with only the title and the background gives 1 | 4 = 5, so just
    // the arrow (2) is reported missing.
    if (std::strcmp(name, "label_title") == 0) m_offered |= kTitleOffered;
    if (std::strcmp(name, "sprite_arrow") == 0) m_offered |= kArrowOffered;
    if (std::strcmp(name, "sprite_bg") == 0) m_offered |= kBackgroundOffered;
}

void CollapseableCellHeader::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroTableCell::onNodeLoaded();
    // A member the file lacks is a binding failure too; one of the wrong kind was logged when bound.
    if ((m_offered & kTitleOffered) == 0) SceneMemberBinding::logBindingFailure(__FILE__, __LINE__);
    // Separate checks pass a different __LINE__, which tells the missing members apart.
    if ((m_offered & kArrowOffered) == 0) SceneMemberBinding::logBindingFailure(__FILE__, __LINE__);
    if ((m_offered & kBackgroundOffered) == 0) SceneMemberBinding::logBindingFailure(__FILE__, __LINE__);
    setTouchEnabled(true);
}

bool CollapseableCellHeader::ccTouchBegan(engine::Touch*, engine::Event*) {
    // With no touch claimed, the move and end handlers below have nothing to do.
    return false;
}
void CollapseableCellHeader::ccTouchMoved(engine::Touch*, engine::Event*) {}
void CollapseableCellHeader::ccTouchEnded(engine::Touch*, engine::Event*) {}

void CollapseableCellHeader::registerWithTouchDispatcher() {
    // Resets the stored priority to the value registered on the next line.
    setTouchPriority(kTouchPriority);
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

void CollapseableCellHeader::onEnter() {
    ZelvaroTableCell::onEnter();
}

void CollapseableCellHeader::onExit() {
    ZelvaroTableCell::onExit();
}

void CollapseableCellHeader::setIsCollapsed(bool collapsed) {
    // The flag is stored before the arrow is looked at, so getIsCollapsed is right even without
    // one.
    m_collapsed = collapsed;
    // onNodeLoaded does not apply the picture later, so a state set before the arrow is bound
    // needs another call afterwards to show.
    if (m_spriteArrow == nullptr) return;
    // The texture cache keeps loaded images, so repeated toggling does not read the picture files
    // each time.
    m_spriteArrow->setTexture(
        engine::TextureCache::getInstance()->addImage(collapsed ? kCollapsedArrow : kOpenArrow));
}

bool CollapseableCellHeader::handleTouchBeganForNode(engine::Touch*, engine::Node*) {
    return false;
}

void CollapseableCellHeader::handleButtonTapped(engine::Ref*, unsigned) {}
