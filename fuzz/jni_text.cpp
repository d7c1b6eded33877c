// Texts cross JNI in both directions: names, chat lines and deep links from the Android side,
// anything the servers sent on the way out. Run through the real conversions against the JVM test
// host. The first byte chooses the direction: even, the rest is UTF-8 turned into a Java string
// and back; odd, the rest is UTF-16 (pairs of bytes, little end first) turned into UTF-8 and back.
//
// The oracle does not depend on how many U+FFFD an invalid sequence becomes: with every U+FFFD
// removed, the characters that come out are exactly the well-formed characters that went in, and
// well-formed input comes back unchanged.
#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/JniHelper.h"
#include "engine/Log.h"
#include "standin/JvmTestHost.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// abort, not a trap instruction: the JVM takes SIGILL for its own and would report a crash of its own.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "jni_text: %s\n", what);
    std::abort();
}

// The well-formed sequence at in[i] (Unicode's table of well-formed byte sequences), or 0.
std::size_t wellFormedLength(std::string_view in, std::size_t i, char32_t& c) {
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(in[i + k]); };
    auto within = [&](std::size_t k, unsigned lo, unsigned hi) {
        return i + k < in.size() && at(k) >= lo && at(k) <= hi;
    };
    const unsigned b0 = at(0);
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF && within(1, 0x80, 0xBF)) {
        c = ((b0 & 0x1F) << 6) | (at(1) & 0x3F);
        return 2;
    }
    const unsigned lo = b0 == 0xE0 ? 0xA0 : b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned hi = b0 == 0xED ? 0x9F : b0 == 0xF4 ? 0x8F : 0xBF;
    if (b0 >= 0xE0 && b0 <= 0xEF && within(1, lo, hi) && within(2, 0x80, 0xBF)) {
        c = ((b0 & 0x0F) << 12) | ((at(1) & 0x3F) << 6) | (at(2) & 0x3F);
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4 && within(1, lo, hi) && within(2, 0x80, 0xBF) && within(3, 0x80, 0xBF)) {
        c = ((b0 & 0x07) << 18) | ((at(1) & 0x3F) << 12) | ((at(2) & 0x3F) << 6) | (at(3) & 0x3F);
        return 4;
    }
    return 0;
}

// The characters of UTF-8 text other than U+FFFD; false when the text is not well-formed.
bool charactersOf(std::string_view in, std::u32string& out, bool skipMalformed) {
    out.clear();
    for (std::size_t i = 0; i < in.size();) {
        char32_t c = 0;
        const std::size_t n = wellFormedLength(in, i, c);
        if (n == 0) {
            if (!skipMalformed) return false;
            ++i;
            continue;
        }
        if (c != kReplacement) out += c;
        i += n;
    }
    return true;
}

// The characters of UTF-16 text, a lone surrogate as U+FFFD.
std::u32string charactersOf(std::u16string_view in) {
    std::u32string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        char32_t c = in[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        out += c;
    }
    return out;
}

std::u16string javaChars(JNIEnv* env, jstring s) {
    const jsize n = env->GetStringLength(s);
    std::u16string out(static_cast<std::size_t>(n), u'\0');
    env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(out.data()));
    return out;
}

void utf8RoundTrip(JNIEnv* env, std::string_view utf8) {
    engine::JniLocalRef<jstring> java(env, engine::JniHelper::newString(env, utf8));
    if (!java) fail("no Java string made");
    const std::string back = engine::JniHelper::jstring2string(env, java.get());
    std::u32string in, out;
    if (!charactersOf(back, out, false)) fail("UTF-8 from Java is not well-formed");
    const bool wellFormed = charactersOf(utf8, in, false);
    if (wellFormed && back != utf8) fail("well-formed UTF-8 did not come back unchanged");
    charactersOf(utf8, in, true);
    if (in != out) fail("characters other than U+FFFD stand for malformed UTF-8");
    // What comes back from Java is the same text as the Java string.
    std::u32string java32 = charactersOf(javaChars(env, java.get()));
    std::erase(java32, kReplacement);
    if (java32 != out) fail("the text read back differs from the Java string");
}

void utf16RoundTrip(JNIEnv* env, std::u16string_view utf16) {
    engine::JniLocalRef<jstring> java(
        env, env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size())));
    if (!java) fail("no Java string made");
    const std::string utf8 = engine::JniHelper::jstring2string(env, java.get());
    std::u32string out;
    if (!charactersOf(utf8, out, false)) fail("UTF-8 from Java is not well-formed");
    std::u32string expected = charactersOf(utf16);
    std::erase(expected, kReplacement);
    if (out != expected) fail("UTF-16 came out as other characters");
    // Back to Java: the same text, every lone surrogate now U+FFFD.
    engine::JniLocalRef<jstring> again(env, engine::JniHelper::newString(env, utf8));
    if (!again) fail("no Java string made");
    std::u16string cleaned;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        const bool pair = u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
                          utf16[i + 1] <= 0xDFFF;
        if (pair) {
            cleaned += u;
            cleaned += utf16[++i];
        } else {
            cleaned += u >= 0xD800 && u <= 0xDFFF ? char16_t(kReplacement) : u;
        }
    }
    if (javaChars(env, again.get()) != cleaned) fail("UTF-16 did not survive the round trip");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!standin::JvmTestHost::vm()) fail("no JVM (the reason is logged above)");
    engine::setLogToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    JNIEnv* env = standin::JvmTestHost::env();
    if (data[0] % 2 == 0) {
        utf8RoundTrip(env, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    } else {
        std::u16string utf16;
        for (std::size_t i = 1; i + 1 < size; i += 2)
            utf16 += static_cast<char16_t>(data[i] | data[i + 1] << 8);
        utf16RoundTrip(env, utf16);
    }
    if (env->ExceptionCheck()) fail("a Java exception was left pending");
    return 0;
}
