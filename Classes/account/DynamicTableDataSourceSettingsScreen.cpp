/*
 * Builds the settings list once, row by row, from cell files and localised texts. The
 * initialisation runs the section builders in display order; each adds a header row and then its
 * setting rows through the create methods. These load a cell, set its title and its target or key,
 * and hand it to a common append step, so call order is row order. The page paths are fixed in the
 * constructor, before a row can ask for one. Row heights are looked up later from the loaded
 * content.
 */
#include "account/DynamicTableDataSourceSettingsScreen.h"

#include "account/FacebookWrapper.h"
#include "account/SettingsCellCheckbox.h"
#include "account/SettingsCellLogout.h"
#include "account/SettingsCellOpenScreen.h"
#include "account/SettingsCellOpenSystemWebBrowser.h"
#include "controls/CellSectionHeader.h"
#include "controls/CollapseableCellHeader.h"
#include "engine/LabelTTF.h"
#include "engine/TableViewCell.h"
#include "frame/BuildSettings.h"
#include "qelkit/Loca.h"

namespace {
std::string text(const std::string& key) {
    return qelkit::Loca::getLocalizedString(key);
}

// Casts the loaded content to the expected cell type and sets its title if it has a title label.
// The result is null for null content or another type, but not for a missing label, so callers can
// still configure an untitled cell.
template <class Cell>
Cell* titled(engine::Node* content, const std::string& title) {
    auto* cell = dynamic_cast<Cell*>(content);
    if (cell != nullptr && cell->getSettingTitle() != nullptr) cell->getSettingTitle()->setString(title);
    return cell;
}
}  // namespace

DynamicTableDataSourceSettingsScreen::DynamicTableDataSourceSettingsScreen() {
    // Any language other than "de" falls back to English: with "fr", the page "impressum" maps to
    // "web/impressum.en.htm".
    const std::string language = qelkit::Loca::getLocalizedLanguage() == "de" ? "de" : "en";
    for (const char* page : {"impressum", "privacypolicy", "guidelines", "securityinfo", "customersupport"})
        m_pages[page] = std::string("web/") + page + "." + language + ".htm";
}

std::string DynamicTableDataSourceSettingsScreen::pagePath(const std::string& page) const {
    // Uses find because operator[] would insert missing names and cannot be called in a const
    // method. An unknown page gives an empty path.
    const auto found = m_pages.find(page);
    return found != m_pages.end() ? found->second : std::string();
}

engine::Size DynamicTableDataSourceSettingsScreen::tableCellSizeForIndex(engine::TableView*, unsigned idx) {
    // Goes from the row to its content and on to the size node, both found by tag. If a link in
    // that chain is missing, the result is a default-constructed size.
    engine::TableViewCell* row = getCell(idx);
    engine::Node* content = row != nullptr ? row->getChildByTag(CELL_CONTENT_NODE_TAG) : nullptr;
    engine::Node* sizeNode = content != nullptr ? content->getChildByTag(CELL_SIZE_NODE_TAG) : nullptr;
    return sizeNode != nullptr ? sizeNode->getContentSize() : engine::Size();
}

void DynamicTableDataSourceSettingsScreen::initWithTableProxySize(const engine::Size& size) {
    // Only the table size is new here; the current cell size is passed back in. This comes before
    // the sections so that the sizes are set when rows are appended.
    initWithTableProxyAndProxyCellSizes(size, getCellSize());
    addAccountSection();
    addPushSection();
    addOptionsSection();
    addInfoSection();
    addLegalSection();
}

void DynamicTableDataSourceSettingsScreen::addAccountSection() {
    addSectionHeader("_setthelpaccountcategory_");
    // The login state is read once, while the rows are built. A Facebook login gets the logout row
    // alone, without the password change; a later change of login does not alter rows that already
    // exist.
    if (FacebookWrapper::sharedFacebookWrapper()->userLoggedIn()) {
        createLogoutCell(text("_setthelpaccountfb_"));
        return;
    }
    createLogoutCell(text("_setthelpaccount_"));
    createOpenScreenCell(text("_setthelppwchange_"), kChangePasswordFile, true);
}

void DynamicTableDataSourceSettingsScreen::addPushSection() {
    addSectionHeader("_setthelppushnotificationcategory_");
    createCheckboxCell(text("_setthelpdailybonus_"), "dailyBonus");
}

void DynamicTableDataSourceSettingsScreen::addOptionsSection() {
    addSectionHeader("_setthelpoptionscategory_");
    // This heading is an ordinary row: it does not go through addSectionHeader, so it is absent
    // from the section header list.
    createCollapseableCellHeaderCell("_setthelpoptionsvibration description_");
    createCheckboxCell(text("_setthelpoptionsvibration_"), "options_vibration");
    createCheckboxCell(text("_setthelpoptionssfx_"), "options_sfx");
    createCheckboxCell(text("_setthelpoptionschat_"), "options_chat");
}

