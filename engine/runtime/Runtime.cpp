#include "engine/runtime/Runtime.h"

#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <fstream>

#include "engine/audio/AudioEngine.h"
#include "engine/content/ParticleSystemNode.h"
#include "engine/content/SkeletonNode.h"
#include "engine/content/SkeletonPrefetch.h"
#include "engine/graphics/ImageWriter.h"
#include "engine/graphics/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Captions.h"
#include "engine/runtime/GlFrameRenderer.h"
#include "engine/runtime/SceneDump.h"
#include "engine/runtime/WindowLoop.h"

namespace engine {

Runtime::Runtime(const RuntimeOptions& options)
    : options_(options), random_(options.seed), particleRandom_(options.seed ^ 0x7061727469636C65ull) {
    clearQuitRequest();
    director_ = std::make_unique<Director>();
    trace_.setClock([d = director_.get()] { return d->getRunTime(); });
    trace_.setKeepInMemory(options_.keepTraceInMemory);
    if (!options_.tracePath.empty()) {
        auto out = std::make_shared<std::ofstream>(options_.tracePath, std::ios::binary | std::ios::trunc);
        if (*out)
            trace_.setStream(out);
        else
            warn("cannot write the trace to \"%s\"", options_.tracePath.string().c_str());
    }
    setLogTrace(&trace_);
    setLogToStderr(options_.logToStderr);
    MessageBox::setTrace(&trace_);
    director_->setTrace(&trace_);
    director_->setFrameSize(options_.frame);

    FileUtils& files = FileUtils::instance();
    files.setAssetsRoot(options_.assetsDir);
    files.setDataDir(options_.dataDir.empty() ? FileUtils::defaultDataDir() : options_.dataDir);
    TextureCache::instance().removeAllTextures();
    // A window has time between frames: pictures and skeletons are prepared ahead on the worker.
    const bool prepareAhead = options_.decodeAhead || !options_.headless;
    TextureCache::instance().setDecodeAhead(prepareAhead);
    setSkeletonPrefetch(prepareAhead);

    store_ = std::make_unique<SettingsStore>(files.dataDir() / "settings.json", &trace_);
    audio_ = AudioEngine::createDefault(options_.headless, &trace_);
    captions_ = std::make_unique<Captions>(&trace_, director_.get());
    previous_ = installServices({audio_.get(), store_.get(), &random_, &trace_, captions_.get()});
    ParticleSystemNode::setDefaultRandom(&particleRandom_);
#ifdef __GLIBC__
    // Pictures are large blocks that come and go with scenes: give each its own mapping, so
    // freeing one hands its memory straight back instead of leaving a hole in the heap that
    // the resident memory keeps (glibc would otherwise raise this threshold as they are freed).
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
#endif
}

Runtime::~Runtime() {
    // The game's scenes go before the services they use.
    director_.reset();
    renderer_.reset();
    installServices(previous_);
    ParticleSystemNode::setDefaultRandom(nullptr);
    MessageBox::setTrace(nullptr);
    setLogTrace(nullptr);
    TextureCache::instance().removeAllTextures();
    TextureCache::instance().setDecodeAhead(false);
    setSkeletonPrefetch(false);
}

bool Runtime::launch(Application& app) {
    app_ = &app;
    return app.applicationDidFinishLaunching();
}

void Runtime::attachHeadlessRenderer() {
    if (!options_.tryRenderer) return;
    renderer_ = GlFrameRenderer::createHeadless(int(options_.frame.width), int(options_.frame.height));
}

void Runtime::step() {
    director_->step();
    audio_->update(Director::kStep);
    captions_->update(*audio_, director_->getWinSize());
    forgetPicturesOfGoneScenes();
}

void Runtime::forgetPicturesOfGoneScenes() {
    // A scene has gone once a new one runs alone (its transition over): what no node holds now
    // belonged to the scene that left.
    const Scene* running = director_->getRunningScene();
    if (director_->isInTransition() || running == settledScene_) return;
    settledScene_ = running;
    forgetPrefetchedSkeletons();
    SkeletonNode::forgetUnusedData();  // before the pictures: skeletons hold their pages
    TextureCache::instance().removeUnusedTextures();
#ifdef __GLIBC__
    // The scene's pictures were freed in many pieces; hand the emptied heap back to the system
    // so the resident memory follows the scene on screen.
    malloc_trim(0);
#endif
}

void Runtime::renderNow() {
    if (renderer_) renderer_->renderFrame(*director_);
}

void Runtime::advance(double seconds) {
    long steps = std::lround(seconds / Director::kStep);
    for (long i = 0; i < steps; ++i) step();
}

void Runtime::touch(TouchDispatcher::Phase phase, int finger, Vec2 viewPoint) {
    director_->post([this, phase, finger, viewPoint] { director_->handleTouches(phase, {{finger, viewPoint}}); });
}

void Runtime::backKey() {
    director_->post([this] { director_->handleBackKey(); });
}

void Runtime::enterBackground() {
    director_->post([this] {
        if (app_) app_->applicationDidEnterBackground();
    });
}

void Runtime::enterForeground() {
    director_->post([this] {
        if (app_) app_->applicationWillEnterForeground();
    });
}

bool Runtime::hostCall(const std::string& name, const std::string& arg) {
    if (!app_) return false;
    director_->post([this, name, arg] {
        if (!app_->hostCallback(name, arg)) warn("unknown host callback \"%s\"", name.c_str());
    });
    return true;
}

void Runtime::dump() {
    Scene* scene = director_->getRunningScene();
    trace_.emit({{"ev", "dump"}, {"nodes", scene ? dumpTree(*scene) : nlohmann::json::array()}});
}

bool Runtime::screenshot(const std::filesystem::path& file) {
    if (!renderer_) {
        warn("screenshot \"%s\": no renderer in this run", file.string().c_str());
        return false;
    }
    renderer_->renderFrame(*director_);
    auto frame = renderer_->readFrame();
    if (!frame) {
        warn("screenshot \"%s\": the frame could not be read", file.string().c_str());
        return false;
    }
    return savePixels(*frame, file, ImageFormat::PngFast);
}

}  // namespace engine
