package jp.tovi.android.nativecode;

/** The upgrade shop's alerts, called from the game's native code. */
public final class NativeCodeShop {
    static final String TITLE_DONE = "Upgrade";
    static final String TITLE_ERROR = "Sorry";

    private NativeCodeShop() {}

    private static void alert(String call, String title, String message) {
        NativeCalls.record("NativeCodeShop." + call + " ()V");
        NativeCodePlatform p = NativeCalls.platform();
        if (p != null) p.showAlert(title, message);
    }

    public static void showAlertLevelUpProperty1() {
        alert("showAlertLevelUpProperty1", TITLE_DONE, "Life upgraded!");
    }

    public static void showAlertLevelUpProperty2() {
        alert("showAlertLevelUpProperty2", TITLE_DONE, "Speed upgraded!");
    }

    public static void showAlertLevelUpProperty3() {
        alert("showAlertLevelUpProperty3", TITLE_DONE, "Beam upgraded!");
    }

    public static void showAlertErrorLevel() {
        alert("showAlertErrorLevel", TITLE_ERROR, "Already at the maximum level");
    }

    public static void showAlertErrorCoin() {
        alert("showAlertErrorCoin", TITLE_ERROR, "Not enough coins");
    }
}
