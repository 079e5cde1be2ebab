package io.github.tirimo;

import java.util.ArrayList;

/** What the stand-ins of the host classes were asked, in order: "call_multilang 10". */
public final class HostCalls {
    private static final ArrayList<String> calls = new ArrayList<>();

    private HostCalls() {}

    public static synchronized void record(String call) {
        calls.add(call);
    }

    /** Every call recorded since the last take, oldest first. */
    public static synchronized String[] take() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }
}
