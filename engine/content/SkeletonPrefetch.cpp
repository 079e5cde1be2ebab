#include "engine/content/SkeletonPrefetch.h"

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "engine/content/Atlas.h"
#include "engine/content/SkeletonData.h"
#include "engine/graphics/BackgroundDecoder.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// One skeleton's files on their way through the worker.
struct Prefetch {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::shared_ptr<SkeletonData> data;  // null when the worker could not use the files
    std::shared_ptr<Atlas> atlas;        // the data's atlas, its pages not yet looked up
    std::vector<LogLine> logLines;
    bool pagesFound = false;  // main thread only, like the table below
    unsigned askedIn = 0;     // the scene change count when it was asked for
};

bool g_on = false;
unsigned g_sceneChanges = 0;

std::map<std::pair<std::string, std::string>, std::shared_ptr<Prefetch>>& prefetches() {
    static std::map<std::pair<std::string, std::string>, std::shared_ptr<Prefetch>> table;
    return table;
}

// The paths are resolved on the main thread when the files are asked for: FileUtils' own reading
// resolves against the assets folder, which a new run may be changing, and logs.
std::optional<std::string> readWhole(const std::filesystem::path& path, size_t maxBytes) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > maxBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string text(size_t(size), '\0');
    if (!in.read(text.data(), std::streamsize(text.size()))) return std::nullopt;
    return text;
}

// On the worker: the atlas without pictures, then the skeleton against it at scale 1.
void parseAhead(Prefetch& p, const std::string& jsonFile, const std::string& atlasFile,
                const std::filesystem::path& jsonPath, const std::filesystem::path& atlasPath) {
    ThreadLogCapture capture;
    std::shared_ptr<Atlas> atlas;
    std::shared_ptr<SkeletonData> data;
    if (auto atlasText = readWhole(atlasPath, Atlas::kMaxBytes)) {
        if (auto parsed = Atlas::parse(*atlasText, atlasFile)) {
            atlas = std::make_shared<Atlas>(std::move(*parsed));
            if (auto text = readWhole(jsonPath, SkeletonData::kMaxBytes))
                data = SkeletonData::parse(*text, jsonFile, atlas, 1.0f);
        }
    }
    std::lock_guard<std::mutex> hold(p.mutex);
    if (data) {
        p.data = std::move(data);
        p.atlas = std::move(atlas);
        p.logLines = capture.take();
    }
    p.finished = true;
    p.done.notify_all();
}

}  // namespace

void setSkeletonPrefetch(bool on) {
    g_on = on;
    if (!on) prefetches().clear();
}

void prefetchSkeleton(const std::string& jsonFile, const std::string& atlasFile) {
    if (!g_on || !FileUtils::isSafeRelativeName(jsonFile) || !FileUtils::isSafeRelativeName(atlasFile)) return;
    auto key = std::make_pair(jsonFile, atlasFile);
    if (prefetches().count(key)) return;
    auto jsonPath = FileUtils::instance().resolveAsset(jsonFile);
    auto atlasPath = FileUtils::instance().resolveAsset(atlasFile);
    if (!jsonPath || !atlasPath) return;  // the usual load says what is missing
    auto p = std::make_shared<Prefetch>();
    p->askedIn = g_sceneChanges;
    if (!runInBackground([p, jsonFile, atlasFile, j = *jsonPath, a = *atlasPath] { parseAhead(*p, jsonFile, atlasFile, j, a); }))
        return;
    prefetches().emplace(std::move(key), std::move(p));
}

std::shared_ptr<const SkeletonData> takePrefetchedSkeleton(const std::string& jsonFile, const std::string& atlasFile) {
    auto it = prefetches().find({jsonFile, atlasFile});
    if (it == prefetches().end()) return nullptr;
    Prefetch& p = *it->second;
    {
        std::unique_lock<std::mutex> hold(p.mutex);
        p.done.wait(hold, [&p] { return p.finished; });
    }
    if (!p.data) return nullptr;
    if (!p.pagesFound) {
        p.pagesFound = true;
        p.atlas->findPages(&Atlas::loadPageTexture);
    }
    for (const auto& line : p.logLines) logLine(line);
    return p.data;
}

void forgetPrefetchedSkeletons() {
    ++g_sceneChanges;
    std::erase_if(prefetches(), [](const auto& entry) { return entry.second->askedIn + 1 < g_sceneChanges; });
}

}  // namespace engine
