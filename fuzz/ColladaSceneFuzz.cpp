// A Collada document and its ".x3g" side file, written as files and loaded the way the board
// loads meshes: the scene manager's getMesh over the engine's file system, with our loaders
// registered ahead of the stock ones. Once as meshes, once as the document's scene made into
// nodes; the stock loaders behind ours must never be handed a document ours refused.
// Input: the document, then the side file after FuzzSupport::kPartSeparator.
#include "engine3d/EngineLog.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/device/HelperDevice.h"
#include "engine3d/device/SceneManagerShim.h"
#include "engine3d/io/CFileSystem.h"
#include "engine3d/scene/MaterialAnimations.h"
#include "engine3d/scene/MeshLoaders.h"
#include "fuzz/FuzzSupport.h"

#include <irrlicht.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace E3 = Zazi::Engine3D;

namespace {

struct Scene {
    std::string Folder;
    irr::scene::ISceneManager* Manager = nullptr;
};

Scene& Get() {
    static Scene scene = [] {
        Scene made;
        made.Folder = FuzzSupport::ScratchFolder() + "/engine";
        std::filesystem::create_directories(made.Folder + "/Meshes");
        E3::IrrInitZaziBrasqInterface(nullptr, nullptr, nullptr, made.Folder.c_str(), nullptr);
        E3::EngineLogger::Get()->setLogLevel(irr::ELL_NONE);
        auto* files = new E3::CFileSystem();
        made.Manager = E3::CreateStockSceneManager(E3::HelperDevice::GetDriver(), files, nullptr, nullptr);
        files->drop();
        E3::RegisterMeshLoaders(made.Manager);
        return made;
    }();
    return scene;
}

// Walks what the mesh holds as a draw would: every buffer of every frame, animated.
void Touch(irr::scene::IAnimatedMesh* mesh) {
    for (irr::u32 frame = 0; frame < mesh->getFrameCount() && frame < 4; ++frame) {
        irr::scene::IMesh* shape = mesh->getMesh(static_cast<irr::s32>(frame));
        if (!shape) continue;
        for (irr::u32 b = 0; b < shape->getMeshBufferCount(); ++b) {
            irr::scene::IMeshBuffer* buffer = shape->getMeshBuffer(b);
            E3::ApplyColorAnimation(1000, buffer);
            E3::ApplyColorAnimation(123456, buffer);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    Scene& scene = Get();
    const std::vector<std::string> parts = FuzzSupport::SplitParts(data, size, 2);
    const std::string mesh = scene.Folder + "/Meshes/shape.dae";
    const std::string side = scene.Folder + "/Meshes/shape.x3g";
    FuzzSupport::WriteScratchFile("engine/Meshes/shape.dae", reinterpret_cast<const uint8_t*>(parts[0].data()),
                                  parts[0].size());
    std::error_code ignored;
    std::filesystem::remove(side, ignored);
    if (parts.size() > 1)
        FuzzSupport::WriteScratchFile("engine/Meshes/shape.x3g", reinterpret_cast<const uint8_t*>(parts[1].data()),
                                      parts[1].size());
    for (bool nodes : {false, true}) {
        scene.Manager->getParameters()->setAttribute(irr::scene::COLLADA_CREATE_SCENE_INSTANCES, nodes);
        if (irr::scene::IAnimatedMesh* loaded = scene.Manager->getMesh(mesh.c_str())) Touch(loaded);
        // Every geometry the document filed is reachable through the cache as well.
        irr::scene::IMeshCache* cache = scene.Manager->getMeshCache();
        for (irr::u32 i = 0; i < cache->getMeshCount(); ++i)
            if (irr::scene::IAnimatedMesh* cached = cache->getMeshByIndex(i)) Touch(cached);
        scene.Manager->clear();
        cache->clear();
        E3::HelperDevice::GetDriver()->removeAllTextures();
        E3::MaterialAnimationRegistry::Get().Clear();
    }
    return 0;
}
