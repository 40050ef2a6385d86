import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

import jp.tovi.android.nativecode.NativeCalls;
import jp.tovi.android.nativecode.NativeCodePlatform;
import jp.tovi.android.saucer.SaucerRenderer;

/** Loads the game's native library into a real JVM and checks both directions of the bridge. */
public final class BridgeTest {
    private static int passed;
    private static int failed;

    private static void check(boolean ok, String what, Object detail) {
        if (ok) {
            ++passed;
        } else {
            ++failed;
            System.out.println("FAILED: " + what + "\n  got: " + detail);
        }
    }

    /** Answers "yes" to every prompt and records what the app would have shown. */
    static final class YesPlatform implements NativeCodePlatform {
        final List<String> shown = new ArrayList<>();
        final String folder;

        YesPlatform(String folder) { this.folder = folder; }

        @Override public String dataDirectory() { return folder; }

        public void prepareAd(String unit) {}
        public void setAdVisible(String unit, boolean visible) {}
        public void reportAdConversion(String unit) {}
        public void showAlert(String title, String message) { shown.add("alert " + message); }
        public void showConfirm(String title, String message, Runnable onYes) {
            shown.add("confirm " + title);
            onYes.run();
        }
        public void openUrl(String url) { shown.add("open " + url); }
        public void showLeaderboard() {}
        public void submitScore(String board, long value) {}
        public void appNotifier(boolean preloadOnly) {}
    }

