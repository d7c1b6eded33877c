#pragma once

#include <jni.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

/// What a method lookup finds. `classID` is a local reference owned by the caller (release it
/// with `JniHelper::release`); `env` belongs to the thread that made the lookup.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

/// Deletes a local reference when it goes out of scope.
template <class T>
class JniLocalRef {
  public:
    JniLocalRef() = default;
    JniLocalRef(JNIEnv* env, T obj) : m_env(env), m_obj(obj) {}
    JniLocalRef(const JniLocalRef&) = delete;
    JniLocalRef& operator=(const JniLocalRef&) = delete;
    JniLocalRef(JniLocalRef&& o) noexcept : m_env(o.m_env), m_obj(std::exchange(o.m_obj, nullptr)) {}
    JniLocalRef& operator=(JniLocalRef&& o) noexcept {
        if (this != &o) {
            reset();
            m_env = o.m_env;
            m_obj = std::exchange(o.m_obj, nullptr);
        }
        return *this;
    }
    ~JniLocalRef() { reset(); }

    void reset() {
        if (m_obj && m_env) m_env->DeleteLocalRef(m_obj);
        m_obj = nullptr;
    }
    T get() const { return m_obj; }
    explicit operator bool() const { return m_obj != nullptr; }

  private:
    JNIEnv* m_env = nullptr;
    T m_obj = nullptr;
};

/// The engine's access to the Java side.
///
/// The virtual machine is handed over once, by `JNI_OnLoad` on the device or by the host that
/// created it. Any thread may call in: a thread that is not yet known to the VM is attached on its
/// first call and detached when it ends. Lookups that fail (class or method absent) return false
/// and leave no Java exception pending; a Java exception thrown by a called method is logged (by
/// the method's name only, never with arguments) and cleared.
///
/// Texts cross in both directions as UTF-8 on our side and UTF-16 on the Java side, so every
/// Unicode character survives, including those outside the Basic Multilingual Plane. A null C text
/// becomes the empty Java string; a null Java string becomes the empty text.
class JniHelper {
  public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    /// The calling thread's environment, attaching the thread when needed. Null without a VM.
    static JNIEnv* getEnv();

    /// Remembers the class loader of `className` so that later lookups, from any thread, find the
    /// app's classes. Threads attached from native code otherwise only see the system classes on
    /// the device. Call it where the app's classes are visible (in `JNI_OnLoad`).
    static bool cacheClassLoaderOf(const char* className);

    /// A class by its slashed name ("java/util/ArrayList"), as a local reference; null when absent.
    static jclass findClass(JNIEnv* env, const char* className);

