#pragma once

// The Java VM the app's Java part runs in, and the one way the game calls into it: a static
// void method of a class. The bridge's classes are looked up once, while the library loads. Without
// a Java VM (the desktop, or a build without JNI headers) hasJavaVM() is false and every call
// returns false untouched.

#if __has_include(<jni.h>)
#include <jni.h>
#define SAUCER_HAS_JNI 1
#else
#define SAUCER_HAS_JNI 0
#endif

namespace bridge::jni {

// Whether a Java VM has been handed over (by the library-load hook).
bool hasJavaVM();

// Calls the static "()V" method on the class at classPath ("jp/tovi/android/nativecode/X");
// failures are logged under tag and the call is dropped. False when it did not reach Java.
bool callStaticVoid(const char* tag, const char* classPath, const char* method);

// The same for a "(J)V" method taking value.
bool callStaticVoidLong(const char* tag, const char* classPath, const char* method,
                        long long value);

#if SAUCER_HAS_JNI
// Keeps vm for every later call (null forgets it).
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// Looks the classes up (from the library-load hook, whose thread sees the app's classes) and
// keeps global references that every thread's calls use; a class not found is logged when a
// call needs it. Call once, before any other thread calls in.
void lookUpClasses(JNIEnv* env, const char* const* classPaths, int count);

// The calling thread's environment: GetEnv, attaching the thread when it is not attached yet
// (it is detached again when the thread ends). Null (and a log line under tag) on failure.
JNIEnv* currentEnv(const char* tag);
#endif

}  // namespace bridge::jni
