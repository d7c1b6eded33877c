#include "Screenshots.h"

#include <cstdio>
#include <filesystem>

#include "engine/Director.h"
#include "engine/PngFile.h"

Screenshots::Screenshots(const std::string& folder, Transcript& transcript)
    : m_folder(folder), m_transcript(transcript) {}

bool Screenshots::prepare(std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    if (!std::filesystem::is_directory(m_folder, ec)) {
        error = "--screenshots: cannot make the folder " + m_folder;
        return false;
    }
    return true;
}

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

void Screenshots::afterFrame(const std::string& screen) {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running || running == m_lastScene.get()) return;
    m_lastScene = running;
    capture(screen);
}

void Screenshots::capture(const std::string& screen) {
    engine::Director* director = engine::Director::getInstance();
    if (!director->getRunningScene()) return;
    engine::SoftwareRenderer renderer(director->getContentScaleFactor());
    const engine::RenderImage image = renderer.renderRunningScene();
    const std::string size = std::to_string(image.width()) + "x" + std::to_string(image.height());
    char scale[32];
    std::snprintf(scale, sizeof scale, "%g", static_cast<double>(renderer.getScale()));
    const std::string path = (std::filesystem::path(m_folder) / fileName(++m_count, screen)).string();
    if (!engine::PngFile::write(path, image, {{"Size", size}, {"Scale", scale}, {"Screen", screen}})) {
        m_transcript.error("screenshot: cannot write " + path);
        return;
    }
    m_transcript.line("screenshot: " + path + " (" + size + " pixels, scale " + scale + ")");
}
