package jp.tovi.android.nativecode;

/** Rankings, the review and other-apps prompts and the store, called from the game's native code. */
public final class NativeCodeLauncher {
    static final String MARKET_URL = "market://details?id=jp.tovi.android.saucer";
    static final String DEVELOPER_URL = "market://search?q=pub:tovi";
    static final String BOARD_SCORE = "score";
    static final String BOARD_LEVEL = "level";

    private NativeCodeLauncher() {}

    /** The review prompt's "yes": the game adds its reward and calls showMarket back. */
    public static native void nativeReviewYes();

    public static void showReviewAlert() {
        NativeCalls.record("NativeCodeLauncher.showReviewAlert ()V");
        NativeCodePlatform p = NativeCalls.platform();
        if (p != null) {
            p.showConfirm("Enjoying Saucer Descent?",
                    "Rate it in the store and get 1000 coins for the shop!",
                    NativeCodeLauncher::nativeReviewYes);
        }
    }

    public static void showRidurAppsAlert() {
        NativeCalls.record("NativeCodeLauncher.showRidurAppsAlert ()V");
        NativeCodePlatform p = NativeCalls.platform();
        if (p != null) {
            p.showConfirm("More games", "Would you like to see our other games?",
                    () -> p.openUrl(DEVELOPER_URL));
        }
    }

    public static void preloadAppNotifier() {
        NativeCalls.record("NativeCodeLauncher.preloadAppNotifier ()V");
        NativeCodePlatform p = NativeCalls.platform();
        if (p != null) p.appNotifier(true);
    }

    public static void showAppNotifier() {
        NativeCalls.record("NativeCodeLauncher.showAppNotifier ()V");
        NativeCodePlatform p = NativeCalls.platform();
        if (p != null) p.appNotifier(false);
    }

    public static void showRankings() {
        NativeCalls.record("NativeCodeLauncher.showRankings ()V");
        NativeCodePlatform p = NativeCalls.platform();
        if (p != null) p.showLeaderboard();
    }

    public static void showApps() {
        NativeCalls.record("NativeCodeLauncher.showApps ()V");
        NativeCodePlatform p = NativeCalls.platform();
        if (p != null) p.openUrl(DEVELOPER_URL);
    }

    public static void showMarket() {
        NativeCalls.record("NativeCodeLauncher.showMarket ()V");
        NativeCodePlatform p = NativeCalls.platform();
        if (p != null) p.openUrl(MARKET_URL);
    }

    public static void reportScore(long score) {
        NativeCalls.record("NativeCodeLauncher.reportScore (J)V " + score);
        NativeCodePlatform p = NativeCalls.platform();
        if (p != null) p.submitScore(BOARD_SCORE, score);
    }

    public static void reportLevel(long level) {
        NativeCalls.record("NativeCodeLauncher.reportLevel (J)V " + level);
        NativeCodePlatform p = NativeCalls.platform();
        if (p != null) p.submitScore(BOARD_LEVEL, level);
    }
}
