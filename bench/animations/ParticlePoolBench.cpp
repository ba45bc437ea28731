// The particle pool's frame: six blocks of 600 live particles moved, coloured and scaled on their
// quads, with the heap's allocations counted per frame and per emitted particle. Its peer is the
// same motion on plain arrays without quads, which tells what the quad writes cost.
#include "animations/ParticlePool.h"
#include "animations/ParticlesSystem.h"
#include "app/RuntimeFeatureSet.h"
#include "board/MeshManager.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GeneralAllocator.h"
#include "support/BoardMeshFixture.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kBlocks = 6;
constexpr int kParticles = 600;

uint64_t Mallocs() {
    Zazi::Allocator::GeneralAllocator* heap = Zazi::Allocator::GetDefaultHeap();
    return heap ? heap->GetMallocCount() : 0;
}

void BM_ParticlePoolUpdate6x600(benchmark::State& state) {
    TestSupport::BoardMeshScope scope;
    Zazi::RivoriApp::RuntimeFeatureSet::GetInstance()->mFeatureParticles = true;
    Zazi::RivoriApp::MeshManager* meshes = Zazi::RivoriApp::MeshManager::GetInstance();
    std::vector<std::unique_ptr<Zazi::RivoriApp::ParticlesSystem>> emitters;
    for (int b = 0; b < kBlocks; ++b) {
        meshes->SetLayer(b, 2, 0, true, true);
        // Lives far longer than the run, so every particle stays shown.
        auto emitter = std::make_unique<Zazi::RivoriApp::ParticlesSystem>(kParticles, kParticles, 100000000,
                                                                          100000000, 45, 0.0f, 0.01f, false);
        emitter->setVelocity(20.0f, -40.0f);
        emitter->setColors(0xFFFFFFFFu, 0x00FF8000u);
        emitter->setScale(1.0f, 0.25f);
        emitter->setSpawnArea(200, 40);
        emitter->Create(scope.Mesh("quadCenter").c_str(), b, kParticles, true);
        emitters.push_back(std::move(emitter));
    }
    const uint64_t beforeEmit = Mallocs();
    for (auto& emitter : emitters) emitter->emitBurst();
    const uint64_t emitAllocs = Mallocs() - beforeEmit;
    Zazi::RivoriApp::ParticlePool* pool = Zazi::RivoriApp::ParticlePool::GetInstance();
    pool->Update(0, 30);
    const uint64_t before = Mallocs();
    for (auto _ : state) pool->Update(0, 30);
    const uint64_t after = Mallocs();
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(after - before) / static_cast<double>(state.iterations()));
    state.counters["allocs_per_particle"] =
        benchmark::Counter(static_cast<double>(emitAllocs) / static_cast<double>(kBlocks * kParticles));
    state.counters["particles"] = static_cast<double>(kBlocks * kParticles);
    emitters.clear();
    Zazi::RivoriApp::ParticlePool::DestroyInstance();
    Zazi::RivoriApp::RuntimeFeatureSet::DestroyInstance();
}
BENCHMARK(BM_ParticlePoolUpdate6x600)->Unit(benchmark::kMicrosecond);

// The peer: the same integration of 3,600 particles in plain arrays, no quads.
void BM_PlainParticleMotion6x600(benchmark::State& state) {
    struct Plain {
        float x, y, vx, vy, ax, ay;
        int age, life;
    };
    std::vector<Plain> particles(kBlocks * kParticles, Plain{0, 0, 20, -40, 0, 0.01f, 0, 100000000});
    for (auto _ : state) {
        for (Plain& p : particles) {
            p.age += 30;
            p.vx += p.ax;
            p.vy += p.ay;
            p.x += p.vx * 30 / 1000.0f;
            p.y += p.vy * 30 / 1000.0f;
        }
        benchmark::DoNotOptimize(particles.data());
    }
}
BENCHMARK(BM_PlainParticleMotion6x600)->Unit(benchmark::kMicrosecond);

} // namespace
