import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Path;

/**
 * Runs BridgeTest from a class loader of its own, as an Android app's classes are: a thread
 * the native side attaches then finds only the system's classes, exactly as on a phone.
 */
public final class IsolatedLauncher {
    private IsolatedLauncher() {}

    public static void main(String[] args) throws Exception {
        URL classes = Path.of(args[0]).toUri().toURL();
        ClassLoader app = new URLClassLoader(new URL[] {classes},
                ClassLoader.getPlatformClassLoader());
        Thread.currentThread().setContextClassLoader(app);
        Class.forName("BridgeTest", true, app)
                .getMethod("main", String[].class)
                .invoke(null, (Object) new String[0]);
    }
}
