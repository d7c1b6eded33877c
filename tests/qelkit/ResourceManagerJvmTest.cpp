#include "QelkitTestSupport.h"

using namespace qelkit;
using namespace qelkittest;
using Strings = std::vector<std::string>;

namespace {

class ResourceManagerTest : public QelkitTest {
  protected:
    static void rmWithGermanPaths() {
        ResourceManager::getInstance()->enableLocalization("de", "UnusedInThisImplementation", "en");
    }
};

TEST_F(ResourceManagerTest, FreshInstanceHasItsInitialValuesAndFindsNothing) {
    ResourceManager* rm = ResourceManager::getInstance();
    EXPECT_EQ(rm->getPathes(), Strings{""});
    EXPECT_EQ(rm->getLocalizations(), Strings{"en"});
    EXPECT_TRUE(rm->getLocalizedPathes().empty());
    EXPECT_EQ(rm->getResolutions(), (Strings{"@2x", ""}));
    EXPECT_EQ(rm->getPathForResource("button", "png"), "");
    EXPECT_EQ(rm, ResourceManager::getInstance());
}

struct LanguageCase {
    const char* device;
    Strings localizations;
    Strings localizedPaths;
};

TEST_F(ResourceManagerTest, StartupLocalizationsFollowTheDeviceLanguage) {
    const LanguageCase cases[] = {
        {"de", {"de", "en"}, {"de.lproj", "en.lproj", ""}},
        {"en", {"en", "en"}, {"en.lproj", "en.lproj", ""}},
        {"es", {"es", "en"}, {"es.lproj", "en.lproj", ""}},
        {"fr", {"en"}, {"en.lproj", ""}},
        {"", {"en"}, {"en.lproj", ""}},
    };
    for (const auto& c : cases) {
        ResourceManager::resetInstance();
        setDeviceLanguage(c.device);
        enableStartupLocalizations();
        EXPECT_EQ(ResourceManager::getInstance()->getLocalizations(), c.localizations) << c.device;
        EXPECT_EQ(ResourceManager::getInstance()->getLocalizedPathes(), c.localizedPaths) << c.device;
    }
}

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

TEST_F(ResourceManagerTest, LanguageOutranksResolutionAndPngFallsBackToJpg) {
    setDeviceLanguage("de");
    rmWithGermanPaths();
    mount(writePackage("german", {{"assets/button.jpg", "j"}, {"assets/de.lproj/button@2x.png", "p"}}));
    EXPECT_EQ(ResourceManager::getInstance()->getPathForResource("button", "png"), "de.lproj/button@2x.png");
    EXPECT_EQ(ResourceManager::getInstance()->getPathForResource("button.png"), "de.lproj/button@2x.png");

    ResourceManager::resetInstance();
    rmWithGermanPaths();
    mount(writePackage("plain", {{"assets/button.jpg", "j"}}));
    EXPECT_EQ(ResourceManager::getInstance()->getPathForResource("button", "png"), "button.jpg");
    EXPECT_EQ(ResourceManager::getInstance()->getPathForResource("button", "gif"), "");
}

TEST_F(ResourceManagerTest, FileNameFormSplitsAtTheLastDot) {
    setDeviceLanguage("en");
    mount(writePackage("dots", {{"assets/a.b.png", "x"}, {"assets/noext.", "y"}}));
    ResourceManager::getInstance()->addPath("");
    EXPECT_EQ(ResourceManager::getInstance()->getPathForResource("a.b.png"), "a.b.png");
    EXPECT_EQ(ResourceManager::getInstance()->getPathForResource("noext."), "noext.");
    EXPECT_EQ(ResourceManager::getInstance()->getPathForResource("logo"), "");
    EXPECT_EQ(ResourceManager::getInstance()->getPathForResource(""), "");
}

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
