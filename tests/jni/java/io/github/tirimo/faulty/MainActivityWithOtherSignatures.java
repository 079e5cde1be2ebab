package io.github.tirimo.faulty;

import io.github.tirimo.HostCalls;

/** A main activity whose methods have the right names but not the signatures the game calls. */
public class MainActivityWithOtherSignatures {
    public static void call_multilang(int code) {
        HostCalls.record("call_multilang(int) " + code);
    }

    public static void hideMore() {
        HostCalls.record("hideMore()V");
    }

    /** An instance method, not a static one. */
    public MainActivityWithOtherSignatures getInstance() {
        HostCalls.record("getInstance (instance)");
        return this;
    }
}
