// A state-setting call through the GL interface against the same call made directly, on the
// same surfaceless GL ES 2.0 context. The interface should cost at most a tenth more.
#include "graphics/IOpenGLES20.h"
#include "graphics/OpenGLES20.h"
#include "runtime/ICoreAllocator.h"
#include "support/EglContext.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

Zazi::Graphics::OpenGLES20& Context() {
    static auto* context = [] {
        TestSupport::EglContext::Shared();
        return new Zazi::Graphics::OpenGLES20(Zazi::Allocator::GetDefaultAllocator(), 0);
    }();
    return *context;
}

// Alternating values, so that GL does the work of a real change on every call.
constexpr GLenum kFuncs[2] = {GL_LESS, GL_LEQUAL};

void DepthFuncDirect(benchmark::State& state) {
    if (!TestSupport::EglContext::Shared().IsReady()) {
        state.SkipWithError("no GL ES 2.0 context");
        return;
    }
    unsigned i = 0;
    for (auto _ : state) {
        ::glDepthFunc(kFuncs[i++ & 1u]);
    }
    ::glFinish();
}
BENCHMARK(DepthFuncDirect);

void DepthFuncThroughInterface(benchmark::State& state) {
    if (!TestSupport::EglContext::Shared().IsReady()) {
        state.SkipWithError("no GL ES 2.0 context");
        return;
    }
    // Reached the way callers reach it: by name, so nothing can be devirtualised.
    auto* gl = static_cast<Zazi::Graphics::IOpenGLES20*>(Context().QueryInterface("Zazi::Graphics::IOpenGLES20"));
    benchmark::DoNotOptimize(gl);
    unsigned i = 0;
    for (auto _ : state) {
        gl->glDepthFunc(kFuncs[i++ & 1u]);
    }
    ::glFinish();
}
BENCHMARK(DepthFuncThroughInterface);

void BlendToggleDirect(benchmark::State& state) {
    if (!TestSupport::EglContext::Shared().IsReady()) {
        state.SkipWithError("no GL ES 2.0 context");
        return;
    }
    for (auto _ : state) {
        ::glEnable(GL_BLEND);
        ::glDisable(GL_BLEND);
    }
    ::glFinish();
}
BENCHMARK(BlendToggleDirect);

void BlendToggleThroughInterface(benchmark::State& state) {
    if (!TestSupport::EglContext::Shared().IsReady()) {
        state.SkipWithError("no GL ES 2.0 context");
        return;
    }
    auto* gl = static_cast<Zazi::Graphics::IOpenGLES20*>(Context().QueryInterface("Zazi::Graphics::IOpenGLES20"));
    benchmark::DoNotOptimize(gl);
    for (auto _ : state) {
        gl->glEnable(GL_BLEND);
        gl->glDisable(GL_BLEND);
    }
    ::glFinish();
}
BENCHMARK(BlendToggleThroughInterface);

// On a loaded machine single timings swing widely; the ratio of the best chunk of each kind,
// taken in alternation, is what the interface itself costs.
void DepthFuncInterfaceOverDirect(benchmark::State& state) {
    if (!TestSupport::EglContext::Shared().IsReady()) {
        state.SkipWithError("no GL ES 2.0 context");
        return;
    }
    auto* gl = static_cast<Zazi::Graphics::IOpenGLES20*>(Context().QueryInterface("Zazi::Graphics::IOpenGLES20"));
    benchmark::DoNotOptimize(gl);
    constexpr int kChunk = 4096;
    using Clock = std::chrono::steady_clock;
    double bestDirect = 1e30;
    double bestInterface = 1e30;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < kChunk; ++i) ::glDepthFunc(kFuncs[i & 1]);
        bestDirect = std::min(bestDirect, std::chrono::duration<double, std::nano>(Clock::now() - start).count());
        start = Clock::now();
        for (int i = 0; i < kChunk; ++i) gl->glDepthFunc(kFuncs[i & 1]);
        bestInterface = std::min(bestInterface, std::chrono::duration<double, std::nano>(Clock::now() - start).count());
    }
    state.counters["direct_ns"] = bestDirect / kChunk;
    state.counters["interface_ns"] = bestInterface / kChunk;
    state.counters["ratio"] = bestInterface / bestDirect;
}
BENCHMARK(DepthFuncInterfaceOverDirect)->Iterations(2000);

} // namespace
