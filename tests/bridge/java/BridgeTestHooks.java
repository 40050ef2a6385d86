/** Natives of the test library that drive the bridge from the game's side. */
final class BridgeTestHooks {
    private BridgeTestHooks() {}

    /** From now on the bridge's log lines are kept for takeLog(). */
    static native void captureLog();

    /** The file the settings store keeps the game's progress in ("" while none is open). */
    static native String settingsPath();

    static native void setTotal(int total);

    static native int total();

    static native void callEveryFacade(long score, long level);

    static native boolean callRaw(String classPath, String method);

    static native void callFromNativeThread();

    static native String[] takeLog();

    static native void watchForeground();

    static native int foregroundPosts();

    /** The play log's name of the running scene ("" before a launch). */
    static native String runningScene();

    static native long frames();

    static native boolean directorPaused();

    /** A Java method that fails: the game must go on after calling it. */
    public static void boom() {
        throw new IllegalStateException("thrown on purpose by the bridge test");
    }
}
