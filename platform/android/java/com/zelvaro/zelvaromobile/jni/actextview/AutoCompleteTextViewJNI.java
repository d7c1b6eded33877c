package com.zelvaro.zelvaromobile.jni.actextview;

import com.zelvaro.standin.Recorder;

public final class AutoCompleteTextViewJNI {
    private AutoCompleteTextViewJNI() {}

    public static void showAutoCompleteTextView(String text) {
        Recorder.record("com/zelvaro/zelvaromobile/jni/actextview/AutoCompleteTextViewJNI", "showAutoCompleteTextView",
                text);
    }
}
