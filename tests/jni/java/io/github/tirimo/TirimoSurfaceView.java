package io.github.tirimo;

/** Stand-in of the drawing-surface view: whether it delivers more than one finger. */
public class TirimoSurfaceView {
    public static void multitouchon() {
        HostCalls.record("multitouchon");
    }

    public static void multitouchoff() {
        HostCalls.record("multitouchoff");
    }
}
