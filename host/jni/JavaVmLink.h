#pragma once
// The process's Java VM and the JNI environment of the calling thread. The VM is handed over
// once (by JNI_OnLoad on a phone, by whoever created it elsewhere) and lives as long as the
// process. A thread that is not yet attached is attached on its first call and detached again
// when it ends, so a game thread of our own can call into Java like the activity's threads can.
#include <jni.h>

namespace tirimo::jni {

// Remembers the VM for every later call; a second, different VM replaces the first (logged).
void setJavaVm(JavaVM* vm);
JavaVM* javaVm();

// The calling thread's environment, attaching the thread if needed; null (logged once per
// thread) without a VM or when the VM refuses to attach.
JNIEnv* currentEnv();

}  // namespace tirimo::jni
