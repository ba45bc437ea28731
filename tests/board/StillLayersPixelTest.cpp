// The still layers' picture on the tests' GL ES 2 pbuffer, through the board's own pass and the
// engine's GL ES 2 driver: a backdrop covering the board with translucent quads over it on its
// layer and the next, a layer whose quad moves every frame, and a still layer after it with an
// opaque quad. Every frame must be, pixel for pixel, the frame the layers drawn one by one give;
// the picture is composed once the leading layers have stood still, and again only when one of
// them changes, and the layers it holds are not drawn again.
#include "app/Atlas.h"
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "board/BoardDrawPass.h"
#include "board/BoardEngine.h"
#include "board/MeshManager.h"
#include "board/VertexBufferManager.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/device/SceneManagerShim.h"
#include "engine3d/io/CFileSystem.h"
#include "engine3d/video/COGLES2Driver.h"
#include "graphics/OpenGLES20Managed.h"
#include "runtime/DefaultAllocator.h"
#include "support/BoardAtlas.h"
#include "support/CountingGl.h"
#include "support/EglContext.h"
#include "support/EngineFolders.h"
#include "support/GeneratedOnce.h"
#include "support/SourceTree.h"
#include "MeshAssets.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <irrlicht.h>

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using TestSupport::EglContext;
using Zazi::RivoriApp::MeshManager;

constexpr int kSize = EglContext::kWidth;
static_assert(EglContext::kWidth == EglContext::kHeight, "the board is square here");

enum StillLayer : int32_t { kBackdrop = 0, kRays = 1, kMoving = 2, kPanel = 3, kLayerCount = 4 };

class AllLayersOn : public Zazi::RivoriApp::IBoardLayers {
public:
    bool IsLayerEnabled(int32_t layer) override { return layer < kLayerCount; }
};

// The board's drawer, with the layers the pass asked it to draw one by one in the last frame.
class CountingDrawer : public Zazi::RivoriApp::IBoardLayerDrawer {
public:
    void DrawMeshLayer(int32_t layer) override {
        mDrawnOneByOne.push_back(layer);
        mBoard.DrawMeshLayer(layer);
    }
    bool DrawTextLayer(int32_t layer, uint32_t colour) override { return mBoard.DrawTextLayer(layer, colour); }
    void ResetDriverState() override { mBoard.ResetDriverState(); }
    int32_t GetCoveringLayer() override { return mBoard.GetCoveringLayer(); }
    void SetLayersDrawnInPass(std::vector<bool> drawn) override { mBoard.SetLayersDrawnInPass(std::move(drawn)); }
    int32_t DrawStillLayers(const std::vector<int32_t>& layers) override { return mBoard.DrawStillLayers(layers); }

    std::vector<int32_t> mDrawnOneByOne;

private:
    Zazi::RivoriApp::IBoardLayerDrawer& mBoard = Zazi::RivoriApp::GetBoardLayerDrawer();
};

TestSupport::AtlasRecord Tile(const char* name, float u) {
    TestSupport::AtlasRecord r;
    r.mName = name;
    r.mWidth = kSize;
    r.mHeight = kSize;
    r.mU = u;
    r.mV = 0.0f;
    return r;
}

class StillLayersPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        EglContext& context = EglContext::Shared();
        if (!context.IsReady()) GTEST_SKIP() << "no EGL: " << context.GetFailure();
        std::string messages;
        ASSERT_TRUE(TestSupport::GeneratedOnce::WriteInto(AssetGen::WriteMeshFiles, mFolders.EngineAssets(), &messages))
            << messages;
        // The managed context over a counting one: what reaches GL is counted.
        mCounting = TestSupport::MakeCountingGl(Zazi::Allocator::GetDefaultAllocator(), 0);
        mGl = new Zazi::Graphics::OpenGLES20Managed(Zazi::Allocator::GetDefaultAllocator(), 0, mCounting);
        // The engine's shaders from the source tree; the meshes are named by their full paths.
        const std::string engineAssets = TestSupport::SourceDir() + "/assets/Assets/Irrlicht";
        Zazi::Engine3D::IrrInitZaziBrasqInterface(nullptr, mGl, nullptr, engineAssets.c_str(), nullptr);
        mFiles = new Zazi::Engine3D::CFileSystem();
        irr::SIrrlichtCreationParameters window;
        window.WindowSize = irr::core::dimension2du(kSize, kSize);
        mDriver = new Zazi::Engine3D::COGLES2Driver(window, mFiles);
        ASSERT_TRUE(mDriver->isReady());
        mScene = Zazi::Engine3D::CreateStockSceneManager(mDriver, mFiles, nullptr, nullptr);
        Zazi::RivoriApp::SetBoardEngine(mDriver, mScene);
        // The board is the window; what the other tests of the program set is put back.
        mDisplay[0] = Zazi::RivoriApp::DeviceInfo::GetDisplayWidth();
        mDisplay[1] = Zazi::RivoriApp::DeviceInfo::GetDisplayHeight();
        mPixelScale = Zazi::RivoriApp::RuntimeFeatureSet::GetInstance()->mPixelScale;
        Zazi::RivoriApp::DeviceInfo::SetDisplaySize(kSize, kSize);
        Zazi::RivoriApp::RuntimeFeatureSet::GetInstance()->mPixelScale = 1.0f;
        mRestore = true;

        // The atlas: four tiles side by side, each a pattern of its own, so that a pixel taken
        // from the wrong texel shows. The rays are half transparent, the spot a quarter.
        irr::video::IImage* image = mDriver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(4 * kSize, kSize));
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < 4 * kSize; ++x) {
                const int tile = x / kSize;
                const irr::u32 alpha = tile == 1 ? 128 : tile == 2 ? 64 : 255;
                image->setPixel(static_cast<irr::u32>(x), static_cast<irr::u32>(y),
                                irr::video::SColor(alpha, (x * 7 + y) & 0xFF, (y * 5 + tile * 60) & 0xFF, (x * y) & 0xFF));
            }
        }
        irr::core::stringc path;
        Zazi::RivoriApp::Atlas::GetTexturePath(path, "atlas.png");
        ASSERT_NE(mDriver->addTexture(path.c_str(), image, nullptr), nullptr);
        image->drop();

        mManager = MeshManager::GetInstance();
        mManager->SetLayer(kBackdrop, Zazi::RivoriApp::kBlendAlpha, 0, true, true);
        mManager->SetLayer(kRays, Zazi::RivoriApp::kBlendAlpha, 0, true, true);
        mManager->SetLayer(kMoving, Zazi::RivoriApp::kBlendAdditive, 0, true, true);
        mManager->SetLayer(kPanel, Zazi::RivoriApp::kBlendAlpha, 0, true, true);
        irr::core::matrix4 projection;
        projection[0] = 2.0f / kSize;
        projection[5] = -2.0f / kSize;
        projection[12] = -1.0f;
        projection[13] = 1.0f;
        mDriver->setTransform(irr::video::ETS_PROJECTION, projection);
    }

    void TearDown() override {
        MeshManager::DestroyInstance();
        Zazi::RivoriApp::VertexBufferManager::DestroyInstance();
        Zazi::RivoriApp::SetBoardEngine(nullptr, nullptr);
        if (mRestore) {
            Zazi::RivoriApp::DeviceInfo::SetDisplaySize(mDisplay[0], mDisplay[1]);
            Zazi::RivoriApp::RuntimeFeatureSet::GetInstance()->mPixelScale = mPixelScale;
        }
        if (mScene) mScene->drop();
        if (mDriver) mDriver->drop();
        if (mFiles) mFiles->drop();
        Zazi::Engine3D::IrrUninitZaziBrasqInterface();
        delete mGl;
        ::glViewport(0, 0, kSize, kSize);
    }

    // A quad of the tile, from (x, y) down and to the right, at the alpha given.
    int32_t Quad(int32_t layer, const char* tile, int x, int y, int width, int height, int alpha = 255) {
        const int32_t q = mManager->AddFragment(mMeshes.Mesh("quadTopLeft").c_str(), layer, 1, tile);
        mManager->SetFragmentShown(q, true);
        mManager->Prepare();
        mManager->SetFragmentRect(q, width * 0.5f, height * 0.5f, 0, 0);
        mManager->MoveFragment(q, static_cast<float>(x), static_cast<float>(y));
        mManager->SetFragmentColor(q, 255, 255, 255, alpha);
        return q;
    }

    // One frame of the board: the window cleared, the pass, the pixels.
    std::vector<uint8_t> Frame(bool composed) {
        mManager->SetStillLayersComposed(composed);
        mDriver->invalidateRenderStates();
        ::glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ::glViewport(0, 0, kSize, kSize);
        ::glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        ::glClear(GL_COLOR_BUFFER_BIT);
        mDrawer.mDrawnOneByOne.clear();
        Zazi::RivoriApp::DrawBoardLayers(mLayers, mDrawer);
        std::vector<uint8_t> pixels(static_cast<size_t>(kSize) * kSize * 4);
        ::glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // A board of the four kinds of layer (a backdrop, additive rays, a moving spot, a panel), drawn.
    void FourLayerBoard() {
        Quad(kBackdrop, "back.tga", 0, 0, kSize, kSize);
        Quad(kRays, "ray.tga", 20, 2, 30, 50, 200);
        Quad(kMoving, "spot.tga", 0, 20, 16, 16);
        Quad(kPanel, "panel.tga", 40, 4, 20, 12);
        mManager->EnableDrawing();
    }

    // What a preparing pass must leave: the window as `plain` shows it, the scissor off with the
    // box (3, 4, 5, 6) the test set, and no GL error.
    static void ExpectNothingDrawnAndTheScissorKept(const std::vector<uint8_t>& plain) {
        std::vector<uint8_t> after(plain.size());
        ::glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, after.data());
        EXPECT_TRUE(SamePixels(after, plain)) << "nothing drawn";
        EXPECT_FALSE(::glIsEnabled(GL_SCISSOR_TEST)) << "the scissor as it was";
        GLint box[4] = {};
        ::glGetIntegerv(GL_SCISSOR_BOX, box);
        EXPECT_EQ((std::vector<GLint>{box[0], box[1], box[2], box[3]}), (std::vector<GLint>{3, 4, 5, 6}));
        EXPECT_EQ(::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // Pixels that differ between two frames, with the first one's place.
    static ::testing::AssertionResult SamePixels(const std::vector<uint8_t>& seen, const std::vector<uint8_t>& drawnOneByOne) {
        int differing = 0, first = -1;
        for (size_t i = 0; i < seen.size(); i += 4) {
            // The colour channels: the window's alpha is not shown.
            if (seen[i] != drawnOneByOne[i] || seen[i + 1] != drawnOneByOne[i + 1] || seen[i + 2] != drawnOneByOne[i + 2]) {
                if (first < 0) first = static_cast<int>(i / 4);
                ++differing;
            }
        }
        if (differing == 0) return ::testing::AssertionSuccess();
        const size_t at = static_cast<size_t>(first) * 4;
        return ::testing::AssertionFailure() << differing << " pixels differ, the first at (" << first % kSize << ", "
                                             << first / kSize << " from the bottom): " << int{seen[at]} << ","
                                             << int{seen[at + 1]} << "," << int{seen[at + 2]} << " where the layers give "
                                             << int{drawnOneByOne[at]} << "," << int{drawnOneByOne[at + 1]} << ","
                                             << int{drawnOneByOne[at + 2]};
    }

    TestSupport::EngineFolders mFolders;
    TestSupport::BoardAtlasScope mAtlas{
        {{Tile("back.tga", 0.0f), Tile("ray.tga", 0.25f), Tile("spot.tga", 0.5f), Tile("panel.tga", 0.75f)}},
        {{kBackdrop, 0}, {kRays, 0}, {kMoving, 0}, {kPanel, 0}}};
    struct MeshFolder {
        const TestSupport::EngineFolders* mFolders;
        std::string Mesh(const std::string& name) const { return mFolders->EngineAssets() + "/" + name + ".x"; }
    } mMeshes{&mFolders};
    TestSupport::CountingGl* mCounting = nullptr;
    Zazi::Graphics::OpenGLES20Managed* mGl = nullptr;
    Zazi::Engine3D::CFileSystem* mFiles = nullptr;
    Zazi::Engine3D::COGLES2Driver* mDriver = nullptr;
    irr::scene::ISceneManager* mScene = nullptr;
    MeshManager* mManager = nullptr;
    uint32_t mDisplay[2] = {0, 0};
    float mPixelScale = 1.0f;
    bool mRestore = false;
    AllLayersOn mLayers;
    CountingDrawer mDrawer;
};

TEST_F(StillLayersPixelTest, TheStillLayersPictureShowsWhatTheLayersDrawnOneByOneShow) {
    const int32_t backdrop = Quad(kBackdrop, "back.tga", 0, 0, kSize, kSize);
    mManager->SetFragmentOpaque(backdrop, true);
    Quad(kBackdrop, "ray.tga", 4, 10, 40, 30, 200);
    const int32_t ray = Quad(kRays, "ray.tga", 20, 2, 30, 50);
    const int32_t spot = Quad(kMoving, "spot.tga", 0, 20, 16, 16);
    Quad(kPanel, "ray.tga", 30, 30, 30, 30);
    // Vouched opaque: the picture's copy leaves its box to it.
    const int32_t panel = Quad(kPanel, "panel.tga", 40, 4, 20, 12);
    mManager->SetFragmentOpaque(panel, true);
    mManager->EnableDrawing();
    ASSERT_EQ(mManager->GetCoveringLayer(), kBackdrop);

    struct Step {
        const char* mWhat;
        int mFrames;
        // What changes before the step's frames, and then what the last of them must show.
        void (*mChange)(MeshManager&, int32_t ray);
        int32_t mComposedLayers;
        uint32_t mCompositions;
    };
    const Step steps[] = {
        {"the layers have not stood still yet", MeshManager::kStillFrames - 1, nullptr, 0, 0},
        {"the two leading layers stand still", 2, nullptr, 2, 1},
        {"and are drawn from their picture while the layer after them moves", 20, nullptr, 2, 1},
        {"a ray's colour changes: the backdrop alone stands still", 1,
         [](MeshManager& m, int32_t r) { m.SetFragmentColor(r, 255, 128, 64, 180); }, 1, 2},
        {"the rays stand still again", MeshManager::kStillFrames + 2, nullptr, 2, 3},
        {"a ray hidden", 1, [](MeshManager& m, int32_t r) { m.SetFragmentShown(r, false); }, 1, 4},
        {"the rays' layer, empty now, stands still", MeshManager::kStillFrames + 2, nullptr, 2, 5},
    };
    int frame = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.mWhat);
        if (step.mChange) step.mChange(*mManager, ray);
        for (int i = 0; i < step.mFrames; ++i, ++frame) {
            mManager->MoveFragment(spot, static_cast<float>((frame * 3) % (kSize - 16)), 20.0f);
            // The same board drawn layer by layer first, then as the pass draws it.
            const std::vector<uint8_t> oneByOne = Frame(false);
            const std::vector<uint8_t> seen = Frame(true);
            ASSERT_TRUE(SamePixels(seen, oneByOne)) << "frame " << frame;
        }
        EXPECT_EQ(mManager->GetComposedLayerCount(), step.mComposedLayers);
        // The layers the picture drew are not drawn again.
        std::vector<int32_t> oneByOne;
        for (int32_t layer = step.mComposedLayers; layer < kLayerCount; ++layer) oneByOne.push_back(layer);
        EXPECT_EQ(mDrawer.mDrawnOneByOne, oneByOne);
        EXPECT_EQ(mManager->GetCompositionCount(), step.mCompositions);
    }
}

