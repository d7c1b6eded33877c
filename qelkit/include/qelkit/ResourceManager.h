#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace qelkit {

/// Where the app's resources are looked for: search paths, language folders ("de.lproj"),
/// resolution suffixes, and whether a file is in the package at all. Presence is answered from the
/// package's file index "assets/fileindex.txt": a path is present when it is a line of the index.
///
/// One process-wide instance, made on first use. Main thread only.
class ResourceManager {
  public:
    static ResourceManager* getInstance();
    /// Drops the instance; the next getInstance makes a fresh one, as in a new process. For tests.
    static void resetInstance();

    /// Moves `path` (or inserts it) to the front of the search paths and rebuilds the localised paths.
    void addPath(const std::string& path);
    /// Moves `suffix` (or inserts it) to the front of the resolution suffixes.
    void addResolution(const std::string& suffix);
    /// When the device language is `language`, the localisations become `language`, `fallback`.
    /// The localised paths are rebuilt in every case. `name` is kept and not used.
    void enableLocalization(const std::string& language, const std::string& name,
                            const std::string& fallback);
    /// For each search path: the path with each localisation folder, then the path itself.
    void updateLocalizedPathes();

    /// Whether "assets/" + name is listed in the package's file index.
    bool fileExists(const std::string& name);
    /// Whether `entry` is listed in the file index of the archive at `archivePath`. The index is
    /// read on the first call that finds it and kept for the life of the process.
    bool fileExistsInZip(const std::string& entry, const std::string& archivePath);

    /// The best variant of a resource, relative to the asset root: every resolution suffix in the
    /// first localised path, then in the next, and so on; a "png" may be found as "jpg" and the
    /// other way round. Empty when none is in the package.
    std::string getPathForResource(const std::string& name, const std::string& extension);
    /// The same for a whole file name; the text after its last "." is the extension. Empty for a
    /// name without ".".
    std::string getPathForResource(const std::string& fileName);

    const std::vector<std::string>& getPathes() const { return m_paths; }
    const std::vector<std::string>& getLocalizations() const { return m_localizations; }
    const std::vector<std::string>& getLocalizedPathes() const { return m_localizedPaths; }
    const std::vector<std::string>& getResolutions() const { return m_resolutions; }

    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

  private:
    ResourceManager();

    std::vector<std::string> m_paths{""};
    std::vector<std::string> m_localizations{"en"};
    std::vector<std::string> m_localizedPaths;
    std::vector<std::string> m_resolutions{"@2x", ""};
    std::unordered_set<std::string> m_fileIndex;
    std::string m_localizationName;
};

}  // namespace qelkit
