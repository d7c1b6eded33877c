/*
 * Keeps string keys and values in memory and persists them to one owner-only text file. The file
 * is read once, on first access, after which setters change only the map and mark it dirty.
 * Nothing reaches the disk until flush writes a temporary file and renames it over the old one. A
 * file that exists but cannot be opened, or that others may access, is refused and the store
 * starts empty. The member mutex guards the map and the flags, and loadLocked expects its caller
 * to hold it.
 */
#include "engine/ProtectedStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

constexpr const char* kTag = "ProtectedStorage";
constexpr const char* kHeader = "zelvaro-protected-store 1";

std::unique_ptr<ProtectedStorage>& instanceSlot() {
    static std::unique_ptr<ProtectedStorage> storage;
    return storage;
}
std::mutex g_instanceMutex;

// Lines are "key=value"; backslash escapes keep newlines and '=' in keys apart from the syntax.
std::string escape(const std::string& s, bool isKey) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            // Only keys escape '=', since the reader splits a line at the first one: key a=b with
            // value c=d is written as a\eb=c=d.
            case '=':
                if (isKey) {
                    out += "\\e";
                    break;
                }
                [[fallthrough]];
            default:
                out += c;
        }
    }
    return out;
}

// Reverses escape. A backslash at the very end or before an unknown letter fails the whole string,
// and out then holds only the part decoded so far.
bool unescape(std::string_view s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i == s.size()) return false;
        switch (s[i]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 'e':
                out += '=';
                break;
            default:
                return false;
        }
    }
    return true;
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        // write may take only part of the data, so the next round continues at done. An
        // interrupted call is repeated, while a result of 0 counts as failure so that the loop
        // cannot spin.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

ProtectedStorage& ProtectedStorage::getInstance() {
    std::lock_guard lock(g_instanceMutex);
    auto& slot = instanceSlot();
    if (!slot)
        slot = std::make_unique<FileProtectedStorage>(FileUtils::getInstance().getWritablePath() +
                                                      FileProtectedStorage::kFileName);
    return *slot;
}

// Destroys the previous store, so references from an earlier getInstance end here. Passing null
// makes the next getInstance build the file store again.
void ProtectedStorage::setInstance(std::unique_ptr<ProtectedStorage> storage) {
    std::lock_guard lock(g_instanceMutex);
    instanceSlot() = std::move(storage);
}

FileProtectedStorage::FileProtectedStorage(std::string path) : m_path(std::move(path)) {}

void FileProtectedStorage::loadLocked() {
    if (m_loaded) return;
    // Set before the file is opened, so a failed load is not tried again and later calls work on
    // the empty map.
    m_loaded = true;
    int fd = ::open(m_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is the normal first run: the store is empty but not refused.
        if (errno != ENOENT) {
            // A symbolic link (ELOOP) or an unreadable file: never follow or trust it.
            m_refused = true;
            logPrint(LogPriority::Error, kTag, "cannot open %s (%s); not used", m_path.c_str(),
                     std::strerror(errno));
        }
        return;
    }
    struct stat st {};
    // The checks use the open descriptor, not the path, so they apply to the very file read below
    // even if the path is replaced meanwhile. Mode 0600 passes; 0640 fails on the group read bit.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::close(fd);
        m_refused = true;
        logPrint(LogPriority::Error, kTag, "%s is not a file readable by its owner only; not used",
                 m_path.c_str());
        return;
    }
    std::string data;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);

    std::string_view rest(data);
    // Cuts one line off rest, without its newline. The last line may lack a newline, and a final
    // newline does not produce an extra empty line.
    auto nextLine = [&rest](std::string_view& line) {
        if (rest.empty()) return false;
        auto nl = rest.find('\n');
        line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        return true;
    };
    std::string_view line;
    // An empty file has no first line and is turned away here too, with the map left empty.
    if (!nextLine(line) || line != kHeader) {
        logPrint(LogPriority::Error, kTag, "%s has an unknown format; not used", m_path.c_str());
        return;
    }
    std::size_t bad = 0;
    while (nextLine(line)) {
        if (line.empty()) continue;
        // The separator is the first '=' (keys escape theirs).
        auto eq = line.find('=');
        std::string key, value;
        if (eq == std::string_view::npos || !unescape(line.substr(0, eq), key) ||
            !unescape(line.substr(eq + 1), value)) {
            ++bad;
            continue;
        }
        // When a key occurs twice, the later line wins.
        m_values[std::move(key)] = std::move(value);
    }
    if (bad) logPrint(LogPriority::Warn, kTag, "%s: %zu unreadable entries skipped", m_path.c_str(), bad);
}

std::string FileProtectedStorage::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(m_mutex);
    loadLocked();
    auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : it->second;
}

void FileProtectedStorage::setStringForKey(const std::string& key, const std::string& value) {
    std::lock_guard lock(m_mutex);
    loadLocked();
    m_values[key] = value;
    m_dirty = true;
}

int FileProtectedStorage::getIntegerForKey(const std::string& key, int defaultValue) {
    std::lock_guard lock(m_mutex);
    loadLocked();
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    int v = 0;
    const std::string& s = it->second;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string must be a number that fits an int: "12" gives 12, while "12x", "+5" and
    // "99999999999" give the default.
    return ec == std::errc() && end == s.data() + s.size() && !s.empty() ? v : defaultValue;
}

void FileProtectedStorage::setIntegerForKey(const std::string& key, int value) {
    // Stores the number as decimal text and leaves the locking to setStringForKey, which takes the
    // mutex itself.
    setStringForKey(key, std::to_string(value));
}

void FileProtectedStorage::removeKey(const std::string& key) {
    std::lock_guard lock(m_mutex);
    loadLocked();
    if (m_values.erase(key)) m_dirty = true;
}

bool FileProtectedStorage::wasRefused() {
    std::lock_guard lock(m_mutex);
    loadLocked();
    return m_refused;
}

bool FileProtectedStorage::flush() {
    std::lock_guard lock(m_mutex);
    loadLocked();
    // A refused file stays untouched on disk until a value is set, because an unchanged store is
    // never written.
    if (!m_dirty) return true;

    std::string data = std::string(kHeader) + "\n";
    for (const auto& [k, v] : m_values) data += escape(k, true) + "=" + escape(v, false) + "\n";

    // The temporary file is owner-only from its creation: the values are never readable by others,
    // not even for a moment.
    std::string tmp = m_path + ".tmp";
    ::unlink(tmp.c_str());
    // With any leftover removed above, O_EXCL makes this succeed only if the call itself creates
    // the file.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        logPrint(LogPriority::Error, kTag, "cannot create %s (%s)", tmp.c_str(), std::strerror(errno));
        return false;
    }
    // fchmod fixes the mode exactly, as the umask may have taken bits from the one given to open.
    // fsync must come before the rename, or a crash could leave the final name on incomplete data.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is closed even after a failed
    // step.
    ok = ::close(fd) == 0 && ok;
    // The rename swaps the files in one step, so a reader finds either the old content or the new.
    // A symbolic link at m_path is itself replaced, not its target.
    if (ok && ::rename(tmp.c_str(), m_path.c_str()) != 0) ok = false;
    if (!ok) {
        logPrint(LogPriority::Error, kTag, "cannot write %s (%s)", m_path.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // Cleared only on success, so a failed flush can be repeated. The refused file has now been
    // replaced by this store's own.
    m_dirty = false;
    m_refused = false;
    return true;
}

}  // namespace engine
