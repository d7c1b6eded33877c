#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace zelvaro::test {

/// A fresh folder for one test inside the test's own writable folder, removed when it goes out of
/// scope. The writable folder ($ZELVARO_WRITABLE_PATH) is one per test process (the test main
/// makes it so), so parallel tests never share files and nothing lands outside the build tree. A
/// test binary run by hand, without that variable, uses a folder of its process in the system's
/// temporary folder.
class ScratchFolder {
  public:
    /// `name` tells the folder's purpose; a number keeps several folders of one name apart.
    explicit ScratchFolder(const std::string& name = "scratch") {
        static std::atomic<int> serial{0};
        m_path = (base() / (name + "-" + std::to_string(++serial))).string();
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
        std::filesystem::create_directories(m_path, ec);
        if (ec) m_path.clear();
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    /// Empty when the folder could not be made.
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

  private:
    static std::filesystem::path base() {
        if (const char* writable = std::getenv("ZELVARO_WRITABLE_PATH"); writable && *writable)
            return std::filesystem::path(writable) / "scratch";
        return std::filesystem::temp_directory_path() / ("zelvaro-test-" + std::to_string(::getpid()));
    }

    std::string m_path;
};

}  // namespace zelvaro::test
