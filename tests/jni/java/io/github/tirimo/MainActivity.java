package io.github.tirimo;

/** Stand-in of the main activity: the promotion button, the language and the exit request. */
public class MainActivity extends TirimoActivity {
    private static final MainActivity self = new MainActivity();

    public static MainActivity hideMore() {
        HostCalls.record("hideMore");
        return self;
    }

    public static void call_multilang(String code) {
        HostCalls.record("call_multilang " + code);
    }

    public static MainActivity getInstance() {
        HostCalls.record("getInstance");
        return self;
    }
}
