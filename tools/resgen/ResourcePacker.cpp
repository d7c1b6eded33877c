/*
 * Gathers the files under the given roots into one sorted list, then writes them as a zip with an
 * index entry naming every path in it. write() runs collect() first, so conflicts between roots
 * are found before the output is touched. The archive is built under a temporary name and renamed
 * at the end, so a failed run leaves an earlier package in place. Failures leave their reason in
 * m_error, while m_index changes only after the rename succeeds.
 */
#include "ResourcePacker.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

namespace resgen {
namespace {

namespace fs = std::filesystem;

constexpr const char* kIndexEntry = "assets/fileindex.txt";
// 2010-01-01 00:00:00 UTC: a fixed stamp keeps the package byte-identical between builds.
constexpr time_t kEntryTime = 1262304000;

// Tests every part of the path, so a file with an ordinary name inside ".git" counts as hidden
// too.
bool isHidden(const fs::path& relative) {
    return std::any_of(relative.begin(), relative.end(),
                       [](const fs::path& part) { return part.native().starts_with('.'); });
}

}  // namespace

bool ResourcePacker::collect(std::vector<Asset>& assets) {
    // The map both sorts the entries and finds duplicates, since its key is the path inside the
    // package.
    std::map<std::string, std::string> byEntry;
    for (const auto& root : m_roots) {
        std::error_code ec;
        if (!fs::exists(root, ec)) continue;
        if (!fs::is_directory(root, ec)) {
            m_error = "input root " + root + " is not a folder";
            return false;
        }
        fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            fs::path relative = it->path().lexically_relative(root);
            if (isHidden(relative)) {
                // Without this the walk would go down into the hidden folder and test each file in
                // it.
                if (it->is_directory(ec)) it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file(ec)) continue;
            std::string entry = "assets/" + relative.generic_string();
            if (entry == kIndexEntry) {
                m_error = it->path().string() + " would replace the package's file index";
                return false;
            }
            auto [pos, inserted] = byEntry.emplace(entry, it->path().string());
            if (!inserted) {
                m_error = entry + " comes from both " + pos->second + " and " + it->path().string();
                return false;
            }
        }
        // An error while opening or advancing the listing ends the loop early, so it is turned
        // into a failure here instead of a package with files left out.
        if (ec) {
            m_error = "cannot list " + root + ": " + ec.message();
            return false;
        }
    }
    for (auto& [entry, source] : byEntry) assets.push_back({entry, source});
    return true;
}

bool ResourcePacker::write(const std::string& outputPath) {
    m_error.clear();
    std::vector<Asset> assets;
    if (!collect(assets)) return false;

    std::vector<std::string> lines;
    for (const auto& a : assets) lines.push_back(a.entry);
    // The index lists itself, so it is added before the sort and lands between its neighbours:
    // "assets/a.png", "assets/fileindex.txt", "assets/z.png".
    lines.emplace_back(kIndexEntry);
    std::sort(lines.begin(), lines.end());
    std::string index;
    for (const auto& l : lines) index += l + "\n";

    std::string temp = outputPath + ".tmp";
    int error = 0;
    zip_t* archive = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        m_error = "cannot create " + temp + ": " + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return false;
    }
    // The message is read before zip_discard, which frees the archive. This also serves a failed
    // zip_close, which leaves the archive open.
    auto fail = [&](const std::string& what) {
        m_error = what + ": " + zip_strerror(archive);
        zip_discard(archive);
        std::error_code ec;
        fs::remove(temp, ec);
        return false;
    };
    auto add = [&](const std::string& entry, zip_source_t* source) {
        if (!source) return false;
        // On success the archive owns the source; on failure it still belongs to the caller and
        // has to be freed here.
        zip_int64_t idx = zip_file_add(archive, entry.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            zip_source_free(source);
            return false;
        }
        return zip_file_set_mtime(archive, static_cast<zip_uint64_t>(idx), kEntryTime, 0) == 0;
    };
    // The index first: readers look for it before anything else.
    if (!add(kIndexEntry, zip_source_buffer(archive, index.data(), index.size(), 0)))
        return fail("cannot add " + std::string(kIndexEntry));
    for (const auto& a : assets)
        if (!add(a.entry, zip_source_file(archive, a.source.c_str(), 0, -1)))
            return fail("cannot add " + a.source);
    // libzip reads the sources only now, so `index` must stay alive and unchanged until this call,
    // and an unreadable file may be reported here.
    if (zip_close(archive) != 0) return fail("cannot write " + temp);

    std::error_code ec;
    fs::rename(temp, outputPath, ec);
    if (ec) {
        // The message is built first because the remove below overwrites `ec`.
        m_error = "cannot replace " + outputPath + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    m_index = std::move(index);
    return true;
}

}  // namespace resgen
