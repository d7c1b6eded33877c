/*
 * Runs a real prosody server as a child process and steers it through its pid, its configuration
 * file and its log. On the first start() a free port is picked, prepare() makes the folder and
 * writeConfiguration() records port and paths in the one file that both prosodyctl and the server
 * read; launch() then spawns the server and polls the log. Later calls depend on three pieces of
 * state: a non-empty m_folder means prepared, m_pid above 0 means running, and m_portHold from 0
 * up is a socket reserving the port of a stopped server. No lock guards these members, so use a
 * fixture from one thread at a time.
 */
#include "xmpp/ProsodyFixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// POSIX leaves this declaration to the program; spawn() passes it on so that children inherit the
// environment.
extern char** environ;

namespace xmppsim {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollInterval = std::chrono::milliseconds(20);
// launch() looks for this text in the log, so the log level set in writeConfiguration() must let
// it through.
constexpr const char* kReadyLine = "Activated service 'c2s'";
constexpr int kPortAttempts = 3;

// Binding to port 0 makes the kernel choose a port, which getsockname() then reads back; 0 means
// failure. The socket is closed before returning, so the port is only probably free afterwards,
// which is why start() retries.
int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// A socket bound to the port, never listening: no other socket of the machine (an outgoing
// connection's own end included) can take the port while it is held, and connections to it are
// refused as if nothing were there. A server that reuses the address binds beside it.
int holdLoopbackPort(int port) {
    // Close-on-exec keeps a spawned prosody from inheriting the descriptor; an inherited copy
    // would hold the port even after releasePort().
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int on = 1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A Lua string literal.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // Backslash and quote get a backslash in front, so a"b comes out as "a\"b" and cannot end
        // the literal early.
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Reads from byte offset from to the end. A file that cannot be opened gives an empty string, so
// callers can poll a log that does not exist yet.
std::string readFile(const std::string& path, std::size_t from = 0) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    in.seekg(static_cast<std::streamoff>(from));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t fileSize(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // A missing file counts as size 0, which makes the first launch read its log from the
    // beginning.
    return ec ? 0 : static_cast<std::size_t>(size);
}

// Starts a program with stdin from /dev/null and its output appended to outputFile.
pid_t spawn(const std::vector<std::string>& argv, const std::string& outputFile, std::string& error) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Actions run in the order they were added: stdout must already point to the file when stderr
    // is copied from it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> args;
    // The pointers refer to the strings in argv, which outlive the call; the list must end with a
    // null pointer.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp() returns the error number itself instead of setting errno, hence strerror(rc)
    // below.
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        error = "cannot run " + argv[0] + ": " + std::strerror(rc) + " (is prosody installed?)";
        return -1;
    }
    return pid;
}

// Waits for the child to exit; true with its status when it did within the time-out.
bool waitForExit(pid_t pid, std::chrono::milliseconds timeout, int& status) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        // ECHILD means there is no such child left to wait for, so it counts as exited, with
        // status left as the caller set it. The child is checked before the deadline, so even a
        // zero time-out looks once.
        if (r == pid || (r < 0 && errno == ECHILD)) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

}  // namespace

std::string ProsodyFixture::defaultHost() {
    return ZELVARO_XMPP_CHAT_HOST;
}

std::string ProsodyFixture::caFile() {
    return ZELVARO_XMPP_CA_CERT;
}

ProsodyFixture::ProsodyFixture(Options options) : m_options(std::move(options)) {
    if (m_options.host.empty()) m_options.host = defaultHost();
}

ProsodyFixture::~ProsodyFixture() {
    // The order matters: stop() ends the process that writes into the folder and may itself take
    // the port hold, which releasePort() then closes.
    stop();
    releasePort();
    if (!m_folder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
}

std::string ProsodyFixture::log() const {
    return m_logFile.empty() ? std::string() : readFile(m_logFile);
}

bool ProsodyFixture::prepare() {
    // mkdtemp() replaces the six X characters in place, so it needs a writable string, and pattern
    // then holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "zelvaro-prosody-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        m_error = std::string("cannot make the fixture folder: ") + std::strerror(errno);
        return false;
    }
    m_folder = pattern;
    std::error_code ec;
    std::filesystem::create_directories(m_folder + "/data", ec);
    std::filesystem::create_directories(m_folder + "/certs", ec);
    m_config = m_folder + "/prosody.cfg.lua";
    m_logFile = m_folder + "/prosody.log";
    // The configuration comes before the users, because prosodyctl learns the data folder from it.
    if (!writeConfiguration()) return false;
    for (const auto& [name, password] : m_options.users) {
        if (!addUser(name, password)) return false;
    }
    return true;
}

