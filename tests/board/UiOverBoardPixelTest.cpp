// One frame of the game as the director runs it, on the tests' surfaceless GL ES 2 pbuffer: the
// frame buffers are cleared, the board's draw pass draws a 3D mesh on its mesh layer and sends
// the draw hook of a UI layer, whose receiver queues a quad of the UI engine and has the renderer
// draw it, and the director's own render follows. Both halves must show, the quad over the
// mesh, frame after frame.
#include "board/BoardDrawPass.h"
#include "board/BoardLayers.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/io/CFileSystem.h"
#include "engine3d/video/COGLES2Driver.h"
#include "engine3d/video/IVideoDriverExt.h"
#include "graphics/OpenGLES20Managed.h"
#include "graphics/PLDriverOpenGLES20.h"
#include "graphics/PaloGlEntryPoints.h"
#include "palo/renderer/FrameBuffer.h"
#include "palo/renderer/GLProgram.h"
#include "palo/renderer/GLProgramCache.h"
#include "palo/renderer/GLProgramState.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/QuadCommand.h"
#include "palo/renderer/RenderServices.h"
#include "palo/renderer/RenderState.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/Application.h"
#include "palo/runtime/AutoreleasePool.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/GLView.h"
#include "palo/scene/SceneGraphServices.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/IHandler.h"
#include "runtime/MessageServer.h"
#include "support/EglContext.h"
#include "support/PngShot.h"
#include "support/SourceTree.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <irrlicht.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using TestSupport::EglContext;

constexpr int32_t kUiBoardMeshLayer = 13;
constexpr int32_t kUiBoardUiLayer = 14;

struct UiBoardRgb {
    int r, g, b;
};

::testing::AssertionResult UiBoardShows(const UiBoardRgb& seen, const UiBoardRgb& expected) {
    if (std::abs(seen.r - expected.r) <= 4 && std::abs(seen.g - expected.g) <= 4 && std::abs(seen.b - expected.b) <= 4) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "saw (" << seen.r << ", " << seen.g << ", " << seen.b << ")";
}

// The board of the test: one mesh layer and one UI layer on.
class UiBoardLayers : public Zazi::RivoriApp::IBoardLayers {
public:
    bool IsLayerEnabled(int32_t layer) override { return layer == kUiBoardMeshLayer || layer == kUiBoardUiLayer; }
};

// Draws the mesh layer's 3D mesh: a red quad over the left three quarters of the screen, in
// clip space, written to depth as the board's meshes are.
class UiBoardMeshDrawer : public Zazi::RivoriApp::IBoardLayerDrawer {
public:
    explicit UiBoardMeshDrawer(irr::video::IVideoDriver* driver) : mDriver(driver) {
        const irr::video::SColor red(255, 255, 0, 0);
        mMesh.Vertices.push_back(irr::video::S3DVertex(-1, -1, 0.5f, 0, 0, -1, red, 0, 1));
        mMesh.Vertices.push_back(irr::video::S3DVertex(-1, 1, 0.5f, 0, 0, -1, red, 0, 0));
        mMesh.Vertices.push_back(irr::video::S3DVertex(0.5f, 1, 0.5f, 0, 0, -1, red, 1, 0));
        mMesh.Vertices.push_back(irr::video::S3DVertex(0.5f, -1, 0.5f, 0, 0, -1, red, 1, 1));
        for (irr::u16 index : {0, 1, 2, 0, 2, 3}) mMesh.Indices.push_back(index);
        mMesh.Material.Lighting = false;
        mMesh.Material.BackfaceCulling = false;
        mMesh.recalculateBoundingBox();
    }
    void DrawMeshLayer(int32_t layer) override {
        if (layer != kUiBoardMeshLayer) return;
        mDriver->setTransform(irr::video::ETS_PROJECTION, irr::core::IdentityMatrix);
        mDriver->setTransform(irr::video::ETS_VIEW, irr::core::IdentityMatrix);
        mDriver->setTransform(irr::video::ETS_WORLD, irr::core::IdentityMatrix);
        mDriver->setMaterial(mMesh.Material);
        mDriver->drawMeshBuffer(&mMesh);
        ++mMeshDraws;
    }
    bool DrawTextLayer(int32_t, uint32_t) override { return false; }
    void ResetDriverState() override {}

