#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class PackageArchive;

/// The outcome of a whole-file read: a success flag and the bytes (binary-safe).
struct FileData {
    bool ok = false;
    std::string bytes;
    explicit operator bool() const { return ok; }
};

/// File access for the engine and the app: search paths, the package archive and its file index,
/// the writable folder, whole-file reads.
///
/// Paths come in three kinds:
///  - absolute paths ("/...") name files on disk;
///  - package paths ("assets/...") name entries of the mounted package archive;
///  - any other path is a name, resolved by fullPathForFilename.
///
/// Resolution of a name (fullPathForFilename):
///  1. an absolute path or a package path is returned as given;
///  2. each search path in order: a relative search path names a folder of the package, and the
///     candidate "assets/<search path>/<name>" is taken when the file index lists it; an absolute
///     search path names a folder on disk, and "<search path>/<name>" is taken when it is a file;
///  3. then the package root, "assets/<name>", when the index lists it (unless the empty search
///     path was already tried);
///  4. when nothing matched, the name is returned unchanged (reading it then fails, and it does
///     not exist).
///
/// Existence inside the package is answered from "assets/fileindex.txt" alone, never by opening
/// the archive: a package path exists exactly when it is a line of the index (a prefix of a line
/// does not count). A package without an index holds nothing that counts as present.
///
/// All operations are thread-safe (the web worker reads the writable path, the picture worker
/// reads files); search paths are normally set once at start-up on the main thread.
class FileUtils {
  public:
    static constexpr const char* kPackageRoot = "assets/";
    static constexpr const char* kIndexEntry = "assets/fileindex.txt";

    /// The shared instance. On first use it mounts the package named by the environment variable
    /// ZELVARO_PACKAGE, when set (the host runner and the tests use this).
    static FileUtils& getInstance();

    FileUtils();
    ~FileUtils();
    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    /// Mounts the package archive at zipPath and loads its file index. An empty path unmounts.
    /// False (and one log line) when the archive cannot be opened; the previous package is then
    /// unmounted. A package without an index mounts, with one log line, and holds nothing present.
    [[nodiscard]] bool setPackagePath(const std::string& zipPath);
    std::string getPackagePath() const;
    bool isPackageMounted() const;
    /// Whether the mounted package carries a file index.
    bool hasPackageIndex() const;
    /// Adds the lines of archive's file index to index. False when the archive has no readable index.
    [[nodiscard]] static bool readFileIndex(const PackageArchive& archive,
                                            std::unordered_set<std::string>& index);

    /// Replaces the search paths (front first). Relative entries are package folders, absolute
    /// ones disk folders; a trailing "/" is dropped and a repeated entry is kept once, in its
    /// first place.
    void setSearchPaths(const std::vector<std::string>& paths);
    /// Appends one search path (or inserts it at the front); an entry already listed is not added twice.
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> getSearchPaths() const;

    /// See the class comment for the order.
    std::string fullPathForFilename(const std::string& name) const;
    /// Disk paths: a regular file exists there. Package paths, and names (taken relative to the
    /// package root): the index lists the entry.
    bool isFileExist(const std::string& path) const;
    static bool isAbsolutePath(const std::string& path);
    static bool isPackagePath(const std::string& path);

    /// Reads a whole file: a disk path, a package entry, or a name resolved first. Failure gives
    /// ok == false and one log line naming the path.
    FileData getFileData(const std::string& path) const;
    /// The same read, for text.
    FileData getStringFromFile(const std::string& path) const;

    /// The folder for files the app writes (settings, cookies), ending in "/". By default
    /// $ZELVARO_WRITABLE_PATH, else $XDG_DATA_HOME/zelvaro/, else $HOME/.local/share/zelvaro/;
    /// created on first use. The host runner and tests may replace it.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

  private:
    bool indexListsLocked(const std::string& entry) const;

    mutable std::mutex m_mutex;
    std::vector<std::string> m_searchPaths;
    std::shared_ptr<const PackageArchive> m_package;  ///< shared so reads run outside the lock
    std::string m_packagePath;
    bool m_hasIndex = false;
    std::unordered_set<std::string> m_index;
    mutable std::string m_writablePath;
    mutable bool m_writableReady = false;
};

}  // namespace engine
