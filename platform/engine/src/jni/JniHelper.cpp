/*
 * Wraps the JNI calls native code needs: an environment for the current thread, class and method
 * lookup, string conversion and static calls. setJavaVM() has to come first, since getEnv()
 * returns null without a VM and the lookups depend on it. Classes are found through a cached class
 * loader when cacheClassLoaderOf() has succeeded, and through FindClass otherwise. Java exceptions
 * are cleared here and reported to callers as null, false or an empty result.
 */
#include "engine/JniHelper.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/Log.h"
#include "engine/Utf8.h"

namespace engine {

// The string functions below cast between the two character types, which requires equal size.
static_assert(sizeof(char16_t) == sizeof(jchar));

namespace {

std::atomic<JavaVM*> g_vm{nullptr};
std::mutex g_loaderMutex;
jobject g_classLoader = nullptr;  // global reference
jmethodID g_loadClass = nullptr;

// A non-null value under this key marks a thread attached by getEnv(); pthread runs the key's
// destructor just for such threads when they exit.
pthread_key_t g_detachKey;
std::once_flag g_detachKeyOnce;

// Runs when a thread that we attached ends; the value is the VM it was attached to.
void detachOnThreadExit(void* vm) {
    static_cast<JavaVM*>(vm)->DetachCurrentThread();
}

void markAttached(JavaVM* vm) {
    std::call_once(g_detachKeyOnce, [] { pthread_key_create(&g_detachKey, detachOnThreadExit); });
    pthread_setspecific(g_detachKey, vm);
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    g_vm.store(vm, std::memory_order_release);
}

JavaVM* JniHelper::getJavaVM() {
    return g_vm.load(std::memory_order_acquire);
}

// A thread the VM already knows is returned as is and is never detached by this code. A purely
// native thread is attached on first use and marked, so later calls take the quick path and the
// detach happens at thread exit. The result is valid on the calling thread only.
JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = getJavaVM();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    if (rc != JNI_EDETACHED) {
        logPrint(LogPriority::Error, "JniHelper", "GetEnv failed (%d)", static_cast<int>(rc));
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        logPrint(LogPriority::Error, "JniHelper", "AttachCurrentThread failed");
        return nullptr;
    }
    markAttached(vm);
    return env;
}

// Returns true if an exception was pending. It has to be cleared before further work, because most
// JNI functions must not be called while one is pending.
bool JniHelper::clearException(JNIEnv* env, const char* what) {
    if (!env || !env->ExceptionCheck()) return false;
    env->ExceptionClear();
    logPrint(LogPriority::Warn, "JniHelper", "Java exception in %s", what ? what : "?");
    return true;
}

// Call this where FindClass can see the application's classes, such as in JNI_OnLoad. On natively
// attached threads FindClass searches only the system loader, and the loader stored here is what
// lets findClass() work there.
bool JniHelper::cacheClassLoaderOf(const char* className) {
    JNIEnv* env = getEnv();
    if (!env || !className) return false;
    JniLocalRef<jclass> cls(env, env->FindClass(className));
    if (!cls) {
        env->ExceptionClear();
        return false;
    }
    // The object here is itself a class, so its class is java.lang.Class, the one that declares
    // getClassLoader.
    JniLocalRef<jclass> classClass(env, env->GetObjectClass(cls.get()));
    jmethodID getLoader = env->GetMethodID(classClass.get(), "getClassLoader", "()Ljava/lang/ClassLoader;");
    if (!getLoader) {
        env->ExceptionClear();
        return false;
    }
    JniLocalRef<jobject> loader(env, env->CallObjectMethod(cls.get(), getLoader));
    if (clearException(env, "getClassLoader") || !loader) return false;
    JniLocalRef<jclass> loaderClass(env, env->FindClass("java/lang/ClassLoader"));
    jmethodID loadClass =
        env->GetMethodID(loaderClass.get(), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    if (!loadClass) {
        env->ExceptionClear();
        return false;
    }
    // Loader and method id are replaced together under the lock. The loader needs a global
    // reference, since a local one ends with the native call and belongs to one thread.
    std::lock_guard lock(g_loaderMutex);
    if (g_classLoader) env->DeleteGlobalRef(g_classLoader);
    g_classLoader = env->NewGlobalRef(loader.get());
    g_loadClass = loadClass;
    return true;
}

// Takes the slash form of the name and returns a local reference that the caller must delete, or
// null with no exception pending.
jclass JniHelper::findClass(JNIEnv* env, const char* className) {
    if (!env || !className) return nullptr;
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    {
        std::lock_guard lock(g_loaderMutex);
        // The local reference keeps the loader alive if another thread replaces the global one, so
        // the lock need not be held while Java code runs.
        if (g_classLoader) loader = env->NewLocalRef(g_classLoader);
        loadClass = g_loadClass;
    }
    if (loader) {
        // ClassLoader.loadClass takes the binary name, with dots.
        std::string dotted(className);
        for (char& c : dotted)
            if (c == '/') c = '.';
        JniLocalRef<jstring> name(env, newString(env, dotted));
        auto cls = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name.get()));
        env->DeleteLocalRef(loader);
        // With an exception pending the returned value is meaningless, so it is dropped.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            return nullptr;
        }
        return cls;
    }
    jclass cls = env->FindClass(className);
    if (!cls) env->ExceptionClear();
    return cls;
}

