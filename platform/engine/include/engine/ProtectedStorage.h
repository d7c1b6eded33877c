#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace engine {

/// Storage for credentials and session keys, apart from the settings' key-value store. On the
/// device it is the platform's keystore; on the host a file readable by its owner only. Values
/// never reach a log.
///
/// Changes are kept in memory until flush() writes them. Thread-safe.
class ProtectedStorage {
  public:
    virtual ~ProtectedStorage() = default;

    /// The value stored under `key`, or `defaultValue` when there is none.
    virtual std::string getStringForKey(const std::string& key, const std::string& defaultValue = {}) = 0;
    virtual void setStringForKey(const std::string& key, const std::string& value) = 0;
    /// Integers are kept as decimal text; a value that is not a whole number gives the default.
    virtual int getIntegerForKey(const std::string& key, int defaultValue = 0) = 0;
    virtual void setIntegerForKey(const std::string& key, int value) = 0;
    /// Forgets the key (no value afterwards).
    virtual void removeKey(const std::string& key) = 0;
    /// Makes the changes durable. False when they could not be written.
    [[nodiscard]] virtual bool flush() = 0;

    /// The process's storage: by default a FileProtectedStorage in the writable path, made on first
    /// use.
    static ProtectedStorage& getInstance();
    /// Replaces the process's storage (the platform layer or a test). Main thread, before use.
    static void setInstance(std::unique_ptr<ProtectedStorage> storage);
};

/// The host's protected storage: one file, created with mode 0600 and written whole through a
/// temporary file and a rename. A file that grants any access to group or others, is not owned by
/// the user, or is not a regular file is refused: it is not read (one log line names the file),
/// and the next flush replaces it with an owner-only file.
class FileProtectedStorage final : public ProtectedStorage {
  public:
    /// The file's name in the writable path.
    static constexpr const char* kFileName = "protected.store";

    explicit FileProtectedStorage(std::string path);

    std::string getStringForKey(const std::string& key, const std::string& defaultValue = {}) override;
    void setStringForKey(const std::string& key, const std::string& value) override;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) override;
    void setIntegerForKey(const std::string& key, int value) override;
    void removeKey(const std::string& key) override;
    [[nodiscard]] bool flush() override;

    const std::string& path() const { return m_path; }
    /// Whether an existing file was refused for its access rights or kind.
    bool wasRefused();

  private:
    void loadLocked();

    std::mutex m_mutex;
    std::string m_path;
    bool m_loaded = false;
    bool m_refused = false;
    bool m_dirty = false;
    std::map<std::string, std::string> m_values;
};

}  // namespace engine
