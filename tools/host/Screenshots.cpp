/*
 * Compares the stage after each frame with what was remembered from the frame before, and draws a
 * picture for a new scene and for each new popup. afterFrame decides what is new; capture renders
 * the whole running scene, numbers the file and writes it. prepare() has to succeed first, because
 * capture does not make the folder.
 */
#include "Screenshots.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <typeinfo>

#include "engine/Director.h"
#include "engine/PngFile.h"
#include "screens/ZelvaroPopup.h"

Screenshots::Screenshots(const std::string& folder, Transcript& transcript)
    : m_folder(folder), m_transcript(transcript) {}

bool Screenshots::prepare(std::string& error) {
    std::error_code ec;
    // The error is not looked at here; the check below decides. A folder that already exists
    // passes, and a plain file of that name fails.
    std::filesystem::create_directories(m_folder, ec);
    if (!std::filesystem::is_directory(m_folder, ec)) {
        error = "--screenshots: cannot make the folder " + m_folder;
        return false;
    }
    return true;
}

// Number 7 with the name "Lobby Screen" gives "007-Lobby_Screen.png". Numbers above 999 simply
// grow wider, and an empty name becomes "scene".
std::string Screenshots::fileName(int number, const std::string& name) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%03d-", number);
    std::string safe = name.empty() ? "scene" : name;
    for (char& c : safe) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_';
        if (!keep) c = '_';
    }
    return prefix + safe + ".png";
}

// The walk goes on below a popup, so nested popups are found too, the outer one first. The node
// must not be null.
void Screenshots::collectPopups(engine::Node* node, std::vector<const engine::Node*>& out) {
    if (auto* popup = dynamic_cast<ZelvaroPopup*>(node); popup && popup->isRunning()) out.push_back(popup);
    for (engine::Node* child : node->getChildren()) collectPopups(child, out);
}

std::string Screenshots::popupName(const engine::Node* popup) {
    if (const auto* screen = dynamic_cast<const ZelvaroScreen*>(popup); screen && *screen->getScreenName())
        return screen->getScreenName();
    int status = 0;
    // The demangled name is allocated with malloc, hence the std::free deleter. When demangling
    // fails, the name falls back to "popup".
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(*popup).name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? name.get() : "popup";
}

void Screenshots::afterFrame(const std::string& screen) {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return;
    // The last scene is held by reference, so its address cannot be reused by a new scene, which
    // would then pass for the old one.
    if (running != m_lastScene.get()) {
        m_lastScene = running;
        capture(screen);
    }
    std::vector<const engine::Node*> popups;
    collectPopups(running, popups);
    // Two popups arriving in one frame give two files with the same view, each named after its
    // popup.
    for (const engine::Node* popup : popups)
        if (std::find(m_popupsOnStage.begin(), m_popupsOnStage.end(), popup) == m_popupsOnStage.end())
            capture(popupName(popup));
    // The list is replaced, not extended, so a popup that closes is forgotten and is pictured
    // again when it comes back.
    m_popupsOnStage = std::move(popups);
}

void Screenshots::capture(const std::string& screen) {
    engine::Director* director = engine::Director::getInstance();
    if (!director->getRunningScene()) return;
    engine::SoftwareRenderer renderer(director->getContentScaleFactor());
    const engine::RenderImage image = renderer.renderRunningScene();
    const std::string size = std::to_string(image.width()) + "x" + std::to_string(image.height());
    char scale[32];
    std::snprintf(scale, sizeof scale, "%g", static_cast<double>(renderer.getScale()));
    // The count goes up before the write, so the first file is 001 and a failed write still uses
    // up its number.
    const std::string path = (std::filesystem::path(m_folder) / fileName(++m_count, screen)).string();
    if (!engine::PngFile::write(path, image, {{"Size", size}, {"Scale", scale}, {"Screen", screen}})) {
        m_transcript.error("screenshot: cannot write " + path);
        return;
    }
    m_transcript.line("screenshot: " + path + " (" + size + " pixels, scale " + scale + ")");
}
