// zelvaro-host: the game library run headless through a whole client session (see HostRunner).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "HostRunner.h"
#include "Transcript.h"

int main(int argc, char** argv) {
    // Set before anything reads a file: the engine mounts $ZELVARO_PACKAGE on its first use.
    ::setenv("ZELVARO_PACKAGE", ZELVARO_BUILT_PACKAGE, /*overwrite=*/0);
    std::string error;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto options = HostOptions::parse(
        arguments, [](const char* name) { return std::getenv(name); }, error);
    if (!options) {
        std::fprintf(stderr, "zelvaro-host: error: %s (see --help)\n", error.c_str());
        return hostExit::BadOptions;
    }
    if (options->help) {
        std::fputs(HostOptions::usage().c_str(), stdout);
        return hostExit::Ok;
    }
    HostRunner::installInterruptHandler();
    Transcript transcript(options->quiet);
    HostRunner runner(*options, transcript);
    return runner.run();
}
