package com.zelvaro.zelvaromobile.jni.games;

import com.zelvaro.standin.Recorder;
import com.zelvaro.standin.Script;

public final class GameHelperJNI {
    private static final String CLASS = "com/zelvaro/zelvaromobile/jni/games/GameHelperJNI";

    private GameHelperJNI() {}

    public static void postStartSignIn() {
        Recorder.record(CLASS, "postStartSignIn");
    }

    public static void unlockAchievement(int id) {
        Recorder.record(CLASS, "unlockAchievement", id);
    }

    /** Name, e-mail address, password, birthday, as scripted under "GameHelperJNI.getUserDetails"; null otherwise. */
    public static String[] getUserDetails() {
        Recorder.record(CLASS, "getUserDetails");
        return Script.stringsAnswer("GameHelperJNI.getUserDetails", null);
    }
}
