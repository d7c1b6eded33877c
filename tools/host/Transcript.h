#pragma once

#include <chrono>
#include <cstdio>
#include <string>

/// The host runner's account of a session: one readable line per step on standard output,
/// "[  1.234] what happened", timed from the transcript's creation. Errors go to standard error
/// as one line, "zelvaro-host: error: ...", quiet or not. Main thread only.
///
/// Nothing secret is ever handed to it. Each line is the caller's text with any control character
/// written as an escape ("\\n", "\\x1b"), so that a line is always one line.
class Transcript {
  public:
    explicit Transcript(bool quiet, std::FILE* out = stdout, std::FILE* err = stderr);

    void line(const std::string& text);
    /// Printed even when quiet.
    void finalLine(const std::string& text);
    void error(const std::string& text);

    double elapsedSeconds() const;
    int lineCount() const { return m_lines; }

  private:
    void print(std::FILE* stream, const std::string& text);

    bool m_quiet;
    std::FILE* m_out;
    std::FILE* m_err;
    std::chrono::steady_clock::time_point m_start;
    int m_lines = 0;
};
