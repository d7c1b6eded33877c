/*
 * Checks the bridge from C++ to Java against a real Java virtual machine whose test host records
 * each call and supplies results. The tests cover the outgoing calls with their signatures, the
 * reading of each kind of result, failed lookups and thrown exceptions, text conversion in both
 * directions, and calls from threads the machine does not know yet. The host is shared state and
 * is reset before each test; after each one the fixture requires that no Java exception is left
 * pending.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "engine/JniHelper.h"
#include "standin/JvmTestHost.h"

using engine::JniHelper;
using standin::JvmTestHost;

namespace {

using Args = std::vector<std::optional<std::string>>;

class JniHelperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Stops the test here when there is no virtual machine, before the host is used.
        ASSERT_NE(JvmTestHost::vm(), nullptr);
        JvmTestHost::reset();
    }
    void TearDown() override {
        // Checked after every test, because most JNI functions must not be called while an
        // exception is pending: one left over would break a later, unrelated call.
        JNIEnv* env = JniHelper::getEnv();
        ASSERT_NE(env, nullptr);
        EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
    }
};

// Pairs a call with what the host should record for it. The lambda names class and method again,
// so both places have to be changed together. Arguments are compared as text, whatever their Java
// type: true becomes "true" and 17 becomes "17".
struct OutgoingCase {
    const char* className;
    const char* method;
    std::function<bool()> call;
    Args expected;
};

constexpr const char* kZelvaro = "com/zelvaro/zelvaromobile/ZelvaroJNI";
constexpr const char* kFacebook = "com/zelvaro/zelvaromobile/jni/facebook/FacebookJNI";
constexpr const char* kBilling = "com/zelvaro/zelvaromobile/jni/billing/BillingJNI";
constexpr const char* kGames = "com/zelvaro/zelvaromobile/jni/games/GameHelperJNI";
constexpr const char* kQelKit = "com/trenmoor/qelkit/QelKitJNIStatic";
constexpr const char* kS = "(Ljava/lang/String;)V";

// Every void method the library calls on the Android side, with its exact signature.
std::vector<OutgoingCase> outgoingCases() {
    // Has the type const char* so that it is passed as a text without a value; a bare nullptr
    // would have a type of its own.
    const char* nullText = nullptr;
    return {
        {"com/zelvaro/zelvaromobile/jni/datepicker/DatePickerJNI",
         "showDatePicker",
         [] {
             return JniHelper::callStaticVoidMethod("com/zelvaro/zelvaromobile/jni/datepicker/DatePickerJNI",
                                                    "showDatePicker", "()V");
         },
         {}},
        {"com/zelvaro/zelvaromobile/jni/mailcomposer/MailComposerJNI",
         "showMailComposerWithRecipientSubjectAndText",
         [nullText] {
             // The null subject is expected as an empty string and not as a Java null, which the
             // host would report as an absent value. The umlauts show that the text arrives
             // unharmed.
             return JniHelper::callStaticVoidMethod(
                 "com/zelvaro/zelvaromobile/jni/mailcomposer/MailComposerJNI",
                 "showMailComposerWithRecipientSubjectAndText",
                 "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", "friend@example.org", nullText,
                 std::string("Komm spielen, Grüße!"));
         },
         {"friend@example.org", "", "Komm spielen, Grüße!"}},
        {kQelKit, "vibrate", [] { return JniHelper::callStaticVoidMethod(kQelKit, "vibrate", "()V"); }, {}},
        {kFacebook,
         "doLogin",
         [] { return JniHelper::callStaticVoidMethod(kFacebook, "doLogin", "(Z)V", true); },
         {"true"}},
        {kFacebook,
         "doLogout",
         [] { return JniHelper::callStaticVoidMethod(kFacebook, "doLogout", "()V"); },
         {}},
        {kFacebook,
         "doFriendInvite",
         [] { return JniHelper::callStaticVoidMethod(kFacebook, "doFriendInvite", "()V"); },
         {}},
        {kZelvaro,
         "logGoogleAnalyticsScreen",
         [] { return JniHelper::callStaticVoidMethod(kZelvaro, "logGoogleAnalyticsScreen", kS, "Lobby"); },
         {"Lobby"}},
        {kZelvaro,
         "openWebBrowser",
         [] {
             return JniHelper::callStaticVoidMethod(kZelvaro, "openWebBrowser", kS,
                                                    "https://example.org/help");
         },
         {"https://example.org/help"}},
        {kBilling,
         "retrieveIAPItems",
         [] { return JniHelper::callStaticVoidMethod(kBilling, "retrieveIAPItems", "()V"); },
         {}},
        {kBilling,
         "doPurchaseIAPItem",
         [] {
             // 4000000000 does not fit a signed 32-bit int; with the bits kept it reads as
             // 4000000000 - 4294967296 = -294967296.
             return JniHelper::callStaticVoidMethod(kBilling, "doPurchaseIAPItem", "(Ljava/lang/String;I)V",
                                                    "chips_100", 4000000000u);
         },
         // The user id travels as a Java int: the bits are kept.
         {"chips_100", "-294967296"}},
        {kZelvaro,
         "onLoginSuccessful",
         [] {
             // The order of the C++ arguments has to follow the signature: first the int, then the
             // string. JNI itself does not check them against it.
             return JniHelper::callStaticVoidMethod(kZelvaro, "onLoginSuccessful", "(ILjava/lang/String;)V",
                                                    42, std::string("key"));
         },
         {"42", "key"}},
        {"com/zelvaro/zelvaromobile/jni/urbanairship/UrbanAirshipJNI",
         "registerDeviceOnZelvaro",
         [] {
             return JniHelper::callStaticVoidMethod(
                 "com/zelvaro/zelvaromobile/jni/urbanairship/UrbanAirshipJNI", "registerDeviceOnZelvaro",
                 "()V");
         },
         {}},
        {kGames,
         "postStartSignIn",
         [] { return JniHelper::callStaticVoidMethod(kGames, "postStartSignIn", "()V"); },
         {}},
        {kGames,
         "unlockAchievement",
         [] { return JniHelper::callStaticVoidMethod(kGames, "unlockAchievement", "(I)V", 17); },
         {"17"}},
        {kZelvaro,
         "showInterstitial",
         [] { return JniHelper::callStaticVoidMethod(kZelvaro, "showInterstitial", "()V"); },
         {}},
        {"com/zelvaro/zelvaromobile/jni/actextview/AutoCompleteTextViewJNI",
         "showAutoCompleteTextView",
         [nullText] {
             // The same rule for a null text when it is the only argument: Java gets "".
             return JniHelper::callStaticVoidMethod(
                 "com/zelvaro/zelvaromobile/jni/actextview/AutoCompleteTextViewJNI",
                 "showAutoCompleteTextView", kS, nullText);
         },
         {""}},
    };
}

TEST_F(JniHelperTest, EveryOutgoingCallReachesJavaWithItsArguments) {
    for (const auto& c : outgoingCases()) {
        SCOPED_TRACE(c.method);
        // Clears what the previous case recorded, so that exactly one call is left to look at.
        JvmTestHost::reset();
        // Stops at the first call that fails, since there would be no record to compare.
        ASSERT_TRUE(c.call());
        auto calls = JvmTestHost::calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].className, c.className);
        EXPECT_EQ(calls[0].method, c.method);
        EXPECT_EQ(calls[0].args, c.expected);
        // The call runs on the thread that makes it; nothing is handed over to another one.
        EXPECT_EQ(calls[0].thread, "main");
    }
}

TEST_F(JniHelperTest, MissingClassOrMethodDoesNothing) {
    struct Case {
        const char* cls;
        const char* method;
        const char* sig;
    };
    // Each row breaks one part of the lookup: the class, the method, the parameters or the return
    // type. JNI matches the whole signature, so an existing method with another return type is not
    // found either.
    const Case cases[] = {
        {"com/zelvaro/zelvaromobile/jni/NoSuchJNI", "vibrate", "()V"},
        {kQelKit, "noSuchMethod", "()V"},
        {kQelKit, "vibrate", "(I)V"},           // wrong signature
        {kQelKit, "getSignalStrength", "()V"},  // wrong return type
        {"not a class name", "vibrate", "()V"},
        {nullptr, "vibrate", "()V"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cls ? c.cls : "null") + " " + c.method + c.sig);
        // A fresh info for each row, so the null check below cannot see a class left by an earlier
        // one.
        engine::JniMethodInfo info;
        EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, c.cls, c.method, c.sig));
        EXPECT_EQ(info.classID, nullptr);
        // Every kind of call reports the failure in its own way: false, no value, or an empty
        // string. An empty string can therefore also be a real result.
        EXPECT_FALSE(JniHelper::callStaticVoidMethod(c.cls, c.method, c.sig));
        EXPECT_FALSE(JniHelper::callStaticIntMethod(c.cls, c.method, c.sig).has_value());
        EXPECT_EQ(JniHelper::callStaticStringMethod(c.cls, c.method, c.sig), "");
        // A failed lookup raises a Java error such as NoSuchMethodError; the helper has to clear
        // it before returning, or the next row would start with it pending.
        EXPECT_FALSE(JniHelper::getEnv()->ExceptionCheck());
    }
    // None of the failed lookups may have run a Java method by accident.
    EXPECT_TRUE(JvmTestHost::calls().empty());
}

TEST_F(JniHelperTest, ResultsOfEachKind) {
    EXPECT_EQ(JniHelper::callStaticIntMethod(kQelKit, "getSignalStrength", "()I"), 4);
    // Zero is a valid result and has to differ from a failed call, which is why the int call
    // returns an optional.
    JvmTestHost::setInt("QelKitJNIStatic.getSignalStrength", 0);
    EXPECT_EQ(JniHelper::callStaticIntMethod(kQelKit, "getSignalStrength", "()I"), 0);

    // A method of the Java library itself, which ignores case, so "TRUE" gives true.
    EXPECT_EQ(JniHelper::callStaticBooleanMethod("java/lang/Boolean", "parseBoolean", "(Ljava/lang/String;)Z",
                                                 "TRUE"),
              true);

    // Two kinds of null are told apart: a null element becomes "" and keeps its place, so the
    // later indexes do not shift, while a null array gives no value at all.
    JvmTestHost::setStrings("GameHelperJNI.getUserDetails",
                            Args{"Ana", std::nullopt, "pw", "1990-01-01", "extra"});
    auto user = JniHelper::callStaticStringArrayMethod(kGames, "getUserDetails", "()[Ljava/lang/String;");
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(*user, (std::vector<std::string>{"Ana", "", "pw", "1990-01-01", "extra"}));
    JvmTestHost::setStrings("GameHelperJNI.getUserDetails", std::nullopt);
    EXPECT_FALSE(JniHelper::callStaticStringArrayMethod(kGames, "getUserDetails", "()[Ljava/lang/String;"));

    // Only shows that an object comes back; its contents are read in the next test.
    auto offers = JniHelper::callStaticObjectMethod(
        kBilling, "getIAPObjects", "()Lcom/zelvaro/zelvaromobile/jni/billing/BillingIAPObjectsVector;");
    EXPECT_TRUE(offers);
}

// The store's offers have the shape the bridge reads: a field "objects" (ArrayList) of elements with
// five String fields.
TEST_F(JniHelperTest, StoreOffersHaveTheFieldsTheLibraryReads) {
    // The old price is absent in this offer and present in the next, so both forms of the optional
    // field are read.
    JvmTestHost::addOffer({"100 chips", "Chips S", "0,99 €", std::nullopt, "chips_100"});
    JvmTestHost::addOffer({"500 chips", "Chips M", "3,99 €", "4,99 €", "chips_500"});
    auto offers = JniHelper::callStaticObjectMethod(
        kBilling, "getIAPObjects", "()Lcom/zelvaro/zelvaromobile/jni/billing/BillingIAPObjectsVector;");
    ASSERT_TRUE(offers);
    JNIEnv* env = JniHelper::getEnv();
    // JNI hands out local references; the wrapper ties each one to a C++ scope.
    engine::JniLocalRef<jclass> vectorClass(
        env, JniHelper::findClass(env, "com/zelvaro/zelvaromobile/jni/billing/BillingIAPObjectsVector"));
    jfieldID objectsField = env->GetFieldID(vectorClass.get(), "objects", "Ljava/util/ArrayList;");
    // A null field id must not be used to read the field, so the test stops here.
    ASSERT_NE(objectsField, nullptr);
    engine::JniLocalRef<jobject> list(env, env->GetObjectField(offers.get(), objectsField));

    // These hold the method ids for the loop, so the lookup by name is done once and not for each
    // offer.
    engine::JniMethodInfo size, get;
    ASSERT_TRUE(JniHelper::getMethodInfo(size, "java/util/ArrayList", "size", "()I"));
    ASSERT_TRUE(JniHelper::getMethodInfo(get, "java/util/ArrayList", "get", "(I)Ljava/lang/Object;"));
    // Checked before the loop, which asks for the elements 0 and 1 without looking at the size.
    ASSERT_EQ(env->CallIntMethod(list.get(), size.methodID), 2);

    engine::JniLocalRef<jclass> offerClass(
        env, JniHelper::findClass(env, "com/zelvaro/zelvaromobile/jni/billing/BillingIAPObjectDescription"));
    const char* fields[] = {"description", "name", "localizedPrice", "optional_localizedOldPrice",
                            "purchaseIdentifier"};
    std::vector<std::vector<std::string>> read;
    for (jint i = 0; i < 2; ++i) {
        // Scoped to one pass, so the references of an offer do not pile up while the list is read.
        engine::JniLocalRef<jobject> offer(env, env->CallObjectMethod(list.get(), get.methodID, i));
        std::vector<std::string> texts;
        for (const char* f : fields) {
            // The name and the type must both match the Java field; a renamed field would show up
            // here with its name.
            jfieldID id = env->GetFieldID(offerClass.get(), f, "Ljava/lang/String;");
            ASSERT_NE(id, nullptr) << f;
            engine::JniLocalRef<jstring> s(env, static_cast<jstring>(env->GetObjectField(offer.get(), id)));
            // The null old price turns into "" here, which is why the first expected row has an
            // empty fourth text.
            texts.push_back(JniHelper::jstring2string(env, s.get()));
        }
        read.push_back(texts);
    }
    // Method infos are released by hand, and only after the last call that uses their ids.
    JniHelper::release(size);
    JniHelper::release(get);
    const std::vector<std::vector<std::string>> expected = {
        {"100 chips", "Chips S", "0,99 €", "", "chips_100"},
        {"500 chips", "Chips M", "3,99 €", "4,99 €", "chips_500"},
    };
    EXPECT_EQ(read, expected);
}

TEST_F(JniHelperTest, ThrownExceptionIsClearedAndGivesNoResult) {
    // parseInt throws for "x". The call gives no value, and the same method works again right
    // after it, which shows that the exception was cleared.
    EXPECT_FALSE(
        JniHelper::callStaticIntMethod("java/lang/Integer", "parseInt", "(Ljava/lang/String;)I", "x"));
    EXPECT_EQ(JniHelper::callStaticIntMethod("java/lang/Integer", "parseInt", "(Ljava/lang/String;)I", "-12"),
              -12);
}

TEST_F(JniHelperTest, TextsKeepEveryCharacter) {
    // Covers two-, three- and four-byte UTF-8. JNI's own string functions use a modified form that
    // writes the last character differently, so plain UTF-8 needs a conversion.
    const std::string lang = "Grüße ∑ \xF0\x9F\x82\xA1";  // U+1F0A1 needs a surrogate pair in Java
    JvmTestHost::setString("QelKitJNIStatic.getCurrentLanguageRegion", lang);
    EXPECT_EQ(JniHelper::callStaticStringMethod(kQelKit, "getCurrentLanguageRegion", "()Ljava/lang/String;"),
              lang);

    JNIEnv* env = JniHelper::getEnv();
    engine::JniLocalRef<jstring> s(env, JniHelper::newString(env, lang));
    // Five letters, a space, the sum sign, another space and two units for the surrogate pair make
    // 10.
    EXPECT_EQ(env->GetStringLength(s.get()), 10);  // 6 + space + ∑... counted in UTF-16 units
    EXPECT_EQ(JniHelper::jstring2string(env, s.get()), lang);

    JvmTestHost::setString("QelKitJNIStatic.getCurrentLanguageRegion", std::nullopt);
    // A null from Java and an empty text look the same to the caller.
    EXPECT_EQ(JniHelper::callStaticStringMethod(kQelKit, "getCurrentLanguageRegion", "()Ljava/lang/String;"),
              "");
    EXPECT_EQ(JniHelper::jstring2string(env, nullptr), "");

    // Bad input never fails: every byte that is not part of a valid sequence becomes one U+FFFD,
    // written EF BF BD. So E2 82 followed by "a" gives two of them and the "a" is kept. Some
    // literals are split because a hex escape would otherwise take the following letter as another
    // digit.
    const struct {
        std::string in;
        std::string out;
    } malformed[] = {
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},                                                                     // invalid byte
        {"\xC3", "\xEF\xBF\xBD"},                                                  // truncated sequence
        {"\xE0\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // encoded surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
        {"\xF5\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // lead 0xF5
        {"\xFA\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // lead 0xFA
        {"\xFF\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // lead 0xFF
        {"\xE2\x82"
         "a",
         "\xEF\xBF\xBD\xEF\xBF\xBD"
         "a"},                                             // cut short by a non-continuation
        {"\x80\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD"},          // stray continuation bytes
        {std::string("x\0y", 3), std::string("x\0y", 3)},  // NUL is a character
    };
    for (const auto& m : malformed) {
        // The view carries the length, so the text with the NUL inside is not cut after the "x".
        engine::JniLocalRef<jstring> j(env, JniHelper::newString(env, std::string_view(m.in)));
        EXPECT_EQ(JniHelper::jstring2string(env, j.get()), m.out);
    }
}

TEST_F(JniHelperTest, WorkerThreadIsAttachedForItsCallsAndDetachedAtItsEnd) {
    // Counts live Java threads; an attached native thread is one of them, which makes attaching
    // visible from outside.
    auto activeThreads = [] {
        return JniHelper::callStaticIntMethod("java/lang/Thread", "activeCount", "()I");
    };
    // Taken before the worker exists, as the base for both later comparisons.
    auto before = activeThreads();
    ASSERT_TRUE(before.has_value());

    std::optional<int> during;
    bool wasDetached = false;
    std::thread worker([&] {
        JNIEnv* env = nullptr;
        // Asks the virtual machine directly, because a call through the helper would attach the
        // thread and hide the state it started in.
        wasDetached =
            JniHelper::getJavaVM()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_EDETACHED;
        // The first helper call on this thread, and so the one that attaches it.
        JniHelper::callStaticVoidMethod(kQelKit, "vibrate", "()V");
        during = activeThreads();
    });
    // The results are plain variables written by the worker, so they may be read only after the
    // join.
    worker.join();

    EXPECT_TRUE(wasDetached);
    EXPECT_EQ(during, *before + 1);
    // The worker never detaches itself, so a count back at the base shows that the end of the
    // thread did it.
    EXPECT_EQ(activeThreads(), before);
    auto calls = JvmTestHost::calls("vibrate");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].thread, "main");
}

TEST_F(JniHelperTest, CachedClassLoaderFindsTheAppClassesFromAnyThread) {
    // On Android, a class lookup from an attached native thread does not see the app's classes;
    // going through the loader of a known app class solves that for every thread.
    ASSERT_TRUE(JniHelper::cacheClassLoaderOf(kZelvaro));
    // Comes before the worker's lookup, so that lookup also has to work after a failed attempt to
    // cache.
    EXPECT_FALSE(JniHelper::cacheClassLoaderOf("com/zelvaro/zelvaromobile/NoSuchClass"));
    std::optional<int> bars;
    std::thread worker([&] { bars = JniHelper::callStaticIntMethod(kQelKit, "getSignalStrength", "()I"); });
    worker.join();
    // 4 is what the host answers after a reset.
    EXPECT_EQ(bars, 4);
    // With a loader cached, an unknown class still ends in a plain false.
    EXPECT_FALSE(JniHelper::callStaticVoidMethod("com/zelvaro/zelvaromobile/NoSuchClass", "x", "()V"));
}

}  // namespace