bool ProsodyFixture::writeConfiguration() {
    const bool other = m_options.certificateForOtherHost;
    const bool plain = m_options.withoutEncryption;
    const std::string cert = other ? ZELVARO_XMPP_OTHER_CERT : ZELVARO_XMPP_CHAT_CERT;
    const std::string key = other ? ZELVARO_XMPP_OTHER_KEY : ZELVARO_XMPP_CHAT_KEY;
    std::ofstream out(m_config, std::ios::trunc);
    // Prosody refuses to run as root unless told otherwise.
    if (::geteuid() == 0) out << "run_as_root = true\n";
    // Staying in the foreground keeps the spawned pid the server's own, which waitpid() and kill()
    // rely on.
    out << "daemonize = false\n"
        << "pidfile = " << quoted(m_folder + "/prosody.pid") << "\n"
        << "data_path = " << quoted(m_folder + "/data") << "\n"
        << "certificates = " << quoted(m_folder + "/certs") << "\n"
        << "interfaces = { \"127.0.0.1\" }\n"
        << "c2s_ports = { " << m_port << " }\n"
        << "c2s_direct_tls_ports = { }\n"
        << "s2s_ports = { }\n"
        << "c2s_require_encryption = " << (plain ? "false" : "true") << "\n"
        << (plain ? "allow_unencrypted_plain_auth = true\n" : "") << "authentication = \"internal_hashed\"\n"
        << "allow_registration = false\n"
        << "modules_enabled = { \"roster\"; \"saslauth\"; " << (plain ? "" : "\"tls\"; ")
        << "\"disco\"; \"ping\"; \"posix\"; }\n"
        << "modules_disabled = { \"s2s\"; \"offline\"; }\n"
        << "log = { { levels = { min = \"info\" }, to = \"file\", filename = " << quoted(m_logFile)
        << " } }\n"
        << "VirtualHost " << quoted(m_options.host) << "\n";
    // Options after a VirtualHost or Component line belong to that host alone, so global settings
    // must stay above.
    if (!plain) out << "  ssl = { certificate = " << quoted(cert) << "; key = " << quoted(key) << "; }\n";
    out << "Component " << quoted(conferenceHost()) << " \"muc\"\n"
        << "  restrict_room_creation = false\n";
    out.close();
    // Checked after close(), which flushes, so a late write error is caught too.
    if (!out) {
        m_error = "cannot write " + m_config;
        return false;
    }
    return true;
}

bool ProsodyFixture::runProsodyctl(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {ZELVARO_PROSODYCTL, "--config", m_config};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const pid_t pid = spawn(argv, m_folder + "/prosodyctl.log", m_error);
    if (pid < 0) return false;
    int status = 0;
    // After 20 seconds the tool is killed and then waited for, so no zombie remains.
    if (!waitForExit(pid, std::chrono::seconds(20), status)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        m_error = "prosodyctl did not finish";
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // spawn() appends, so this text also contains the output of earlier prosodyctl calls.
        m_error = "prosodyctl failed: " + readFile(m_folder + "/prosodyctl.log");
        return false;
    }
    return true;
}

bool ProsodyFixture::addUser(const std::string& name, const std::string& password) {
    // Before the first start the user joins the list that start() registers.
    if (m_folder.empty()) {
        m_options.users.emplace_back(name, password);
        return true;
    }
    return runProsodyctl({"register", name, m_options.host, password});
}

bool ProsodyFixture::start(std::chrono::milliseconds timeout) {
    m_error.clear();
    if (isRunning()) return true;
    // Only a first start may change the port; a restart keeps it, since clients may already know
    // it.
    const bool first = m_folder.empty();
    if (first) {
        m_port = freeLoopbackPort();
        if (m_port == 0) {
            m_error = "no free port on 127.0.0.1";
            return false;
        }
        if (!prepare()) return false;
    }
    // A port picked on the first start may be taken meanwhile by another process: pick another.
    for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
        // On a restart the hold lasts until launch() returns, leaving no gap for another process.
        // A failed launch() may have taken a hold through stop(); it is released before a new port
        // is chosen, so that the next hold covers the new one.
        const bool launched = launch(timeout);
        releasePort();
        if (launched) return true;
        // The retry depends on the wording of the message: launch() says "could not listen on its
        // port". Rewording it there would turn off the retry.
        if (m_error.find("port") == std::string::npos || !first) return false;
        m_port = freeLoopbackPort();
        // The port is written in the configuration, so the file must be rewritten. The accounts
        // already registered stay in the data folder.
        if (m_port == 0 || !writeConfiguration()) return false;
    }
    return false;
}

bool ProsodyFixture::launch(std::chrono::milliseconds timeout) {
    // The log is kept across restarts and still holds the ready line of the previous run. With
    // 5000 bytes already there, only text from byte 5000 on counts.
    const std::size_t logStart = fileSize(m_logFile);
    m_pid = spawn({ZELVARO_PROSODY, "--config", m_config, "-F"}, m_folder + "/console.log", m_error);
    if (m_pid < 0) return false;

    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const std::string fresh = readFile(m_logFile, logStart);
        if (fresh.find(kReadyLine) != std::string::npos) return true;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // The child has been reaped, so its pid may be reused; forgetting it keeps stop() from
            // signalling a stranger.
            m_pid = -1;
            m_error = "prosody exited before it was ready: " + fresh + readFile(m_folder + "/console.log");
            return false;
        }
        if (fresh.find("Failed to open server port") != std::string::npos) {
            // The process can still be alive after logging this, so it is ended before reporting
            // failure.
            stop();
            m_error = "prosody could not listen on its port: " + fresh;
            return false;
        }
        if (Clock::now() >= deadline) {
            stop();
            m_error = "prosody was not ready in time: " + fresh + readFile(m_folder + "/console.log");
            return false;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

bool ProsodyFixture::stop(std::chrono::milliseconds timeout) {
    // Besides making repeated calls harmless, this guards kill(), which treats 0 and -1 as groups
    // of processes.
    if (m_pid <= 0) return true;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    bool exited = waitForExit(m_pid, timeout, status);
    if (!exited) {
        ::kill(m_pid, SIGKILL);
        // SIGKILL cannot be ignored, so this wait has no time-out; a server ended this way also
        // gives true.
        exited = ::waitpid(m_pid, &status, 0) == m_pid;
    }
    // The hold is taken only once the server is gone, and only if none exists, so no descriptor is
    // leaked. If it fails, m_portHold stays -1 and the port is simply not reserved.
    m_pid = -1;
    // Kept until the next start, which brings the server back on this port.
    if (m_portHold < 0 && m_port > 0) m_portHold = holdLoopbackPort(m_port);
    return exited;
}

void ProsodyFixture::releasePort() {
    if (m_portHold >= 0) ::close(m_portHold);
    m_portHold = -1;
}

}  // namespace xmppsim
