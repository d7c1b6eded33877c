/*
 * Checks how the resource manager picks one file of the mounted package from a device language,
 * search paths and resolution suffixes, and whether the built package keeps what the picture
 * manifest lists. The fixture's tests start from a reset manager. Where language matters, the
 * device language is set first and localizations are enabled next, because enabling compares
 * against it. Most lookups then run on a small archive written by the test itself, while the
 * built-package test reads the package already in place. Manifest line parsing is tested apart,
 * without the fixture.
 */
#include <algorithm>
#include <cmath>

#include "PlaceholderGenerator.h"
#include "QelkitTestSupport.h"
#include "engine/Texture2D.h"

using namespace qelkit;
using namespace qelkittest;
using Strings = std::vector<std::string>;

namespace {

class ResourceManagerTest : public QelkitTest {
  protected:
    // The device language must be set before this call. A reset manager loses the result, so the
    // call has to be repeated after each resetInstance.
    static void rmWithGermanPaths() {
        ResourceManager::getInstance()->enableLocalization("de", "UnusedInThisImplementation", "en");
    }
};

// The localized path list starts empty although the plain list already has an entry. It is filled
// by enableLocalization or addPath.
TEST_F(ResourceManagerTest, FreshInstanceHasItsInitialValuesAndFindsNothing) {
    ResourceManager* rm = ResourceManager::getInstance();
    EXPECT_EQ(rm->getPathes(), Strings{""});
    EXPECT_EQ(rm->getLocalizations(), Strings{"en"});
    EXPECT_TRUE(rm->getLocalizedPathes().empty());
    EXPECT_EQ(rm->getResolutions(), (Strings{"@2x", ""}));
    EXPECT_EQ(rm->getPathForResource("button", "png"), "");
    EXPECT_EQ(rm, ResourceManager::getInstance());
}

// One device language with the two lists expected after all three start-up calls.
struct LanguageCase {
    const char* device;
    Strings localizations;
    Strings localizedPaths;
};

// A matching language goes in front of the initial "en" without removing a repeat, so an English
// device gets "en" twice. With "fr" none of the calls matches, yet "en.lproj" still appears:
// enabling a language rebuilds the localized paths even when it adds no language.
TEST_F(ResourceManagerTest, StartupLocalizationsFollowTheDeviceLanguage) {
    const LanguageCase cases[] = {
        {"de", {"de", "en"}, {"de.lproj", "en.lproj", ""}},
        {"en", {"en", "en"}, {"en.lproj", "en.lproj", ""}},
        {"es", {"es", "en"}, {"es.lproj", "en.lproj", ""}},
        {"fr", {"en"}, {"en.lproj", ""}},
        {"", {"en"}, {"en.lproj", ""}},
    };
    for (const auto& c : cases) {
        // Languages pile up in the instance, so without a reset the "de" of the first case would
        // still be listed in the second.
        ResourceManager::resetInstance();
        setDeviceLanguage(c.device);
        enableStartupLocalizations();
        EXPECT_EQ(ResourceManager::getInstance()->getLocalizations(), c.localizations) << c.device;
        EXPECT_EQ(ResourceManager::getInstance()->getLocalizedPathes(), c.localizedPaths) << c.device;
    }
}

// The newest entry is searched first. Each path is expanded to its language folders and then
// itself, so "hd" with "en" gives "hd/en.lproj", "hd". French keeps "en" as the only language,
// which keeps the expected lists short.
TEST_F(ResourceManagerTest, PathsAndSuffixesMoveToTheFrontInsteadOfRepeating) {
    setDeviceLanguage("fr");
    enableStartupLocalizations();
    ResourceManager* rm = ResourceManager::getInstance();
    rm->addPath("hd");
    EXPECT_EQ(rm->getPathes(), (Strings{"hd", ""}));
    EXPECT_EQ(rm->getLocalizedPathes(), (Strings{"hd/en.lproj", "hd", "en.lproj", ""}));
    rm->addPath("");
    EXPECT_EQ(rm->getPathes(), (Strings{"", "hd"}));
    rm->addResolution("");
    EXPECT_EQ(rm->getResolutions(), (Strings{"", "@2x"}));
}

// The German "@2x" picture wins over the root "button.jpg", and both call forms give the same
// answer. With the jpg alone, a request for png accepts it but a request for gif does not.
TEST_F(ResourceManagerTest, LanguageOutranksResolutionAndPngFallsBackToJpg) {
    setDeviceLanguage("de");
    rmWithGermanPaths();
    mount(writePackage("german", {{"assets/button.jpg", "j"}, {"assets/de.lproj/button@2x.png", "p"}}));
    EXPECT_EQ(ResourceManager::getInstance()->getPathForResource("button", "png"), "de.lproj/button@2x.png");
    EXPECT_EQ(ResourceManager::getInstance()->getPathForResource("button.png"), "de.lproj/button@2x.png");

    // The new instance starts without the German paths, so they are enabled again before the
    // second archive is mounted.
    ResourceManager::resetInstance();
    rmWithGermanPaths();
    mount(writePackage("plain", {{"assets/button.jpg", "j"}}));
    EXPECT_EQ(ResourceManager::getInstance()->getPathForResource("button", "png"), "button.jpg");
    EXPECT_EQ(ResourceManager::getInstance()->getPathForResource("button", "gif"), "");
}

// "a.b.png" becomes the name "a.b" and the extension "png". "noext." has an empty extension and is
// still found with its dot in place.
TEST_F(ResourceManagerTest, FileNameFormSplitsAtTheLastDot) {
    setDeviceLanguage("en");
    mount(writePackage("dots", {{"assets/a.b.png", "x"}, {"assets/noext.", "y"}}));
    // No localization is enabled here, so this call is what fills the localized path list, which
    // starts empty.
    ResourceManager::getInstance()->addPath("");
    EXPECT_EQ(ResourceManager::getInstance()->getPathForResource("a.b.png"), "a.b.png");
    EXPECT_EQ(ResourceManager::getInstance()->getPathForResource("noext."), "noext.");
    EXPECT_EQ(ResourceManager::getInstance()->getPathForResource("logo"), "");
    EXPECT_EQ(ResourceManager::getInstance()->getPathForResource(""), "");
}

// Names are given without "assets/", which the index entries carry. "a.pn" and "de.lproj" are both
// beginnings of listed entries, so a plain text search in the index would wrongly accept them.
TEST_F(ResourceManagerTest, OnlyWholeIndexEntriesArePresent) {
    mount(
        writePackage("prefix", {{"assets/a.png", "x"}, {"assets/de.lproj/Localizable.strings.plist", "y"}}));
    ResourceManager* rm = ResourceManager::getInstance();
    EXPECT_TRUE(rm->fileExists("a.png"));
    EXPECT_TRUE(rm->fileExists("de.lproj/Localizable.strings.plist"));
    EXPECT_FALSE(rm->fileExists("a.pn"));
    EXPECT_FALSE(rm->fileExists("a"));
    EXPECT_FALSE(rm->fileExists("de.lproj"));
    EXPECT_FALSE(rm->fileExists(""));
}

// fileExistsInZip takes the package path and the full entry name, "assets/" included, so nothing
// needs to be mounted. The first archive does contain the entry, but without an index it counts as
// absent.
TEST_F(ResourceManagerTest, PackageWithoutIndexOrArchiveHoldsNothing) {
    std::string noIndex = writePackage("noindex", {{"assets/a.png", "x"}}, false);
    ResourceManager* rm = ResourceManager::getInstance();
    EXPECT_FALSE(rm->fileExistsInZip("assets/a.png", noIndex));
    EXPECT_FALSE(rm->fileExistsInZip("assets/a.png", "/nonexistent/package.zip"));
    EXPECT_FALSE(rm->fileExistsInZip("assets/a.png", ""));
    // Nothing was cached: a package with an index answers afterwards.
    std::string withIndex = writePackage("withindex", {{"assets/a.png", "x"}});
    EXPECT_FALSE(rm->fileExistsInZip("", withIndex));
    EXPECT_TRUE(rm->fileExistsInZip("assets/a.png", withIndex));
}

}  // namespace

