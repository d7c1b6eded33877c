#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// What the host runner is asked to do, read from its command line and environment.
struct HostOptions {
    /// Empty: start the embedded servers. Otherwise the web API to run the session against.
    std::string webApi;
    /// The CA file that web-API and chat peers must chain to (the test CA with embedded servers).
    std::string caFile;
    std::string email;
    std::string password;
    /// How long the game-server session runs once authenticated.
    double seconds = 3.0;
    /// Hands the player plays at the dealing simulator's table (embedded servers only).
    int hands = 5;
    /// The seed of the player's choices and of the simulator's deals and bots.
    std::uint64_t seed = 1;
    /// The table to play at; 0: one at random that the player can afford.
    unsigned table = 1;
    /// For the host's own test of its money check: the simulator misreports one stack.
    bool misreportStack = false;
    /// The embedded chat server is not started: its port refuses connections (the chat link fails
    /// and the rest of the run goes on).
    bool chatDown = false;
    /// Each embedded server stopped and started again once at a fixed point; the run passes only
    /// when every recovery is seen.
    bool faults = false;
    /// For the host's own test of a refused login: the login screen gets a wrong password typed.
    bool wrongPassword = false;
    /// Frames as fast as possible instead of in real time (the frame time stays 1/60 s).
    bool fast = false;
    /// Only the final line (and errors).
    bool quiet = false;
    bool help = false;
    /// --steps: print the journey's named steps and exit.
    bool listSteps = false;
    /// --until: the named step after which the run ends (exit 0); empty: the whole journey.
    std::string until;
    /// Empty: no screenshots. Otherwise the folder that gets one PNG each time a screen is shown.
    std::string screenshots;
    /// With --render: the scene file to draw on its own and the PNG to write, instead of a session.
    std::string renderScene;
    std::string renderOutput;

    bool rendersScene() const { return !renderScene.empty(); }

    bool embedded() const { return webApi.empty(); }

    /// The environment variables that stand in for --email and --password.
    static constexpr const char* kEmailVariable = "ZELVARO_HOST_EMAIL";
    static constexpr const char* kPasswordVariable = "ZELVARO_HOST_PASSWORD";

    /// Reads the arguments (without the program name) and the environment; nothing, with the
    /// reason in `error`, for an unknown option, a missing or bad value, or a missing login for
    /// other servers. The command line wins over the environment.
    static std::optional<HostOptions> parse(const std::vector<std::string>& arguments,
                                            const std::function<const char*(const char*)>& environment,
                                            std::string& error);
    static std::string usage();

  private:
    /// --hands, --seed and --table.
    static bool readNumber(const std::string& name, const std::string& value, HostOptions& options,
                           std::string& error);
};
