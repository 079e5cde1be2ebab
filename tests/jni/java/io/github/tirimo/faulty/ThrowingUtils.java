package io.github.tirimo.faulty;

import io.github.tirimo.HostCalls;

/** A utility class whose share sheet fails after it was asked. */
public class ThrowingUtils {
    public static void SaveImageAndroidJNI(String fileName) {
        HostCalls.record("SaveImageAndroidJNI " + fileName);
        throw new IllegalStateException("no share sheet for " + fileName);
    }
}
