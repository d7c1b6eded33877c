#pragma once

#include <string>

#include "account/SettingsCell.h"
#include "controls/ZelvaroTableCellLoader.h"

namespace engine {
class ControlButton;
}

/// A settings row that opens its address in the system web browser on a tap. Main thread.
class SettingsCellOpenSystemWebBrowser : public SettingsCell {
  public:
    const std::string& getUrl() const { return m_url; }
    void setUrl(const std::string& url) { m_url = url; }

    /// The address goes to the platform's browser unchanged.
    void handleTapOnCellOfTable(ZelvaroTableCell* cell, QelTableView* table) override;

    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;

  protected:
    ~SettingsCellOpenSystemWebBrowser() override = default;

  private:
    std::string m_url;
    engine::ControlButton* m_buttonOpenScreen = nullptr;
};

class SettingsCellOpenSystemWebBrowserLoader
    : public ZelvaroTableCellLoader<SettingsCellOpenSystemWebBrowserLoader,
                                    SettingsCellOpenSystemWebBrowser> {};
