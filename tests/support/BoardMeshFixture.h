#pragma once
// The board kit over a recording driver and a stock scene manager, with the generator's pivot
// quads written into a fresh asset root: the mesh manager and its registry load real .x files
// through the stock loader, and every draw is recorded. The kit's singletons are destroyed
// afterwards so each test starts empty.
#include "MeshAssets.h"
#include "app/Atlas.h"
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "board/BoardEngine.h"
#include "board/MeshManager.h"
#include "board/VertexBufferManager.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/device/SceneManagerShim.h"
#include "engine3d/io/CFileSystem.h"
#include "support/EngineFolders.h"
#include "support/GeneratedOnce.h"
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
        mMeshesWritten = GeneratedOnce::WriteInto(AssetGen::WriteMeshFiles, mFolder, &messages);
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

    // What the kit's drawing tests start from: a 320 x 480 screen at that pixel scale, the
    // atlas texture loaded and the layer set up for alpha-blended quads.
    void PrepareScreen(int32_t layer, float pixelScale = 1.0f) {
        Zazi::RivoriApp::RuntimeFeatureSet::DestroyInstance();
        Zazi::RivoriApp::DeviceInfo::SetDisplaySize(320, 480);
        Zazi::RivoriApp::RuntimeFeatureSet::GetInstance()->mPixelScale = pixelScale;
        irr::core::stringc path;
        Zazi::RivoriApp::Atlas::GetTexturePath(path, "atlas.png");
        mDriver->addTexture(irr::core::dimension2du(512, 256), path.c_str(), irr::video::ECF_A8R8G8B8);
        Zazi::RivoriApp::MeshManager::GetInstance()->SetLayer(layer, Zazi::RivoriApp::kBlendAlpha, 0, true,
                                                              true);
    }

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
