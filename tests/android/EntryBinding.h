/*
 * Connects the Java classes' native methods to the C++ entry functions, so that Java code in the
 * test process can call them. Tests use entriesBound, which runs the registration at its first
 * call and afterwards returns the stored result.
 */
#pragma once

#include <jni.h>

#include "JniEntries.h"
#include "standin/JvmTestHost.h"

namespace zelvaro::test {

// The device binds these by their exported names when the library loads; in the test executable
// the same functions are bound explicitly.
inline bool bindEntries() {
    // JNINativeMethod stores its function as a void pointer, whatever the signature, so the cast
    // is kept in one place. The compiler does not compare a function with its signature string;
    // the two must be kept in step by hand.
    auto fn = [](auto f) { return reinterpret_cast<void*>(f); };
    // Each row carries its own class name, which is why FacebookJNI appears twice. In a signature,
    // (III)V means three ints and no result.
    const struct {
        const char* cls;
        JNINativeMethod method;
    } natives[] = {
        {"com/zelvaro/zelvaromobile/ZelvaroJNI",
         {const_cast<char*>("handleErrorMessage"),
          const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)V"),
          fn(&Java_com_zelvaro_zelvaromobile_ZelvaroJNI_handleErrorMessage)}},
        {"com/zelvaro/zelvaromobile/Zelvaro",
         {const_cast<char*>("handleIntent"), const_cast<char*>("(Ljava/lang/String;)V"),
          fn(&Java_com_zelvaro_zelvaromobile_Zelvaro_handleIntent)}},
        {"com/zelvaro/zelvaromobile/jni/datepicker/DatePickerFragment",
         {const_cast<char*>("handleDatePickerUpdate"), const_cast<char*>("(III)V"),
          fn(&Java_com_zelvaro_zelvaromobile_jni_datepicker_DatePickerFragment_handleDatePickerUpdate)}},
        {"com/zelvaro/zelvaromobile/jni/urbanairship/UrbanAirshipJNI",
         {const_cast<char*>("onDeviceRegisteredJNI"), const_cast<char*>("(Ljava/lang/String;)V"),
          fn(&Java_com_zelvaro_zelvaromobile_jni_urbanairship_UrbanAirshipJNI_onDeviceRegisteredJNI)}},
        {"com/zelvaro/zelvaromobile/jni/facebook/FacebookJNI",
         {const_cast<char*>("handleFacebookLogin"), const_cast<char*>("(Ljava/lang/String;)V"),
          fn(&Java_com_zelvaro_zelvaromobile_jni_facebook_FacebookJNI_handleFacebookLogin)}},
        {"com/zelvaro/zelvaromobile/jni/facebook/FacebookJNI",
         {const_cast<char*>("handleFacebookMessage"),
          const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)V"),
          fn(&Java_com_zelvaro_zelvaromobile_jni_facebook_FacebookJNI_handleFacebookMessage)}},
        {"com/zelvaro/zelvaromobile/jni/actextview/AutoCompleteTextViewActivity",
         {const_cast<char*>("handleChatMessageUpdate"), const_cast<char*>("(Ljava/lang/String;)V"),
          fn(&Java_com_zelvaro_zelvaromobile_jni_actextview_AutoCompleteTextViewActivity_handleChatMessageUpdate)}},
    };
    // Methods are registered one at a time. The first failure stops the loop, and the rows before
    // it stay registered.
    for (const auto& n : natives)
        if (!standin::JvmTestHost::registerNatives(n.cls, &n.method, 1)) return false;
    return true;
}

/// Binds the entries once per process; false without a VM.
inline bool entriesBound() {
    // A local static is initialised once, even when threads race for it, and the inline function
    // shares it between all test files. A failure is kept too: later calls return false without
    // another try.
    static const bool bound = standin::JvmTestHost::vm() && bindEntries();
    return bound;
}

}  // namespace zelvaro::test
