// The merged meshes of a full board: 8192 quads over the 279 draw layers. Build lays out and
// rewrites every fragment; the draw pass is one frame's walk over the layers through a
// recording driver, which counts the draw calls.
#include "support/BoardMeshFixture.h"

#include <benchmark/benchmark.h>

namespace {

using Zazi::RivoriApp::MeshManager;

constexpr int32_t kFragments = 8192;

void FillBoard(TestSupport::BoardMeshScope& scope, MeshManager& manager) {
    for (int32_t layer = 0; layer < MeshManager::kLayerCount; ++layer) manager.SetLayer(layer, 2, 0, true, true);
    const std::string quad = scope.Mesh("quadCenter");
    for (int32_t i = 0; i < kFragments; ++i) {
        const int32_t fragment = manager.AddFragment(quad.c_str(), i % MeshManager::kLayerCount, 1, "");
        manager.MoveFragment(fragment, static_cast<float>(i % 640), static_cast<float>(i % 1136));
        manager.SetFragmentShown(fragment, true);
    }
}

void BM_MeshManagerBuild(benchmark::State& state) {
    TestSupport::BoardMeshScope scope;
    MeshManager& manager = *MeshManager::GetInstance();
    FillBoard(scope, manager);
    for (auto _ : state) {
        manager.Build();
        benchmark::ClobberMemory();
    }
    state.counters["fragments"] = kFragments;
    state.counters["layers"] = MeshManager::kLayerCount;
}
BENCHMARK(BM_MeshManagerBuild)->Unit(benchmark::kMicrosecond);

void BM_MeshManagerDrawPass(benchmark::State& state) {
    TestSupport::BoardMeshScope scope;
    MeshManager& manager = *MeshManager::GetInstance();
    FillBoard(scope, manager);
    manager.Prepare();
    manager.EnableDrawing();
    size_t draws = 0;
    for (auto _ : state) {
        scope.mDriver->mDraws.clear();
        for (int32_t layer = 0; layer < MeshManager::kLayerCount; ++layer) manager.DrawLayer(layer);
        draws = scope.mDriver->mDraws.size();
    }
    state.counters["draw_calls"] = static_cast<double>(draws);
}
BENCHMARK(BM_MeshManagerDrawPass)->Unit(benchmark::kMicrosecond);

} // namespace
