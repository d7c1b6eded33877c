package com.zelvaro.standin;

import com.zelvaro.zelvaromobile.Zelvaro;
import com.zelvaro.zelvaromobile.ZelvaroJNI;
import com.zelvaro.zelvaromobile.jni.actextview.AutoCompleteTextViewActivity;
import com.zelvaro.zelvaromobile.jni.datepicker.DatePickerFragment;
import com.zelvaro.zelvaromobile.jni.facebook.FacebookJNI;
import com.zelvaro.zelvaromobile.jni.urbanairship.UrbanAirshipJNI;

/**
 * Calls the library's entries as the Android side does, on the calling thread or on a new platform
 * thread named "platform". Each returns false when the entry could not be called (not linked,
 * threw, or the thread did not finish within five seconds).
 */
public final class Entries {
    private Entries() {}

    private static boolean run(boolean onNewThread, Runnable entry) {
        final Throwable[] failure = new Throwable[1];
        Runnable guarded = () -> {
            try {
                entry.run();
            } catch (Throwable t) {
                failure[0] = t;
            }
        };
        if (!onNewThread) {
            guarded.run();
        } else {
            Thread t = new Thread(guarded, "platform");
            t.start();
            try {
                t.join(5000);
            } catch (InterruptedException e) {
                return false;
            }
            if (t.isAlive()) return false;
        }
        if (failure[0] != null) {
            System.err.println("entry failed: " + failure[0]);
            return false;
        }
        return true;
    }

    public static boolean handleErrorMessage(String title, String message, boolean onNewThread) {
        return run(onNewThread, () -> ZelvaroJNI.handleErrorMessage(title, message));
    }

    public static boolean handleIntent(String path, boolean onNewThread) {
        return run(onNewThread, () -> new Zelvaro().handleIntent(path));
    }

    public static boolean handleDatePickerUpdate(int a, int b, int c, boolean onNewThread) {
        return run(onNewThread, () -> DatePickerFragment.handleDatePickerUpdate(a, b, c));
    }

    public static boolean onDeviceRegistered(String token, boolean onNewThread) {
        return run(onNewThread, () -> UrbanAirshipJNI.onDeviceRegisteredJNI(token));
    }

    public static boolean handleFacebookLogin(String token, boolean onNewThread) {
        return run(onNewThread, () -> FacebookJNI.handleFacebookLogin(token));
    }

    public static boolean handleFacebookMessage(String title, String text, boolean onNewThread) {
        return run(onNewThread, () -> FacebookJNI.handleFacebookMessage(title, text));
    }

    public static boolean handleChatMessageUpdate(String text, boolean onNewThread) {
        return run(onNewThread, () -> new AutoCompleteTextViewActivity().handleChatMessageUpdate(text));
    }
}
