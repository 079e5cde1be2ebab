package io.github.tirimo;

/** Stand-in of the activity base class: the full-screen advertisement. */
public class TirimoActivity {
    public static void showInterstitialAd() {
        HostCalls.record("showInterstitialAd");
    }
}
