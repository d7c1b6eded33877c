package com.zelvaro.zelvaromobile.jni.facebook;

import com.zelvaro.standin.Recorder;

public final class FacebookJNI {
    private static final String CLASS = "com/zelvaro/zelvaromobile/jni/facebook/FacebookJNI";

    private FacebookJNI() {}

    public static void doLogin(boolean showDialog) {
        Recorder.record(CLASS, "doLogin", showDialog);
    }

    public static void doLogout() {
        Recorder.record(CLASS, "doLogout");
    }

    public static void doFriendInvite() {
        Recorder.record(CLASS, "doFriendInvite");
    }

    /** Into the library: the access token of a social-network login. */
    public static native void handleFacebookLogin(String accessToken);

    /** Into the library: a message to show. */
    public static native void handleFacebookMessage(String title, String text);
}
