#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
}
class ZelvaroScreen;

namespace Zelvaro {

/// Small utilities the screens share: numbers with the localised thousands separator, short chip
/// counts, word wrap for labels, reading a scene file and cross-fading to it, fading a node's
/// children, and the money check of immediate play. Main thread.
class GameUtils {
  public:
    /// The process-wide utilities, made on first use (the separator follows the language active then).
    static GameUtils* sharedGameUtils();
    /// Takes the separator from the active language's "_format thousand delimiter_".
    GameUtils();

    /// The first character of the translation; ',' for an empty one.
    static char separatorFromTranslation(const std::string& translation);
    char getThousandSeparator() const { return m_separator; }

    /// Reads the file through the shared loaders and returns its root (pending release); null
    /// when it cannot be read. A screen read here is not left current: the current screen is the
    /// one it was before.
    [[nodiscard]] engine::Node* readNodeFromCCBI(const char* fileName);
    /// Reads the file into a new scene and cross-fades the running scene to it; nothing when the
    /// file cannot be read.
    void replaceSceneWithCCBICrossFade(const char* fileName, float seconds);
    /// Asks for a fresh user record, then whether the chips (truncated) reach the table's minimum
    /// buy-in; when not, the screen (when given) shows the not-enough-money box. False while the
    /// table model is not installed.
    [[nodiscard]] bool checkPlayerCanSit(ZelvaroScreen* screen);

    /// Digits of the magnitude grouped by three with the separator, "-" in front when negative.
    std::string formatNumberThousandSeparator(long long value) const;
    /// "999", "1.5K", "2.5M" (one decimal; a comma instead of the point in German).
    std::string chipCountShortForm(unsigned value) const;
    /// The node at once to opacity % 256, each direct child faded to it over the seconds.
    void setOpacityRecursively(engine::Node* node, unsigned opacity, float seconds);
    /// The pieces between delimiters: inner empty pieces stay, a trailing delimiter adds none.
    void split(const std::string& text, char delimiter, std::vector<std::string>& out) const;
    std::vector<std::string> split(const std::string& text, char delimiter) const;
    /// Word wrap: a "\n" before each word that would make the line reach the width; every word is
    /// followed by a space.
    std::string messageWithLineBreaks(std::string text, float width, std::string fontName, float fontSize);

    /// How the money check asks the web API for the player's record (the shared client's
    /// getInfo by default).
    void setUserInfoRequest(std::function<void(int userId)> request) {
        m_userInfoRequest = std::move(request);
    }

  private:
    char m_separator = ',';
    std::function<void(int userId)> m_userInfoRequest;
};

}  // namespace Zelvaro
