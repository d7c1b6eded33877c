#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "engine/Value.h"

namespace engine {

/// The key-value store for settings: bools, integers, floats, doubles and strings by key, kept
/// in memory and written to a file by flush().
///
/// The file is a property list (see Plist) whose top-level dictionary maps each key to a typed
/// value: <true/>/<false/>, <integer>, <real> (floats and doubles) or <string>. The shared store
/// uses "UserDefault.xml" in FileUtils' writable path, read lazily on first access. A file that
/// cannot be parsed is logged, renamed aside to "<file>.damaged" and the store starts empty.
///
/// Getters return the default when the key is absent or its value does not convert (numbers and
/// bools convert into one another). Thread-safe.
class UserDefault {
  public:
    static constexpr const char* kFileName = "UserDefault.xml";

    /// The shared store, backed by <writable path>/UserDefault.xml.
    static UserDefault& getInstance();

    /// A store backed by the given file (tests use their own).
    explicit UserDefault(std::string filePath);
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = {});

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    /// Writes every value to the file (through a temporary file and a rename, so a crash never
    /// leaves half a file). False, with one log line, when the file cannot be written.
    [[nodiscard]] bool flush();

    /// Points the store at another file, dropping the values in memory; the file is read on the
    /// next access. An empty path returns the shared store to its default file.
    void setFilePath(const std::string& filePath);
    std::string getFilePath();

  private:
    UserDefault() = default;
    void loadLocked();
    const Value* findLocked(const std::string& key);
    void setLocked(const std::string& key, Value value);

    std::mutex m_mutex;
    std::string m_filePath;  ///< empty: the default file in the writable path
    bool m_loaded = false;
    Value::Dictionary m_values;
};

}  // namespace engine