namespace {

// Mounts nothing itself; TearDown puts the built package back after each earlier test.
TEST_F(ResourceManagerTest, BuiltPackageHoldsTheManifestForEveryTierWithFontsAndSounds) {
    const char* src = std::getenv("ZELVARO_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    resgen::PlaceholderGenerator manifest("");
    ASSERT_TRUE(manifest.readPictureManifest(std::string(src) + "/resources/pictures.manifest"))
        << manifest.getError();
    // An empty manifest would let the loops below pass without checking a single picture.
    ASSERT_FALSE(manifest.getPictures().empty());

    ResourceManager* rm = ResourceManager::getInstance();
    const auto tiers = resgen::PlaceholderGenerator::defaultTiers();
    ASSERT_EQ(tiers.size(), 3u);
    EXPECT_FLOAT_EQ(tiers[0].scale, 2.5f);
    EXPECT_FLOAT_EQ(tiers[1].scale, 5.f / 3.f);
    EXPECT_FLOAT_EQ(tiers[2].scale, 1.f);
    for (const auto& tier : tiers) {
        for (const auto& picture : manifest.getPictures()) {
            std::string path = tier.folder + "/" + picture.name;
            ASSERT_TRUE(rm->fileExists(path)) << path;
            // The raw read needs the "assets/" prefix that fileExists adds by itself.
            engine::FileData png = engine::FileUtils::getInstance().getFileData("assets/" + path);
            unsigned w = 0, h = 0;
            bool alpha = false;
            std::string error;
            ASSERT_TRUE(engine::Texture2D::decodePng(reinterpret_cast<const unsigned char*>(png.bytes.data()),
                                                     png.bytes.size(), w, h, alpha, error))
                << path << ": " << error;
            // Sizes are rounded to the nearest pixel and never fall below 1: a width of 32 becomes
            // 80, 53 (from 53.33) and 32 in the three tiers.
            EXPECT_EQ(w, static_cast<unsigned>(std::max(1.f, std::round(picture.width * tier.scale))))
                << path;
            EXPECT_EQ(h, static_cast<unsigned>(std::max(1.f, std::round(picture.height * tier.scale))))
                << path;
        }
    }
    // These files have no tier folder, so one check each is enough.
    for (const char* file : {"fonts/Open Sans Regular.ttf", "fonts/Open Sans Bold.ttf", "sfx/deal.ogg",
                             "sfx/win.ogg", "de.lproj/Localizable.strings.plist",
                             "en.lproj/Localizable.strings.plist", "es.lproj/Localizable.strings.plist"})
        EXPECT_TRUE(rm->fileExists(file)) << file;
}

struct ManifestLine {
    const char* line;
    bool ok;
};

// A line needs exactly four fields. The colour has six or eight hex digits: "ffffffc0" passes, the
// five digits of "c8a03" do not. Negative or very large sizes and names that climb out of the
// folder are refused.
TEST(PictureManifest, LinesNeedANameASizeAndAColour) {
    const ManifestLine cases[] = {
        {"button.png 120 40 c8a03c", true},  {"spinner.png 32 32 ffffffc0", true},
        {"button.png 120 40", false},        {"button.png 120 40 c8a03", false},
        {"button.png -1 40 c8a03c", false},  {"button.png 120 40 zzzzzz", false},
        {"../x.png 10 10 000000", false},    {"button.png 120 40 c8a03c extra", false},
        {"big.png 100000 10 000000", false},
    };
    for (const auto& c : cases) {
        // A new picture for each line keeps values of an earlier line out; only the verdict is
        // compared.
        resgen::PlaceholderGenerator::Picture p;
        EXPECT_EQ(resgen::PlaceholderGenerator::parsePictureLine(c.line, p), c.ok) << c.line;
    }
}

}  // namespace
