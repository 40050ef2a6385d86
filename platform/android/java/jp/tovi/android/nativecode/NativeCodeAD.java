package jp.tovi.android.nativecode;

/** Ads, called from the game's native code. */
public final class NativeCodeAD {
    static final String UNIT_DYNAMIC = "dynamic";
    static final String UNIT_AST = "ast";
    static final String UNIT_BEAD = "bead";

    private NativeCodeAD() {}

    public static void initADynamic() {
        NativeCalls.record("NativeCodeAD.initADynamic ()V");
        NativeCodePlatform p = NativeCalls.platform();
        if (p != null) p.prepareAd(UNIT_DYNAMIC);
    }

    public static void initAst() {
        NativeCalls.record("NativeCodeAD.initAst ()V");
        NativeCodePlatform p = NativeCalls.platform();
        if (p != null) p.prepareAd(UNIT_AST);
    }

    public static void initBead() {
        NativeCalls.record("NativeCodeAD.initBead ()V");
        NativeCodePlatform p = NativeCalls.platform();
        if (p != null) p.prepareAd(UNIT_BEAD);
    }

    public static void displayADynamic(boolean visible) {
        NativeCalls.record("NativeCodeAD.displayADynamic (Z)V " + visible);
        NativeCodePlatform p = NativeCalls.platform();
        if (p != null) p.setAdVisible(UNIT_DYNAMIC, visible);
    }

    /** The banner under the title screen. */
    public static void displayAst() {
        NativeCalls.record("NativeCodeAD.displayAst ()V");
        NativeCodePlatform p = NativeCalls.platform();
        if (p != null) p.setAdVisible(UNIT_AST, true);
    }

    /** The same banner on the result screen. */
    public static void displayAstForResult() {
        NativeCalls.record("NativeCodeAD.displayAstForResult ()V");
        NativeCodePlatform p = NativeCalls.platform();
        if (p != null) p.setAdVisible(UNIT_AST, true);
    }

    public static void nonDisplayAst() {
        NativeCalls.record("NativeCodeAD.nonDisplayAst ()V");
        NativeCodePlatform p = NativeCalls.platform();
        if (p != null) p.setAdVisible(UNIT_AST, false);
    }

    /** A full-screen ad when the player backs out of the title. */
    public static void displayBead() {
        NativeCalls.record("NativeCodeAD.displayBead ()V");
        NativeCodePlatform p = NativeCalls.platform();
        if (p != null) p.setAdVisible(UNIT_BEAD, true);
    }

    /** Reports that an ad led to an install (the ad network counts conversions). */
    public static void notificationConversionAst() {
        NativeCalls.record("NativeCodeAD.notificationConversionAst ()V");
        NativeCodePlatform p = NativeCalls.platform();
        if (p != null) p.reportAdConversion(UNIT_AST);
    }
}
