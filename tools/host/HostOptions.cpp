/*
 * Turns the command line and two environment variables into a checked set of options, or into one
 * error text. The arguments are read first, in order, and the first bad one ends the reading.
 * After that come the rules between options, which need the complete set: help and scene drawing
 * return early, then the environment fills in a missing login, then the server options are checked
 * against each other. The small readers at the top write their result only on success, so a
 * refused value leaves the default in place.
 */
#include "HostOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

// The limit itself is accepted. The error text for --seconds repeats the number, so the two change
// together.
constexpr double kMaxSeconds = 3600.0;

// Accepts fractions such as 2.5.
bool readSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The end pointer must reach the end of the text, so "3s" is refused although strtod reads a 3
    // from it. strtod also understands "inf" and "nan", which the finite test turns away.
    if (end != text.c_str() + text.size() || !std::isfinite(value) || value <= 0 || value > kMaxSeconds)
        return false;
    out = value;
    return true;
}

// Takes digits alone, because strtoull would also accept blanks and a sign and would wrap "-1" to
// a huge number. Twenty digits is the length of the largest 64-bit value, 18446744073709551615.
// Leading zeros count towards that length.
bool readWhole(const std::string& text, unsigned long long maximum, unsigned long long& out) {
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number. Twenty nines pass the length test and are caught here.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > maximum) return false;
    out = value;
    return true;
}

// Also written out in the error text for --hands.
constexpr unsigned long long kMaxHands = 1000;

}  // namespace

// The name is not checked in the last two branches: whatever is neither --hands nor --seed is read
// as the table. The caller therefore has to pass one of the three names.
bool HostOptions::readNumber(const std::string& name, const std::string& value, HostOptions& options,
                             std::string& error) {
    unsigned long long number = 0;
    if (name == "--hands") {
        if (!readWhole(value, kMaxHands, number) || number == 0) {
            error = "--hands needs a number of hands from 1 to 1000";
            return false;
        }
        options.hands = static_cast<int>(number);
    } else if (name == "--seed") {
        // The maximum is the largest 64-bit value, so no number that fits is refused, and 0 is a
        // valid seed.
        if (!readWhole(value, ~0ULL, number)) {
            error = "--seed needs a whole number";
            return false;
        }
        options.seed = number;
    } else if (value == "random") {
        // Zero stands for a random table, which is why a typed 0 is refused below.
        options.table = 0;
    } else {
        // The bound keeps the value within 32 bits, so the cast to unsigned below loses nothing.
        if (!readWhole(value, 0xFFFFFFFFULL, number) || number == 0) {
            error = "--table needs a table id or \"random\"";
            return false;
        }
        options.table = static_cast<unsigned>(number);
    }
    return true;
}

