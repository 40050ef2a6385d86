#include "game/bridge/JniHelper.h"

#if SAUCER_HAS_JNI

#include <atomic>
#include <cstring>

#include "game/bridge/BridgeLog.h"

namespace bridge::jni {

namespace {

std::atomic<JavaVM*> g_vm{nullptr};

// Detaches a thread this helper attached, when the thread ends: a native thread must not exit
// attached (Android aborts, and the desktop VM waits for it at shutdown).
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};

thread_local AttachedThread t_attached;

// The bridge's classes, looked up while the library loads: on Android, FindClass from a thread
// the native side attached sees only the system classes, so every later call uses these.
constexpr int MAX_CACHED_CLASSES = 4;
struct CachedClass {
    const char* path = nullptr;
    jclass global = nullptr;  // null: the class was not found at load
};
CachedClass g_classes[MAX_CACHED_CLASSES];
std::atomic<int> g_classCount{0};

const CachedClass* cachedClass(const char* classPath) {
    const int n = g_classCount.load();
    for (int i = 0; i < n; ++i) {
        if (std::strcmp(g_classes[i].path, classPath) == 0) return &g_classes[i];
    }
    return nullptr;
}

// Clears a Java exception left pending by the last JNI call (printing its trace when describe
// is set); true when there was one.
bool clearException(JNIEnv* env, bool describe = false) {
    if (!env->ExceptionCheck()) return false;
    if (describe) env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

enum class Arg { None, Long };

bool call(const char* tag, const char* classPath, const char* method, Arg kind, jlong value) {
    JNIEnv* env = currentEnv(tag);
    if (!env) return false;
    const CachedClass* cached = cachedClass(classPath);
    // A path not looked up at load (a test's) is found the slow way, from this thread.
    jclass cls = cached ? cached->global : env->FindClass(classPath);
    if (!cls) {
        bridge::logDebug(tag, "Failed to find class of %s", classPath);
        clearException(env);
        return false;
    }
    const char* signature = kind == Arg::Long ? "(J)V" : "()V";
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    if (!id) {
        bridge::logDebug(tag, "Failed to find static method id of %s", method);
        clearException(env);
        if (!cached) env->DeleteLocalRef(cls);
        return false;
    }
    if (kind == Arg::Long) {
        env->CallStaticVoidMethod(cls, id, value);
    } else {
        env->CallStaticVoidMethod(cls, id);
    }
    // Whatever the Java side threw stays there: the game goes on.
    if (clearException(env, true)) bridge::logDebug(tag, "Java exception in %s", method);
    if (!cached) env->DeleteLocalRef(cls);
    return true;
}

}  // namespace

void setJavaVM(JavaVM* vm) {
    g_vm.store(vm);
}
JavaVM* javaVM() {
    return g_vm.load();
}
bool hasJavaVM() {
    return g_vm.load() != nullptr;
}

void lookUpClasses(JNIEnv* env, const char* const* classPaths, int count) {
    int n = g_classCount.load();
    for (int i = 0; i < count && n < MAX_CACHED_CLASSES; ++i) {
        if (cachedClass(classPaths[i])) continue;
        CachedClass& c = g_classes[n];
        c.path = classPaths[i];
        if (jclass local = env->FindClass(classPaths[i])) {
            c.global = static_cast<jclass>(env->NewGlobalRef(local));
            env->DeleteLocalRef(local);
        } else {
            clearException(env);  // logged at the first call that needs it
        }
        g_classCount.store(++n);
    }
}

JNIEnv* currentEnv(const char* tag) {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (rc == JNI_OK) return env;
    bridge::logDebug(tag, "Failed to get the environment using GetEnv()");
    if (rc != JNI_EDETACHED) return nullptr;
#ifdef __ANDROID__
    rc = vm->AttachCurrentThread(&env, nullptr);
#else
    rc = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    if (rc != JNI_OK || !env) {
        bridge::logDebug(tag, "Failed to get the environment using AttachCurrentThread()");
        return nullptr;
    }
    t_attached.vm = vm;
    return env;
}

bool callStaticVoid(const char* tag, const char* classPath, const char* method) {
    return call(tag, classPath, method, Arg::None, 0);
}

bool callStaticVoidLong(const char* tag, const char* classPath, const char* method,
                        long long value) {
    return call(tag, classPath, method, Arg::Long, static_cast<jlong>(value));
}

}  // namespace bridge::jni

#else  // no JNI headers: there is never a Java VM

namespace bridge::jni {

bool hasJavaVM() {
    return false;
}
bool callStaticVoid(const char*, const char*, const char*) {
    return false;
}
bool callStaticVoidLong(const char*, const char*, const char*, long long) {
    return false;
}

}  // namespace bridge::jni

#endif
