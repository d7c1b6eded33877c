/*
 * Finds the packaged file for a resource name by trying search paths, language folders and
 * resolution suffixes in order. An added path or suffix goes to the front, so the latest one is
 * tried first. The localized path list is derived from the paths and languages and is rebuilt when
 * either is set. Existence is checked against an index of the package archive that is kept once it
 * has been read.
 */
#include "qelkit/ResourceManager.h"

#include <algorithm>
#include <memory>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PackageArchive.h"
#include "qelkit/Loca.h"

namespace qelkit {

namespace {

constexpr const char* kTag = "qelkit";

std::unique_ptr<ResourceManager>& instance() {
    static std::unique_ptr<ResourceManager> shared;
    return shared;
}

void moveToFront(std::vector<std::string>& list, const std::string& item) {
    // Removing before inserting keeps the list free of duplicates and makes a repeated item the
    // first choice again.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
    list.insert(list.begin(), item);
}

}  // namespace

ResourceManager* ResourceManager::getInstance() {
    auto& shared = instance();
    if (!shared) shared.reset(new ResourceManager());
    return shared.get();
}

void ResourceManager::resetInstance() {
    // Pointers obtained earlier from getInstance dangle after this; the next call builds a new
    // manager.
    instance().reset();
}

ResourceManager::ResourceManager() {
    auto* director = engine::Director::getInstance();
    engine::Size win = director->getWinSize();
    engine::Size pixels = director->getWinSizeInPixels();
    engine::logPrint(engine::LogPriority::Debug, kTag, "\t\t~~WinSize is: %f x %f", win.width, win.height);
    engine::logPrint(engine::LogPriority::Debug, kTag, "\t\t~~WinSize in Pixel is: %f x %f", pixels.width,
                     pixels.height);
    engine::logPrint(engine::LogPriority::Debug, kTag, "\t\t~~ScaleSize is: %f & %f",
                     director->getViewScaleX(), director->getViewScaleY());
}

void ResourceManager::addPath(const std::string& path) {
    engine::logPrint(engine::LogPriority::Debug, kTag, "ResourceManager added path: %s", path.c_str());
    moveToFront(m_paths, path);
    updateLocalizedPathes();
}

void ResourceManager::addResolution(const std::string& suffix) {
    moveToFront(m_resolutions, suffix);
}

void ResourceManager::enableLocalization(const std::string& language, const std::string& name,
                                         const std::string& fallback) {
    // The settings change only if the device language equals the given one; otherwise the earlier
    // ones stay.
    if (Loca::getLocalizedLanguage() == language) {
        m_localizations = {language, fallback};
        m_localizationName = name;
    }
    updateLocalizedPathes();
}

// Puts the language folders of a path before the path itself: path ui with languages de and en
// gives ui/de.lproj, ui/en.lproj and ui. An empty path gets no leading slash.
void ResourceManager::updateLocalizedPathes() {
    m_localizedPaths.clear();
    for (const auto& path : m_paths) {
        std::string prefix = path.empty() ? std::string() : path + "/";
        for (const auto& localization : m_localizations)
            m_localizedPaths.push_back(prefix + localization + ".lproj");
        m_localizedPaths.push_back(path);
    }
}

bool ResourceManager::fileExists(const std::string& name) {
    return fileExistsInZip(engine::FileUtils::kPackageRoot + name,
                           engine::FileUtils::getInstance().getPackagePath());
}

bool ResourceManager::fileExistsInZip(const std::string& entry, const std::string& archivePath) {
    // A filled index answers at once, so an archive is opened only while the index is empty.
    if (!m_fileIndex.empty()) return m_fileIndex.count(entry) != 0;
    if (archivePath.empty() || entry.empty()) return false;

    // Read from the archive that was asked about, which need not be the mounted package.
    auto archive = engine::PackageArchive::open(archivePath);
    if (!archive || !engine::FileUtils::readFileIndex(*archive, m_fileIndex)) return false;
    return m_fileIndex.count(entry) != 0;
}

std::string ResourceManager::getPathForResource(const std::string& name, const std::string& extension) {
    // Folders outrank suffixes: one folder is tried with each suffix before the next folder. With
    // suffixes -hd and then an empty one, button.png is sought as button-hd.png, button-hd.jpg,
    // button.png and button.jpg. With no suffix registered nothing is tried, so plain names need
    // an empty suffix.
    for (const auto& localizedPath : m_localizedPaths) {
        for (const auto& suffix : m_resolutions) {
            std::string candidate = (localizedPath.empty() ? std::string() : localizedPath + "/") + name +
                                    suffix + "." + extension;
            if (fileExists(candidate)) return candidate;
            if (extension == "png" || extension == "jpg") {
                // Both extensions have three letters, so cutting three characters leaves the dot
                // in place.
                std::string alternate =
                    candidate.substr(0, candidate.size() - 3) + (extension == "png" ? "jpg" : "png");
                if (fileExists(alternate)) return alternate;
            }
        }
    }
    return {};
}

std::string ResourceManager::getPathForResource(const std::string& fileName) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < fileName.size()) {
        std::size_t dot = fileName.find('.', start);
        if (dot == std::string::npos) {
            pieces.push_back(fileName.substr(start));
            break;
        }
        pieces.push_back(fileName.substr(start, dot - start));
        start = dot + 1;
        if (start == fileName.size()) pieces.emplace_back();  // a name ending in "." has an empty extension
    }
    // Only the last piece is the extension: a.b.png gives a.b and png. A name without a dot yields
    // an empty result.
    if (pieces.size() < 2) return {};
    std::string name = pieces.front();
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) name += "." + pieces[i];
    return getPathForResource(name, pieces.back());
}

}  // namespace qelkit