void DynamicTableDataSourceSettingsScreen::addInfoSection() {
    addSectionHeader("_setthelpinfocategory_");
    // The tutorial is the only row here that passes false for `popup`; the other screen rows pass
    // true.
    createOpenScreenCell(text("_setthelptutorial_"), kTutorialFile, false);
    createOpenScreenCell(text("_setthelphandrankings_"), kHandRankingsFile, true);
    createOpenSystemBrowserCell(text("_setthelpfaq_"),
                                BuildSettings::sharedBuildSettings().getSupportWebAddress());
    createOpenScreenCellHtmlSrc(text("_setthelpguidelines_"), kScrollViewPopupFile, true,
                                pagePath("guidelines"));
    createOpenScreenCellHtmlSrc(text("_setthelpsecurity_"), kScrollViewPopupFile, true,
                                pagePath("securityinfo"));
    createOpenScreenCellHtmlSrc(text("_setthelpsupport_"), kScrollViewPopupFile, true,
                                pagePath("customersupport"));
}

void DynamicTableDataSourceSettingsScreen::addLegalSection() {
    addSectionHeader("_setthelplegalcategory_");
    // The host comes from the build settings and the path is fixed. This row opens the system
    // browser, unlike the privacy and imprint rows below, which show local pages.
    const std::string terms =
        "http://" + BuildSettings::sharedBuildSettings().getTermsWebHost() + "/page/view/termsofservice";
    createOpenSystemBrowserCell(text("_setthelpeula_"), terms);
    createOpenScreenCellHtmlSrc(text("_setthelpprivacy_"), kScrollViewPopupFile, true,
                                pagePath("privacypolicy"));
    createOpenScreenCellHtmlSrc(text("_setthelpimpressum_"), kScrollViewPopupFile, true,
                                pagePath("impressum"));
}

engine::TableViewCell* DynamicTableDataSourceSettingsScreen::append(engine::Node* content) {
    if (content == nullptr) return nullptr;
    // Inserting at the current row count puts the new row last, which is what makes call order the
    // display order.
    return insertRow(getCellCount(), content);
}

void DynamicTableDataSourceSettingsScreen::addSectionHeader(const std::string& key) {
    engine::Node* content = readCellNode("TableViewCellSectionHeader.ccbi");
    if (auto* header = dynamic_cast<CellSectionHeader*>(content); header && header->getLabelHeader())
        header->getLabelHeader()->setString(text(key));
    // Only rows that were really made are recorded, so the header list holds no null. Its pointers
    // are plain ones and stay valid only as long as the row list keeps the rows; code that removes
    // a header row must drop it here too.
    if (engine::TableViewCell* row = append(content)) m_sectionHeaders.push_back(row);
}

engine::TableViewCell* DynamicTableDataSourceSettingsScreen::createLogoutCell(const std::string& title) {
    engine::Node* content = readCellNode("TableViewCellSettingsLogout.ccbi");
    (void)titled<SettingsCellLogout>(content, title);
    return append(content);
}

engine::TableViewCell* DynamicTableDataSourceSettingsScreen::createCheckboxCell(const std::string& title,
                                                                                const std::string& key) {
    engine::Node* content = readCellNode("TableViewCellSettingsCheckbox.ccbi");
    // The key ties the checkbox to its stored setting, for example "options_sfx". It is handed
    // over before the row joins the list, so the cell already has its state by then.
    if (auto* cell = titled<SettingsCellCheckbox>(content, title)) cell->getStateFromUserDefaults(key, false);
    return append(content);
}

engine::TableViewCell* DynamicTableDataSourceSettingsScreen::createOpenScreenCell(const std::string& title,
                                                                                  const char* file,
                                                                                  bool popup) {
    engine::Node* content = readCellNode("TableViewCellSettingsOpenScreen.ccbi");
    if (auto* cell = titled<SettingsCellOpenScreen>(content, title)) cell->setOpenScreen(file, popup);
    return append(content);
}

// Differs from the plain screen row only in also giving the cell a page to show. Inside this
// method `pagePath` is the string parameter, which hides the lookup method of the same name;
// callers do the lookup, as in pagePath("guidelines").
engine::TableViewCell* DynamicTableDataSourceSettingsScreen::createOpenScreenCellHtmlSrc(
    const std::string& title, const char* file, bool popup, const std::string& pagePath) {
    engine::Node* content = readCellNode("TableViewCellSettingsOpenScreen.ccbi");
    if (auto* cell = titled<SettingsCellOpenScreen>(content, title)) {
        cell->setHtmlSrc(pagePath);
        cell->setOpenScreen(file, popup);
    }
    return append(content);
}

engine::TableViewCell* DynamicTableDataSourceSettingsScreen::createOpenSystemBrowserCell(
    const std::string& title, const std::string& url) {
    engine::Node* content = readCellNode("TableViewCellSettingsOpenSystemWebBrowser.ccbi");
    if (auto* cell = titled<SettingsCellOpenSystemWebBrowser>(content, title)) cell->setUrl(url);
    return append(content);
}

// Takes a text key and localises it itself, whereas the other create methods expect a title that
// is already localised.
engine::TableViewCell* DynamicTableDataSourceSettingsScreen::createCollapseableCellHeaderCell(
    const std::string& textKey) {
    engine::Node* content = readCellNode("TableViewCellCollapseableCellHeader.ccbi");
    if (auto* header = dynamic_cast<CollapseableCellHeader*>(content); header && header->getLabel_title())
        header->getLabel_title()->setString(text(textKey));
    return append(content);
}
