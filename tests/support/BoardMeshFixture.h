#pragma once
// The board kit over a recording driver and a stock scene manager, with the generator's pivot
// quads written into a fresh asset root: the mesh manager and its registry load real .x files
// through the stock loader, and every draw is recorded. The kit's singletons are destroyed
// afterwards so each test starts empty.
#include "MeshAssets.h"
#include "board/BoardEngine.h"
#include "board/MeshManager.h"
#include "board/VertexBufferManager.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/device/SceneManagerShim.h"
#include "engine3d/io/CFileSystem.h"
#include "support/EngineFolders.h"
#include "support/RecordingDriver.h"

#include <irrlicht.h>

#include <string>

namespace TestSupport {

class BoardMeshScope {
public:
    BoardMeshScope() {
        // The engine's folder, where bare mesh names ("quadCenter.x") are found.
        mFolder = mFolders.EngineAssets();
        std::string messages;
        mMeshesWritten = AssetGen::WriteMeshFiles(mFolder, &messages);
        Zazi::Engine3D::IrrInitZaziBrasqInterface(nullptr, nullptr, nullptr, mFolders.EngineAssets().c_str(), nullptr);
        mFiles = new Zazi::Engine3D::CFileSystem();
        mDriver = new RecordingDriver(mFiles, irr::core::dimension2du(640, 1136));
        mScene = Zazi::Engine3D::CreateStockSceneManager(mDriver, mFiles, nullptr, nullptr);
        Zazi::RivoriApp::SetBoardEngine(mDriver, mScene);
    }
    ~BoardMeshScope() {
        Zazi::RivoriApp::MeshManager::DestroyInstance();
        Zazi::RivoriApp::VertexBufferManager::DestroyInstance();
        Zazi::RivoriApp::SetBoardEngine(nullptr, nullptr);
        if (mScene) mScene->drop();
        mDriver->drop();
        mFiles->drop();
        Zazi::Engine3D::IrrUninitZaziBrasqInterface();
    }
    BoardMeshScope(const BoardMeshScope&) = delete;
    BoardMeshScope& operator=(const BoardMeshScope&) = delete;

    // The generated mesh of that base name, e.g. "quadCenter".
    std::string Mesh(const std::string& name) const { return mFolder + "/" + name + ".x"; }
    const std::string& Folder() const { return mFolder; }

    EngineFolders mFolders;
    bool mMeshesWritten = false;
    std::string mFolder;
    Zazi::Engine3D::CFileSystem* mFiles = nullptr;
    RecordingDriver* mDriver = nullptr;
    irr::scene::ISceneManager* mScene = nullptr;
};

} // namespace TestSupport
