#pragma once
// Text across the JNI boundary. Java hands over modified UTF-8; the game's texts are plain ASCII,
// so no conversion is needed beyond refusing what is not a string at all.
#include <jni.h>

#include <optional>
#include <string>

namespace tirimo::jni {

// The text of a Java string; nothing for null, for an object that is not a java.lang.String,
// or when the VM cannot hand the characters over (its exception is cleared). `why` says which.
std::optional<std::string> readJavaString(JNIEnv* env, jobject value, std::string* why = nullptr);

// "java.lang.IllegalStateException: the message" for a thrown object (its toString()), or a
// placeholder when even that fails. Expects no exception pending; leaves none.
std::string describeThrowable(JNIEnv* env, jthrowable thrown);

// Takes and clears the pending exception, if any, and returns its description.
std::optional<std::string> takeException(JNIEnv* env);

}  // namespace tirimo::jni