    [[nodiscard]] static bool getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                                  const char* methodName, const char* signature);
    [[nodiscard]] static bool getMethodInfo(JniMethodInfo& info, const char* className,
                                            const char* methodName, const char* signature);
    /// Drops the class reference of a lookup.
    static void release(JniMethodInfo& info);

    /// Java string to UTF-8; null gives "".
    static std::string jstring2string(JNIEnv* env, jstring str);
    static std::string jstring2string(jstring str) { return jstring2string(getEnv(), str); }
    /// UTF-8 to a new local Java string; null gives "". Each byte that begins no well-formed
    /// sequence becomes one U+FFFD (`Utf8::toUtf16`).
    static jstring newString(JNIEnv* env, const char* utf8);
    static jstring newString(JNIEnv* env, std::string_view utf8);

    /// Clears a pending Java exception, logging `what`. Returns whether there was one.
    static bool clearException(JNIEnv* env, const char* what);

    // Static calls by class, name and signature. Arguments: bool, integers (as jint), float,
    // double, C texts and std::string (as Java strings), jobject. Each returns nothing or an empty
    // result when the class or method is absent or the call throws.
    template <class... Args>
    static bool callStaticVoidMethod(const char* cls, const char* method, const char* sig, Args&&... args) {
        return callStatic<Kind::Void>(cls, method, sig, std::forward<Args>(args)...).has_value();
    }
    template <class... Args>
    static std::optional<int> callStaticIntMethod(const char* cls, const char* method, const char* sig,
                                                  Args&&... args) {
        auto r = callStatic<Kind::Int>(cls, method, sig, std::forward<Args>(args)...);
        if (!r) return std::nullopt;
        return static_cast<int>(r->i);
    }
    template <class... Args>
    static std::optional<bool> callStaticBooleanMethod(const char* cls, const char* method, const char* sig,
                                                       Args&&... args) {
        auto r = callStatic<Kind::Boolean>(cls, method, sig, std::forward<Args>(args)...);
        if (!r) return std::nullopt;
        return r->z == JNI_TRUE;
    }
    /// The result is a local reference of the calling thread; null on failure.
    template <class... Args>
    static JniLocalRef<jobject> callStaticObjectMethod(const char* cls, const char* method, const char* sig,
                                                       Args&&... args) {
        auto r = callStatic<Kind::Object>(cls, method, sig, std::forward<Args>(args)...);
        return JniLocalRef<jobject>(getEnv(), r ? r->l : nullptr);
    }
    /// The returned Java string as UTF-8; "" when null or on failure.
    template <class... Args>
    static std::string callStaticStringMethod(const char* cls, const char* method, const char* sig,
                                              Args&&... args) {
        auto obj = callStaticObjectMethod(cls, method, sig, std::forward<Args>(args)...);
        return jstring2string(getEnv(), static_cast<jstring>(obj.get()));
    }
    /// The returned String[], a null element as "". Nullopt for a null array and on failure.
    template <class... Args>
    static std::optional<std::vector<std::string>> callStaticStringArrayMethod(const char* cls,
                                                                               const char* method,
                                                                               const char* sig,
                                                                               Args&&... args) {
        auto obj = callStaticObjectMethod(cls, method, sig, std::forward<Args>(args)...);
        if (!obj) return std::nullopt;
        return stringArray(getEnv(), static_cast<jobjectArray>(obj.get()));
    }
    static std::vector<std::string> stringArray(JNIEnv* env, jobjectArray array);

  private:
    enum class Kind { Void, Int, Boolean, Object };

    /// Arguments converted for a call; Java strings made here are deleted with it.
    class Arguments {
      public:
        explicit Arguments(JNIEnv* env) : m_env(env) {}
        Arguments(const Arguments&) = delete;
        Arguments& operator=(const Arguments&) = delete;
        ~Arguments();

        void add(bool v) { push().z = v ? JNI_TRUE : JNI_FALSE; }
        void add(float v) { push().f = v; }
        void add(double v) { push().d = v; }
        void add(const char* v);
        void add(const std::string& v) { add(std::string_view(v)); }
        void add(std::string_view v);
        void add(jobject v) { push().l = v; }
        void add(std::nullptr_t) { push().l = nullptr; }
        template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) void add(T v) {
            push().i = static_cast<jint>(v);
        }
        const jvalue* values() const { return m_values.data(); }

      private:
        jvalue& push() {
            m_values.emplace_back();
            return m_values.back();
        }
        JNIEnv* m_env;
        std::vector<jvalue> m_values;
        std::vector<jobject> m_made;
    };

    template <Kind K, class... Args>
    static std::optional<jvalue> callStatic(const char* cls, const char* method, const char* sig,
                                            Args&&... args) {
        JniMethodInfo info;
        if (!getStaticMethodInfo(info, cls, method, sig)) return std::nullopt;
        Arguments a(info.env);
        (a.add(std::forward<Args>(args)), ...);
        auto r = invoke(info, K, a.values(), method);
        release(info);
        return r;
    }
    static std::optional<jvalue> invoke(const JniMethodInfo& info, Kind kind, const jvalue* args,
                                        const char* method);
};

}  // namespace engine