namespace {

enum class MethodKind { Static, Instance };

// Clears `info` first, so a failed lookup leaves it empty. On success `info` holds a local class
// reference to be given back through release(), and its env ties it to the current thread.
bool lookUpMethod(JniMethodInfo& info, MethodKind kind, const char* className, const char* methodName,
                  const char* signature) {
    info = {};
    JNIEnv* env = JniHelper::getEnv();
    if (!env || !methodName || !signature) return false;
    jclass cls = JniHelper::findClass(env, className);
    if (!cls) {
        logPrint(LogPriority::Debug, "JniHelper", "class %s not found", className ? className : "(null)");
        return false;
    }
    const bool isStatic = kind == MethodKind::Static;
    jmethodID id = isStatic ? env->GetStaticMethodID(cls, methodName, signature)
                            : env->GetMethodID(cls, methodName, signature);
    if (!id) {
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
        logPrint(LogPriority::Debug, "JniHelper", "%smethod %s %s not found in %s", isStatic ? "static " : "",
                 methodName, signature, className);
        return false;
    }
    info = {env, cls, id};
    return true;
}

}  // namespace

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature) {
    return lookUpMethod(info, MethodKind::Static, className, methodName, signature);
}

bool JniHelper::getMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                              const char* signature) {
    return lookUpMethod(info, MethodKind::Instance, className, methodName, signature);
}

// Nulling classID makes a second call harmless.
void JniHelper::release(JniMethodInfo& info) {
    if (info.env && info.classID) info.env->DeleteLocalRef(info.classID);
    info.classID = nullptr;
}

// Reads UTF-16 and converts it, because JNI's own UTF functions use modified UTF-8, which encodes
// characters beyond U+FFFF differently. The length counts UTF-16 units, so one such character
// counts as 2.
std::string JniHelper::jstring2string(JNIEnv* env, jstring str) {
    if (!env || !str) return {};
    jsize n = env->GetStringLength(str);
    const jchar* chars = env->GetStringChars(str, nullptr);
    if (!chars) {
        env->ExceptionClear();
        return {};
    }
    std::string out = Utf8::fromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(n)));
    env->ReleaseStringChars(str, chars);
    return out;
}

jstring JniHelper::newString(JNIEnv* env, const char* utf8) {
    return newString(env, std::string_view(utf8 ? utf8 : ""));
}

// Goes through UTF-16 for the same reason as jstring2string(). The caller owns the local
// reference; null means the string could not be created, and the exception is already cleared.
jstring JniHelper::newString(JNIEnv* env, std::string_view utf8) {
    if (!env) return nullptr;
    const std::u16string u16 = Utf8::toUtf16(utf8);
    jstring s = env->NewString(reinterpret_cast<const jchar*>(u16.data()), static_cast<jsize>(u16.size()));
    if (!s) env->ExceptionClear();
    return s;
}

// A null element becomes an empty string, so indexes still match the Java array. If reading an
// element throws, the result ends with the elements read before it.
std::vector<std::string> JniHelper::stringArray(JNIEnv* env, jobjectArray array) {
    std::vector<std::string> out;
    if (!env || !array) return out;
    jsize n = env->GetArrayLength(array);
    out.reserve(static_cast<std::size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        // Released on each pass, so a long array does not fill the local reference table.
        JniLocalRef<jstring> s(env, static_cast<jstring>(env->GetObjectArrayElement(array, i)));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            break;
        }
        out.push_back(jstring2string(env, s.get()));
    }
    return out;
}

// The strings made for a call live as long as this object, so it must outlast the call that uses
// them.
JniHelper::Arguments::~Arguments() {
    for (jobject o : m_made) m_env->DeleteLocalRef(o);
}

void JniHelper::Arguments::add(const char* v) {
    add(std::string_view(v ? v : ""));
}

void JniHelper::Arguments::add(std::string_view v) {
    jstring s = newString(m_env, v);
    if (s) m_made.push_back(s);
    // Pushed even when creation failed, so the arguments after it keep their positions.
    push().l = s;
}

// Calls a static method from a filled-in `info`; env is used unchecked. An empty optional means
// the method threw. A void call that succeeds returns a zeroed jvalue, so callers can still tell
// the two apart.
std::optional<jvalue> JniHelper::invoke(const JniMethodInfo& info, Kind kind, const jvalue* args,
                                        const char* method) {
    JNIEnv* env = info.env;
    jvalue r{};
    switch (kind) {
        case Kind::Void:
            env->CallStaticVoidMethodA(info.classID, info.methodID, args);
            break;
        case Kind::Int:
            r.i = env->CallStaticIntMethodA(info.classID, info.methodID, args);
            break;
        case Kind::Boolean:
            r.z = env->CallStaticBooleanMethodA(info.classID, info.methodID, args);
            break;
        case Kind::Object:
            r.l = env->CallStaticObjectMethodA(info.classID, info.methodID, args);
            break;
    }
    if (clearException(env, method)) {
        if (kind == Kind::Object && r.l) env->DeleteLocalRef(r.l);
        return std::nullopt;
    }
    return r;
}

}  // namespace engine
