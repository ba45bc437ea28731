/*
 * Adds side-file animations to meshes from the stock .x loader and registers the mesh loaders with
 * a scene manager. The wrapper lets the stock loader build the mesh, then hands that mesh to an
 * extension reader, which attaches what the side file describes. Irrlicht asks the loader added
 * last first, so the wrapper receives .x files ahead of the stock loader it wraps.
 */
#include "engine3d/scene/MeshLoaders.h"

#include "engine3d/scene/CColladaFileLoader.h"
#include "engine3d/scene/ExtensionReader.h"
#include "engine3d/scene/SMeshVertexMap.h"

#include <IAnimatedMesh.h>
#include <IFileSystem.h>
#include <IReadFile.h>
#include <ISceneManager.h>

namespace Zazi::Engine3D {

CXMeshSideFileLoader::CXMeshSideFileLoader(irr::scene::IMeshLoader* stockLoader, irr::io::IFileSystem* fileSystem)
    : mStockLoader(stockLoader), mFileSystem(fileSystem) {
    if (mStockLoader) mStockLoader->grab();
    if (mFileSystem) mFileSystem->grab();
}

CXMeshSideFileLoader::~CXMeshSideFileLoader() {
    if (mStockLoader) mStockLoader->drop();
    if (mFileSystem) mFileSystem->drop();
}

bool CXMeshSideFileLoader::isALoadableFileExtension(const irr::io::path& filename) const {
    return mStockLoader && mStockLoader->isALoadableFileExtension(filename);
}

irr::scene::IAnimatedMesh* CXMeshSideFileLoader::createMesh(irr::io::IReadFile* file) {
    if (!mStockLoader || !file) return nullptr;
    irr::scene::IAnimatedMesh* animated = mStockLoader->createMesh(file);
    if (!animated) return nullptr;
    // New animated mesh nodes start at 30 frames per second.
    animated->setAnimationSpeed(30.0f);
    irr::scene::IMesh* mesh = animated->getMesh(0);
    if (!mesh || !mFileSystem) return animated;

    // Each vertex maps to itself, as nothing is renumbered here: a buffer of 3 vertices gets the
    // table 0, 1, 2.
    auto* identity = new SMeshVertexMap();
    identity->Tables.resize(mesh->getMeshBufferCount());
    for (irr::u32 b = 0; b < mesh->getMeshBufferCount(); ++b) {
        const irr::u32 count = mesh->getMeshBuffer(b)->getVertexCount();
        std::vector<uint32_t>& table = identity->Tables[b];
        table.resize(count);
        for (irr::u32 v = 0; v < count; ++v) table[v] = v;
    }
    // The geometry name is the file name without folder and extension, so models/tree.x registers
    // as tree.
    const irr::io::path name = mFileSystem->getFileBasename(file->getFileName(), false);
    auto* reader = new ExtensionReader(mFileSystem);
    // The reader takes over the map's reference here, which is why the map is not dropped below.
    reader->registerGeometry(name.c_str(), mesh, identity);
    // The result is ignored because a mesh without a side file is returned as loaded.
    reader->openSideFile(file->getFileName());
    reader->drop();
    return animated;
}

void RegisterMeshLoaders(irr::scene::ISceneManager* sceneManager) {
    if (!sceneManager) return;
    irr::scene::IMeshLoader* stockX = nullptr;
    for (irr::u32 i = 0; i < sceneManager->getMeshLoaderCount(); ++i) {
        irr::scene::IMeshLoader* loader = sceneManager->getMeshLoader(i);
        // Finding either loader already present ends the call before anything is added, so calling
        // this twice does not register them twice.
        if (dynamic_cast<CColladaFileLoader*>(loader) || dynamic_cast<CXMeshSideFileLoader*>(loader)) return;
        // Only the name is tested, so no such file has to exist; the first match is the one
        // wrapped.
        if (!stockX && loader->isALoadableFileExtension("mesh.x")) stockX = loader;
    }
    irr::io::IFileSystem* files = sceneManager->getFileSystem();
    if (stockX) {
        auto* wrapper = new CXMeshSideFileLoader(stockX, files);
        sceneManager->addExternalMeshLoader(wrapper);
        // The scene manager grabbed the loader when it was added, so the creating reference is
        // given up.
        wrapper->drop();
    }
    auto* collada = new CColladaFileLoader(sceneManager, files);
    sceneManager->addExternalMeshLoader(collada);
    collada->drop();
}

} // namespace Zazi::Engine3D
