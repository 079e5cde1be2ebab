#pragma once
// Shared by the settings store tests: a folder of its own per test with the store's file in it,
// and the store's log lines caught in a trace instead of going to stderr.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"

namespace store_test {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
        dir_ = fs::temp_directory_path() / ("tirimo-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "settings.json";
        engine::setLogTrace(&logs_);
        engine::setLogToStderr(false);
    }
    void TearDown() override {
        engine::setLogTrace(nullptr);
        engine::setLogToStderr(true);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::vector<std::string> logLines() const {
        std::vector<std::string> out;
        for (auto& e : logs_.eventsOfKind("log")) out.push_back(e["text"].get<std::string>());
        return out;
    }
    std::vector<std::string> filesInDir() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    fs::path file_;
    engine::Trace logs_;
};

}  // namespace store_test
