#include "game/bridge/JniHelper.h"

#if SAUCER_HAS_JNI

#include <atomic>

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
    jclass cls = env->FindClass(classPath);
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
        env->DeleteLocalRef(cls);
        return false;
    }
    if (kind == Arg::Long) {
        env->CallStaticVoidMethod(cls, id, value);
    } else {
        env->CallStaticVoidMethod(cls, id);
    }
    // Whatever the Java side threw stays there: the game goes on.
    if (clearException(env, true)) bridge::logDebug(tag, "Java exception in %s", method);
    env->DeleteLocalRef(cls);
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

JNIEnv* currentEnv(const char* tag) {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (rc == JNI_OK) return env;
    if (rc != JNI_EDETACHED) {
        bridge::logDebug(tag, "Failed to get the environment using GetEnv()");
        return nullptr;
    }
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
