#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/AutoreleasePool.h"
#include "engine/FileUtils.h"
#include "engine/TextureCache.h"
#include "qelkit/Loca.h"
#include "qelkit/ResourceManager.h"
#include "standin/JvmTestHost.h"

namespace qelkittest {

/// Writes a package archive holding `entries` ("assets/..." names) and, unless told otherwise, an
/// index listing them and itself. Returns its path.
inline std::string writePackage(const std::string& name, const std::map<std::string, std::string>& entries,
                                bool withIndex = true) {
    std::string dir = engine::FileUtils::getInstance().getWritablePath() + "packages/";
    std::filesystem::create_directories(dir);
    std::string path = dir + name + ".zip";
    std::filesystem::remove(path);
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return {};
    std::map<std::string, std::string> all = entries;
    if (withIndex) {
        std::string index = "assets/fileindex.txt\n";
        for (const auto& [entry, data] : entries) index += entry + "\n";
        all["assets/fileindex.txt"] = index;
    }
    // libzip reads the buffers when the archive is closed: keep them alive until then.
    for (const auto& [entry, data] : all) {
        zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
        if (zip_file_add(archive, entry.c_str(), source, ZIP_FL_OVERWRITE) < 0) zip_source_free(source);
    }
    zip_close(archive);
    return path;
}

inline std::string plist(const std::map<std::string, std::string>& texts) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, text] : texts) out += "<key>" + key + "</key><string>" + text + "</string>\n";
    return out + "</dict>\n</plist>\n";
}

/// Every test starts as a new process would: a fresh resource manager, no localisation table, a
/// scripted device language; the built package is mounted again afterwards.
class QelkitTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(standin::JvmTestHost::vm(), nullptr);
        standin::JvmTestHost::reset();
        qelkit::ResourceManager::resetInstance();
        qelkit::Loca::resetTable();
        savedPaths = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({});
    }
    void TearDown() override {
        engine::AutoreleasePool::shared().drain();
        engine::TextureCache::getInstance()->removeAllTextures();
        qelkit::ResourceManager::resetInstance();
        qelkit::Loca::resetTable();
        standin::JvmTestHost::reset();
        const char* package = std::getenv("ZELVARO_PACKAGE");
        EXPECT_TRUE(engine::FileUtils::getInstance().setPackagePath(package ? package : ""));
        engine::FileUtils::getInstance().setSearchPaths(savedPaths);
    }
    static void setDeviceLanguage(const std::string& language) {
        standin::JvmTestHost::setString("QelKitJNIStatic.getCurrentLanguageRegion", language);
    }
    /// The start-up's three calls.
    static void enableStartupLocalizations() {
        for (const char* language : {"de", "en", "es"})
            qelkit::ResourceManager::getInstance()->enableLocalization(language, "UnusedInThisImplementation",
                                                                       "en");
    }
    static void mount(const std::string& path) {
        ASSERT_TRUE(engine::FileUtils::getInstance().setPackagePath(path));
    }

    std::vector<std::string> savedPaths;
};

}  // namespace qelkittest
