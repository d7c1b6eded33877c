// The protected-storage file is ours, but a crash mid-write, a full disk or a damaged copy may leave
// anything in it. Reading must never crash; whatever was read must survive a rewrite unchanged, and
// a value written must read back exactly.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "engine/ProtectedStorage.h"

namespace {

// Each fsync on a disk costs milliseconds: the file lives in memory where the system offers it.
const std::string& folder() {
    static const std::string path = [] {
        const auto base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                              : std::filesystem::temp_directory_path();
        return (base / ("zelvaro-fuzz-storage-" + std::to_string(::getpid()))).string();
    }();
    return path;
}

void removeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
}

bool writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = size == 0 || ::write(fd, data, size) == static_cast<ssize_t>(size);
    return ::close(fd) == 0 && ok;
}

// The text before the first '=' of each line: keys that a well-formed line would name.
std::vector<std::string> candidateKeys(std::string_view text) {
    std::vector<std::string> keys;
    while (!text.empty() && keys.size() < 16) {
        const auto newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        keys.emplace_back(line.substr(0, line.find('=')));
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (engine::setLogToStderr(false), std::filesystem::create_directories(folder()),
                               std::atexit(removeFolder), true);
    (void)ready;
    const std::string path = folder() + "/" + engine::FileProtectedStorage::kFileName;
    if (!writeFile(path, data, size)) __builtin_trap();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string written = "odd=key\\e\n";
    const std::string absent = "\x01<absent>";

    std::vector<std::pair<std::string, std::string>> read;
    {
        engine::FileProtectedStorage storage(path);
        for (auto& key : candidateKeys(input))
            if (key != written) read.emplace_back(key, storage.getStringForKey(key, absent));
        (void)storage.getIntegerForKey("UserDefaultSerialKey");
        storage.setStringForKey(written, input);
        if (!storage.flush()) __builtin_trap();
    }
    engine::FileProtectedStorage again(path);
    if (again.wasRefused() || again.getStringForKey(written) != input) __builtin_trap();
    for (const auto& [key, value] : read)
        if (again.getStringForKey(key, absent) != value) __builtin_trap();
    return 0;
}
