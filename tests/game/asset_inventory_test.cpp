// Every file the game's code names is in the assets folder, and every animation and slot the
// code asks a skeleton for exists in some skeleton. A renamed or forgotten asset fails here,
// not on a child's screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The game's sources, without comments (a comment may name a file for explanation only).
std::vector<std::pair<std::string, std::string>> gameSources() {
    std::vector<std::pair<std::string, std::string>> out;
    static const std::regex comments(R"(//[^\n]*|/\*[\s\S]*?\*/)");
    for (auto& e : fs::recursive_directory_iterator(fs::path(TIRIMO_SOURCE_DIR) / "Classes")) {
        auto ext = e.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        out.emplace_back(e.path().filename().string(), std::regex_replace(readFile(e.path()), comments, ""));
    }
    return out;
}

// "name_%d.png" with its number: the game counts from 0 or 1, so one of them must exist.
bool assetExists(const std::string& name) {
    const fs::path root = TIRIMO_ASSETS;
    if (auto pct = name.find("%d"); pct != std::string::npos) {
        for (int n : {0, 1}) {
            std::string expanded = name.substr(0, pct) + std::to_string(n) + name.substr(pct + 2);
            if (fs::exists(root / expanded)) return true;
        }
        return false;
    }
    return fs::exists(root / name);
}

TEST(AssetInventoryTest, EveryFileTheGameNamesExists) {
    static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*\.(?:png|jpg|json|atlas|plist|mp3|m4a|wav|ogg|ttf))")re");
    std::set<std::string> missing;
    size_t named = 0;
    for (auto& [file, text] : gameSources()) {
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            std::string name = (*it)[1];
            if (name == "Image_Save.png") continue;  // written by the game, not shipped
            ++named;
            if (!assetExists(name)) missing.insert(file + ": \"" + name + "\"");
        }
    }
    EXPECT_GT(named, 0u);
    for (auto& m : missing) ADD_FAILURE() << "missing asset " << m;
}

TEST(AssetInventoryTest, EveryAnimationAndSlotTheGamePlaysExistsInASkeleton) {
    std::set<std::string> animations, slots;
    for (auto& e : fs::directory_iterator(TIRIMO_ASSETS)) {
        if (e.path().extension() != ".json") continue;
        auto j = nlohmann::json::parse(readFile(e.path()), nullptr, false);
        if (j.is_discarded() || !j.is_object()) continue;
        if (j.contains("animations") && j["animations"].is_object())
            for (auto& [name, _] : j["animations"].items()) animations.insert(name);
        if (j.contains("slots") && j["slots"].is_array())
            for (auto& s : j["slots"])
                if (s.is_object() && s.contains("name")) slots.insert(s["name"].get<std::string>());
    }
    ASSERT_FALSE(animations.empty()) << "no skeletons in the assets folder";

    static const std::regex animationCall(R"re((?:setAnimation|addAnimation)\s*\(\s*[^,()]+,\s*"([^"]+)")re");
    static const std::regex slotCall(R"re((?:findSlot|setAttachment)\s*\(\s*"([^"]+)")re");
    for (auto& [file, text] : gameSources()) {
        for (std::sregex_iterator it(text.begin(), text.end(), animationCall), end; it != end; ++it)
            EXPECT_TRUE(animations.count((*it)[1])) << file << ": no skeleton has the animation \"" << (*it)[1] << "\"";
        for (std::sregex_iterator it(text.begin(), text.end(), slotCall), end; it != end; ++it)
            EXPECT_TRUE(slots.count((*it)[1])) << file << ": no skeleton has the slot \"" << (*it)[1] << "\"";
    }
}

}  // namespace
