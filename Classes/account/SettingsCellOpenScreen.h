#pragma once

#include <string>

#include "account/SettingsCell.h"
#include "controls/ZelvaroTableCellLoader.h"

namespace engine {
class ControlButton;
}

/// A settings row that opens a scene file on a tap: pushed as a new scene, or added to the current
/// screen as a popup; the scroll-view popup gets the row's title as header and a local page.
/// Main thread.
class SettingsCellOpenScreen : public SettingsCell {
  public:
    const std::string& getScreenCCBI() const { return m_screenCCBI; }
    void setScreenCCBI(const std::string& file) { m_screenCCBI = file; }
    bool getIsPopup() const { return m_isPopup; }
    void setIsPopup(bool popup) { m_isPopup = popup; }
    const std::string& getHtmlSrc() const { return m_htmlSrc; }
    void setHtmlSrc(const std::string& path) { m_htmlSrc = path; }
    /// Null is stored as no file.
    void setOpenScreen(const char* file, bool popup);

    void handleTapOnCellOfTable(ZelvaroTableCell* cell, QelTableView* table) override;

    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;

  protected:
    ~SettingsCellOpenScreen() override = default;

  private:
    std::string m_screenCCBI;
    bool m_isPopup = false;
    std::string m_htmlSrc;
    engine::ControlButton* m_buttonOpenScreen = nullptr;
};

class SettingsCellOpenScreenLoader
    : public ZelvaroTableCellLoader<SettingsCellOpenScreenLoader, SettingsCellOpenScreen> {};
