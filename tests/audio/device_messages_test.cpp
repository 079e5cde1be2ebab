// Opening the sound device must not let the ALSA library print its own lines on the console (a
// machine without a sound card gets dozens): what it says comes back in the engine's one line.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/DeviceBackend.h"
#include "engine/platform/Log.h"

TEST(DeviceMessages, OpeningTheDevicePrintsNothingOfTheAlsaLibraryItself) {
    engine::setLogToStderr(false);
    testing::internal::CaptureStderr();
    std::string whyNot;
    auto backend = engine::openDeviceBackend(&whyNot);
    backend.reset();
    const std::string printed = testing::internal::GetCapturedStderr();
    engine::setLogToStderr(true);
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    if (!backend && !whyNot.empty()) SUCCEED() << "no device here: " << whyNot;
}
