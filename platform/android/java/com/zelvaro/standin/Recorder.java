package com.zelvaro.standin;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The calls the library makes into the stand-in, in order, with their arguments as texts: the
 * latest KEPT_PER_METHOD of each method. The app polls some methods for as long as it runs (the
 * signal strength every few seconds), so their older calls give way; rare calls all stay.
 */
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

    /** As JvmTestHost::kCallsKeptPerMethod. */
    private static final int KEPT_PER_METHOD = 1024;

    private static final List<Call> calls = new ArrayList<>();
    private static final Map<String, Integer> perMethod = new HashMap<>();

    private Recorder() {}

    /** Records a call. Strings are kept as given (null stays null), other values by their text. */
    public static synchronized void record(String className, String method, Object... args) {
        String[] texts = new String[args.length];
        for (int i = 0; i < args.length; ++i) texts[i] = args[i] == null ? null : String.valueOf(args[i]);
        String key = className + "." + method;
        int kept = perMethod.getOrDefault(key, 0);
        if (kept == KEPT_PER_METHOD) dropOldest(className, method);
        else perMethod.put(key, kept + 1);
        calls.add(new Call(className, method, Thread.currentThread().getName(), texts));
    }

    private static void dropOldest(String className, String method) {
        for (int i = 0; i < calls.size(); ++i) {
            Call c = calls.get(i);
            if (c.method.equals(method) && c.className.equals(className)) {
                calls.remove(i);
                return;
            }
        }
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
        perMethod.clear();
    }
}
