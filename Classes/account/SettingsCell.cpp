/*
 * Shared base of the settings rows: binds the title label for its subclasses, turns touches on
 * once the row is loaded and resolves no selectors.
 */
#include "account/SettingsCell.h"

#include "account/AccountForms.h"
#include "engine/LabelTTF.h"
#include "engine/TouchDispatcher.h"

engine::SEL_MenuHandler SettingsCell::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

// Rows with a working button override this, as SettingsCellLogout does.
engine::SEL_CCControlHandler SettingsCell::onResolveCCBCCControlSelector(engine::Ref*, const char*) {
    return nullptr;
}

void SettingsCell::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroTableCell::onNodeLoaded();
    setTouchEnabled(true);
}

void SettingsCell::registerWithTouchDispatcher() {
    setTouchPriority(kTouchPriority);
    // The swallow flag counts only for a claimed touch.
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

bool SettingsCell::bindTitle(const char* memberVariableName, engine::Node* node, bool anyCase) {
    if (anyCase) {
        ZELVARO_BIND_MEMBER_ANY_CASE("ccb_label_setting_title", engine::LabelTTF, m_settingTitle);
    } else {
        // The macro leaves the function on a match, so the false below means the name was not the
        // title's and the subclass tries its own names.
        ZELVARO_BIND_MEMBER("ccb_label_setting_title", engine::LabelTTF, m_settingTitle);
    }
    return false;
}
