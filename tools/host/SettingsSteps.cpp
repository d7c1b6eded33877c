/*
 * Walks the settings screen from the lobby to the logout by taps and typing, as steps that the
 * session script polls once a frame. `add` registers a table of steps with the journey; `addStep`
 * later turns each into a script step whose begin action sets `m_stage` back to 0. A poll method
 * then looks the screen up afresh, does what its current stage asks, and returns Waiting until the
 * effect shows. The order matters: `changeSetting` leaves the title and state that `settingKept`
 * compares, and the password and logout steps start on the settings screen that `settingKept`
 * opened again.
 */
#include "SettingsSteps.h"

#include <random>

#include "HostTexts.h"
#include "account/ChangePasswordPopup.h"
#include "account/DynamicTableDataSourceSettingsScreen.h"
#include "account/SettingsCellCheckbox.h"
#include "account/SettingsCellLogout.h"
#include "account/SettingsScreen.h"
#include "account/StartScreenPrompt.h"
#include "controls/CCBProxySprite.h"
#include "controls/CellSectionHeader.h"
#include "controls/QelTableView.h"
#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "engine/TableViewCell.h"
#include "engine/TextFieldTTF.h"
#include "popups/MessageBoxPopup.h"
#include "qelkit/Loca.h"

namespace {

using namespace std::chrono_literals;
using Status = SessionScript::Status;

// Must stay within the 5 to 15 characters the change-password popup takes.
constexpr std::size_t kPasswordLength = 12;

// Contents come in row order and are found by tag, so an entry may be null; callers pass each one
// through a dynamic_cast, which turns null into "no match". Without a table or with another kind
// of data source the list is empty.
std::vector<engine::Node*> rowContents(SettingsScreen* screen) {
    std::vector<engine::Node*> contents;
    auto* source = screen->getTableView() ? screen->getTableView()->getDataSource() : nullptr;
    auto* rows = dynamic_cast<QelCCControlDynamicTableViewDataSource*>(source);
    for (unsigned i = 0; rows != nullptr && i < rows->getCellCount(); ++i)
        contents.push_back(rows->getCell(i)->getChildByTag(CELL_CONTENT_NODE_TAG));
    return contents;
}

// The list mixes row types, and the cast picks the wanted one. Null when no row has that type.
template <class Row>
Row* firstRow(SettingsScreen* screen) {
    for (engine::Node* content : rowContents(screen))
        if (auto* row = dynamic_cast<Row*>(content)) return row;
    return nullptr;
}

// Matches the exact text shown. The title is what carries the chosen setting over to the screen
// opened again; a row pointer is not kept for that.
SettingsCellCheckbox* checkboxTitled(SettingsScreen* screen, const std::string& title) {
    for (engine::Node* content : rowContents(screen))
        if (auto* row = dynamic_cast<SettingsCellCheckbox*>(content);
            row != nullptr && row->getSettingTitle() != nullptr &&
            row->getSettingTitle()->getString() == title)
            return row;
    return nullptr;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

/// What the row's tick shows.
std::string tickWords(SettingsCellCheckbox* row) {
    return ScreenFinger::shown(row->getTick()) ? "ticked" : "not ticked";
}

}  // namespace

SettingsSteps::SettingsSteps(SessionScript& script, Transcript& transcript)
    : m_script(script), m_transcript(transcript) {}

std::string SettingsSteps::freshPassword() {
    // 56 symbols: 24 small letters, 24 capitals and 8 digits. Left out are l, o, I, O, 0 and 1,
    // which are easy to mix up when read.
    static constexpr char kSymbols[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device device;
    // Both ends of the range are included. The array has 57 bytes with its closing null, so the
    // last symbol is at 57 - 2 = 55; an upper end of 56 could put the null into the password.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kSymbols - 2);
    std::string password;
    for (std::size_t i = 0; i < kPasswordLength; ++i) password += kSymbols[pick(device)];
    return password;
}

void SettingsSteps::add(Journey& journey) {
    const struct {
        const char* name;
        const char* waitingFor;
        Status (SettingsSteps::*poll)();
        std::chrono::milliseconds timeout;
    } steps[] = {
        {"settings", "the settings screen from the lobby", &SettingsSteps::openFromLobby, 20s},
        {"settings-option", "a check box setting changed", &SettingsSteps::changeSetting, 15s},
        {"settings-kept", "the changed setting on the settings screen opened again",
         &SettingsSteps::settingKept, 20s},
        {"settings-password", "the password changed", &SettingsSteps::changePassword, 20s},
        {"logout", "the start prompt after the logout", &SettingsSteps::logout, 20s},
    };
    // The lambda copies `step` because the table is local and gone when the journey calls back. It
    // also holds `this`, so this object has to outlive the journey's building and the script's
    // run.
    for (const auto& step : steps)
        journey.add(step.name, step.waitingFor,
                    [this, step] { addStep(step.name, step.waitingFor, step.poll, step.timeout); });
}

void SettingsSteps::addStep(const std::string& name, const std::string& waitingFor,
                            Status (SettingsSteps::*poll)(), std::chrono::milliseconds timeout) {
    // Noted here and not in `add`, so the list holds the steps that really reached the script.
    // Only the stage is reset when a step begins; the remembered title, state and password pass
    // from poll to poll and step to step.
    m_names.push_back(name);
    m_script.add(m_finger.step(
        waitingFor, [this] { m_stage = 0; }, [this, poll] { return (this->*poll)(); }, timeout));
}

Status SettingsSteps::openFromLobby() {
    return openSettings("settings: the lobby's ccb_sprite_settings opens ");
}

// Sets the reason first and returns Failed, so a poll can end with `return failWith(...)` and the
// script finds the reason in place.
Status SettingsSteps::failWith(const std::string& reason) {
    m_script.fail(reason);
    return Status::Failed;
}

// Null until the screen is current, running and has its table. Callers choose what null means:
// `openSettings` keeps waiting, the steps that need the screen already open fail.
SettingsScreen* SettingsSteps::settingsScreen() {
    auto* screen = dynamic_cast<SettingsScreen*>(ScreenFinger::currentScreen());
    return screen != nullptr && screen->isRunning() && screen->getTableView() != nullptr ? screen : nullptr;
}

// Stage 0 leaves an open settings screen, stage 1 taps the lobby's button, stage 2 waits for the
// rows. Two steps share it, each starting at stage 0 by its begin action.
Status SettingsSteps::openSettings(const std::string& what) {
    switch (m_stage) {
        case 0:
            if (settingsScreen() != nullptr) {
                if (!m_finger.tapMember("ccb_button_back"))
                    return failWith("the settings screen has no back button");
            }
            // Reached with or without a back tap: when the settings screen is not current, the
            // lobby is simply awaited in the next stage.
            m_stage = 1;
            return Status::Waiting;
        case 1: {
            if (!m_finger.lobbyReady(m_transcript)) return Status::Waiting;
            if (!m_finger.tapMember("ccb_sprite_settings"))
                return failWith("the lobby shows no ccb_sprite_settings");
            m_stage = 2;
            return Status::Waiting;
        }
        default: {
            SettingsScreen* screen = settingsScreen();
            if (screen == nullptr) return Status::Waiting;
            auto* source =
                dynamic_cast<DynamicTableDataSourceSettingsScreen*>(screen->getTableView()->getDataSource());
            // The screen can be current before its rows exist. An empty list therefore means "not
            // yet", and the step's time-out limits the wait.
            if (source == nullptr || source->getCellCount() == 0) return Status::Waiting;
            std::string sections;
            for (engine::TableViewCell* cell : source->getSectionHeaders())
                if (auto* header =
                        dynamic_cast<CellSectionHeader*>(cell->getChildByTag(CELL_CONTENT_NODE_TAG)))
                    sections += (sections.empty() ? "" : ", ") + header->getLabelHeader()->getString();
            m_transcript.line(what + screen->getScreenName() + ": " + std::to_string(source->getCellCount()) +
                              " rows in the sections " + sections);
            // The stage stays at 2, so another call would write the line again; `settingKept`
            // moves on to stage 3 itself.
            return Status::Done;
        }
    }
}

Status SettingsSteps::changeSetting() {
    SettingsScreen* screen = settingsScreen();
    if (screen == nullptr) return failWith("the settings screen is no longer current");
    // The first poll has no title and takes the first check box; once a title is remembered, the
    // same row is looked up by it.
    auto* row = m_settingTitle.empty() ? firstRow<SettingsCellCheckbox>(screen)
                                       : checkboxTitled(screen, m_settingTitle);
    if (row == nullptr || row->getSettingTitle() == nullptr)
        return failWith("the settings list has no check box");
    if (m_stage == 0) {
        if (!m_finger.bringIntoSight(screen->getTableView(), row->getSettingTitle())) return Status::Waiting;
        m_settingTitle = row->getSettingTitle()->getString();
        // Computed before the tap as the opposite of the present state: an unticked row gives
        // true. If the tap is not taken, the next poll assigns it again from the unchanged row, so
        // it does not flip back.
        m_settingChecked = !row->getIsChecked();
        // The row takes a tap anywhere on it; its title is left of every control.
        if (!m_finger.tap(row->getSettingTitle())) return Status::Waiting;
        m_stage = 1;
        return Status::Waiting;
    }
    // Both the row's own flag and the visible tick must have changed. A mismatch fails at once,
    // without waiting.
    if (row->getIsChecked() != m_settingChecked || ScreenFinger::shown(row->getTick()) != m_settingChecked)
        return failWith("the check box " + quoted(m_settingTitle) + " shows " + tickWords(row) +
                        " after the tap");
    m_transcript.line("settings: " + quoted(m_settingTitle) + " tapped: now " + tickWords(row));
    return Status::Done;
}

Status SettingsSteps::settingKept() {
    // Stages 0 to 2 belong to `openSettings`. Stage 3 keeps later polls, such as those spent
    // scrolling to the row, from running it again.
    if (m_stage < 3) {
        const Status status = openSettings("settings: back to the lobby and ccb_sprite_settings again: ");
        if (status != Status::Done) return status;
        m_stage = 3;
    }
    SettingsScreen* screen = settingsScreen();
    SettingsCellCheckbox* row = screen ? checkboxTitled(screen, m_settingTitle) : nullptr;
    if (row == nullptr) return failWith("the settings list opened again has no " + quoted(m_settingTitle));
    if (!m_finger.bringIntoSight(screen->getTableView(), row->getSettingTitle())) return Status::Waiting;
    if (ScreenFinger::shown(row->getTick()) != m_settingChecked)
        return failWith("the setting " + quoted(m_settingTitle) + " was not kept: " + tickWords(row));
    m_transcript.line("settings: " + quoted(m_settingTitle) + " is still " + tickWords(row) + ": kept");
    return Status::Done;
}

Status SettingsSteps::changePassword() {
    SettingsScreen* screen = settingsScreen();
    if (screen == nullptr) return failWith("the settings screen is no longer current");
    // Looked up on each poll, because null means different things: still opening in stage 1, an
    // error in stages 2, 3 and 5, and success in the last stage.
    auto* popup = ScreenFinger::findRunning<ChangePasswordPopup>(screen);
    switch (m_stage) {
        case 0: {
            // The row is found by its localized text, so the search follows the language loaded.
            const std::string title = qelkit::Loca::getLocalizedString("_setthelppwchange_");
            engine::LabelTTF* label = ScreenFinger::labelWithText(screen->getTableView(), title);
            if (label == nullptr) return failWith("the settings list has no row " + quoted(title));
            if (!m_finger.bringIntoSight(screen->getTableView(), label) || !m_finger.tap(label))
                return Status::Waiting;
            m_stage = 1;
            return Status::Waiting;
        }
        case 1:
            if (popup == nullptr) return Status::Waiting;
            // Made anew for each attempt until `type` accepts one; the next stage types this same
            // member into the confirmation field.
            m_password = freshPassword();
            if (!m_finger.type(popup->getNewPasswordField(), m_password)) return Status::Waiting;
            m_stage = 2;
            return Status::Waiting;
        case 2:
            if (popup == nullptr || !m_finger.typed())
                return failWith("the new password field did not take the keyboard");
            if (!m_finger.type(popup->getConfirmPasswordField(), m_password)) return Status::Waiting;
            m_stage = 3;
            return Status::Waiting;
        case 3:
            if (popup == nullptr || !m_finger.typed())
                return failWith("the password confirmation field did not take the keyboard");
            if (!m_finger.tap(HostTouches::findMember(popup, "ccb_button_submit")))
                return failWith("the change-password popup shows no ccb_button_submit");
            m_stage = 4;
            return Status::Waiting;
        case 4: {
            MessageBoxPopup* box = ScreenFinger::openBox();
            if (box == nullptr) return Status::Waiting;
            // Kept now because the box is gone when the transcript line is written. The tap's
            // result is ignored: stage 5 waits for the box to close, and a tap that missed ends in
            // the time-out.
            m_box = ScreenFinger::boxWords(box);
            (void)m_finger.tap(box);
            m_stage = 5;
            return Status::Waiting;
        }
        case 5:
            // The popup's close button is tapped only once the message box has gone.
            if (ScreenFinger::openBox() != nullptr) return Status::Waiting;
            if (popup == nullptr || !m_finger.tap(popup->getCloseButton()))
                return failWith("the change-password popup shows no close button");
            m_stage = 6;
            return Status::Waiting;
        default:
            if (popup != nullptr) return Status::Waiting;
            m_transcript.line(
                "settings: a new password typed twice into ChangePasswordPopup, ccb_button_submit: the "
                "screen says " +
                quoted(m_box) + "; the popup closed");
            // Not kept past its use.
            m_password.assign(m_password.size(), '\0');
            m_password.clear();
            return Status::Done;
    }
}

Status SettingsSteps::logout() {
    if (m_stage == 0) {
        SettingsScreen* screen = settingsScreen();
        if (screen == nullptr) return failWith("the settings screen is no longer current");
        auto* row = firstRow<SettingsCellLogout>(screen);
        if (row == nullptr || row->getLogoutButton() == nullptr)
            return failWith("the settings list has no logout row");
        if (!m_finger.bringIntoSight(screen->getTableView(), row->getLogoutButton()) ||
            !m_finger.tap(row->getLogoutButton()))
            return Status::Waiting;
        m_stage = 1;
        return Status::Waiting;
    }
    // The settings screen is no longer asked for after the tap. The prompt must be on the stage,
    // running and the current screen together, so a change of screens still under way does not
    // count as logged out.
    auto* prompt = dynamic_cast<StartScreenPrompt*>(ScreenFinger::stage());
    if (prompt == nullptr || !prompt->isRunning() || ScreenFinger::currentScreen() != prompt)
        return Status::Waiting;
    m_transcript.line(
        "logout: ccb_button_logout: the start prompt (StartScreenPrompt) is the current screen");
    return Status::Done;
}
