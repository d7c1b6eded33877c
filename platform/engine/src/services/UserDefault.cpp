/*
 * Keeps settings in a dictionary in memory and stores them as a property list file. The first get,
 * set or flush loads the file; after that getters and setters touch memory only, and changes reach
 * the disk when flush writes the whole dictionary. The public accessors take the mutex, and the
 * helpers ending in Locked expect it to be held already.
 */
#include "engine/UserDefault.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Missing is the normal state before the first flush and starts empty without a message, while
// Unreadable is handled like a damaged file.
enum class ReadOutcome { Missing, Read, Unreadable };

ReadOutcome readFile(const std::string& path, std::string& out) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return ReadOutcome::Missing;
    std::ifstream in(path, std::ios::binary);
    if (!in) return ReadOutcome::Unreadable;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.bad() ? ReadOutcome::Unreadable : ReadOutcome::Read;
}

}  // namespace

UserDefault& UserDefault::getInstance() {
    static UserDefault* shared = new UserDefault();  // lives for the whole process
    return *shared;
}

UserDefault::UserDefault(std::string filePath) : m_filePath(std::move(filePath)) {}

std::string UserDefault::getFilePath() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Computes the default path without storing it or loading anything. FileUtils takes its own
    // mutex while this one is held, so code in FileUtils must not call back into UserDefault.
    return m_filePath.empty() ? FileUtils::getInstance().getWritablePath() + kFileName : m_filePath;
}

// Values not yet flushed are dropped, and nothing is read here; the next access loads from the new
// path.
void UserDefault::setFilePath(const std::string& filePath) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_filePath = filePath;
    m_values.clear();
    m_loaded = false;
}

void UserDefault::loadLocked() {
    if (m_loaded) return;
    // Set before the attempt, so a file that cannot be used is handled and logged once and not on
    // each access.
    m_loaded = true;
    m_values.clear();
    if (m_filePath.empty()) m_filePath = FileUtils::getInstance().getWritablePath() + kFileName;
    std::string text;
    ReadOutcome outcome = readFile(m_filePath, text);
    if (outcome == ReadOutcome::Missing) return;
    // root stays null when the file could not be read, so unreadable, malformed and non-dictionary
    // content all reach the same handling below.
    Value root;
    if (outcome == ReadOutcome::Read) root = Plist::parse(text, m_filePath);
    if (root.isDictionary()) {
        m_values = root.asDictionary();
        return;
    }
    // Keep the damaged file for inspection, out of the way of the next flush.
    std::string aside = m_filePath + ".damaged";
    std::error_code ec;
    // The rename takes the place of an earlier ".damaged" file, so only the latest one is kept.
    fs::rename(m_filePath, aside, ec);
    if (ec)
        logPrint(LogPriority::Error, "engine",
                 "UserDefault: settings file %s is damaged and cannot be moved aside (%s); starting empty",
                 m_filePath.c_str(), ec.message().c_str());
    else
        logPrint(LogPriority::Error, "engine",
                 "UserDefault: settings file %s is damaged; moved aside to %s, starting empty",
                 m_filePath.c_str(), aside.c_str());
}

// The pointer leads into m_values and is good only while the mutex is held and the entry stays.
// The getters therefore convert to a result of their own before they unlock.
const Value* UserDefault::findLocked(const std::string& key) {
    loadLocked();
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

void UserDefault::setLocked(const std::string& key, Value value) {
    loadLocked();
    // An existing entry is replaced whatever its type, so a key may change from a number to a
    // string.
    m_values[key] = std::move(value);
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Value* v = findLocked(key);
    // The default serves two cases: the key is absent, or its value cannot be read as a bool.
    return v ? v->asBool(defaultValue) : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Value* v = findLocked(key);
    if (!v) return defaultValue;
    std::int64_t i = v->asInteger(defaultValue);
    // Checked before narrowing: a stored 3000000000 does not fit a 32-bit int and gives the
    // default instead of a different number.
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(i);
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Value* v = findLocked(key);
    return v ? static_cast<float>(v->asReal(defaultValue)) : defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Value* v = findLocked(key);
    return v ? v->asReal(defaultValue) : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Value* v = findLocked(key);
    return v ? v->asString(defaultValue) : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    setLocked(key, Value(value));
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    setLocked(key, Value(value));
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Every float is exactly representable as a double, so widening loses nothing and
    // getFloatForKey gets the same number back.
    setLocked(key, Value(static_cast<double>(value)));
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    setLocked(key, Value(value));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    setLocked(key, Value(value));
}

bool UserDefault::flush() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Without this, a flush before any other access would overwrite the existing file with an
    // empty dictionary. It also settles m_filePath, which is used below.
    loadLocked();
    std::string text = Plist::serialize(Value(m_values));
    std::error_code ec;
    fs::path target(m_filePath);
    // The error is not tested here, because a missing folder makes the write below fail, and that
    // is reported.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // The temporary file sits beside the target, so the rename stays within one folder and swaps
    // the complete new file in. A failed write leaves the old settings in place.
    std::string temp = m_filePath + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Pushes out buffered bytes so that a write error shows in the test below. The enclosing
        // block then closes the stream before the rename.
        out.flush();
        if (!out) {
            logPrint(LogPriority::Error, "engine", "UserDefault: cannot write %s", temp.c_str());
            out.close();
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, m_filePath, ec);
    if (ec) {
        logPrint(LogPriority::Error, "engine", "UserDefault: cannot replace %s: %s", m_filePath.c_str(),
                 ec.message().c_str());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
