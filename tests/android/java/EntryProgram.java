import com.zelvaro.standin.Entries;

/**
 * Loads libzelvaro as the app does and calls each of its entries on the calling thread and on a
 * platform thread, with texts and with nulls. Fails when an entry is not exported under its JNI
 * name or when a call does not return.
 */
public final class EntryProgram {
    private static int failures = 0;

    private static void check(String what, boolean ok) {
        if (!ok) {
            System.err.println("FAILED: " + what);
            ++failures;
        }
    }

    public static void main(String[] args) {
        System.loadLibrary("zelvaro");
        for (boolean platformThread : new boolean[] {false, true}) {
            String where = platformThread ? " on a platform thread" : " on the calling thread";
            check("handleErrorMessage" + where, Entries.handleErrorMessage("Titel", "Grüße", platformThread));
            check("handleErrorMessage(null)" + where, Entries.handleErrorMessage(null, null, platformThread));
            check("handleIntent" + where, Entries.handleIntent("table/play", platformThread));
            check("handleIntent(null)" + where, Entries.handleIntent(null, platformThread));
            check("handleDatePickerUpdate" + where, Entries.handleDatePickerUpdate(1, 2, 3, platformThread));
            check("onDeviceRegisteredJNI" + where, Entries.onDeviceRegistered("token", platformThread));
            check("onDeviceRegisteredJNI(null)" + where, Entries.onDeviceRegistered(null, platformThread));
            check("handleFacebookLogin" + where, Entries.handleFacebookLogin("token", platformThread));
            check("handleFacebookMessage" + where, Entries.handleFacebookMessage("t", "m", platformThread));
            check("handleChatMessageUpdate" + where, Entries.handleChatMessageUpdate("hallo", platformThread));
            check("handleChatMessageUpdate(null)" + where, Entries.handleChatMessageUpdate(null, platformThread));
        }
        if (failures != 0) {
            System.err.println(failures + " entry calls failed");
            System.exit(1);
        }
        System.out.println("all entries of libzelvaro were called");
    }
}
