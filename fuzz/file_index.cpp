// The package and its file index are read at every start; a damaged install may leave anything in
// them. The first byte chooses what the rest is: the index text inside a well-formed archive (even), or
// the whole archive (odd). Mounting must never crash; with an index, a package path is present
// exactly when it is a line of the index, and a name resolves to the package root's entry.
#include <unistd.h>
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_set>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

const std::string& archivePath() {
    static const std::string path = [] {
        std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        return (base / ("zelvaro-fuzz-package-" + std::to_string(::getpid()) + ".zip")).string();
    }();
    return path;
}

void removeArchive() {
    std::error_code ignored;
    std::filesystem::remove(archivePath(), ignored);
}

bool writeIndexPackage(const std::string& index) {
    int error = 0;
    zip_t* archive = zip_open(archivePath().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    zip_source_t* source = zip_source_buffer(archive, index.data(), index.size(), 0);
    if (!source || zip_file_add(archive, engine::FileUtils::kIndexEntry, source, ZIP_FL_ENC_UTF_8) < 0) {
        if (source) zip_source_free(source);
        zip_discard(archive);
        return false;
    }
    return zip_close(archive) == 0;
}

// The lines as the index reader takes them: split at "\n", one trailing "\r" dropped, empty ones skipped.
std::unordered_set<std::string> linesOf(const std::string& text) {
    std::unordered_set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.insert(line);
    }
    return lines;
}

void checkIndex(const engine::FileUtils& files, const std::string& index) {
    if (!files.hasPackageIndex()) __builtin_trap();
    if (files.getFileData(engine::FileUtils::kIndexEntry).bytes != index) __builtin_trap();
    const std::unordered_set<std::string> lines = linesOf(index);
    const std::string root = engine::FileUtils::kPackageRoot;
    for (const std::string& line : lines) {
        if (!line.starts_with(root)) continue;
        if (!files.isFileExist(line)) __builtin_trap();
        const std::string prefix = line.substr(0, line.size() - 1);
        if (prefix.starts_with(root) && files.isFileExist(prefix) != (lines.count(prefix) > 0))
            __builtin_trap();
        const std::string name = line.substr(root.size());
        if (!name.empty() && !engine::FileUtils::isAbsolutePath(name) &&
            !engine::FileUtils::isPackagePath(name) && files.fullPathForFilename(name) != line)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready =
        (engine::setLogToStderr(false), archivePath(), std::atexit(removeArchive), true);
    (void)ready;
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    engine::FileUtils files;
    if (data[0] % 2 == 0) {
        if (!writeIndexPackage(rest)) __builtin_trap();
        if (!files.setPackagePath(archivePath())) __builtin_trap();
        checkIndex(files, rest);
    } else {
        std::ofstream(archivePath(), std::ios::binary | std::ios::trunc) << rest;
        if (files.setPackagePath(archivePath()) && files.hasPackageIndex())
            (void)files.isFileExist("assets/Localizable.strings.plist");
    }
    return 0;
}
