/*
 * Fills a list row with one text from a scene file and keeps the row out of touch handling. While
 * the file is read, onAssignCCBMemberVariable binds the label and records that the name was
 * offered. onNodeLoaded then uses that record to report a file without the label, so it has to run
 * after the members were assigned.
 */
#include "controls/CollapseableCellBody.h"

#include <cstring>

#include "engine/LabelTTF.h"
#include "engine/TouchDispatcher.h"
#include "screens/SceneMemberBinding.h"

bool CollapseableCellBody::init() {
    if (!ZelvaroTableCell::init()) return false;
    setTouchPriority(kTouchPriority);
    return true;
}

engine::SEL_MenuHandler CollapseableCellBody::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler CollapseableCellBody::onResolveCCBCCControlSelector(engine::Ref*, const char*) {
    return nullptr;
}

bool CollapseableCellBody::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                     engine::Node* node) {
    // A member meant for another target is passed over, and true is still returned.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    // Recorded by name alone, whatever the kind of the node, so that onNodeLoaded does not log a
    // wrong-kind node a second time.
    if (memberVariableName != nullptr && std::strcmp(memberVariableName, "label_text") == 0)
        m_textOffered = true;
    ZELVARO_BIND_MEMBER("label_text", engine::LabelTTF, m_labelText);
    return true;
}

bool CollapseableCellBody::onAssignCCBCustomProperty(engine::Ref*, const char*, const engine::SceneValue&) {
    return true;
}

void CollapseableCellBody::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroTableCell::onNodeLoaded();
    // A member the file lacks is a binding failure too; one of the wrong kind was logged when bound.
    if (!m_textOffered) SceneMemberBinding::logBindingFailure(__FILE__, __LINE__);
    setTouchEnabled(true);
}

bool CollapseableCellBody::ccTouchBegan(engine::Touch*, engine::Event*) {
    // Unclaimed touches bring no move or end calls, which is why those two handlers are empty.
    return false;
}
void CollapseableCellBody::ccTouchMoved(engine::Touch*, engine::Event*) {}
void CollapseableCellBody::ccTouchEnded(engine::Touch*, engine::Event*) {}

void CollapseableCellBody::registerWithTouchDispatcher() {
    // Brings the stored priority back in line with the one registered below, in case it was
    // changed after init.
    setTouchPriority(kTouchPriority);
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

void CollapseableCellBody::onEnter() {
    ZelvaroTableCell::onEnter();
}

void CollapseableCellBody::onExit() {
    ZelvaroTableCell::onExit();
}

bool CollapseableCellBody::handleTouchBeganForNode(engine::Touch*, engine::Node*) {
    return false;
}

void CollapseableCellBody::handleButtonTapped(engine::Ref*, unsigned) {}
