#pragma once

#include <string>
#include <vector>

namespace resgen {

/// Builds the app's package: a zip whose "assets/" folder holds every file of the input roots,
/// plus "assets/fileindex.txt", which lists every asset entry (itself included), one
/// "assets/..." path per line, sorted.
///
/// Each root's files keep their paths relative to the root. Hidden files and folders (names
/// beginning with ".") are skipped; a root that does not exist contributes nothing, so an empty
/// resource tree gives a package with the index alone. The archive is reproducible: entries are
/// sorted and carry a fixed time stamp.
class ResourcePacker {
  public:
    void addRoot(const std::string& folder) { m_roots.push_back(folder); }

    /// Writes the package to outputPath (through a temporary file). False, with the reason in
    /// getError(), when two roots hold the same path, a root reserves the index's name, a file
    /// cannot be read or the archive cannot be written.
    bool write(const std::string& outputPath);

    const std::string& getError() const { return m_error; }
    /// The index text of the last successful write.
    const std::string& getIndex() const { return m_index; }

  private:
    struct Asset {
        std::string entry;   ///< "assets/..."
        std::string source;  ///< the file on disk
    };
    bool collect(std::vector<Asset>& assets);

    std::vector<std::string> m_roots;
    std::string m_error;
    std::string m_index;
};

}  // namespace resgen
