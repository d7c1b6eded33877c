/*
 * Wraps a libzip handle opened read-only and gives access to entries by name. open is the way in:
 * it returns an object that owns the handle until destruction, or null on failure. The lookup,
 * read and listing methods share that one handle, so each holds the mutex for its whole run.
 */
#include "engine/PackageArchive.h"

#include <zip.h>

#include "engine/Log.h"

namespace engine {
namespace {
// A damaged directory may claim any size; no asset comes near this.
constexpr zip_uint64_t kMaxEntrySize = 256u * 1024u * 1024u;
}  // namespace

std::unique_ptr<PackageArchive> PackageArchive::open(const std::string& path, bool quiet) {
    if (path.empty()) {
        if (!quiet) logPrint(LogPriority::Error, "engine", "package: no archive path given");
        return nullptr;
    }
    int error = 0;
    // ZIP_CHECKCONS asks libzip for extra consistency checks, so an inconsistent archive is
    // refused here and not at a later read.
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        if (quiet) return nullptr;
        zip_error_t ze;
        // No handle exists after a failed open, so the message has to be built from the error
        // code. The text belongs to ze and must be used before zip_error_fini.
        zip_error_init_with_code(&ze, error);
        logPrint(LogPriority::Error, "engine", "package %s cannot be opened: %s", path.c_str(),
                 zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return nullptr;
    }
    return std::unique_ptr<PackageArchive>(new PackageArchive(path, archive));
}

PackageArchive::PackageArchive(std::string path, zip_t* archive)
    : m_path(std::move(path)), m_archive(archive) {}

PackageArchive::~PackageArchive() {
    zip_discard(m_archive);
}

bool PackageArchive::hasEntry(const std::string& name) const {
    if (name.empty()) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    return zip_name_locate(m_archive, name.c_str(), ZIP_FL_ENC_RAW) >= 0;
}

bool PackageArchive::readEntry(const std::string& name, std::string& out) const {
    out.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    // An empty name takes the same path as a missing entry.
    zip_int64_t index = name.empty() ? -1 : zip_name_locate(m_archive, name.c_str(), ZIP_FL_ENC_RAW);
    zip_stat_t st;
    zip_stat_init(&st);
    // The size must be marked valid, because it sets the buffer length below.
    if (index < 0 || zip_stat_index(m_archive, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE)) {
        logPrint(LogPriority::Error, "engine", "package %s has no entry %s", m_path.c_str(), name.c_str());
        return false;
    }
    // Checked before the buffer is allocated, so an absurd claimed size costs no memory.
    if (st.size > kMaxEntrySize) {
        logPrint(LogPriority::Error, "engine", "package %s: entry %s claims %llu bytes, more than any asset",
                 m_path.c_str(), name.c_str(), static_cast<unsigned long long>(st.size));
        return false;
    }
    zip_file_t* file = zip_fopen_index(m_archive, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        logPrint(LogPriority::Error, "engine", "package %s: entry %s cannot be opened: %s", m_path.c_str(),
                 name.c_str(), zip_strerror(m_archive));
        return false;
    }
    std::string data(static_cast<std::size_t>(st.size), '\0');
    // An entry of size 0 skips the read and succeeds with empty output. Otherwise a short count or
    // an error of -1 differs from the size and fails.
    zip_int64_t got = data.empty() ? 0 : zip_fread(file, data.data(), data.size());
    bool ok = got == static_cast<zip_int64_t>(data.size());
    if (!ok)
        logPrint(LogPriority::Error, "engine", "package %s: entry %s is damaged: %s", m_path.c_str(),
                 name.c_str(), zip_file_strerror(file));
    zip_fclose(file);
    // out receives data only after a complete read; on failure it stays empty from the clear at
    // the top.
    if (ok) out = std::move(data);
    return ok;
}

std::vector<std::string> PackageArchive::getEntryNames() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> names;
    zip_int64_t n = zip_get_num_entries(m_archive, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(m_archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (name) names.emplace_back(name);
    }
    return names;
}

}  // namespace engine
