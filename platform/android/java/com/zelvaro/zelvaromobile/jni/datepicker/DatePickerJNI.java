package com.zelvaro.zelvaromobile.jni.datepicker;

import com.zelvaro.standin.Recorder;

public final class DatePickerJNI {
    private DatePickerJNI() {}

    public static void showDatePicker() {
        Recorder.record("com/zelvaro/zelvaromobile/jni/datepicker/DatePickerJNI", "showDatePicker");
    }
}