// When an option is repeated, the later value wins. The error text is set on each path that
// returns nothing and is left alone otherwise.
std::optional<HostOptions> HostOptions::parse(const std::vector<std::string>& arguments,
                                              const std::function<const char*(const char*)>& environment,
                                              std::string& error) {
    HostOptions options;
    bool emailGiven = false;
    bool passwordGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string name = argument;
        std::optional<std::string> inlineValue;
        // Splits at the first equals sign, so "--password=a=b" gives the value "a=b". Arguments
        // without two leading dashes are kept whole.
        if (const auto eq = argument.find('='); argument.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = argument.substr(0, eq);
            inlineValue = argument.substr(eq + 1);
        }
        // Without an inline value this consumes the next argument by moving the loop index, so it
        // must be called once per value. The next argument is taken as it stands, even if it
        // starts with dashes.
        const auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 < arguments.size()) return arguments[++i];
            return std::nullopt;
        };
        // A value given to a switch, as in "--fast=1", is an error, so nobody can believe that
        // "--fast=0" turns it off.
        const auto flag = [&](bool& target) {
            if (inlineValue) {
                error = name + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        if (name == "--help" || name == "-h") {
            if (!flag(options.help)) return std::nullopt;
        } else if (name == "--fast") {
            if (!flag(options.fast)) return std::nullopt;
        } else if (name == "--quiet") {
            if (!flag(options.quiet)) return std::nullopt;
        } else if (name == "--steps") {
            if (!flag(options.listSteps)) return std::nullopt;
        } else if (name == "--misreport-stack") {
            if (!flag(options.misreportStack)) return std::nullopt;
        } else if (name == "--chat-down") {
            if (!flag(options.chatDown)) return std::nullopt;
        } else if (name == "--faults") {
            if (!flag(options.faults)) return std::nullopt;
        } else if (name == "--wrong-password") {
            if (!flag(options.wrongPassword)) return std::nullopt;
        } else if (name == "--render") {
            // Two values: the scene file and the picture; the inline form gives the first.
            const auto scene = value();
            // Has to come after value(), which may have moved the index already. In "--render
            // a.ccbi b.png" the picture is two arguments on from the option, in "--render=a.ccbi
            // b.png" it is one.
            const auto output =
                i + 1 < arguments.size() ? std::optional<std::string>(arguments[++i]) : std::nullopt;
            if (!scene || scene->empty() || !output || output->empty()) {
                error = "--render needs a scene file and a PNG file";
                return std::nullopt;
            }
            options.renderScene = *scene;
            options.renderOutput = *output;
        } else if (name == "--web-api" || name == "--ca" || name == "--email" || name == "--password" ||
                   name == "--seconds" || name == "--screenshots" || name == "--hands" || name == "--seed" ||
                   name == "--table" || name == "--until") {
            const auto v = value();
            // An empty value counts as missing, so "--email=" is refused here and does not fall
            // back to the environment.
            if (!v || v->empty()) {
                error = name + " needs a value";
                return std::nullopt;
            }
            if (name == "--web-api") {
                options.webApi = *v;
            } else if (name == "--until") {
                // Whether the journey has that step is known once the journey is put together.
                options.until = *v;
            } else if (name == "--screenshots") {
                options.screenshots = *v;
            } else if (name == "--hands" || name == "--seed" || name == "--table") {
                // The error text has already been set by readNumber().
                if (!readNumber(name, *v, options, error)) return std::nullopt;
            } else if (name == "--ca") {
                options.caFile = *v;
            } else if (name == "--email") {
                options.email = *v;
                // Keeps the environment variable from replacing this value after the loop.
                emailGiven = true;
            } else if (name == "--password") {
                options.password = *v;
                passwordGiven = true;
            } else if (!readSeconds(*v, options.seconds)) {
                // Of the names listed for this branch only --seconds is left at this point, which
                // is why the chain does not test for it.
                error = "--seconds needs a number of seconds above 0 and at most 3600";
                return std::nullopt;
            }
        } else {
            // For a dashed option the name is shown without its inline value, so a mistyped
            // "--pasword=..." does not print the password. Other words are shown whole in quotes.
            error = "unknown option " + (argument.rfind("-", 0) == 0 ? name : "'" + argument + "'");
            return std::nullopt;
        }
    }
    // Comes before the rules between options, so help is given even with a combination refused
    // below. An unknown option still wins, because the loop has run to its end by now.
    if (options.help) return options;
    if (options.rendersScene()) {
        // Drawing one scene file starts no session: nothing else applies.
        if (!options.webApi.empty() || !options.screenshots.empty() || options.listSteps ||
            !options.until.empty()) {
            error = "--render draws one scene file and runs no session: it takes no other option";
            return std::nullopt;
        }
        return options;
    }

    // A variable that is set but empty counts as not set. The lookup may return null, so the
    // pointer is tested before it is read.
    if (!emailGiven)
        if (const char* e = environment(kEmailVariable); e && *e) options.email = e;
    if (!passwordGiven)
        if (const char* p = environment(kPasswordVariable); p && *p) options.password = p;

    // A web API address means that no embedded servers are started, so there would be nothing to
    // leave out or restart. If both switches are given, the message names --chat-down.
    if (!options.webApi.empty() && (options.chatDown || options.faults)) {
        error = std::string(options.chatDown ? "--chat-down" : "--faults") +
                " applies to the embedded servers only";
        return std::nullopt;
    }
    if (options.chatDown && options.faults) {
        error = "--faults needs the chat server: it takes no --chat-down";
        return std::nullopt;
    }
    // The prefix is 8 characters long, so an address must be longer than that to name a host.
    // Trailing slashes are cut off, and the size test in the loop keeps it from eating into the
    // prefix.
    if (!options.webApi.empty()) {
        // The session key and the password travel in these requests: only over TLS.
        if (options.webApi.rfind("https://", 0) != 0 || options.webApi.size() <= 8) {
            error = "--web-api needs an https:// address";
            return std::nullopt;
        }
        while (options.webApi.size() > 8 && options.webApi.back() == '/') options.webApi.pop_back();
        // A list of the steps logs in nowhere.
        if (!options.listSteps && (options.email.empty() || options.password.empty())) {
            // The environment has been read by now, so a login from the variables satisfies this
            // test as well.
            error = std::string("--web-api needs --email and --password (or ") + kEmailVariable + " and " +
                    kPasswordVariable + ")";
            return std::nullopt;
        }
    }
    if (!options.caFile.empty()) {
        // With an error code passed in, the file test does not throw: a path that cannot be
        // examined gives false and ends in the same message. A directory is refused too.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(options.caFile, ec)) {
            error = "--ca: no such file: " + options.caFile;
            return std::nullopt;
        }
    }
    return options;
}

