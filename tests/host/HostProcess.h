#pragma once

// Runs zelvaro-host as a subprocess, as its end-to-end tests do.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ScratchFolder.h"

extern char** environ;

namespace hosttest {

using namespace std::chrono_literals;

struct HostRun {
    int exitCode = -1;  ///< -1 when it had to be killed or did not start
    bool timedOut = false;
    bool terminated = false;
    std::string out;
    std::string err;
    std::chrono::milliseconds took{0};
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Runs zelvaro-host with the arguments and environment overrides; killed after the time-out. With
/// `terminateWhen`, it is sent SIGTERM once its output contains that text. `watch`, when given, is
/// called with the output so far while it runs.
inline HostRun runHost(const std::vector<std::string>& arguments,
                       const std::map<std::string, std::string>& environment = {},
                       std::chrono::milliseconds timeout = 180s, std::string terminateWhen = {},
                       const std::function<void(const std::string&)>& watch = {}) {
    const zelvaro::test::ScratchFolder folder("host-e2e");
    const std::string outFile = folder.file("out"), errFile = folder.file("err");

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!environment.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto& [name, value] : environment) env.push_back(name + "=" + value);
    // Under the address sanitizer the leak checker would add its table of used suppressions to the
    // error stream, which holds the program's own lines only.
    for (auto& e : env)
        if (e.rfind("LSAN_OPTIONS=", 0) == 0) e += ":print_suppressions=0";
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> args{ZELVARO_HOST_BINARY};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = -1;
    const auto start = std::chrono::steady_clock::now();
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    HostRun run;
    if (rc != 0) return run;

    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (watch) watch(readFile(outFile));
        if (!terminateWhen.empty() && readFile(outFile).find(terminateWhen) != std::string::npos) {
            ::kill(pid, SIGTERM);
            run.terminated = true;
            terminateWhen.clear();
        }
        if (std::chrono::steady_clock::now() - start > timeout) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            run.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(20ms);
    }
    run.took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (!run.timedOut && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = readFile(outFile);
    run.err = readFile(errFile);
    return run;
}

/// The index of the first line at or after `from` that the regular expression matches; the line
/// count when none does.
inline std::size_t findLine(const std::vector<std::string>& transcript, const std::string& pattern,
                            std::size_t from = 0) {
    const std::regex re(pattern);
    while (from < transcript.size() && !std::regex_search(transcript[from], re)) ++from;
    return from;
}

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace hosttest
