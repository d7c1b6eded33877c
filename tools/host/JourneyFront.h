#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HostTouches.h"
#include "SessionScript.h"
#include "Transcript.h"

class LobbyScreen;
class TableBuyInPopup;

/// The journey's screens around the login: the start prompt after the start-up, the lobby with its
/// player header, the cash-table list it opens (the lobby connects to the game server for it), and
/// the table chosen there, by its row or by the lobby's immediate play. Every tap goes through the
/// engine's touch dispatcher at a node found by its scene-file member name. Main thread.
class JourneyFront {
  public:
    /// 0: a table at random that the player can afford (the lobby's immediate play).
    JourneyFront(SessionScript& script, Transcript& transcript, unsigned table)
        : m_script(script), m_transcript(transcript), m_table(table) {}

    /// The start prompt is the current screen.
    void addPrompt();
    /// The lobby is the current screen (a welcome popup over it closed): its player header.
    void addLobby();
    /// The lobby's cash-table choice tapped: the lobby connects to the game server.
    void addCashTablesTapped();
    /// The cash-table list the lobby opened, as it shows it.
    void addCashTables();
    /// The table's row chosen with the list's slider and its play tapped; with a table at random,
    /// the list closed and the lobby's immediate play tapped.
    void addTableChosen();

  private:
    SessionScript::Status prompt();
    SessionScript::Status lobby();
    SessionScript::Status cashTablesTapped();
    SessionScript::Status cashTables();
    SessionScript::Status tableChosen();
    SessionScript::Status playNow(TableBuyInPopup* popup);
    /// Drags the list's slider from its thumb to the row `index` of `count`.
    void dragTo(TableBuyInPopup& popup, std::size_t index, std::size_t count);
    /// The row the list shows now: "blinds 1/2, buy-ins 40 / 200".
    static std::string shownRow(TableBuyInPopup& popup);
    [[nodiscard]] bool tap(engine::Node* root, const std::string& member);

    static TableBuyInPopup* cashList();

    SessionScript& m_script;
    Transcript& m_transcript;
    unsigned m_table;
    HostTouches m_touches;
    bool m_tapped = false;
    bool m_welcomeClosed = false;
    std::size_t m_row = 0;
    int m_drags = 0;
    bool m_listClosed = false;
    std::vector<std::string> m_rowsSeen;
};