// The defaults in this text are typed by hand and have to follow the initial values in
// HostOptions: 3 seconds, 5 hands, seed 1, table 1. The same goes for the limit and the names of
// the two login variables.
std::string HostOptions::usage() {
    return "usage: zelvaro-host [options]\n"
           "       zelvaro-host --render FILE.ccbi OUT.png\n"
           "Runs the game headless through a whole client session as a player taps and types: the\n"
           "start prompt, the login screen, the lobby, chat, the game-server link, the cash-table list,\n"
           "then (with the embedded servers) hands at a table and back to the lobby.\n"
           "Without --web-api it starts local servers for it.\n"
           "\n"
           "  --web-api URL     run against this web API (https://...) instead of the embedded servers\n"
           "  --ca FILE         certificate authorities (PEM) the web API and chat server must chain to\n"
           "  --email ADDRESS   the account to log in with (or ZELVARO_HOST_EMAIL)\n"
           "  --password TEXT   its password (or ZELVARO_HOST_PASSWORD, which keeps it out of the\n"
           "                    process list)\n"
           "  --seconds N       how long to stay on the game server once authenticated (default 3)\n"
           "  --hands N         hands to play at the table of the embedded game server (default 5)\n"
           "  --seed S          the seed of the player's choices, the deals and the bots (default 1)\n"
           "  --table ID        the table to play at (default 1), or \"random\" for one the player\n"
           "                    can afford\n"
           "  --steps           list the journey's named steps and exit\n"
           "  --until STEP      end the run (exit 0) once the named step is done\n"
           "  --misreport-stack the embedded game server misreports one stack (the host's own test)\n"
           "  --chat-down       start no embedded chat server (its port refuses connections): the chat\n"
           "                    link fails, the rest of the run goes on, and the exit code is 1\n"
           "  --faults          stop and start each embedded server once (the game server during a\n"
           "                    hand, the chat server at the table, the web API as the lobby\n"
           "                    refreshes); passes only when the client recovers from each\n"
           "  --wrong-password  a wrong password is typed on the login screen (the host's own test)\n"
           "  --fast            run frames as fast as possible (same frame time of 1/60 s)\n"
           "  --quiet           print only the final line and errors\n"
           "  --screenshots DIR write a picture of each screen shown (NNN-<screen>.png) into DIR\n"
           "  --render FILE.ccbi OUT.png\n"
           "                    draw one scene file, read with the app's loaders, into OUT.png and\n"
           "                    exit (no session)\n"
           "  --help            this text\n"
           "\n"
           "Exit codes: 0 session complete, 1 a session step failed, 2 bad options,\n"
           "3 prosody (the embedded chat server) is not installed, 4 an embedded server did not start,\n"
           "5 a hand's check failed or the game server recorded a fault,\n"
           "130 interrupted (the servers are stopped first).\n"
           "ZELVARO_HOST_LOG=1 shows the library's log on standard error.\n";
}
