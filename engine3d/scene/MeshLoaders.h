#pragma once
// Our mesh loaders on a scene manager: the Collada loader, tried before the stock one, and a
// wrapper round the stock X loader that gives ".x" meshes their ".x3g" side files too.
#include <IMeshLoader.h>

namespace irr::io {
class IFileSystem;
}
namespace irr::scene {
class ISceneManager;
}

namespace Zazi::Engine3D {

// Runs the stock loader, then reads the mesh's side file. An X mesh has no corner-to-vertex
// map, so colour channels address vertices directly; the side file names the mesh by the
// mesh file's base name without its extension.
class CXMeshSideFileLoader : public irr::scene::IMeshLoader {
public:
    // Grabs the stock loader.
    CXMeshSideFileLoader(irr::scene::IMeshLoader* stockLoader, irr::io::IFileSystem* fileSystem);
    ~CXMeshSideFileLoader() override;
    CXMeshSideFileLoader(const CXMeshSideFileLoader&) = delete;
    CXMeshSideFileLoader& operator=(const CXMeshSideFileLoader&) = delete;

    bool isALoadableFileExtension(const irr::io::path& filename) const override;
    irr::scene::IAnimatedMesh* createMesh(irr::io::IReadFile* file) override;

private:
    irr::scene::IMeshLoader* mStockLoader;
    irr::io::IFileSystem* mFileSystem;
};

// Adds both loaders to the scene manager (once: a manager that has them already is left alone).
void RegisterMeshLoaders(irr::scene::ISceneManager* sceneManager);

} // namespace Zazi::Engine3D
