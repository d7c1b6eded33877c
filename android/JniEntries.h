/*
 * Declares the C functions that the Java native methods resolve to. Each name spells out package,
 * class and method, so renaming or moving the Java side without changing the name here makes the
 * first call throw UnsatisfiedLinkError. C linkage keeps the compiler from altering the names.
 */
#pragma once

#include <jni.h>

// The library's exported entries, bound by the Java VM through their names to the native methods
// of the Android side's classes.
extern "C" {

// The VM calls this while it loads the library, before `System.loadLibrary` returns.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);

JNIEXPORT void JNICALL Java_com_zelvaro_zelvaromobile_ZelvaroJNI_handleErrorMessage(JNIEnv* env, jclass cls,
                                                                                    jstring title,
                                                                                    jstring message);
// A `jobject` second parameter belongs to an instance method; the entries with `jclass` there
// belong to static ones.
JNIEXPORT void JNICALL Java_com_zelvaro_zelvaromobile_Zelvaro_handleIntent(JNIEnv* env, jobject self,
                                                                           jstring path);
JNIEXPORT void JNICALL
Java_com_zelvaro_zelvaromobile_jni_datepicker_DatePickerFragment_handleDatePickerUpdate(JNIEnv* env,
                                                                                        jclass cls, jint a,
                                                                                        jint b, jint c);
JNIEXPORT void JNICALL Java_com_zelvaro_zelvaromobile_jni_urbanairship_UrbanAirshipJNI_onDeviceRegisteredJNI(
    JNIEnv* env, jclass cls, jstring deviceToken);
JNIEXPORT void JNICALL Java_com_zelvaro_zelvaromobile_jni_facebook_FacebookJNI_handleFacebookLogin(
    JNIEnv* env, jclass cls, jstring token);
JNIEXPORT void JNICALL Java_com_zelvaro_zelvaromobile_jni_facebook_FacebookJNI_handleFacebookMessage(
    JNIEnv* env, jclass cls, jstring title, jstring text);
JNIEXPORT void JNICALL
Java_com_zelvaro_zelvaromobile_jni_actextview_AutoCompleteTextViewActivity_handleChatMessageUpdate(
    JNIEnv* env, jobject self, jstring text);

}  // extern "C"
