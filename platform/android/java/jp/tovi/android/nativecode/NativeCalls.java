package jp.tovi.android.nativecode;

import java.util.ArrayList;
import java.util.List;

/** The installed platform, and an optional record of every bridge call (for host tests). */
public final class NativeCalls {
    private static volatile NativeCodePlatform platform;
    private static volatile boolean recording;
    private static final List<String> calls = new ArrayList<>();

    private NativeCalls() {}

    /**
     * Installs the app's platform (null: calls do nothing beyond being recorded), and opens the
     * game's saved progress in its {@link NativeCodePlatform#dataDirectory}. Call it once the
     * game's library is loaded and before the GL surface is made: the game reads its progress
     * when the first surface launches it.
     */
    public static void install(NativeCodePlatform p) {
        platform = p;
        String dir = p != null ? p.dataDirectory() : null;
        if (dir != null) nativeSetDataDirectory(dir);
    }

    private static native void nativeSetDataDirectory(String path);

    /** Starts or stops recording calls; stopping forgets what was recorded. */
    public static void setRecording(boolean on) {
        synchronized (calls) {
            recording = on;
            if (!on) calls.clear();
        }
    }

    /** The calls recorded so far, oldest first, as "Class.method signature [argument]". */
    public static List<String> recorded() {
        synchronized (calls) {
            return new ArrayList<>(calls);
        }
    }

    static NativeCodePlatform platform() {
        return platform;
    }

    static void record(String call) {
        if (!recording) return;
        synchronized (calls) {
            if (recording) calls.add(call);
        }
    }
}
