#pragma once
// The one Java VM of the test process (a VM cannot be created twice in a process): started
// before the first test with the stand-in host classes on its class path, libtirimo.so's folder
// as its library path and the JNI checks on. The activity stand-in's class initialiser loads the
// game with System.loadLibrary("tirimo") (JNI_OnLoad), the library this program is linked with.
// Helpers here reach the stand-ins' Java side from the test's thread.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <vector>

namespace javaside {

// The environment of the test's main thread (the thread that created the VM).
JNIEnv* env();
JavaVM* vm();
// The VM's record of how it bound native methods so far (HotSpot's jni+resolve log), a line each:
// those registered ("Registering JNI native method io.github.tirimo.TirimoUtils.ScaleMyView")
// and those it looked up by their exported name.
std::vector<std::string> nativeBindings();
// Every call the stand-in host classes recorded since the last take, oldest first.
std::vector<std::string> takeCalls();
// A host callback made by Java from a thread of its own (`arg` null = Java's null); waits for
// it. False, with the Java failure in `failure`, when it threw.
bool callBackFromJavaThread(const std::string& name, const char* arg, std::string* failure = nullptr);
// How many threads the VM knows of (attached native threads included).
int liveJavaThreads();
// What the VM itself printed (its JNI checks' warnings among it).
std::vector<std::string> vmMessages();

// A test that fails when the VM warns during it (the JNI checks: a call made with an exception
// pending, a reference misused).
class VmCheckedTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    size_t messagesBefore_ = 0;
};

}  // namespace javaside