    public static void main(String[] args) throws Exception {
        System.loadLibrary("saucer_jni_test");
        Path dir = Files.createTempDirectory("saucer-bridge");
        BridgeTestHooks.captureLog();

        // The app installs its platform first: its data folder is where progress is kept. A
        // relative folder, or another one once the store is open, leaves the store as it is;
        // the same folder again (the activity made anew) is no change.
        String settings = dir.resolve("settings.txt").toString();
        check(BridgeTestHooks.settingsPath().isEmpty(), "nothing is kept before the app says where",
                BridgeTestHooks.settingsPath());
        NativeCalls.install(new YesPlatform("relative/folder"));
        check(BridgeTestHooks.settingsPath().isEmpty(), "a relative folder is refused",
                BridgeTestHooks.settingsPath());
        NativeCalls.install(new YesPlatform(dir.toString()));
        check(BridgeTestHooks.settingsPath().equals(settings), "the app's folder opens the store",
                BridgeTestHooks.settingsPath());
        NativeCalls.install(new YesPlatform(dir.resolve("elsewhere").toString()));
        NativeCalls.install(new YesPlatform(dir + "/"));
        check(BridgeTestHooks.settingsPath().equals(settings),
                "the store stays in the first folder", BridgeTestHooks.settingsPath());
        NativeCalls.install(null);
        NativeCalls.setRecording(true);

        // Every facade reaches its Java method with its signature and argument, in order.
        long bigScore = 5_000_000_000L;
        long bigLevel = 6_000_000_007L;
        BridgeTestHooks.callEveryFacade(bigScore, bigLevel);
        List<String> expected = Arrays.asList(
                "NativeCodeAD.initADynamic ()V",
                "NativeCodeAD.initAst ()V",
                "NativeCodeAD.initBead ()V",
                "NativeCodeAD.displayAst ()V",
                "NativeCodeAD.displayAstForResult ()V",
                "NativeCodeAD.nonDisplayAst ()V",
                "NativeCodeAD.displayBead ()V",
                "NativeCodeShop.showAlertLevelUpProperty1 ()V",
                "NativeCodeShop.showAlertLevelUpProperty2 ()V",
                "NativeCodeShop.showAlertLevelUpProperty3 ()V",
                "NativeCodeShop.showAlertErrorLevel ()V",
                "NativeCodeShop.showAlertErrorCoin ()V",
                "NativeCodeLauncher.showReviewAlert ()V",
                "NativeCodeLauncher.showRidurAppsAlert ()V",
                "NativeCodeLauncher.showAppNotifier ()V",
                "NativeCodeLauncher.showRankings ()V",
                "NativeCodeLauncher.showApps ()V",
                "NativeCodeLauncher.reportScore (J)V " + bigScore,
                "NativeCodeLauncher.reportLevel (J)V " + bigLevel);
        List<String> got = NativeCalls.recorded();
        check(got.equals(expected), "every facade call arrives at its Java method", got);
        check(BridgeTestHooks.takeLog().length == 0, "facade calls log nothing",
                "log lines were written");

        // A missing class or method is logged under the tag and dropped; so is a Java
        // exception; and the next call still goes through.
        NativeCalls.setRecording(false);
        NativeCalls.setRecording(true);
        boolean noClass = BridgeTestHooks.callRaw("jp/tovi/android/nativecode/NoSuchClass", "x");
        boolean noMethod = BridgeTestHooks.callRaw(
                "jp/tovi/android/nativecode/NativeCodeLauncher", "noSuchMethod");
        System.out.println("(the IllegalStateException trace below is expected)");
        boolean threw = BridgeTestHooks.callRaw("BridgeTestHooks", "boom");
        check(!noClass && !noMethod && threw, "failed lookups report false, a throw still ran",
                noClass + " " + noMethod + " " + threw);
        List<String> log = Arrays.asList(BridgeTestHooks.takeLog());
        List<String> expectedLog = Arrays.asList(
                "tovibridge: Failed to find class of jp/tovi/android/nativecode/NoSuchClass",
                "tovibridge: Failed to find static method id of noSuchMethod",
                "tovibridge: Java exception in boom");
        check(log.equals(expectedLog), "lookup failures log the exact messages", log);
        BridgeTestHooks.callEveryFacade(1, 2);
        check(NativeCalls.recorded().size() == expected.size(), "calls go on after failures",
                NativeCalls.recorded());

        // A thread the VM has never seen is attached for the call.
        NativeCalls.setRecording(false);
        NativeCalls.setRecording(true);
        // (This driver runs under a class loader of its own, as an app does: a class looked up
        // from that thread would not be found.)
        BridgeTestHooks.callFromNativeThread();
        got = NativeCalls.recorded();
        check(got.equals(List.of("NativeCodeLauncher.showApps ()V")),
                "a native thread's call arrives", got);
        log = Arrays.asList(BridgeTestHooks.takeLog());
        check(log.equals(List.of("tovibridge: Failed to get the environment using GetEnv()")),
                "attaching a thread logs the GetEnv failure once", log);

        // The review prompt's "yes": 1000 coins, capped, then the store page.
        YesPlatform platform = new YesPlatform(dir.toString());
        NativeCalls.install(platform);
        NativeCalls.setRecording(false);
        NativeCalls.setRecording(true);
        BridgeTestHooks.setTotal(97000);
        jp.tovi.android.nativecode.NativeCodeLauncher.showReviewAlert();
        check(BridgeTestHooks.total() == 98000, "the review adds 1000 coins",
                BridgeTestHooks.total());
        BridgeTestHooks.setTotal(99500);
        jp.tovi.android.nativecode.NativeCodeLauncher.nativeReviewYes();
        check(BridgeTestHooks.total() == 99999, "the review reward is capped at 99999",
                BridgeTestHooks.total());
        String saved = Files.readString(dir.resolve("settings.txt"));
        check(saved.matches("(?s).*total\\s*=\\s*99999.*"), "the capped total is flushed", saved);
        got = NativeCalls.recorded();
        check(got.equals(List.of("NativeCodeLauncher.showReviewAlert ()V",
                                 "NativeCodeLauncher.showMarket ()V",
                                 "NativeCodeLauncher.showMarket ()V")),
                "each review calls showMarket back", got);
        check(platform.shown.get(platform.shown.size() - 1)
                        .equals("open market://details?id=jp.tovi.android.saucer"),
                "showMarket opens the store page", platform.shown);
        NativeCalls.install(null);

        // The renderer, through the library's own start: the first surface launches the
        // product's first scene (asking for the ads first), frames step it, a later surface
        // tells the game it came back; pause and resume reach the director.
        NativeCalls.setRecording(false);
        NativeCalls.setRecording(true);
        BridgeTestHooks.watchForeground();
        SaucerRenderer.nativeInit(720, 1280);
        got = NativeCalls.recorded();
        check(BridgeTestHooks.runningScene().equals("splash"),
                "the first surface starts the splash", BridgeTestHooks.runningScene());
        check(got.equals(List.of("NativeCodeAD.initADynamic ()V", "NativeCodeAD.initAst ()V",
                                 "NativeCodeAD.initBead ()V")),
                "launch prepares the ads in order", got);
        check(BridgeTestHooks.foregroundPosts() == 0, "launch posts no foreground event",
                BridgeTestHooks.foregroundPosts());
        long frames = BridgeTestHooks.frames();
        SaucerRenderer.nativeRender();
        SaucerRenderer.nativeRender();
        check(BridgeTestHooks.frames() == frames + 2, "each drawn frame steps the game",
                BridgeTestHooks.frames() - frames);
        SaucerRenderer.nativeOnPause();
        check(BridgeTestHooks.directorPaused(), "pause reaches the director", "running");
        SaucerRenderer.nativeOnResume();
        check(!BridgeTestHooks.directorPaused(), "resume reaches the director", "paused");
        SaucerRenderer.nativeRender();
        check(BridgeTestHooks.frames() == frames + 3, "frames go on after resuming",
                BridgeTestHooks.frames() - frames);
        SaucerRenderer.nativeInit(720, 1280);
        check(BridgeTestHooks.foregroundPosts() == 1, "a new surface posts the foreground event",
                BridgeTestHooks.foregroundPosts());
        check(NativeCalls.recorded().size() == 3, "a new surface does not launch again",
                NativeCalls.recorded());
        String[] launchLog = BridgeTestHooks.takeLog();
        check(launchLog.length == 0, "the launch logs no bridge failure", Arrays.asList(launchLog));

        try (var files = Files.walk(dir)) {
            files.sorted(java.util.Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        }
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
