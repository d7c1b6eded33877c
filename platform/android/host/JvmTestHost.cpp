/*
 * Starts one Java VM inside the test process and talks to two Java classes in it: one takes
 * scripted answers, the other gives back recorded calls. Each public function first goes through
 * vm(), directly or by way of env(), so whichever runs first creates the VM. When creation fails,
 * they do nothing or return null, false or an empty list.
 */
#include "standin/JvmTestHost.h"

#include <cstdlib>
#include <mutex>

#include "engine/Log.h"

namespace standin {
namespace {

constexpr const char* kRecorder = "com/zelvaro/standin/Recorder";
constexpr const char* kScript = "com/zelvaro/standin/Script";

JavaVM* createVm() {
    const char* jar = std::getenv("ZELVARO_STANDIN_JAR");
    // A non-empty environment variable wins over the path compiled in under the same name; unset
    // or empty falls back to that path.
    std::string classPath = std::string("-Djava.class.path=") + (jar && *jar ? jar : ZELVARO_STANDIN_JAR);
    // -Xrs leaves the process's signals to the test runner and the sanitizers.
    std::string options[] = {classPath, "-Xrs", "-Xmx128m", "-XX:+UseSerialGC", "-XX:TieredStopAtLevel=1"};
    JavaVMOption vmOptions[std::size(options)];
    // Each entry only points into a string of `options`, so that array must stay alive and
    // unchanged until JNI_CreateJavaVM returns.
    for (std::size_t i = 0; i < std::size(options); ++i) vmOptions[i] = {options[i].data(), nullptr};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = static_cast<jint>(std::size(options));
    args.options = vmOptions;
    // An option the VM does not know makes creation fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jint rc = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK) {
        engine::logPrint(engine::LogPriority::Error, "JvmTestHost", "JNI_CreateJavaVM failed (%d)",
                         static_cast<int>(rc));
        return nullptr;
    }
    engine::JniHelper::setJavaVM(vm);
    return vm;
}

// Returns a local reference that the caller must release.
jobjectArray newStringArray(JNIEnv* env, const std::vector<std::optional<std::string>>& items) {
    engine::JniLocalRef<jclass> stringClass(env, env->FindClass("java/lang/String"));
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(items.size()), stringClass.get(), nullptr);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // NewObjectArray filled the array with null, so skipping a nullopt leaves a null element
        // in its place and the later indices unshifted.
        if (!items[i]) continue;
        engine::JniLocalRef<jstring> s(env, engine::JniHelper::newString(env, *items[i]));
        env->SetObjectArrayElement(array, static_cast<jsize>(i), s.get());
    }
    return array;
}

// A null array reads as an empty list, while a null element becomes nullopt and so stays distinct
// from an empty string.
std::vector<std::optional<std::string>> readStringArray(JNIEnv* env, jobjectArray array) {
    std::vector<std::optional<std::string>> out;
    if (!array) return out;
    jsize n = env->GetArrayLength(array);
    for (jsize i = 0; i < n; ++i) {
        engine::JniLocalRef<jstring> s(env, static_cast<jstring>(env->GetObjectArrayElement(array, i)));
        if (s)
            out.emplace_back(engine::JniHelper::jstring2string(env, s.get()));
        else
            out.emplace_back(std::nullopt);
    }
    return out;
}

}  // namespace

JavaVM* JvmTestHost::vm() {
    // Creation is tried once per process: after a null result, later calls return null without
    // another try. Threads that arrive during the first call wait for it to finish.
    static std::once_flag once;
    static JavaVM* theVm = nullptr;
    std::call_once(once, [] { theVm = createVm(); });
    return theVm;
}

JNIEnv* JvmTestHost::env() {
    // Calling vm() first makes sure createVm has handed the VM to JniHelper before an environment
    // is asked for.
    return vm() ? engine::JniHelper::getEnv() : nullptr;
}

bool JvmTestHost::registerNatives(const char* className, const JNINativeMethod* methods, int count) {
    JNIEnv* e = env();
    if (!e) return false;
    engine::JniLocalRef<jclass> cls(e, engine::JniHelper::findClass(e, className));
    if (!cls) return false;
    if (e->RegisterNatives(cls.get(), methods, count) != JNI_OK) {
        // A failed registration can leave a Java exception pending, which must be cleared before
        // further JNI calls.
        engine::JniHelper::clearException(e, "RegisterNatives");
        return false;
    }
    return true;
}

