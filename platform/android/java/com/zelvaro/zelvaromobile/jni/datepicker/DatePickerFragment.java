package com.zelvaro.zelvaromobile.jni.datepicker;

/** Stand-in of the date picker's dialog: only its entry into the library. */
public final class DatePickerFragment {
    private DatePickerFragment() {}

    /** Into the library: the picked date, three numbers passed on in this order. */
    public static native void handleDatePickerUpdate(int a, int b, int c);
}