    int mMeshDraws = 0;

private:
    irr::video::IVideoDriver* mDriver;
    irr::scene::SMeshBuffer mMesh;
};

// The UI engine's layer: on its draw hook it queues a green quad over the middle of the screen
// (pixels 16 to 48 both ways) and has the director's renderer draw it at once.
class UiBoardUiLayer : public Zazi::Messaging::IHandler {
public:
    bool HandleMessage(unsigned int id, void* data) override {
        if (id != Zazi::RivoriApp::kMessageLayerDrawHook || *static_cast<const int32_t*>(data) != kUiBoardUiLayer) {
            return false;
        }
        palo2d::Renderer* renderer = palo2d::DisplayLinkDirector::getInstance()->getRenderer();
        renderer->addCommand(&mCommand);
        renderer->render();
        ++mDraws;
        return true;
    }
    void Init(palo2d::Texture2D* white, palo2d::GLProgramState* state) {
        const palo2d::Color4B green(0, 255, 0, 255);
        mQuad.tl.vertices = palo2d::Vec3(16, 48, 0);
        mQuad.bl.vertices = palo2d::Vec3(16, 16, 0);
        mQuad.tr.vertices = palo2d::Vec3(48, 48, 0);
        mQuad.br.vertices = palo2d::Vec3(48, 16, 0);
        mQuad.tl.colors = mQuad.bl.colors = mQuad.tr.colors = mQuad.br.colors = green;
        mCommand.init(0.0f, white, state, palo2d::BlendFunc::ALPHA_PREMULTIPLIED, &mQuad, 1, palo2d::Mat4::IDENTITY, 0);
    }

    int mDraws = 0;

private:
    palo2d::V3F_C4B_T2F_Quad mQuad;
    palo2d::QuadCommand mCommand;
};

// The game's in-game delegate: the state draws the board as the game-play state does, with the
// 3D driver's state cache reset first since the UI engine drew through the same GL.
class UiBoardState : public palo2d::MIngameDelegate {
public:
    UiBoardState(irr::video::IVideoDriver* driver, UiBoardMeshDrawer* drawer) : mDriver(driver), mDrawer(drawer) {}
    void UpdateStateMachine() override {
        if (auto* extended = dynamic_cast<Zazi::Engine3D::IVideoDriverExt*>(mDriver)) extended->invalidateRenderStates();
        Zazi::RivoriApp::DrawBoardLayers(mLayers, *mDrawer);
    }

private:
    irr::video::IVideoDriver* mDriver;
    UiBoardMeshDrawer* mDrawer;
    UiBoardLayers mLayers;
};

class UiOverBoardPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        EglContext& context = EglContext::Shared();
        if (!context.IsReady()) GTEST_SKIP() << "no EGL: " << context.GetFailure();
        Zazi::Allocator::ICoreAllocator* allocator = Zazi::Allocator::GetDefaultAllocator();
        // One GL context for both engines, as the game's display hands out.
        mGl = new Zazi::Graphics::OpenGLES20Managed(allocator, 0);
        const std::string engineAssets = TestSupport::SourceDir() + "/assets/Assets/Irrlicht";
        Zazi::Engine3D::IrrInitZaziBrasqInterface(nullptr, mGl, nullptr, engineAssets.c_str(), nullptr);
        mFiles = new Zazi::Engine3D::CFileSystem();
        irr::SIrrlichtCreationParameters window;
        window.WindowSize = irr::core::dimension2du(EglContext::kWidth, EglContext::kHeight);
        mDriver = new Zazi::Engine3D::COGLES2Driver(window, mFiles);
        ASSERT_TRUE(mDriver->isReady());

        Zazi::palo2dx::InstallDriver(new Zazi::palo2dx::PLDriverOpenGLES20(mGl));
        palo2d::SceneGraphServices::install();
        palo2d::RenderServices::install();
        palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::getInstance();
        ASSERT_NE(director, nullptr);
        palo2d::GLViewImpl* view = palo2d::GLViewImpl::create("board");
        view->setFrameSize(EglContext::kWidth, EglContext::kHeight);
        director->setOpenGLView(view);
        view->setDesignResolutionSize(EglContext::kWidth, EglContext::kHeight, palo2d::ResolutionPolicy::NO_BORDER);
        // What shows where nothing is drawn: blue.
        palo2d::experimental::FrameBuffer::getOrCreateDefaultFBO(view)->setClearColor(palo2d::Color4F(0, 0, 1, 1));

        const uint8_t white[4] = {255, 255, 255, 255};
        mWhite = new palo2d::Texture2D();
        ASSERT_TRUE(mWhite->initWithData(white, sizeof(white), palo2d::Texture2D::PixelFormat::RGBA8888, 1, 1,
                                         palo2d::Size(1, 1)));
        mState = palo2d::GLProgramState::getOrCreateWithGLProgramName(
            palo2d::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        ASSERT_NE(mState, nullptr);
        mState->retain();
        mUi.Init(mWhite, mState);

        ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(allocator));
        Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&mUi, Zazi::RivoriApp::kMessageLayerDrawHook);
        mMeshes = new UiBoardMeshDrawer(mDriver);
        mBoard = new UiBoardState(mDriver, mMeshes);
        director->setIngameDelegate(mBoard);
    }

    void TearDown() override {
        if (palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::peekInstance()) {
            director->setIngameDelegate(nullptr);
        }
        Zazi::GameFoundation::GameMessaging::DestroyServer();
        if (mState) mState->release();
        if (mWhite) mWhite->release();
        palo2d::GLProgramStateCache::destroyInstance();
        palo2d::GLProgramCache::destroyInstance();
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        // Ends and purges the director through the still installed driver.
        Zazi::palo2dx::SetDirectorPurge(&palo2d::DisplayLinkDirector::purgeDirector);
        Zazi::palo2dx::UninstallDriver();
        Zazi::palo2dx::SetDirectorPurge(nullptr);
        palo2d::RenderState::finalize();
        palo2d::Configuration::destroyInstance();
        delete mBoard;
        delete mMeshes;
        if (mDriver) mDriver->drop();
        if (mFiles) mFiles->drop();
        Zazi::Engine3D::IrrUninitZaziBrasqInterface();
        delete mGl;
        ::glViewport(0, 0, EglContext::kWidth, EglContext::kHeight);
    }

    // (x, y) from the bottom left, as GL counts.
    static UiBoardRgb Pixel(int x, int y) {
        uint8_t p[4] = {};
        ::glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

    Zazi::Graphics::OpenGLES20Managed* mGl = nullptr;
    Zazi::Engine3D::CFileSystem* mFiles = nullptr;
    Zazi::Engine3D::COGLES2Driver* mDriver = nullptr;
    palo2d::Texture2D* mWhite = nullptr;
    palo2d::GLProgramState* mState = nullptr;
    UiBoardUiLayer mUi;
    UiBoardMeshDrawer* mMeshes = nullptr;
    UiBoardState* mBoard = nullptr;
};

TEST_F(UiOverBoardPixelTest, TheUiQuadShowsOverTheMeshInTheGamesFrame) {
    palo2d::DisplayLinkDirector* director = palo2d::DisplayLinkDirector::getInstance();
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        director->mainLoop();
        EXPECT_EQ(mMeshes->mMeshDraws, frame + 1);
        EXPECT_EQ(mUi.mDraws, frame + 1);
        // Pixels 0 to 47 across are under the mesh (clip x up to 0.5), 16 to 47 both ways under
        // the quad.
        EXPECT_TRUE(UiBoardShows(Pixel(8, 32), {255, 0, 0})) << "the mesh alone";
        EXPECT_TRUE(UiBoardShows(Pixel(32, 32), {0, 255, 0})) << "the quad over the mesh";
        EXPECT_TRUE(UiBoardShows(Pixel(20, 44), {0, 255, 0})) << "the quad's corner over the mesh";
        EXPECT_TRUE(UiBoardShows(Pixel(56, 32), {0, 0, 255})) << "neither: the screen's clear colour";
        EXPECT_TRUE(UiBoardShows(Pixel(32, 56), {255, 0, 0})) << "the mesh above the quad";
    }
    const std::string shots = TestSupport::BuildDir() + "/test-screenshots";
    ::mkdir(shots.c_str(), 0755);
    std::vector<uint8_t> pixels(static_cast<size_t>(EglContext::kWidth) * EglContext::kHeight * 4);
    ::glReadPixels(0, 0, EglContext::kWidth, EglContext::kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    TestSupport::WriteGlPixelsAsPng(shots + "/board_ui_over_mesh.png", EglContext::kWidth, EglContext::kHeight, pixels);
    EXPECT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