// However many bands the quads drawn over the picture leave, the picture is copied in one draw:
// the software rasteriser keeps a copy of the fragment state for each draw whose state changed
// (a new scissor box is one), for every frame it holds, so one draw a band cost that many copies.
TEST_F(StillLayersPixelTest, ThePictureIsCopiedInOneDrawWhateverTheQuadsOverItLeave) {
    const int32_t backdrop = Quad(kBackdrop, "back.tga", 0, 0, kSize, kSize);
    mManager->SetFragmentOpaque(backdrop, true);
    Quad(kRays, "ray.tga", 20, 2, 30, 50, 200);
    const int32_t spot = Quad(kMoving, "spot.tga", 0, 20, 16, 16);
    // Two opaque panels over the picture, side by side and one above the other in part: the
    // picture's pixels round them are many bands, and an odd edge lands off any power of two.
    for (const auto& box : {std::array<int, 4>{40, 4, 20, 12}, std::array<int, 4>{7, 37, 29, 13}}) {
        const int32_t panel = Quad(kPanel, "panel.tga", box[0], box[1], box[2], box[3]);
        mManager->SetFragmentOpaque(panel, true);
    }
    mManager->EnableDrawing();
    for (int frame = 0; frame < MeshManager::kStillFrames + 4; ++frame) {
        mManager->MoveFragment(spot, static_cast<float>((frame * 5) % (kSize - 16)), 20.0f);
        const std::vector<uint8_t> oneByOne = Frame(false);
        mCounting->Reset();
        const std::vector<uint8_t> seen = Frame(true);
        ASSERT_TRUE(SamePixels(seen, oneByOne)) << "frame " << frame;
        if (mManager->GetComposedLayerCount() == 0) continue;
        // The picture's copy is the frame's one array draw: the layers draw by their indices.
        EXPECT_EQ(mCounting->Count("glDrawArrays"), 1) << "frame " << frame;
    }
    EXPECT_EQ(mManager->GetComposedLayerCount(), 2);
}

