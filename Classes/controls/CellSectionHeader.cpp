/*
 * Binds a title and a background from a scene file to a list row that takes no touches, and
 * resolves no selectors for that file.
 */
#include "controls/CellSectionHeader.h"

#include <strings.h>

#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"

engine::SEL_MenuHandler CellSectionHeader::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler CellSectionHeader::onResolveCCBCCControlSelector(engine::Ref*, const char*) {
    return nullptr;
}

bool CellSectionHeader::onAssignCCBMemberVariable(engine::Ref*, const char* memberVariableName,
                                                  engine::Node* node) {
    // True comes back for a null or unknown name as well, so the result does not tell whether a
    // member was bound.
    if (memberVariableName == nullptr) return true;
    if (strcasecmp(memberVariableName, "ccb_label_header") == 0) {
        m_labelHeader = dynamic_cast<engine::LabelTTF*>(node);
    } else if (strcasecmp(memberVariableName, "sprite_bg") == 0) {
        m_spriteBg = dynamic_cast<engine::Sprite*>(node);
    }
    return true;
}

bool CellSectionHeader::onAssignCCBCustomProperty(engine::Ref*, const char*, const engine::SceneValue&) {
    return true;
}

void CellSectionHeader::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroTableCell::onNodeLoaded();
    // Touch is switched on although the row claims nothing.
    setTouchEnabled(true);
}

bool CellSectionHeader::handleTouchBeganForNode(engine::Touch*, engine::Node*) {
    return false;
}

void CellSectionHeader::handleTapOnCellOfTable(ZelvaroTableCell*, QelTableView*) {}

void CellSectionHeader::registerWithTouchDispatcher() {
    // The swallow flag matters only for a touch that the delegate claims.
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}
