/*
 * Shared helpers for numbers, text and scenes. The number formatters rely on the separator read
 * once at construction or on the active language at the time of the call. Scene changes go through
 * readNodeFromCCBI, which puts the former current screen back, so replaceSceneWithCCBICrossFade
 * has to name the new one itself. The money check combines the session's chips with the minimum
 * buy-in of the installed table model.
 */
#include "utils/GameUtils.h"

#include <cmath>
#include <cstdio>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/NodeLoaderLibrary.h"
#include "engine/Scene.h"
#include "engine/SceneReader.h"
#include "engine/TransitionScene.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "qelkit/Loca.h"
#include "rest/RestCommunication.h"
#include "screens/TableSteps.h"
#include "screens/ZelvaroScreen.h"

namespace Zelvaro {

GameUtils* GameUtils::sharedGameUtils() {
    static GameUtils* utils = new GameUtils();  // lives until the process ends
    return utils;
}

GameUtils::GameUtils()
    : m_separator(separatorFromTranslation(qelkit::Loca::getLocalizedString("_format thousand delimiter_"))),
      m_userInfoRequest([](int userId) { RestCommunication::sharedRestCommunication()->getInfo(userId); }) {}

char GameUtils::separatorFromTranslation(const std::string& translation) {
    return translation.empty() ? ',' : translation[0];
}

engine::Node* GameUtils::readNodeFromCCBI(const char* fileName) {
    auto* configuration = GameConfiguration::sharedGameConfiguration();
    ZelvaroScreenInterface* before = configuration->getCurrentScreen();
    engine::SceneReader* reader = engine::SceneReader::create(engine::NodeLoaderLibrary::getInstance());
    engine::Node* node = reader->readNodeGraphFromFile(fileName);
    // The loaders make a screen current while it is read; a screen stays current only when shown.
    configuration->setCurrentScreenSilently(before);
    return node;
}

void GameUtils::replaceSceneWithCCBICrossFade(const char* fileName, float seconds) {
    engine::Node* node = readNodeFromCCBI(fileName);
    // Leaving before a scene is made keeps the running scene and the current screen as they were.
    if (node == nullptr) return;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(node);
    // The read has restored the former screen, so the new one is made current here, before the
    // cross-fade starts. A popup or a node that is no screen leaves the current screen unchanged.
    if (auto* screen = dynamic_cast<ZelvaroScreen*>(node); screen && !screen->isPopup())
        GameConfiguration::sharedGameConfiguration()->setCurrentScreen(screen);
    engine::Director::getInstance()->replaceScene(engine::TransitionCrossFade::create(seconds, scene));
}

bool GameUtils::checkPlayerCanSit(ZelvaroScreen* screen) {
    auto* session = SessionValues::sharedSessionValues();
    // The answer of this request is not passed back here; the test below uses the chips the
    // session holds once the call returns.
    if (m_userInfoRequest) m_userInfoRequest(static_cast<int>(session->userId));
    TableSteps* table = TableSteps::installed();
    // Without a table model there is no minimum to compare with, so the answer is false and no
    // message box appears.
    if (table == nullptr) return false;
    // Negative and NaN chips fail here rather than wrap around to a large unsigned number.
    const double chips = std::trunc(session->chips);
    // Fractions of a chip do not count: 199.9 is cut to 199 and misses a minimum of 200, while
    // exactly 200 passes.
    if (chips >= static_cast<double>(table->minimumBuyIn())) return true;
    if (screen != nullptr)
        screen->showMessageBoxPopup(qelkit::Loca::getLocalizedString("_information_"),
                                    qelkit::Loca::getLocalizedString("_playnow not enough money_"),
                                    qelkit::Loca::getLocalizedString("_dismiss_"));
    return false;
}

std::string GameUtils::formatNumberThousandSeparator(long long value) const {
    // Through the unsigned magnitude, so the most negative value has one too.
    const unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where the digits still to come are a multiple of three. For 1234567
        // that is at i = 1 (six left) and i = 4 (three left), giving "1,234,567" with a comma. The
        // test on i keeps 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += m_separator;
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

std::string GameUtils::chipCountShortForm(unsigned value) const {
    // The one decimal is rounded, not cut: 1500 gives "1.5K" and 1999 gives "2.0K". Values below
    // 1000 return early as plain digits and skip the German replacement.
    const float amount = static_cast<float>(value);
    char text[32];
    if (amount >= 1000000.f)
        std::snprintf(text, sizeof text, "%.1fM", static_cast<double>(amount / 1000000.f));
    else if (amount >= 1000.f)
        std::snprintf(text, sizeof text, "%.1fK", static_cast<double>(amount / 1000.f));
    else
        return std::to_string(value);
    std::string out = text;
    if (qelkit::Loca::getLocalizedLanguage() == "de")
        for (char& c : out)
            if (c == '.') c = ',';
    return out;
}

void GameUtils::setOpacityRecursively(engine::Node* node, unsigned opacity, float seconds) {
    if (node == nullptr) return;
    // The value wraps rather than being capped: 256 becomes 0 and 300 becomes 44.
    const auto value = static_cast<std::uint8_t>(opacity % 256);
    node->setOpacity(value);
    // The fade is started on direct children only; no action is started on deeper descendants.
    for (engine::Node* child : node->getChildren()) child->runAction(engine::FadeTo::create(seconds, value));
}

// Appends to out without clearing it, so earlier contents stay. "a,,b," split at ',' adds "a", ""
// and "b": after the last delimiter start equals the size and the loop ends. An empty text adds
// nothing.
void GameUtils::split(const std::string& text, char delimiter, std::vector<std::string>& out) const {
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(delimiter, start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::vector<std::string> GameUtils::split(const std::string& text, char delimiter) const {
    std::vector<std::string> out;
    split(text, delimiter, out);
    return out;
}

std::string GameUtils::messageWithLineBreaks(std::string text, float width, std::string fontName,
                                             float fontSize) {
    // One label that is never shown does the measuring; it needs the font and size of the final
    // label for the widths to agree.
    engine::LabelTTF* measure = engine::LabelTTF::create("", fontName, fontSize);
    std::string result;
    std::string line;
    for (const std::string& word : split(text, ' ')) {
        measure->setString(line + word);
        // The width is taken with the new word but without its trailing space. On a break, line
        // restarts empty while result keeps the whole text. Doubled spaces survive, because split
        // returns an empty word between them.
        if (measure->getContentSize().width >= width) {
            result += "\n";
            line.clear();
        }
        result += word + " ";
        line += word + " ";
    }
    return result;
}

}  // namespace Zelvaro
