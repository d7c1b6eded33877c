/*
 * A settings row that opens a scene file on a tap, either as a pushed scene or as a popup on the
 * current screen. setOpenScreen chooses file and mode; the page for the scroll-view popup is set
 * separately through setHtmlSrc.
 */
#include "account/SettingsCellOpenScreen.h"

#include "account/AccountForms.h"
#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "frame/GameConfiguration.h"
#include "popups/ScrollViewPopup.h"
#include "screens/ZelvaroScreen.h"

namespace {
constexpr const char* kScrollViewPopupFile = "ScrollViewPopup.ccbi";
}

bool SettingsCellOpenScreen::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                       engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    if (bindTitle(memberVariableName, node, true)) return true;
    ZELVARO_BIND_MEMBER("ccb_button_open_screen", engine::ControlButton, m_buttonOpenScreen);
    return true;
}

void SettingsCellOpenScreen::setOpenScreen(const char* file, bool popup) {
    // A std::string must not be assigned a null pointer, so null becomes the empty name, which the
    // tap handler ignores.
    m_screenCCBI = file != nullptr ? file : "";
    m_isPopup = popup;
}

void SettingsCellOpenScreen::handleTapOnCellOfTable(ZelvaroTableCell*, QelTableView*) {
    auto* screen = dynamic_cast<ZelvaroScreen*>(
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen());
    if (screen == nullptr || m_screenCCBI.empty()) return;
    if (!m_isPopup) {
        (void)screen->pushSceneFromCCBI(m_screenCCBI.c_str());
        return;
    }
    engine::Node* node = screen->addNodeFromCCBI(m_screenCCBI.c_str());
    // Other popups are complete once added; only this file takes a header and a page.
    if (m_screenCCBI != kScrollViewPopupFile) return;
    if (auto* popup = dynamic_cast<ScrollViewPopup*>(node)) {
        // An unbound title label gives an empty header.
        const std::string title =
            getSettingTitle() != nullptr ? getSettingTitle()->getString() : std::string();
        popup->setHeaderLabelString(title.c_str());
        popup->setHtmlContent(m_htmlSrc.c_str());
    }
}
