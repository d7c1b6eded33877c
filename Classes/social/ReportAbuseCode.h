#pragma once

/// Why a player is reported; the text sent for each is `ReportAbusePopup::reportStringForCode`.
namespace ReportAbuseCode {
enum ReportAbuseCode { None = -1, PokerChat = 0, PokerPlay = 1, PlayerName = 2 };
}  // namespace ReportAbuseCode
