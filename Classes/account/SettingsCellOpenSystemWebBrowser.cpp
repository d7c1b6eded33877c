/*
 * A settings row that hands its address to the platform bridge on a tap; the address must be set
 * through setUrl beforehand.
 */
#include "account/SettingsCellOpenSystemWebBrowser.h"

#include "account/AccountForms.h"
#include "engine/ControlButton.h"
#include "frame/GameCallback.h"
#include "frame/GameConfiguration.h"

bool SettingsCellOpenSystemWebBrowser::onAssignCCBMemberVariable(engine::Ref* target,
                                                                 const char* memberVariableName,
                                                                 engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    // The title is matched without letter case, the button below by the other macro.
    if (bindTitle(memberVariableName, node, true)) return true;
    ZELVARO_BIND_MEMBER("ccb_button_open_screen", engine::ControlButton, m_buttonOpenScreen);
    return true;
}

void SettingsCellOpenSystemWebBrowser::handleTapOnCellOfTable(ZelvaroTableCell*, QelTableView*) {
    // Without a platform bridge the tap does nothing.
    if (Zelvaro::GameCallback* bridge =
            Zelvaro::GameConfiguration::sharedGameConfiguration()->getGameCallback())
        bridge->openWebBrowser(m_url.c_str());
}
