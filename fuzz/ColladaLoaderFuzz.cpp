// A Collada document read from memory by our loader on the stock null driver, once making only
// meshes and once making the document's scene as nodes; then everything it made is dropped.
#include "engine3d/EngineLog.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/device/HelperDevice.h"
#include "engine3d/device/SceneManagerShim.h"
#include "engine3d/io/CFileSystem.h"
#include "engine3d/io/MemoryReadFile.h"
#include "engine3d/scene/CColladaFileLoader.h"
#include "engine3d/scene/MaterialAnimations.h"
#include "fuzz/FuzzSupport.h"

#include <irrlicht.h>

#include <cstddef>
#include <cstdint>

namespace E3 = Zazi::Engine3D;

namespace {

struct Engine {
    E3::CFileSystem* Files = nullptr;
    irr::scene::ISceneManager* Scene = nullptr;
};

Engine& Get() {
    static Engine engine = [] {
        Engine made;
        const std::string& scratch = FuzzSupport::ScratchFolder();
        E3::IrrInitZaziBrasqInterface(nullptr, nullptr, nullptr, scratch.c_str(), nullptr);
        E3::EngineLogger::Get()->setLogLevel(irr::ELL_NONE);
        made.Files = new E3::CFileSystem();
        made.Scene = E3::CreateStockSceneManager(E3::HelperDevice::GetDriver(), made.Files, nullptr, nullptr);
        return made;
    }();
    return engine;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    Engine& engine = Get();
    // A loader per input: its parameter set outlives the files it reads and would only grow.
    auto* loader = new E3::CColladaFileLoader(engine.Scene, engine.Files);
    for (bool nodes : {false, true}) {
        engine.Scene->getParameters()->setAttribute(irr::scene::COLLADA_CREATE_SCENE_INSTANCES, nodes);
        auto* file = new E3::MemoryReadFile(data, static_cast<long>(size), "fuzz.dae", nullptr);
        if (irr::scene::IAnimatedMesh* mesh = loader->createMesh(file)) {
            // Draw-time animation of whatever the buffers carry.
            if (irr::scene::IMesh* frame = mesh->getMesh(0))
                for (irr::u32 b = 0; b < frame->getMeshBufferCount(); ++b)
                    E3::ApplyColorAnimation(1000, frame->getMeshBuffer(b));
            mesh->drop();
        }
        file->drop();
        engine.Scene->clear();
        engine.Scene->getMeshCache()->clear();
        E3::HelperDevice::GetDriver()->removeAllTextures();
        E3::MaterialAnimationRegistry::Get().Clear();
    }
    loader->drop();
    return 0;
}