// The draws made ready before the board's first frame draw nothing: the window, its scissor and
// the frame drawn after them are as they would be without them. Each layer is gone through once,
// however the calls' budgets cut the work.
TEST_F(StillLayersPixelTest, PreparingTheDrawsShowsNothingAndGoesThroughEachLayerOnce) {
    const auto board = [this] { FourLayerBoard(); };
    board();
    const std::vector<uint8_t> unprepared = Frame(true);
    // Over a plain colour any fragment would show.
    ::glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    ::glClear(GL_COLOR_BUFFER_BIT);
    std::vector<uint8_t> plain(unprepared.size());
    ::glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, plain.data());
    ::glScissor(3, 4, 5, 6);
    const int32_t all = mManager->PrepareLayerDraws(1000);
    EXPECT_GT(all, kLayerCount - 1) << "a draw at least for each layer";
    EXPECT_TRUE(mManager->AreLayerDrawsPrepared());
    ExpectNothingDrawnAndTheScissorKept(plain);
    EXPECT_TRUE(SamePixels(Frame(true), unprepared)) << "the next frame as it would be";
    EXPECT_EQ(mManager->PrepareLayerDraws(1000), 0) << "once";

    // Layers released and set up again are prepared again; with no time to spare, each call
    // prepares one layer more, and together they make the same draws.
    mManager->ReleaseAll();
    for (int32_t layer : {kBackdrop, kRays, kPanel}) mManager->SetLayer(layer, Zazi::RivoriApp::kBlendAlpha, 0, true, true);
    mManager->SetLayer(kMoving, Zazi::RivoriApp::kBlendAdditive, 0, true, true);
    board();
    int32_t calls = 0, draws = 0;
    while (!mManager->AreLayerDrawsPrepared() && calls < 1000) {
        draws += mManager->PrepareLayerDraws(0);
        ++calls;
    }
    EXPECT_EQ(draws, all);
    EXPECT_GE(calls, kLayerCount);
    EXPECT_TRUE(SamePixels(Frame(true), unprepared));
}

