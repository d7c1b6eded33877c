#pragma once

#include <jni.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

/// One call the library made into the Java stand-in.
struct RecordedCall {
    std::string className;  ///< slashed, "com/trenmoor/qelkit/QelKitJNIStatic"
    std::string method;
    std::string thread;                            ///< the Java name of the calling thread
    std::vector<std::optional<std::string>> args;  ///< as texts; nullopt for a null argument
};

/// The Java side on the host: one JVM per process, created on first use with the stand-in jar on
/// its class path and handed to engine::JniHelper (in tests, by a GoogleTest environment before the
/// first test, when zelvaro_jvm_test_host is linked). Tests and the host runner script the
/// stand-in's answers, make the library call out and read back what the stand-in recorded; they can
/// also make the stand-in call the library's entries.
///
/// Answers are keyed "SimpleClassName.method", as documented on each Java method.
class JvmTestHost {
  public:
    /// Null when no VM could be created (the reason is logged).
    static JavaVM* vm();
    /// The calling thread's environment (attached when needed).
    static JNIEnv* env();

    /// Binds native methods of a stand-in class to functions of the test executable, as the device
    /// binds them by their Java_ names when the library is loaded.
    static bool registerNatives(const char* className, const JNINativeMethod* methods, int count);

    /// Forgets every recorded call and every scripted answer.
    static void reset();

    static void setInt(const std::string& key, int value);
    static void setBoolean(const std::string& key, bool value);
    static void setString(const std::string& key, const std::optional<std::string>& value);
    static void setStrings(const std::string& key,
                           const std::optional<std::vector<std::optional<std::string>>>& value);
    /// A store offer: description, name, localized price, old price, purchase identifier.
    static void addOffer(const std::array<std::optional<std::string>, 5>& fields);
    /// A null element in the list of offers.
    static void addNullOffer();

    /// How many of the latest calls of each method the stand-in keeps; older ones give way.
    static constexpr std::size_t kCallsKeptPerMethod = 1024;

    /// The calls since the last reset, in order; of each method the latest kCallsKeptPerMethod.
    static std::vector<RecordedCall> calls();
    /// Only the calls of one method.
    static std::vector<RecordedCall> calls(std::string_view method);

    /// Makes the stand-in call one of the library's entries (com.zelvaro.standin.Entries): `name`
    /// and `signature` of the Entries method, which ends in a boolean "on a new platform thread"
    /// argument and returns whether the entry could be called.
    template <class... Args>
    static bool callEntry(const char* name, const char* signature, Args&&... args);

    /// A Java string for arguments of callEntry (local reference of the calling thread); null stays null.
    static jstring string(const std::optional<std::string>& text);
};

}  // namespace standin

#include "engine/JniHelper.h"

template <class... Args>
bool standin::JvmTestHost::callEntry(const char* name, const char* signature, Args&&... args) {
    if (!vm()) return false;
    auto r = engine::JniHelper::callStaticBooleanMethod("com/zelvaro/standin/Entries", name, signature,
                                                        std::forward<Args>(args)...);
    return r.value_or(false);
}
