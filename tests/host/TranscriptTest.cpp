/*
 * Writes texts with control characters through both outputs of a transcript, temporary files here,
 * and reads them back to check that each text comes out as one escaped line.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Transcript.h"

namespace {

// The stream stands at its end after the writing, and C asks for a repositioning between writing
// and reading, hence the rewind. Longer lines arrive in pieces and are joined.
std::string written(std::FILE* stream) {
    std::string text;
    std::rewind(stream);
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, stream)) text += buffer;
    return text;
}

// Whatever text reaches a line, the line stays one line on either stream.
TEST(Transcript, ALineStaysOneLineWhateverTextReachesIt) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain text, \"quoted\" and \\ as given", "plain text, \"quoted\" and \\ as given"},
        {"two\nlines", "two\\nlines"},
        {"a\ttab and a carriage\rreturn", "a\\ttab and a carriage\\x0dreturn"},
        {"escape \x1b[31mred\x1b[0m and delete \x7f", "escape \\x1b[31mred\\x1b[0m and delete \\x7f"},
        {"umlauts stay: Gr\xc3\xbc\xc3\x9f"
         "e",
         "umlauts stay: Gr\xc3\xbc\xc3\x9f"
         "e"},
    };
    for (const auto& c : cases) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        ASSERT_TRUE(out && err);
        Transcript transcript(false, out, err);
        transcript.line(c.text);
        transcript.error(c.text);
        const std::string line = written(out);
        // The ordinary line starts with a prefix that ends in "] "; only what follows it is
        // compared.
        EXPECT_EQ(line.substr(line.find("] ") + 2), c.shown + "\n") << c.shown;
        EXPECT_EQ(written(err), "zelvaro-host: error: " + c.shown + "\n");
        std::fclose(out);
        std::fclose(err);
    }
}

}  // namespace
