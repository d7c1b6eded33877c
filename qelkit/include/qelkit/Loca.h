#pragma once

#include <string>

namespace qelkit {

/// The texts the player reads, looked up by localisation key, and the device language.
///
/// The texts of one language come from "<first localised path>/Localizable.strings.plist", read on
/// the first lookup after the resource manager has localised paths, and kept for the life of the
/// process: there is one table and no second lookup in the fallback language.
class Loca {
  public:
    /// The text of `key`, or `key` unchanged when the table has none (the miss is logged). One "<"
    /// and one ">" around the key are dropped before the lookup ("<_ok_>" finds "_ok_").
    /// Main thread only.
    static std::string getLocalizedString(std::string key);
    /// The device language ("de", "en", ...), empty when the Android side cannot be asked.
    /// Any thread.
    static std::string getLocalizedLanguage();
    static std::string getApplicationRootDirectory();

    /// Forgets the table, so the next lookup reads it again, as in a new process. For tests.
    static void resetTable();

    Loca() = delete;
};

}  // namespace qelkit

/// The device language from the Java side ("getCurrentLanguageRegion" of the toolkit's platform
/// class), as UTF-8. The text is kept per thread and stays valid until that thread's next call.
extern "C" const char* getCurrentLanguageRegionJNI();
