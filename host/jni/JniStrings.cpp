/*
 * Turns Java strings and thrown objects into std::string and leaves no Java exception pending.
 * takeException clears the exception and hands the object to describeThrowable, which calls its
 * toString() and reads the result through readJavaString.
 */
#include "host/jni/JniStrings.h"

namespace tirimo::jni {

std::optional<std::string> readJavaString(JNIEnv* env, jobject value, std::string* why) {
    auto refuse = [why](const char* reason) -> std::optional<std::string> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (!value) return refuse("no text (null)");
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) {
        env->ExceptionClear();
        return refuse("java.lang.String cannot be found");
    }
    bool isString = env->IsInstanceOf(value, stringClass);
    env->DeleteLocalRef(stringClass);
    if (!isString) return refuse("not a string");
    auto text = static_cast<jstring>(value);
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        env->ExceptionClear();
        return refuse("its characters could not be read");
    }
    // The length counts bytes of modified UTF-8, not characters, so a two-byte letter adds two and
    // the copy is complete.
    std::string out(chars, size_t(env->GetStringUTFLength(text)));
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

std::string describeThrowable(JNIEnv* env, jthrowable thrown) {
    std::string out = "an exception";
    jclass objectClass = env->FindClass("java/lang/Object");
    jmethodID toString = objectClass ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
        auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        // A toString() that throws, or returns null, leaves the placeholder text in place.
        if (env->ExceptionCheck()) env->ExceptionClear();
        else if (auto s = readJavaString(env, text)) out = *s;
        if (text) env->DeleteLocalRef(text);
    } else {
        env->ExceptionClear();
    }
    if (objectClass) env->DeleteLocalRef(objectClass);
    return out;
}

std::optional<std::string> takeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) return std::nullopt;
    // Clearing comes first because JNI forbids calls such as FindClass and CallObjectMethod while
    // an exception is pending; the local reference keeps the object reachable.
    env->ExceptionClear();
    std::string text = describeThrowable(env, thrown);
    env->DeleteLocalRef(thrown);
    return text;
}

}  // namespace tirimo::jni
