package com.zelvaro.standin;

import java.util.ArrayList;
import java.util.List;

/** Every call the library makes into the stand-in, in order, with its arguments as texts. */
public final class Recorder {
    private static final class Call {
        final String className;
        final String method;
        final String thread;
        final String[] args;

        Call(String className, String method, String thread, String[] args) {
            this.className = className;
            this.method = method;
            this.thread = thread;
            this.args = args;
        }
    }

    private static final List<Call> calls = new ArrayList<>();

    private Recorder() {}

    /** Records a call. Strings are kept as given (null stays null), other values by their text. */
    public static synchronized void record(String className, String method, Object... args) {
        String[] texts = new String[args.length];
        for (int i = 0; i < args.length; ++i) texts[i] = args[i] == null ? null : String.valueOf(args[i]);
        calls.add(new Call(className, method, Thread.currentThread().getName(), texts));
    }

    public static synchronized int count() {
        return calls.size();
    }

    /** Class (slashed name), method and the name of the calling thread of call i. */
    public static synchronized String[] call(int i) {
        Call c = calls.get(i);
        return new String[] {c.className, c.method, c.thread};
    }

    public static synchronized String[] args(int i) {
        return calls.get(i).args.clone();
    }

    public static synchronized void clear() {
        calls.clear();
    }
}
