/*
 * A settings row that mirrors one stored switch: getStateFromUserDefaults loads key and state, and
 * a tap flips, stores and shows it.
 */
#include "account/SettingsCellCheckbox.h"

#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "rest/RestCommunication.h"
#include "screens/SceneMemberBinding.h"

bool SettingsCellCheckbox::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                     engine::Node* node) {
    // Members meant for another target are answered with true and left unbound; unknown names
    // below get the same answer.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    if (bindTitle(memberVariableName, node, false)) return true;
    ZELVARO_BIND_MEMBER("ccb_checkbox_selected", engine::Sprite, m_checkboxSelected);
    ZELVARO_BIND_MEMBER("sprite_checkbox", engine::Sprite, m_checkbox);
    return true;
}

void SettingsCellCheckbox::getStateFromUserDefaults(const std::string& key, bool defaultValue) {
    m_settingsKey = key;
    m_isChecked = engine::UserDefault::getInstance().getBoolForKey(key, defaultValue);
    showTick();
}

void SettingsCellCheckbox::handleTapOnCellOfTable(ZelvaroTableCell*, QelTableView*) {
    m_isChecked = !m_isChecked;
    // Stored before the push tags go out, because they carry a switch from this store. The key
    // must have been set by now.
    engine::UserDefault::getInstance().setBoolForKey(m_settingsKey, m_isChecked);
    (void)RestCommunication::sharedRestCommunication()->sendUpdatePushTags();
    showTick();
}

void SettingsCellCheckbox::showTick() {
    // Without a bound tick sprite the state still changes, only unseen.
    if (m_checkboxSelected != nullptr) m_checkboxSelected->setVisible(m_isChecked);
}
