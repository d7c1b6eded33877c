/*
 * Turns each call from Java into a closure that runs later on the main thread. An entry copies its
 * arguments into C++ values on the calling thread, and `deliver` queues a closure that owns those
 * copies through `PlatformEntries::post`. The entry returns to Java without waiting for the
 * handler, so it has no result to give back.
 */
#include "JniEntries.h"

#include "PlatformEntries.h"
#include "engine/JniHelper.h"

using engine::JniHelper;
using Zelvaro::PlatformEntries;
using Zelvaro::PlatformEntryHandler;

namespace {

// Runs `call` on the main thread with the handler of that moment.
template <class F>
void deliver(F call) {
    // The handler is looked up when the closure runs, not when it is queued: a handler installed
    // in between still receives the call, and with none set the call is dropped.
    PlatformEntries::post([call = std::move(call)] {
        if (PlatformEntryHandler* h = PlatformEntries::getHandler()) call(*h);
    });
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    // Set first, because the class loader lookup below is given no JNIEnv and has to reach Java
    // through the stored VM.
    JniHelper::setJavaVM(vm);
    // Threads that the library attaches later see only the system classes unless lookups go
    // through the app's class loader.
    JniHelper::cacheClassLoaderOf("com/zelvaro/zelvaromobile/ZelvaroJNI");
    // The VM refuses to load the library if it does not support the version returned here.
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_com_zelvaro_zelvaromobile_ZelvaroJNI_handleErrorMessage(JNIEnv* env, jclass,
                                                                                    jstring title,
                                                                                    jstring message) {
    // The captures are evaluated here, on the calling thread. `env` belongs to this thread and the
    // jstring references end when the entry returns, so the closure may hold only the copies.
    deliver([t = JniHelper::jstring2string(env, title), m = JniHelper::jstring2string(env, message)](
                PlatformEntryHandler& h) { h.handleErrorMessage(t, m); });
}

JNIEXPORT void JNICALL Java_com_zelvaro_zelvaromobile_Zelvaro_handleIntent(JNIEnv* env, jobject,
                                                                           jstring path) {
    if (!path) return;
    deliver([p = JniHelper::jstring2string(env, path)](PlatformEntryHandler& h) { h.handleIntent(p); });
}

JNIEXPORT void JNICALL
Java_com_zelvaro_zelvaromobile_jni_datepicker_DatePickerFragment_handleDatePickerUpdate(JNIEnv*, jclass,
                                                                                        jint a, jint b,
                                                                                        jint c) {
    deliver([a, b, c](PlatformEntryHandler& h) { h.handleDatePickerUpdate(a, b, c); });
}

JNIEXPORT void JNICALL Java_com_zelvaro_zelvaromobile_jni_urbanairship_UrbanAirshipJNI_onDeviceRegisteredJNI(
    JNIEnv* env, jclass, jstring deviceToken) {
    if (!deviceToken) return;
    deliver([t = JniHelper::jstring2string(env, deviceToken)](PlatformEntryHandler& h) {
        h.onDeviceRegistered(t);
    });
}

JNIEXPORT void JNICALL Java_com_zelvaro_zelvaromobile_jni_facebook_FacebookJNI_handleFacebookLogin(
    JNIEnv* env, jclass, jstring token) {
    deliver(
        [t = JniHelper::jstring2string(env, token)](PlatformEntryHandler& h) { h.handleFacebookLogin(t); });
}

JNIEXPORT void JNICALL Java_com_zelvaro_zelvaromobile_jni_facebook_FacebookJNI_handleFacebookMessage(
    JNIEnv* env, jclass, jstring title, jstring text) {
    deliver([t = JniHelper::jstring2string(env, title), x = JniHelper::jstring2string(env, text)](
                PlatformEntryHandler& h) { h.handleFacebookMessage(t, x); });
}

JNIEXPORT void JNICALL
Java_com_zelvaro_zelvaromobile_jni_actextview_AutoCompleteTextViewActivity_handleChatMessageUpdate(
    JNIEnv* env, jobject, jstring text) {
    // Updates are not merged: two texts sent before the next frame queue two closures, and the
    // handler gets both.
    deliver([t = JniHelper::jstring2string(env, text)](PlatformEntryHandler& h) {
        h.handleChatMessageUpdate(t);
    });
}

}  // extern "C"
