package com.zelvaro.zelvaromobile.jni.actextview;

/** Stand-in of the native chat input: only its entry into the library. */
public class AutoCompleteTextViewActivity {
    /** Into the library: the text typed for the chat. */
    public native void handleChatMessageUpdate(String text);
}
