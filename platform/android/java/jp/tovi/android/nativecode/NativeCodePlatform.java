package jp.tovi.android.nativecode;

/**
 * What the bridge classes need from the app. The Activity installs its Android implementation
 * (ad views, AlertDialog, the games service, market intents) with {@link NativeCalls#install};
 * keeping Android types behind this interface lets the classes build and be tested on a plain JDK.
 * Every method may be called from the GL thread: implementations hop to the UI thread themselves.
 */
public interface NativeCodePlatform {
    /** Prepares an ad unit ("dynamic", "ast" or "bead") so that showing it later is quick. */
    void prepareAd(String unit);

    /** Shows or hides a prepared ad unit. */
    void setAdVisible(String unit, boolean visible);

    /** Tells the ad network that an ad of unit led to an install. */
    void reportAdConversion(String unit);

    /** A dialog with one "OK" button. */
    void showAlert(String title, String message);

    /** A dialog with "Yes" and "No"; onYes runs when the player picks "Yes". */
    void showConfirm(String title, String message, Runnable onYes);

    /** Opens a URL (market://, https://) in the app that handles it. */
    void openUrl(String url);

    /** Shows the rankings of the games service. */
    void showLeaderboard();

    /** Submits value to one of the rankings ("score" or "level"). */
    void submitScore(String board, long value);

    /** The other-apps notifier: fetches its list when preloadOnly, else shows it. */
    void appNotifier(boolean preloadOnly);

    /**
     * The app's private folder, where the game keeps its coins, records and upgrades
     * (Context.getFilesDir().getAbsolutePath()). Null keeps nothing: every start begins anew.
     */
    default String dataDirectory() {
        return null;
    }
}
