/*
 * Tests text lookup by key in the string table of the device language, along with the values
 * fetched from the Java side. A test sets the language, mounts a package with German and English
 * tables and enables the localizations; the first lookup after that loads one table, which later
 * lookups share. Because that table is static state, a test that needs a second load must reset
 * it. The last test compares the packaged tables with each other instead.
 */
#include <thread>

#include "QelkitTestSupport.h"
#include "engine/Log.h"
#include "engine/Plist.h"

using namespace qelkit;
using namespace qelkittest;

namespace {

class LocaTest : public QelkitTest {
  protected:
    // The two tables differ on purpose: abc and _empty_ exist only in German, _only_en_ only in
    // English. The entities in the third German key are XML escapes, so the key read from the
    // plist is <x>.
    void mountTexts() {
        mount(writePackage(
            "texts",
            {{"assets/de.lproj/Localizable.strings.plist",
              plist({{"_dismiss_", "Schließen"}, {"abc", "ABC"}, {"&lt;x&gt;", "inner"}, {"_empty_", ""}})},
             {"assets/en.lproj/Localizable.strings.plist",
              plist({{"_dismiss_", "Dismiss"}, {"_only_en_", "English only"}})}}));
    }
};

struct LookupCase {
    const char* key;
    const char* text;
};

TEST_F(LocaTest, LooksKeysUpWithoutOneSurroundingPairOfAngleBrackets) {
    setDeviceLanguage("de");
    mountTexts();
    enableStartupLocalizations();
    // One opening and one closing bracket are dropped wherever they stand, so a<b>c becomes abc,
    // while <<x>> keeps its inner pair and finds <x>. A miss returns the key as given, brackets
    // included, which is how _empty_ can be told from a missing key: it returns its empty text.
    const LookupCase cases[] = {
        {"_dismiss_", "Schließen"},
        {"<_dismiss_>", "Schließen"},
        {"a<b>c", "ABC"},
        {"<<x>>", "inner"},
        {"_empty_", ""},
        {"<_nokey_>", "<_nokey_>"},
        {"", ""},
        {"_DISMISS_", "_DISMISS_"},
    };
    for (const auto& c : cases) EXPECT_EQ(Loca::getLocalizedString(c.key), c.text) << c.key;
}

TEST_F(LocaTest, MissLogsTheKeyAsGiven) {
    setDeviceLanguage("de");
    mountTexts();
    enableStartupLocalizations();
    engine::LogCapture log;
    EXPECT_EQ(Loca::getLocalizedString("<_nokey_>"), "<_nokey_>");
    EXPECT_EQ(log.count("Localization::getLocalizedString for key '<_nokey_>' failed!!!"), 1u);
    EXPECT_EQ(Loca::getLocalizedString("_dismiss_"), "Schließen");
    // The count stays at one because a successful lookup logs no failure.
    EXPECT_EQ(log.count("failed!!!"), 1u);
}

TEST_F(LocaTest, OneTableWithoutFallbackToTheOtherLanguage) {
    setDeviceLanguage("de");
    mountTexts();
    enableStartupLocalizations();
    engine::LogCapture log;
    EXPECT_EQ(Loca::getLocalizedString("_only_en_"), "_only_en_");
    EXPECT_TRUE(log.contains("+++++++++ using LocaPath: de.lproj/Localizable.strings.plist"));
}

TEST_F(LocaTest, UnsupportedLanguageReadsTheEnglishTexts) {
    for (const char* device : {"fr", ""}) {
        // Both resets are needed for the second language: a table loaded for the first would
        // otherwise still answer, whatever was mounted since.
        ResourceManager::resetInstance();
        Loca::resetTable();
        setDeviceLanguage(device);
        mountTexts();
        enableStartupLocalizations();
        EXPECT_EQ(Loca::getLocalizedString("_dismiss_"), "Dismiss") << device;
    }
}

TEST_F(LocaTest, TableIsReadOnceAndKeptWhenLocalizationsChangeLater) {
    setDeviceLanguage("de");
    mountTexts();
    enableStartupLocalizations();
    EXPECT_EQ(Loca::getLocalizedString("_dismiss_"), "Schließen");
    setDeviceLanguage("en");
    enableStartupLocalizations();
    engine::LogCapture log;
    // The device now speaks English, yet the German table from the first lookup still answers; the
    // absent path message confirms that nothing was loaded again.
    EXPECT_EQ(Loca::getLocalizedString("_dismiss_"), "Schließen");
    EXPECT_FALSE(log.contains("using LocaPath"));
}

TEST_F(LocaTest, NoLocalizedPathsYetMissesAndTriesAgainLater) {
    setDeviceLanguage("de");
    mountTexts();
    // This miss must not leave an empty table behind as loaded, or the same key could not be found
    // after the localizations are enabled.
    EXPECT_EQ(Loca::getLocalizedString("_dismiss_"), "_dismiss_");
    enableStartupLocalizations();
    EXPECT_EQ(Loca::getLocalizedString("_dismiss_"), "Schließen");
}

TEST_F(LocaTest, MissingFileGivesAnEmptyTableLoggedOnce) {
    setDeviceLanguage("es");
    mountTexts();  // no es.lproj
    enableStartupLocalizations();
    engine::LogCapture log;
    EXPECT_EQ(Loca::getLocalizedString("_dismiss_"), "_dismiss_");
    EXPECT_EQ(Loca::getLocalizedString("abc"), "abc");
    // Two lookups give one message, so the empty table counts as loaded and the file is not sought
    // again.
    EXPECT_EQ(log.count("Loca file not found: es.lproj/Localizable.strings.plist"), 1u);
}

TEST_F(LocaTest, DeviceLanguageComesFromTheJavaSideOnAnyThread) {
    setDeviceLanguage("de");
    EXPECT_EQ(Loca::getLocalizedLanguage(), "de");
    std::string fromWorker;
    // A natively created thread has no JNI environment until it is attached to the VM, so this
    // call covers a different path from the one above. Joining before the read makes the shared
    // string safe to compare without a lock.
    std::thread worker([&] { fromWorker = Loca::getLocalizedLanguage(); });
    worker.join();
    EXPECT_EQ(fromWorker, "de");
    EXPECT_FALSE(standin::JvmTestHost::calls("getCurrentLanguageRegion").empty());

    // With no value here the Java call yields no string, which must come out as an empty language.
    standin::JvmTestHost::setString("QelKitJNIStatic.getCurrentLanguageRegion", std::nullopt);
    EXPECT_EQ(Loca::getLocalizedLanguage(), "");
    EXPECT_EQ(Loca::getApplicationRootDirectory(), "/data/data/com.trenmoor.dunmarsh");
}

TEST_F(LocaTest, PackagedLanguagesHoldTheSameKeys) {
    const auto& en = engine::Plist::readDictionaryFromFile("assets/en.lproj/Localizable.strings.plist");
    ASSERT_TRUE(en.isDictionary());
    for (const char* language : {"de", "es"}) {
        auto other = engine::Plist::readDictionaryFromFile(std::string("assets/") + language +
                                                           ".lproj/Localizable.strings.plist");
        ASSERT_TRUE(other.isDictionary()) << language;
        for (const auto& [key, text] : en.asDictionary()) {
            const engine::Value* translated = other.find(key);
            ASSERT_NE(translated, nullptr) << language << " lacks " << key;
            EXPECT_TRUE(translated->isString() && !translated->asString().empty()) << language << " " << key;
        }
        // The loop proves that each English key is present; equal sizes then rule out extra keys
        // in the translation.
        EXPECT_EQ(other.asDictionary().size(), en.asDictionary().size()) << language;
    }
}

}  // namespace