// Before the views have built a layer, the board's set-ups are drawn ahead with the atlases loaded
// ahead: each set-up once with each atlas of the alpha its layers load with, showing nothing, so
// that the board's first frame links no program of its own. Once a view has asked for a fragment
// nothing is drawn ahead.
TEST_F(StillLayersPixelTest, TheSetUpsDrawnAheadShowNothingAndLeaveTheFirstFrameNoProgramToLink) {
    // Two atlases loaded ahead, one for layers blended by alpha and one for those that are not.
    std::vector<std::string> files;
    for (const auto& [name, blend] : {std::pair{"ahead-alpha.png", Zazi::RivoriApp::kBlendAlpha},
                                      std::pair{"ahead-plain.png", Zazi::RivoriApp::kBlendAdditive}}) {
        irr::core::stringc path;
        Zazi::RivoriApp::Atlas::GetTexturePath(path, name);
        std::filesystem::create_directories(std::filesystem::path(path.c_str()).parent_path());
        irr::video::IImage* image = mDriver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(8, 8));
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(mDriver->writeImageToFile(image, irr::io::path(path.c_str()), 0));
        image->drop();
        files.emplace_back(path.c_str());
        ASSERT_TRUE(mManager->PreloadAtlasTexture(path.c_str(), blend)) << name;
    }
    ::glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    ::glClear(GL_COLOR_BUFFER_BIT);
    std::vector<uint8_t> plain(static_cast<size_t>(kSize) * kSize * 4);
    ::glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, plain.data());
    ::glScissor(3, 4, 5, 6);
    mCounting->Reset();
    // The three layers blended by alpha share one set-up, drawn blended and not, with white
    // vertices and without, with the alpha atlas; the additive one blended only, with the other.
    const int32_t ahead = mManager->PrepareSetUpsAhead(1000);
    EXPECT_EQ(ahead, 4 + 2);
    EXPECT_EQ(mCounting->Count("glDrawElements"), ahead);
    EXPECT_GT(mCounting->Count("glLinkProgram"), 0);
    EXPECT_TRUE(mManager->AreSetUpsPreparedAhead());
    ExpectNothingDrawnAndTheScissorKept(plain);
    EXPECT_EQ(mManager->PrepareSetUpsAhead(1000), 0) << "once";

    const auto board = [this] { FourLayerBoard(); };
    board();
    mCounting->Reset();
    const std::vector<uint8_t> first = Frame(false);
    EXPECT_EQ(mCounting->Count("glLinkProgram"), 0) << "every program the frame draws with is linked";
    EXPECT_GT(mCounting->Count("glDrawElements"), 0);
    // Nor does the layers' picture once they stand still: its copy program went with the set-ups.
    // (The backdrop, the board's first fragment, vouched opaque covers the board.)
    mManager->SetFragmentOpaque(0, true);
    ASSERT_EQ(mManager->GetCoveringLayer(), kBackdrop);
    for (int frame = 0; frame < 10 && mManager->GetCompositionCount() == 0; ++frame) Frame(true);
    EXPECT_GT(mManager->GetCompositionCount(), 0u);
    EXPECT_EQ(mCounting->Count("glLinkProgram"), 0) << "the picture's copy program was linked ahead";

    // Set up again, with no time to spare each call draws one set-up more, and together they make
    // the same draws; with a fragment asked for, nothing is drawn ahead. The frame is the same.
    const auto setUpAgain = [&](size_t atlases) {
        mManager->ReleaseAll();
        for (int32_t layer : {kBackdrop, kRays, kPanel}) mManager->SetLayer(layer, Zazi::RivoriApp::kBlendAlpha, 0, true, true);
        mManager->SetLayer(kMoving, Zazi::RivoriApp::kBlendAdditive, 0, true, true);
        for (size_t i = 0; i < files.size(); ++i) {
            mDriver->removeTexture(mDriver->findTexture(files[i].c_str()));
            if (i < atlases)
                ASSERT_TRUE(mManager->PreloadAtlasTexture(
                    files[i].c_str(), i == 0 ? Zazi::RivoriApp::kBlendAlpha : Zazi::RivoriApp::kBlendAdditive));
        }
    };
    setUpAgain(2);
    int32_t calls = 0, draws = 0;
    while (!mManager->AreSetUpsPreparedAhead() && calls < 100) {
        draws += mManager->PrepareSetUpsAhead(0);
        ++calls;
    }
    EXPECT_EQ(draws, ahead);
    EXPECT_EQ(calls, 2);
    setUpAgain(2);
    mManager->AddFragment(mMeshes.Mesh("quadTopLeft").c_str(), kPanel, 1, "panel.tga");
    mCounting->Reset();
    EXPECT_EQ(mManager->PrepareSetUpsAhead(1000), 0) << "the views have begun";
    EXPECT_EQ(mCounting->Count("glDrawElements"), 0);
    board();
    EXPECT_TRUE(SamePixels(Frame(false), first));
    for (const std::string& file : files) std::filesystem::remove(file);
}

} // namespace
