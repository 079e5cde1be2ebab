#pragma once
// The native methods of the host's utility class: how the Java side calls back into the game.
//
//   static native void ScaleMyView(String n);       makes room for a banner: n percent of the height
//   static native void isAdColonyAdAvailable();
//   static native void AdColonyVideoShown();
//   static native void saveShareCallback();         the share sheet is done
//
// Each may be called from any Java thread. It turns its arguments into the game's host callback
// and hands it to the game's input queue, so it takes effect at the start of the game's next
// step on the game's own thread. A null or non-string argument is refused with a log line.
//
// JNI_OnLoad (System.loadLibrary) remembers the VM, resolves the default host classes and
// registers these methods on the default utility class; they are also exported under their
// JNI names (Java_io_github_tirimo_TirimoUtils_…) for a VM that looks them up by name.
#include <jni.h>

#include <string>

namespace tirimo::jni {

// Registers the native methods on `utilityClass` (JNI name); false, logged, when the class
// cannot be found or refuses them. Any pending exception is cleared.
bool registerNativeEntries(JNIEnv* env, const std::string& utilityClass);

}  // namespace tirimo::jni

extern "C" {
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
JNIEXPORT void JNICALL Java_io_github_tirimo_TirimoUtils_ScaleMyView(JNIEnv* env, jclass cls, jstring n);
JNIEXPORT void JNICALL Java_io_github_tirimo_TirimoUtils_isAdColonyAdAvailable(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_io_github_tirimo_TirimoUtils_AdColonyVideoShown(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_io_github_tirimo_TirimoUtils_saveShareCallback(JNIEnv* env, jclass cls);
}
