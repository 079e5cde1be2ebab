// Writing a script screenshot: a 1024 x 768 frame saved as PNG, with the regular encoder and
// with the fast one the headless scripts use (zlib's fastest level). The frame is flat,
// colourful art like the game's: bands of colour with soft edges and a few shapes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "engine/graphics/ImageWriter.h"

using namespace engine;

namespace {

PixelData frame() {
    PixelData p{1024, 768, std::vector<uint8_t>(size_t(1024) * 768 * 4)};
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            uint8_t* px = &p.rgba[(size_t(y) * 1024 + size_t(x)) * 4];
            bool disc = (x - 500) * (x - 500) + (y - 400) * (y - 400) < 150 * 150;
            px[0] = disc ? 250 : uint8_t(60 + y / 8);
            px[1] = disc ? 200 : uint8_t(140 + (x / 64) % 3 * 20);
            px[2] = disc ? 40 : uint8_t(220 - y / 6);
            px[3] = 255;
        }
    return p;
}

void BM_SaveScreenshot(benchmark::State& state) {
    const ImageFormat format = state.range(0) ? ImageFormat::PngFast : ImageFormat::Png;
    const PixelData pixels = frame();
    const auto file = std::filesystem::temp_directory_path() / ("tirimo-bench-shot-" + std::to_string(::getpid()) + ".png");
    for (auto _ : state)
        if (!savePixels(pixels, file, format)) state.SkipWithError("cannot save");
    state.counters["file_kb"] = double(std::filesystem::file_size(file)) / 1024.0;
    std::filesystem::remove(file);
    state.SetLabel(state.range(0) ? "fast" : "regular");
}
BENCHMARK(BM_SaveScreenshot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
