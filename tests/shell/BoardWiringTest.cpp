// The board kit's managers as the launched application sets them up, draws through them and
// takes them down.
#include "ShellHostFixture.h"

#include "app/Atlas.h"
#include "app/FontManager.h"
#include "board/BoardDrawPass.h"
#include "board/FervoAtlasDescContainer.h"
#include "board/FervoFontManager.h"
#include "board/MeshManager.h"
#include "board/TextGenerator.h"

namespace {

using ShellTest::ShellHostFixture;
using Zazi::RivoriApp::Atlas;
using Zazi::RivoriApp::FontManager;
using Zazi::RivoriApp::GameApplication;
using Zazi::RivoriApp::MeshManager;
using Zazi::RivoriApp::TextGenerator;

TEST_F(ShellHostFixture, TheGameFontManagerGoesToTheTextGenerator) {
    auto* fonts = dynamic_cast<Zazi::RivoriApp::FervoFontManager*>(mGame->GetFontManager());
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(FontManager::GetApplicationFontManager(), fonts);
    ASSERT_TRUE(TextGenerator::HasInstance());
    EXPECT_TRUE(TextGenerator::GetInstance()->IsInitialized());
    // A second request hands back the same manager instead of one the generator never sees.
    EXPECT_EQ(mGame->CreateFontManager(), fonts);
    Terminate();
    // The generator's shutdown deleted it: nothing may still point at it.
    EXPECT_EQ(FontManager::GetApplicationFontManager(), nullptr);
    EXPECT_FALSE(TextGenerator::HasInstance());
}

TEST_F(ShellHostFixture, TheMeshLayersAreTheBoardsAndTheStandardAtlasSetIsInPlace) {
    ASSERT_TRUE(MeshManager::HasInstance());
    MeshManager* meshes = MeshManager::GetInstance();
    EXPECT_EQ(meshes->GetLayerCount(), 279);
    struct Row {
        int32_t mLayer;
        int32_t mBlend;
    };
    // Additive, alpha, and a text layer that the mesh manager leaves alone.
    const Row rows[] = {{2, Zazi::RivoriApp::kBlendAdditive},
                        {3, Zazi::RivoriApp::kBlendAlpha},
                        {62, Zazi::RivoriApp::kBlendNone},
                        {278, Zazi::RivoriApp::kBlendAlpha}};
    for (const Row& row : rows) {
        ASSERT_NE(meshes->GetLayer(row.mLayer), nullptr) << row.mLayer;
        EXPECT_EQ(meshes->GetLayer(row.mLayer)->mBlendKind, row.mBlend) << row.mLayer;
    }
    ASSERT_TRUE(Atlas::HasInstance());
    EXPECT_TRUE(Atlas::GetInstance()->IsReady());
    EXPECT_NE(dynamic_cast<Zazi::RivoriApp::FervoAtlasDescContainer*>(Atlas::GetInstance()->GetContainer()), nullptr);
}

TEST_F(ShellHostFixture, AtlasSetsFollowTheirSuffix) {
    struct Row {
        const char* mSuffix;
        bool mReady;
        bool mRetro;
    };
    const Row rows[] = {{"_Retro", true, true}, {"", true, false}, {"_retro", false, false}, {"_Other", false, false}};
    for (const Row& row : rows) {
        mGame->SetAtlasSet(row.mSuffix);
        Atlas* atlas = Atlas::GetInstance();
        EXPECT_EQ(atlas->IsReady(), row.mReady) << row.mSuffix;
        EXPECT_EQ(dynamic_cast<Zazi::RivoriApp::FervoRetroAtlasDescContainer*>(atlas->GetContainer()) != nullptr,
                  row.mRetro)
            << row.mSuffix;
    }
    mGame->ReleaseAtlases();
    EXPECT_FALSE(Atlas::GetInstance()->IsReady());
}

TEST_F(ShellHostFixture, TheDrawersBringNoManagerBackAfterTeardown) {
    Zazi::RivoriApp::IBoardLayerDrawer& drawer = Zazi::RivoriApp::GetBoardLayerDrawer();
    ASSERT_TRUE(MeshManager::HasInstance());
    // No text was made: the generator has nothing to draw on a text layer.
    EXPECT_FALSE(drawer.DrawTextLayer(62, 0xFF000000u));
    Terminate();
    drawer.DrawMeshLayer(3);
    EXPECT_FALSE(drawer.DrawTextLayer(62, 0xFF000000u));
    drawer.ResetDriverState();
    EXPECT_FALSE(MeshManager::HasInstance());
    EXPECT_FALSE(TextGenerator::HasInstance());
}

} // namespace
