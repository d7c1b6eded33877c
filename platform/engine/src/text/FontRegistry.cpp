/*
 * Turns font names into file paths and caches the results. A registered name supplies its file,
 * another name is taken as a file name itself, and a font that is not found resolves to the
 * fallback. The cache holds only for the search paths it was built with, so resolving after a
 * change of paths empties it first.
 */
#include "engine/FontRegistry.h"

#include <algorithm>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

FontRegistry& FontRegistry::getInstance() {
    static FontRegistry registry;
    return registry;
}

std::string FontRegistry::resolveFontFile(const std::string& fontName) {
    FileUtils& files = FileUtils::getInstance();
    std::vector<std::string> paths = files.getSearchPaths();
    if (paths != m_resolvedWithPaths) {
        m_resolved.clear();
        m_resolvedWithPaths = std::move(paths);
    }
    auto cached = m_resolved.find(fontName);
    if (cached != m_resolved.end()) return cached->second;

    std::string file = fontName;
    if (const NamedFont* named = getFont(fontName)) file = named->file;
    auto findFile = [&files](std::string name) -> std::string {
        if (name.empty()) return {};
        // The dot is sought only from the last slash on, so fonts.v2/Title gains .ttf while
        // Title.otf stays as it is.
        if (name.find('.', name.rfind('/') == std::string::npos ? 0 : name.rfind('/')) == std::string::npos)
            name += ".ttf";
        std::string full = files.fullPathForFilename(name);
        return files.isFileExist(full) ? full : std::string();
    };
    std::string full = findFile(file);
    if (full.empty()) {
        // insert tells whether the name is new, which limits the warning to once per name until
        // clearResolutions.
        if (m_loggedFallbacks.insert(fontName).second)
            logPrint(LogPriority::Warn, "engine", "font \"%s\" not found; using \"%s\"", fontName.c_str(),
                     kFallbackFont);
        full = findFile(kFallbackFont);
        if (full.empty()) full = files.fullPathForFilename(kFallbackFont);
    }
    m_resolved.emplace(fontName, full);
    return full;
}

bool FontRegistry::registerFont(const NamedFont& font) {
    if (font.name.empty() || font.file.empty()) return false;
    if (!m_fonts.count(font.name)) m_order.push_back(font.name);
    m_fonts[font.name] = font;
    // The cached path may stem from the name's earlier file or from the fallback.
    m_resolved.erase(font.name);
    return true;
}

const FontRegistry::NamedFont* FontRegistry::getFont(const std::string& name) const {
    auto it = m_fonts.find(name);
    return it == m_fonts.end() ? nullptr : &it->second;
}

void FontRegistry::removeAllFonts() {
    m_fonts.clear();
    m_order.clear();
    m_resolved.clear();
}

void FontRegistry::clearResolutions() {
    m_resolved.clear();
    m_loggedFallbacks.clear();
}

}  // namespace engine
