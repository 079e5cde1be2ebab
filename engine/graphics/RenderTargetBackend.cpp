/*
 * Keeps one shared backend pointer and a counter that rises on every set, even when the same
 * pointer is set again.
 */
#include "engine/graphics/RenderTargetBackend.h"

namespace engine {
namespace {
RenderTargetBackend* g_backend = nullptr;
uint64_t g_epoch = 1;
}  // namespace

void setRenderTargetBackend(RenderTargetBackend* backend) {
    g_backend = backend;
    ++g_epoch;
}

RenderTargetBackend* getRenderTargetBackend() { return g_backend; }
uint64_t renderTargetBackendEpoch() { return g_epoch; }

}  // namespace engine
