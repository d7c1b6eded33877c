/*
 * Finds and reads files, either on disk or in one mounted package. A bare name is resolved against
 * the ordered search paths: absolute folders are tested on disk, others through the package's
 * index, and the form of the resulting path decides how getFileData reads it. One mutex guards the
 * package, its index, the search paths and the writable path, while file contents are read outside
 * it.
 */
#include "engine/FileUtils.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/Log.h"
#include "engine/PackageArchive.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The size test preserves the root folder: "/data//" becomes "/data", but "/" stays "/".
std::string stripTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// An empty folder adds no leading slash, which would turn a relative name into an absolute one. An
// empty name makes the result end in a slash: "/a" and "" give "/a/", a form the writable path
// code depends on.
std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// The first usable variable wins. The override may hold any non-empty path, while the other two
// count only when absolute, so a relative value falls through to the next choice.
std::string defaultWritablePath() {
    if (const char* p = std::getenv("ZELVARO_WRITABLE_PATH"); p && *p) return p;
    if (const char* p = std::getenv("XDG_DATA_HOME"); p && *p == '/') return join(p, "zelvaro");
    if (const char* p = std::getenv("HOME"); p && *p == '/') return join(p, ".local/share/zelvaro");
    return "/tmp/zelvaro";
}

bool isRegularFile(const std::string& path) {
    // The error_code overload reports a failure as false instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool readDiskFile(const std::string& path, std::string& out) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        logPrint(LogPriority::Error, "engine", "file %s not found", path.c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        logPrint(LogPriority::Error, "engine", "file %s cannot be opened", path.c_str());
        return false;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    // An empty file puts the fail bit on buf, not on in, so it still counts as read and yields
    // empty bytes.
    if (in.bad()) {
        logPrint(LogPriority::Error, "engine", "file %s cannot be read", path.c_str());
        return false;
    }
    out = std::move(buf).str();
    return true;
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils* shared = [] {
        auto* f = new FileUtils();  // lives for the whole process
        // A package that cannot be opened is logged by the mount and leaves none mounted.
        if (const char* pkg = std::getenv("ZELVARO_PACKAGE"); pkg && *pkg) (void)f->setPackagePath(pkg);
        return f;
    }();
    return *shared;
}

FileUtils::FileUtils() = default;
FileUtils::~FileUtils() = default;

bool FileUtils::setPackagePath(const std::string& zipPath) {
    std::shared_ptr<const PackageArchive> archive;
    std::unordered_set<std::string> index;
    bool hasIndex = false;
    if (!zipPath.empty()) {
        // The archive is opened and its index read before the lock is taken, so other threads do
        // not wait for this work. The members then change together under the lock, and no caller
        // sees a package with another one's index.
        archive = PackageArchive::open(zipPath);
        if (archive) {
            hasIndex = readFileIndex(*archive, index);
            if (!hasIndex) {
                logPrint(LogPriority::Warn, "engine", "package %s has no %s: no file of it counts as present",
                         zipPath.c_str(), kIndexEntry);
            }
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_package = std::move(archive);  // a read in progress keeps the old archive until it ends
    m_packagePath = m_package ? zipPath : std::string();
    m_hasIndex = hasIndex;
    m_index = std::move(index);
    // An empty path unmounts the package and counts as success. A package that fails to open also
    // displaces the earlier one, but returns false.
    return zipPath.empty() || m_package != nullptr;
}

bool FileUtils::readFileIndex(const PackageArchive& archive, std::unordered_set<std::string>& index) {
    std::string text;
    if (!archive.hasEntry(kIndexEntry) || !archive.readEntry(kIndexEntry, text)) return false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // getline leaves the carriage return of a CRLF line in place, and with it the entry would
        // never match a lookup.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Lines are stored as they stand, and lookups ask for names that start with kPackageRoot,
        // so an index line must carry that prefix to be found.
        if (!line.empty()) index.insert(std::move(line));
    }
    return true;
}

std::string FileUtils::getPackagePath() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_packagePath;
}

bool FileUtils::isPackageMounted() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_package != nullptr;
}

