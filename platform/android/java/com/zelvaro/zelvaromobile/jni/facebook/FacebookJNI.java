package com.zelvaro.zelvaromobile.jni.facebook;

import com.zelvaro.standin.Recorder;
import com.zelvaro.standin.Script;

public final class FacebookJNI {
    private static final String CLASS = "com/zelvaro/zelvaromobile/jni/facebook/FacebookJNI";

    private FacebookJNI() {}

    /**
     * Answers as scripted for the silent and the dialog form separately ("FacebookJNI.doLogin.silent",
     * "FacebookJNI.doLogin.dialog", string arrays): {"token", token} reports the token (which may be
     * empty), {"message", title, text} reports a message, nothing set is a cancelled login. The answer
     * comes on a new platform thread once this call has returned.
     */
    public static void doLogin(boolean showDialog) {
        Recorder.record(CLASS, "doLogin", showDialog);
        final String[] answer = Script.stringsAnswer("FacebookJNI.doLogin." + (showDialog ? "dialog" : "silent"), null);
        if (answer == null || answer.length < 2) return;
        Thread platform = new Thread(() -> {
            if ("token".equals(answer[0])) {
                handleFacebookLogin(answer[1]);
            } else if ("message".equals(answer[0]) && answer.length >= 3) {
                handleFacebookMessage(answer[1], answer[2]);
            }
        }, "platform");
        platform.start();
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
