#pragma once

#include <map>
#include <string>
#include <vector>

#include "controls/QelCCControlDynamicTableViewDataSource.h"

/// The rows of the settings list, built up front in five sections, and the local pages the help
/// and legal rows open (German pages for the device language "de", English otherwise, decided
/// when the data source is made). Each row's size is its content's size node. Main thread.
class DynamicTableDataSourceSettingsScreen : public QelCCControlDynamicTableViewDataSource {
  public:
    static constexpr const char* kScrollViewPopupFile = "ScrollViewPopup.ccbi";
    static constexpr const char* kChangePasswordFile = "ChangePasswordPopup.ccbi";
    static constexpr const char* kTutorialFile = "TutorialScreen.ccbi";
    static constexpr const char* kHandRankingsFile = "HandRankingsScreen.ccbi";

    DynamicTableDataSourceSettingsScreen();

    /// Builds every section and row for a list of that size.
    void initWithTableProxySize(const engine::Size& size) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned idx) override;

    engine::TableViewCell* createLogoutCell(const std::string& title);
    engine::TableViewCell* createCheckboxCell(const std::string& title, const std::string& key);
    engine::TableViewCell* createOpenScreenCell(const std::string& title, const char* file, bool popup);
    engine::TableViewCell* createOpenScreenCellHtmlSrc(const std::string& title, const char* file, bool popup,
                                                       const std::string& pagePath);
    engine::TableViewCell* createOpenSystemBrowserCell(const std::string& title, const std::string& url);
    engine::TableViewCell* createCollapseableCellHeaderCell(const std::string& textKey);

    /// Page name to local page path.
    const std::map<std::string, std::string>& getPageMap() const { return m_pages; }
    /// The section header rows, in order (also in the row list).
    const std::vector<engine::TableViewCell*>& getSectionHeaders() const { return m_sectionHeaders; }

  private:
    void addSectionHeader(const std::string& key);
    void addAccountSection();
    void addPushSection();
    void addOptionsSection();
    void addInfoSection();
    void addLegalSection();
    /// Appends a row around the content; null content adds nothing.
    engine::TableViewCell* append(engine::Node* content);
    std::string pagePath(const std::string& page) const;

    std::map<std::string, std::string> m_pages;
    std::vector<engine::TableViewCell*> m_sectionHeaders;  // held through the row list
};
