#pragma once

#include <string>
#include <vector>

namespace engine {

/// The Android log priorities, with the same numbers.
enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6, Fatal = 7 };

struct LogLine {
    LogPriority priority;
    std::string tag;
    std::string text;
};

/// Stand-in of the Android log: printf-style, with a priority and a tag. Lines go to stderr on the
/// host, and to every active LogCapture. Thread-safe.
void logPrint(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

/// The engine's own log call (debug priority, tag "engine").
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Silences stderr output (captures still receive lines). For benchmarks and noisy tests.
void setLogToStderr(bool enabled);

/// Collects every line logged while it lives, from any thread. Captures may nest.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    /// Whether some line's text contains `fragment`.
    bool contains(const std::string& fragment) const;
    std::size_t count(const std::string& fragment) const;
    void clear();
};

}  // namespace engine
