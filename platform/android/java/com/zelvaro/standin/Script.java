package com.zelvaro.standin;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Answers of the stand-in's methods, keyed by "SimpleClassName.method" (for example
 * "QelKitJNIStatic.getSignalStrength"). A key may be set to null to answer null.
 */
public final class Script {
    private static final Map<String, Object> answers = new HashMap<>();
    private static final List<String[]> offers = new ArrayList<>();

    private Script() {}

    public static synchronized void setInt(String key, int value) {
        answers.put(key, value);
    }

    public static synchronized void setBoolean(String key, boolean value) {
        answers.put(key, value);
    }

    public static synchronized void setString(String key, String value) {
        answers.put(key, value);
    }

    public static synchronized void setStrings(String key, String[] value) {
        answers.put(key, value == null ? null : value.clone());
    }

    /** Appends a store offer; any field may be null. Null elements come from addNullOffer. */
    public static synchronized void addOffer(
            String description, String name, String localizedPrice, String oldPrice, String purchaseIdentifier) {
        offers.add(new String[] {description, name, localizedPrice, oldPrice, purchaseIdentifier});
    }

    /** Appends a null element to the offer list. */
    public static synchronized void addNullOffer() {
        offers.add(null);
    }

    public static synchronized void clear() {
        answers.clear();
        offers.clear();
    }

    public static synchronized boolean has(String key) {
        return answers.containsKey(key);
    }

    public static synchronized int intAnswer(String key, int fallback) {
        Object v = answers.get(key);
        return v instanceof Integer ? (Integer) v : fallback;
    }

    public static synchronized String stringAnswer(String key, String fallback) {
        if (!answers.containsKey(key)) return fallback;
        Object v = answers.get(key);
        return v instanceof String ? (String) v : null;
    }

    public static synchronized String[] stringsAnswer(String key, String[] fallback) {
        if (!answers.containsKey(key)) return fallback;
        Object v = answers.get(key);
        return v instanceof String[] ? ((String[]) v).clone() : null;
    }

    public static synchronized List<String[]> offers() {
        List<String[]> copy = new ArrayList<>();
        for (String[] o : offers) copy.add(o == null ? null : o.clone());
        return copy;
    }
}
