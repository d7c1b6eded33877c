/*
 * Shows one chat line in a row that grows with its text. The scene loader hands over the label
 * through onAssignCCBMemberVariable, and setMessage, which does nothing before that, wraps the
 * text and sizes the row to fit.
 */
#include "table/ChatPopupCell.h"

#include "controls/QelCCControlDynamicTableViewDataSource.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "screens/SceneMemberBinding.h"
#include "utils/GameUtils.h"

bool ChatPopupCell::init() {
    if (!ZelvaroTableCell::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

bool ChatPopupCell::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                              engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_chat_message", engine::LabelTTF, m_label);
    return true;
}

void ChatPopupCell::setMessage(const std::string& text) {
    if (m_label == nullptr) return;
    // Read before the text is set, because setString can change the content size and the row must
    // keep the label's laid-out width.
    const float width = m_label->getContentSize().width;
    const engine::Size box = m_label->getDimensions();
    m_label->setString(Zelvaro::GameUtils::sharedGameUtils()->messageWithLineBreaks(
        text, box.width, "Open Sans Regular.ttf", 12.f));
    if (m_label->getDimensions().height < m_label->getContentSize().height)
        m_label->setDimensions(m_label->getContentSize());
    // The margin is 2 units per content scale: text 40 high at scale 2 gives a row 44 high.
    const engine::Size row(width, m_label->getContentSize().height +
                                      2.f * engine::Director::getInstance()->getContentScaleFactor());
    // The chat list's data source takes the row height from this node, so it must change together
    // with the cell.
    if (engine::Node* sizeNode = getChildByTag(CELL_SIZE_NODE_TAG)) sizeNode->setContentSize(row);
    setContentSize(row);
}
