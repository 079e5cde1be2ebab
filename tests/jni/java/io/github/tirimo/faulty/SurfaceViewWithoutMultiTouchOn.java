package io.github.tirimo.faulty;

import io.github.tirimo.HostCalls;

/** A surface view that forgot one of its two switches. */
public class SurfaceViewWithoutMultiTouchOn {
    public static void multitouchoff() {
        HostCalls.record("multitouchoff");
    }
}
