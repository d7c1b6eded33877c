// zelvaro-webapi-sim: the web-API simulator as a program, for the host runner and for trying the
// client by hand. Serves until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "webapisim/WebApiSimulator.h"

namespace {
// A signal handler may portably write little beyond a volatile sig_atomic_t, so onSignal() only
// raises this flag and main() does the shutdown.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) {
    g_stop = 1;
}
}  // namespace

int main(int argc, char** argv) {
    webapisim::WebApiSimulator::Options options;
    options.certificateFile = ZELVARO_SIM_SERVER_CERT;
    options.privateKeyFile = ZELVARO_SIM_SERVER_KEY;
    std::string fixture;
    // Options come in name and value pairs. A last name without a value is ignored: with
    // "--fixture a.json --port", argc is 4 and the loop ends at i = 3. Unknown names are skipped
    // along with their value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--fixture"))
            fixture = argv[i + 1];
        else if (!std::strcmp(argv[i], "--cert"))
            options.certificateFile = argv[i + 1];
        else if (!std::strcmp(argv[i], "--key"))
            options.privateKeyFile = argv[i + 1];
        else if (!std::strcmp(argv[i], "--port"))
            options.port = static_cast<unsigned short>(std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--api-key"))
            options.apiKey = argv[i + 1];
    }
    if (fixture.empty()) {
        std::fprintf(stderr, "usage: %s --fixture FILE [--cert PEM --key PEM] [--port N] [--api-key KEY]\n",
                     argv[0]);
        return 2;
    }
    std::ifstream in(fixture, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    options.fixtureJson = text.str();
    webapisim::WebApiSimulator simulator(options);
    if (!simulator.start()) {
        std::fprintf(stderr, "zelvaro-webapi-sim: %s\n", simulator.lastError().c_str());
        return 1;
    }
    // Installed before the listening line is printed, so a runner that reads that line and signals
    // at once still gets the orderly stop below.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("listening %s\n", simulator.baseAddress().c_str());
    // Output to a pipe is buffered in full, so without the flush a waiting runner would not see
    // the address.
    std::fflush(stdout);
    while (!g_stop) pause();
    simulator.stop();
    return 0;
}