bool FileUtils::hasPackageIndex() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hasIndex;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::vector<std::string> normalised;
    for (const auto& p : paths) {
        // Slashes are stripped before comparing, so "hd/" and "hd" count as one folder. The first
        // occurrence keeps its place in the search order.
        std::string n = stripTrailingSlashes(p);
        if (std::find(normalised.begin(), normalised.end(), n) == normalised.end()) normalised.push_back(n);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_searchPaths = std::move(normalised);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string n = stripTrailingSlashes(path);
    std::lock_guard<std::mutex> lock(m_mutex);
    // A folder already listed keeps its position, even when front is set.
    if (std::find(m_searchPaths.begin(), m_searchPaths.end(), n) != m_searchPaths.end()) return;
    if (front)
        m_searchPaths.insert(m_searchPaths.begin(), std::move(n));
    else
        m_searchPaths.push_back(std::move(n));
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_searchPaths;
}

bool FileUtils::isAbsolutePath(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

bool FileUtils::isPackagePath(const std::string& path) {
    return path.starts_with(kPackageRoot);
}

// The caller must hold m_mutex, since setPackagePath replaces the index under it.
bool FileUtils::indexListsLocked(const std::string& entry) const {
    return m_index.count(entry) > 0;
}

// The first match in search order wins. When nothing matches, the name comes back unchanged, so a
// miss is recognised by a result that is neither absolute nor under the package root.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty() || isAbsolutePath(name) || isPackagePath(name)) return name;
    std::lock_guard<std::mutex> lock(m_mutex);
    bool triedRoot = false;
    for (const auto& folder : m_searchPaths) {
        if (isAbsolutePath(folder)) {
            std::string candidate = join(folder, name);
            if (isRegularFile(candidate)) return candidate;
            continue;
        }
        // An empty folder stands for the package root itself, so the fallback after the loop need
        // not look there again.
        triedRoot = triedRoot || folder.empty();
        std::string candidate = kPackageRoot + join(folder, name);
        if (indexListsLocked(candidate)) return candidate;
    }
    // The package root is the last resort. With the single search path "hd", the name "a.png" is
    // looked up as "hd/a.png" and then as "a.png", both below kPackageRoot.
    if (!triedRoot) {
        std::string candidate = kPackageRoot + name;
        if (indexListsLocked(candidate)) return candidate;
    }
    return name;
}

bool FileUtils::isFileExist(const std::string& path) const {
    if (path.empty()) return false;
    if (isAbsolutePath(path)) return isRegularFile(path);
    // The search paths play no part here: a relative name is looked up directly below the package
    // root.
    std::string entry = isPackagePath(path) ? path : kPackageRoot + path;
    std::lock_guard<std::mutex> lock(m_mutex);
    return indexListsLocked(entry);
}

FileData FileUtils::getFileData(const std::string& path) const {
    FileData result;
    if (path.empty()) {
        logPrint(LogPriority::Error, "engine", "file read asked for an empty path");
        return result;
    }
    // This call locks m_mutex itself, and std::mutex is not recursive, so the lock must not be
    // held here.
    std::string full = fullPathForFilename(path);
    if (isAbsolutePath(full)) {
        result.ok = readDiskFile(full, result.bytes);
        return result;
    }
    if (!isPackagePath(full)) {
        logPrint(LogPriority::Error, "engine", "file %s not found in the search paths", path.c_str());
        return result;
    }
    // Only the pointer is copied under the lock; a long read then does not hold up other callers.
    std::shared_ptr<const PackageArchive> package;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        package = m_package;
    }
    if (!package) {
        logPrint(LogPriority::Error, "engine", "file %s: no package is mounted", full.c_str());
        return result;
    }
    result.ok = package->readEntry(full, result.bytes);
    return result;
}

FileData FileUtils::getStringFromFile(const std::string& path) const {
    return getFileData(path);
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Joining with an empty name guarantees a trailing slash, so callers such as UserDefault can
    // append a file name directly.
    if (m_writablePath.empty()) m_writablePath = join(defaultWritablePath(), "");
    if (!m_writableReady) {
        std::error_code ec;
        fs::create_directories(m_writablePath, ec);
        if (ec)
            logPrint(LogPriority::Error, "engine", "writable folder %s cannot be created: %s",
                     m_writablePath.c_str(), ec.message().c_str());
        // Set even when creation failed, so the attempt and its log message happen once per
        // configured path. The path is returned either way.
        m_writableReady = true;
    }
    return m_writablePath;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writablePath = path.empty() ? std::string() : join(path, "");
    // Makes the next getWritablePath create the new folder. An empty path also brings back the
    // default at that point.
    m_writableReady = false;
}

}  // namespace engine
