package jp.tovi.android.saucer;

/** The renderer's natives as the app declares them (the GL surface itself is Android-only). */
public final class SaucerRenderer {
    private SaucerRenderer() {}

    public static native void nativeInit(int width, int height);

    public static native void nativeRender();

    public static native void nativeOnPause();

    public static native void nativeOnResume();
}
