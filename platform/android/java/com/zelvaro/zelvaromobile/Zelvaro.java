package com.zelvaro.zelvaromobile;

/** Stand-in of the app's activity: only its entry into the library. */
public class Zelvaro {
    /** Into the library: a deep link the app was opened with. */
    public native void handleIntent(String path);
}
