package com.zelvaro.zelvaromobile.jni.urbanairship;

import com.zelvaro.standin.Recorder;

public final class UrbanAirshipJNI {
    private UrbanAirshipJNI() {}

    public static void registerDeviceOnZelvaro() {
        Recorder.record("com/zelvaro/zelvaromobile/jni/urbanairship/UrbanAirshipJNI", "registerDeviceOnZelvaro");
    }

    /** Into the library: the push device token. */
    public static native void onDeviceRegisteredJNI(String deviceToken);
}
