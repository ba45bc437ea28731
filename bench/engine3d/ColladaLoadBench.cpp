// Loading one generated Collada grid (40 x 40 quads: 3200 triangles, two UV sets, vertex
// colours) with our loader and with the stock loader of the engine package, in one run, from
// the same bytes in memory on the stock null driver. Arg 0: the triangles carry their own
// inputs and equal corners merge; arg 1: the vertex declaration holds the two UV sets.
#include "engine3d/EngineLog.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/device/HelperDevice.h"
#include "engine3d/device/SceneManagerShim.h"
#include "engine3d/io/CFileSystem.h"
#include "engine3d/io/MemoryReadFile.h"
#include "engine3d/scene/CColladaFileLoader.h"
#include "support/ColladaDocuments.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <cstdlib>
#include <string>

namespace E3 = Zazi::Engine3D;

namespace {

constexpr int kCells = 40;

struct Engine {
    E3::CFileSystem* Files = nullptr;
    irr::scene::ISceneManager* Scene = nullptr;
    irr::scene::IMeshLoader* Ours = nullptr;
    irr::scene::IMeshLoader* Stock = nullptr;
    std::string Documents[2];
};

Engine& Get() {
    static Engine engine = [] {
        Engine made;
        const char* temp = std::getenv("TMPDIR");
        E3::IrrInitZaziBrasqInterface(nullptr, nullptr, nullptr, temp ? temp : "/tmp", nullptr);
        E3::EngineLogger::Get()->setLogLevel(irr::ELL_NONE);
        made.Files = new E3::CFileSystem();
        made.Scene = E3::CreateStockSceneManager(E3::HelperDevice::GetDriver(), made.Files, nullptr, nullptr);
        // A manager without our loaders: its Collada loader is the package's.
        for (irr::u32 i = 0; i < made.Scene->getMeshLoaderCount(); ++i)
            if (made.Scene->getMeshLoader(i)->isALoadableFileExtension("bench.dae")) made.Stock = made.Scene->getMeshLoader(i);
        made.Ours = new E3::CColladaFileLoader(made.Scene, made.Files);
        made.Documents[0] = TestSupport::ColladaGrid(kCells, false);
        made.Documents[1] = TestSupport::ColladaGrid(kCells, true);
        return made;
    }();
    return engine;
}

void Load(benchmark::State& state, bool ours) {
    Engine& engine = Get();
    irr::scene::IMeshLoader* loader = ours ? engine.Ours : engine.Stock;
    if (!loader) {
        state.SkipWithError("no loader");
        return;
    }
    const std::string& document = engine.Documents[state.range(0)];
    irr::u32 vertices = 0;
    for (auto _ : state) {
        auto* file = new E3::MemoryReadFile(document.data(), static_cast<long>(document.size()), "bench.dae", nullptr);
        irr::scene::IAnimatedMesh* mesh = loader->createMesh(file);
        file->drop();
        if (!mesh) {
            state.SkipWithError("not loaded");
            break;
        }
        vertices = mesh->getMesh(0)->getMeshBuffer(0)->getVertexCount();
        mesh->drop();
        engine.Scene->getMeshCache()->clear();
    }
    state.counters["vertices"] = vertices;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document.size()));
}

void BM_ColladaLoadOurs(benchmark::State& state) { Load(state, true); }
void BM_ColladaLoadStock(benchmark::State& state) { Load(state, false); }

} // namespace

BENCHMARK(BM_ColladaLoadOurs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColladaLoadStock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
