package com.zelvaro.zelvaromobile;

import com.zelvaro.standin.Recorder;

/** Stand-in of the app's general platform calls. */
public final class ZelvaroJNI {
    private static final String CLASS = "com/zelvaro/zelvaromobile/ZelvaroJNI";

    private ZelvaroJNI() {}

    public static void logGoogleAnalyticsScreen(String screenName) {
        Recorder.record(CLASS, "logGoogleAnalyticsScreen", screenName);
    }

    public static void openWebBrowser(String url) {
        Recorder.record(CLASS, "openWebBrowser", url);
    }

    public static void onLoginSuccessful(int userId, String sessionKey) {
        Recorder.record(CLASS, "onLoginSuccessful", userId, sessionKey);
    }

    public static void showInterstitial() {
        Recorder.record(CLASS, "showInterstitial");
    }

    /** Into the library: shows a message box with a title and a message. */
    public static native void handleErrorMessage(String title, String message);
}
