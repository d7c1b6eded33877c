package com.trenmoor.qelkit;

import com.zelvaro.standin.Recorder;
import com.zelvaro.standin.Script;

/** Stand-in of the toolkit's platform helper. */
public final class QelKitJNIStatic {
    private static final String CLASS = "com/trenmoor/qelkit/QelKitJNIStatic";

    private QelKitJNIStatic() {}

    public static void vibrate() {
        Recorder.record(CLASS, "vibrate");
    }

    /** Signal bars, 0 for no connection; 4 unless scripted under "QelKitJNIStatic.getSignalStrength". */
    public static int getSignalStrength() {
        Recorder.record(CLASS, "getSignalStrength");
        return Script.intAnswer("QelKitJNIStatic.getSignalStrength", 4);
    }

    /** The device language; "en" unless scripted under "QelKitJNIStatic.getCurrentLanguageRegion". */
    public static String getCurrentLanguageRegion() {
        Recorder.record(CLASS, "getCurrentLanguageRegion");
        return Script.stringAnswer("QelKitJNIStatic.getCurrentLanguageRegion", "en");
    }
}
