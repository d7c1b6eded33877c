/*
 * Formats printf-style messages and delivers them to stderr, if enabled, and to the LogCapture
 * objects alive at that moment. Both logging calls go through emit, which formats before taking
 * the mutex and delivers while holding it. That one mutex also guards the map of captured lines,
 * which is keyed by the capture's address. A capture therefore sees what is logged, from whichever
 * thread, between its construction and its destruction.
 */
#include "engine/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {

std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
std::map<const LogCapture*, std::vector<LogLine>>& captures() {
    static std::map<const LogCapture*, std::vector<LogLine>> c;
    return c;
}
std::atomic<bool> g_toStderr{true};

const char* priorityLetter(LogPriority p) {
    switch (p) {
        case LogPriority::Verbose:
            return "V";
        case LogPriority::Debug:
            return "D";
        case LogPriority::Info:
            return "I";
        case LogPriority::Warn:
            return "W";
        case LogPriority::Error:
            return "E";
        case LogPriority::Fatal:
            return "F";
    }
    return "?";
}

void emit(LogPriority priority, const char* tag, const char* format, va_list args) {
    char stackBuf[1024];
    va_list copy;
    // vsnprintf uses up its va_list, so the first try works on a copy and args stays fresh for a
    // second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, format, copy);
    va_end(copy);
    std::string text;
    if (n < 0) {
        // A formatting failure still logs something: the raw format string.
        text = format;
    } else if (static_cast<size_t>(n) < sizeof stackBuf) {
        text.assign(stackBuf, static_cast<size_t>(n));
    } else {
        // n leaves out the terminator. A text of 1023 characters fits the stack buffer, while one
        // of 1024 comes here, is formatted into 1025 bytes and is then cut back to 1024.
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(n));
    }
    std::lock_guard<std::mutex> lock(logMutex());
    if (g_toStderr.load()) std::fprintf(stderr, "%s/%s: %s\n", priorityLetter(priority), tag, text.c_str());
    for (auto& [owner, lines] : captures()) lines.push_back({priority, tag ? tag : "", text});
}

}  // namespace

void logPrint(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(priority, tag ? tag : "", format, args);
    va_end(args);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(LogPriority::Debug, "engine", format, args);
    va_end(args);
}

void setLogToStderr(bool enabled) {
    g_toStderr.store(enabled);
}

LogCapture::LogCapture() {
    std::lock_guard<std::mutex> lock(logMutex());
    // Indexing creates the empty entry that makes emit start collecting for this object.
    captures()[this];
}

LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> lock(logMutex());
    captures().erase(this);
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(logMutex());
    // Returns a copy made under the lock, so later logging does not change what the caller holds.
    return captures()[this];
}

bool LogCapture::contains(const std::string& fragment) const {
    return count(fragment) > 0;
}

std::size_t LogCapture::count(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(logMutex());
    const auto& lines = captures()[this];
    // Counts matching lines, not occurrences: a line holding the fragment twice counts once.
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(logMutex());
    captures()[this].clear();
}

}  // namespace engine
