#include "host/jni/JavaVmLink.h"

#include <atomic>

#include "engine/platform/Log.h"

namespace tirimo::jni {
namespace {

std::atomic<JavaVM*> g_vm{nullptr};

// Detaches the thread at its end if we attached it: a thread that ends attached keeps the VM
// from shutting down.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    bool refusedLogged = false;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment t_attachment;

// The invocation interface takes void** on desktop VMs and JNIEnv** on Android's.
template <class Member>
struct FirstParameter;
template <class R, class C, class A, class B>
struct FirstParameter<R (C::*)(A, B)> {
    using type = A;
};
using AttachOut = FirstParameter<decltype(&JavaVM::AttachCurrentThread)>::type;

}  // namespace

void setJavaVm(JavaVM* vm) {
    JavaVM* before = g_vm.exchange(vm);
    if (before && vm && before != vm) engine::warn("jni: a second Java VM replaces the first");
}

JavaVM* javaVm() { return g_vm.load(); }

JNIEnv* currentEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) {
        if (!t_attachment.refusedLogged) engine::warn("jni: no Java VM; host calls go nowhere");
        t_attachment.refusedLogged = true;
        return nullptr;
    }
    void* env = nullptr;
    jint got = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (got == JNI_OK) return static_cast<JNIEnv*>(env);
    if (got == JNI_EDETACHED) {
        JNIEnv* attached = nullptr;
        if (vm->AttachCurrentThread(reinterpret_cast<AttachOut>(&attached), nullptr) == JNI_OK) {
            t_attachment.vm = vm;
            return attached;
        }
    }
    if (!t_attachment.refusedLogged) engine::warn("jni: this thread could not be attached to the Java VM (%d)", int(got));
    t_attachment.refusedLogged = true;
    return nullptr;
}

}  // namespace tirimo::jni
