#include "Transcript.h"

namespace {

/// A line stays one line whatever text reached it: control characters become escapes.
std::string oneLine(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
    }
    return out;
}

}  // namespace

Transcript::Transcript(bool quiet, std::FILE* out, std::FILE* err)
    : m_quiet(quiet), m_out(out), m_err(err), m_start(std::chrono::steady_clock::now()) {}

double Transcript::elapsedSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

void Transcript::print(std::FILE* stream, const std::string& text) {
    std::fprintf(stream, "[%7.3f] %s\n", elapsedSeconds(), oneLine(text).c_str());
    // Lines are read while the session runs (a terminal, a pipe to a test): never held back.
    std::fflush(stream);
    ++m_lines;
}

void Transcript::line(const std::string& text) {
    if (!m_quiet) print(m_out, text);
}

void Transcript::finalLine(const std::string& text) {
    print(m_out, text);
}

void Transcript::error(const std::string& text) {
    std::fprintf(m_err, "zelvaro-host: error: %s\n", oneLine(text).c_str());
    std::fflush(m_err);
}
