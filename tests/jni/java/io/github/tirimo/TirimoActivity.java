package io.github.tirimo;

/**
 * Stand-in of the activity base class: the full-screen advertisement. Like the real activity it
 * loads the game's native library as the class is initialised, before any native call.
 */
public class TirimoActivity {
    static {
        System.loadLibrary("tirimo");
    }

    public static void showInterstitialAd() {
        HostCalls.record("showInterstitialAd");
    }
}
