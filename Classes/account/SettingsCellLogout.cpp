/*
 * The logout row of the settings. The scene reader binds the button and asks for its handler by
 * name, and a press then runs the whole logout in one go. It clears the stored login first, then
 * the session and the shop, tells the server, restarts the game connection and logs out of the
 * social network. Last it replaces the screen stack, which takes this row with it.
 */
#include "account/SettingsCellLogout.h"

#include <cstring>

#include "account/AccountForms.h"
#include "account/FacebookWrapper.h"
#include "engine/ControlButton.h"
#include "engine/ProtectedStorage.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "frame/StoredKeys.h"
#include "net/TCPConnectionHandler.h"
#include "rest/RestCommunication.h"
#include "screens/ZelvaroScreen.h"
#include "shop/ShopItemManager.h"

bool SettingsCellLogout::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                   engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    // The title's name is compared without letter case here, unlike in the checkbox row.
    if (bindTitle(memberVariableName, node, true)) return true;
    ZELVARO_BIND_MEMBER("ccb_button_logout", engine::ControlButton, m_buttonLogout);
    return true;
}

engine::SEL_CCControlHandler SettingsCellLogout::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                               const char* selectorName) {
    // The handler is a member function of this class, so it is handed out only when the target it
    // will be called on is this row.
    if (target != this) return nullptr;
    if (std::strcmp(selectorName, "handleButtonTapped") == 0)
        return cccontrol_selector(SettingsCellLogout::handleButtonTapped);
    return nullptr;
}

void SettingsCellLogout::handleTapOnCellOfTable(ZelvaroTableCell*, QelTableView*) {}

void SettingsCellLogout::forgetStoredLogin() {
    auto& storage = engine::ProtectedStorage::getInstance();
    storage.setStringForKey(StoredKeys::kAuthKey, "");
    storage.setStringForKey(StoredKeys::kSessionKey, "");
    storage.setIntegerForKey(StoredKeys::kSerialKey, 0);
    storage.setStringForKey(StoredKeys::kLoginName, "");
    storage.setStringForKey(StoredKeys::kLoginPassword, "");
    // A cleared login must not come back after a restart.
    (void)storage.flush();
}

void SettingsCellLogout::handleButtonTapped(engine::Ref*, unsigned) {
    forgetStoredLogin();
    SessionValues::sharedSessionValues()->flushAllUserSettings();
    ShopItemManager::sharedShopItemManager()->hardReset();
    (void)RestCommunication::sharedRestCommunication()->sendLogout();
    TCPConnectionHandler::sharedTCPConnectionHandler()->restartConnection();
    FacebookWrapper::sharedFacebookWrapper()->doLogout();
    // The row dies with the settings screen below: keep it until the stack is replaced.
    engine::RefPtr<SettingsCellLogout> keep(this);
    // With no current screen, or one of another type, the logout above has still been done and
    // only the change to the start screen is left out.
    if (auto* screen = dynamic_cast<ZelvaroScreen*>(
            Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen()))
        screen->popToRootAndSetSceneFromCCBI(kStartScreenFile);
}
