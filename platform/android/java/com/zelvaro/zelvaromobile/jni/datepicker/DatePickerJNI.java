package com.zelvaro.zelvaromobile.jni.datepicker;

import com.zelvaro.standin.Recorder;
import com.zelvaro.standin.Script;

public final class DatePickerJNI {
    private DatePickerJNI() {}

    /**
     * Records the call. When "DatePickerJNI.showDatePicker" is scripted with three numbers (as
     * texts), the picked date comes back as the device sends it: through
     * DatePickerFragment.handleDatePickerUpdate, on a new thread named "platform".
     */
    public static void showDatePicker() {
        Recorder.record("com/zelvaro/zelvaromobile/jni/datepicker/DatePickerJNI", "showDatePicker");
        String[] date = Script.stringsAnswer("DatePickerJNI.showDatePicker", null);
        if (date == null || date.length != 3) return;
        final int[] values = new int[3];
        try {
            for (int i = 0; i < 3; ++i) values[i] = Integer.parseInt(date[i]);
        } catch (NumberFormatException | NullPointerException e) {
            return;
        }
        Thread answer = new Thread(() -> {
            try {
                DatePickerFragment.handleDatePickerUpdate(values[0], values[1], values[2]);
            } catch (Throwable t) {
                System.err.println("date picker answer failed: " + t);
            }
        }, "platform");
        answer.start();
    }
}
