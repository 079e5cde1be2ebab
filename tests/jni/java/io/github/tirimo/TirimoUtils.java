package io.github.tirimo;

/** Stand-in of the utility class: the share sheet, and the game's native callbacks. */
public class TirimoUtils {
    public static void SaveImageAndroidJNI(String fileName) {
        HostCalls.record("SaveImageAndroidJNI " + fileName);
    }

    public static native void ScaleMyView(String n);

    public static native void isAdColonyAdAvailable();

    public static native void AdColonyVideoShown();

    public static native void saveShareCallback();
}
