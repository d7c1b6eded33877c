#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct zip;

namespace engine {

/// Read-only view of a zip archive (the app's package), through libzip. Entry names are the
/// archive's own, case-sensitive, with "/" separators ("assets/fileindex.txt"). Safe to use from
/// several threads: every access to the archive is serialised.
class PackageArchive {
  public:
    /// Opens the archive at path; null when it is missing or not a zip, with one log line unless
    /// quiet (callers that treat a missing package as an ordinary answer pass quiet).
    [[nodiscard]] static std::unique_ptr<PackageArchive> open(const std::string& path, bool quiet = false);
    ~PackageArchive();
    PackageArchive(const PackageArchive&) = delete;
    PackageArchive& operator=(const PackageArchive&) = delete;

    const std::string& getPath() const { return m_path; }
    /// Whether the archive holds an entry of exactly this name (a folder prefix does not count).
    bool hasEntry(const std::string& name) const;
    /// Reads a whole entry into out. False (and one log line) when it is absent or unreadable.
    [[nodiscard]] bool readEntry(const std::string& name, std::string& out) const;
    /// Every entry name, in archive order.
    std::vector<std::string> getEntryNames() const;

  private:
    PackageArchive(std::string path, struct zip* archive);

    std::string m_path;
    struct zip* m_archive;
    mutable std::mutex m_mutex;
};

}  // namespace engine