// The VM outlives each test, so recorded calls and scripted answers carry over into the next one
// unless both are cleared.
void JvmTestHost::reset() {
    if (!vm()) return;
    engine::JniHelper::callStaticVoidMethod(kRecorder, "clear", "()V");
    engine::JniHelper::callStaticVoidMethod(kScript, "clear", "()V");
}

void JvmTestHost::setInt(const std::string& key, int value) {
    if (vm())
        engine::JniHelper::callStaticVoidMethod(kScript, "setInt", "(Ljava/lang/String;I)V", key, value);
}

void JvmTestHost::setBoolean(const std::string& key, bool value) {
    if (vm())
        engine::JniHelper::callStaticVoidMethod(kScript, "setBoolean", "(Ljava/lang/String;Z)V", key, value);
}

void JvmTestHost::setString(const std::string& key, const std::optional<std::string>& value) {
    JNIEnv* e = env();
    if (!e) return;
    // A nullopt value goes over as a Java null, not as an empty string.
    engine::JniLocalRef<jstring> s(e, string(value));
    engine::JniHelper::callStaticVoidMethod(kScript, "setString", "(Ljava/lang/String;Ljava/lang/String;)V",
                                            key, static_cast<jobject>(s.get()));
}

void JvmTestHost::setStrings(const std::string& key,
                             const std::optional<std::vector<std::optional<std::string>>>& value) {
    JNIEnv* e = env();
    if (!e) return;
    // Absence has two levels: a nullopt list passes a null array, an empty list an array of length
    // 0, and a nullopt item a null element.
    engine::JniLocalRef<jobjectArray> array(e, value ? newStringArray(e, *value) : nullptr);
    engine::JniHelper::callStaticVoidMethod(kScript, "setStrings", "(Ljava/lang/String;[Ljava/lang/String;)V",
                                            key, static_cast<jobject>(array.get()));
}

void JvmTestHost::addOffer(const std::array<std::optional<std::string>, 5>& f) {
    JNIEnv* e = env();
    if (!e) return;
    engine::JniLocalRef<jstring> s0(e, string(f[0])), s1(e, string(f[1])), s2(e, string(f[2])),
        s3(e, string(f[3])), s4(e, string(f[4]));
    engine::JniHelper::callStaticVoidMethod(
        kScript, "addOffer",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
        static_cast<jobject>(s0.get()), static_cast<jobject>(s1.get()), static_cast<jobject>(s2.get()),
        static_cast<jobject>(s3.get()), static_cast<jobject>(s4.get()));
}

void JvmTestHost::addNullOffer() {
    if (!env()) return;
    engine::JniHelper::callStaticVoidMethod(kScript, "addNullOffer", "()V");
}

std::vector<RecordedCall> JvmTestHost::calls() {
    std::vector<RecordedCall> out;
    JNIEnv* e = env();
    if (!e) return out;
    // A count call that gives no value is taken as 0, so the result is empty.
    int n = engine::JniHelper::callStaticIntMethod(kRecorder, "count", "()I").value_or(0);
    for (int i = 0; i < n; ++i) {
        auto head = engine::JniHelper::callStaticObjectMethod(kRecorder, "call", "(I)[Ljava/lang/String;", i);
        auto args = engine::JniHelper::callStaticObjectMethod(kRecorder, "args", "(I)[Ljava/lang/String;", i);
        auto h = readStringArray(e, static_cast<jobjectArray>(head.get()));
        // The head must hold exactly three texts, in the order class, method, thread. Any other
        // length, including 0 from a null array, ends the loop and returns the calls read so far.
        if (h.size() != 3) break;
        out.push_back({h[0].value_or(""), h[1].value_or(""), h[2].value_or(""),
                       readStringArray(e, static_cast<jobjectArray>(args.get()))});
    }
    return out;
}

std::vector<RecordedCall> JvmTestHost::calls(std::string_view method) {
    std::vector<RecordedCall> out;
    // The list is a temporary of this call, so matches can be moved out of it; their order is
    // kept.
    for (auto& c : calls())
        if (c.method == method) out.push_back(std::move(c));
    return out;
}

jstring JvmTestHost::string(const std::optional<std::string>& text) {
    JNIEnv* e = env();
    // Null stands for a missing text as well as for a missing VM, so the result alone does not
    // tell them apart.
    if (!e || !text) return nullptr;
    return engine::JniHelper::newString(e, *text);
}

}  // namespace standin
