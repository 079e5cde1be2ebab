package io.github.tirimo;

/**
 * Calls back into the game from a Java thread of its own, as a phone's UI or advertising thread
 * does, and waits for that thread to finish. A failure on that thread is thrown here.
 */
public final class HostThreads {
    private HostThreads() {}

    public static void callBack(final String name, final String arg) throws Throwable {
        final Throwable[] failure = new Throwable[1];
        Thread thread = new Thread(() -> {
            try {
                switch (name) {
                    case "ScaleMyView": TirimoUtils.ScaleMyView(arg); break;
                    case "isAdColonyAdAvailable": TirimoUtils.isAdColonyAdAvailable(); break;
                    case "AdColonyVideoShown": TirimoUtils.AdColonyVideoShown(); break;
                    case "saveShareCallback": TirimoUtils.saveShareCallback(); break;
                    default: throw new IllegalArgumentException("no callback " + name);
                }
            } catch (Throwable t) {
                failure[0] = t;
            }
        }, "host-" + name);
        thread.start();
        thread.join();
        if (failure[0] != null) throw failure[0];
    }
}
