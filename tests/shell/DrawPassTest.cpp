// The layered draw pass on a recording drawer.
#include "board/BoardDrawPass.h"
#include "board/BoardLayers.h"
#include "shell/GstFervoBaseState.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/IHandler.h"
#include "runtime/MessageServer.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Trace = std::vector<std::string>;

Trace* gTrace = nullptr;
bool gTextDraws = true;

class RecordingLayerDrawer : public Zazi::RivoriApp::IBoardLayerDrawer {
public:
    void DrawMeshLayer(int32_t layer) override { gTrace->push_back("mesh " + std::to_string(layer)); }
    bool DrawTextLayer(int32_t layer, uint32_t) override {
        gTrace->push_back("text " + std::to_string(layer));
        return gTextDraws;
    }
    bool PrepareDraws(int32_t budgetMs) override {
        mPrepareBudgets.push_back(budgetMs);
        return mPrepareDrawsDone;
    }
    void PrepareTextLayer(int32_t layer) override {
        mPrepared.push_back(layer);
        mPreparedAfterDraws.push_back(gTrace->size());
    }
    void ResetDriverState() override { gTrace->push_back("reset"); }
    int32_t GetCoveringLayer() override { return mCovering; }
    void SetLayersDrawnInPass(std::vector<bool> drawn) override {
        std::set<int32_t> told;
        for (size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i]) told.insert(static_cast<int32_t>(i));
        mTold.push_back(told);
        mToldBeforeDraws.push_back(gTrace->size());
    }
    int32_t mCovering = -1;
    bool mPrepareDrawsDone = false;
    std::vector<int32_t> mPrepareBudgets;
    std::vector<int32_t> mPrepared;
    std::vector<size_t> mPreparedAfterDraws;
    std::vector<std::set<int32_t>> mTold;
    std::vector<size_t> mToldBeforeDraws;
};

class LayerState : public Zazi::RivoriApp::GstFervoBaseState {
public:
    explicit LayerState(std::set<int32_t> layers) : GstFervoBaseState(false), mLayers(std::move(layers)) {}
    bool IsLayerEnabled(int32_t layer) override { return mLayers.count(layer) != 0; }
    bool HasCustomLayerDraw(int32_t layer) override { return layer == mCustom; }
    void DrawCustomLayer(int32_t layer) override { gTrace->push_back("custom " + std::to_string(layer)); }
    int32_t mCustom = -1;

private:
    std::set<int32_t> mLayers;
};

// Reads each UI-layer message's payload the way every receiver does: through the pointer.
class UiLayerReceiver : public Zazi::Messaging::IHandler {
public:
    bool HandleMessage(unsigned int id, void* data) override {
        gTrace->push_back("ui " + std::to_string(id) + " " + std::to_string(*static_cast<const int32_t*>(data)));
        return true;
    }
};

class DrawPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        gTrace = &mTrace;
        gTextDraws = true;
        ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator()));
        Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&mReceiver, Zazi::RivoriApp::kMessageLayerDrawHook);
    }
    void TearDown() override {
        Zazi::GameFoundation::GameMessaging::DestroyServer();
        gTrace = nullptr;
    }
    Trace Draw(std::set<int32_t> layers, int32_t custom = -1) {
        mTrace.clear();
        mDrawer.mPrepared.clear();
        mDrawer.mPreparedAfterDraws.clear();
        LayerState state(std::move(layers));
        state.mCustom = custom;
        state.SetLayerDrawer(&mDrawer);
        state.DrawScene();
        return mTrace;
    }

    Trace mTrace;
    RecordingLayerDrawer mDrawer;
    UiLayerReceiver mReceiver;
};

TEST_F(DrawPassTest, ATextRunEndsWithOneDriverReset) {
    EXPECT_EQ(Draw({69, 70, 71}), (Trace{"text 69", "text 70", "reset", "mesh 71"}));
}

TEST_F(DrawPassTest, TheLastTextLayerIsFollowedByAReset) {
    EXPECT_EQ(Draw({276, 277}), (Trace{"text 276", "text 277", "reset"}));
}

TEST_F(DrawPassTest, DisabledLayersAreSkippedWhenLookingForTheNext) {
    // 89 is a text layer but disabled: after 70 the next enabled layer is 90, a mesh layer.
    EXPECT_EQ(Draw({70, 90}), (Trace{"text 70", "reset", "mesh 90"}));
}

TEST_F(DrawPassTest, NoResetWhileNothingWasDrawn) {
    gTextDraws = false;
    EXPECT_EQ(Draw({69, 70, 71}), (Trace{"text 69", "text 70", "mesh 71"}));
}

TEST_F(DrawPassTest, UiLayersAreMessagesCarryingTheLayerBehindThePointer) {
    EXPECT_EQ(Draw({13, 14, 15, 275}), (Trace{"mesh 13", "ui 264 14", "mesh 15", "ui 264 275"}));
}

TEST_F(DrawPassTest, ACustomDrawReplacesTheLayersOwnDraw) {
    EXPECT_EQ(Draw({61, 62}, 61), (Trace{"custom 61", "text 62", "reset"}));
}

TEST_F(DrawPassTest, EveryLayerIsDrawnOnceInOrder) {
    std::set<int32_t> all;
    for (int32_t i = 0; i < 279; ++i) all.insert(i);
    const Trace trace = Draw(all);
    int32_t mesh = 0;
    int32_t text = 0;
    int32_t ui = 0;
    for (const std::string& line : trace) {
        mesh += line.rfind("mesh ", 0) == 0;
        text += line.rfind("text ", 0) == 0;
        ui += line.rfind("ui ", 0) == 0;
    }
    EXPECT_EQ(ui, 16);
    EXPECT_EQ(text, 51);
    EXPECT_EQ(mesh, 212);
    EXPECT_EQ(trace.front(), "mesh 0");
    EXPECT_EQ(trace.back(), "mesh 278");
}

// Before the pass the drawer learns which layers it will draw as meshes (a later layer's opaque
// quad may then hide what an earlier one draws under it), and after it that none are.
TEST_F(DrawPassTest, TheDrawerLearnsBeforeThePassWhichLayersItDrawsAsMeshesAndNoneAfter) {
    mDrawer.mCovering = 13;
    const Trace trace = Draw({1, 13, 14, 61, 62, 71, 90}, 61);
    std::set<int32_t> meshes;
    for (const std::string& line : trace)
        if (line.rfind("mesh ", 0) == 0) meshes.insert(std::stoi(line.substr(5)));
    EXPECT_EQ(meshes, (std::set<int32_t>{13, 71, 90})) << "1 is covered, 14 the UI engine's, 61 the state's, 62 text";
    ASSERT_EQ(mDrawer.mTold.size(), 2u);
    EXPECT_EQ(mDrawer.mTold[0], meshes);
    EXPECT_EQ(mDrawer.mToldBeforeDraws[0], 0u) << "before the first draw";
    EXPECT_TRUE(mDrawer.mTold[1].empty());
    EXPECT_EQ(mDrawer.mToldBeforeDraws[1], trace.size()) << "after the last draw";
}

// Under a covering mesh layer the mesh and text layers are left out; the UI engine's layers and a
// state's own draws still run (they may do more than colour). A covering layer the state does not
// draw as a mesh layer hides nothing.
TEST_F(DrawPassTest, LayersUnderACoveringLayerAreLeftOut) {
    const std::set<int32_t> layers = {1, 13, 14, 61, 62, 63, 71, 90};
    const Trace all = {"mesh 1", "mesh 13", "ui 264 14", "custom 61", "text 62", "text 63", "reset", "mesh 71", "mesh 90"};
    struct Case {
        const char* mWhat;
        int32_t mCovering;
        std::set<int32_t> mLayers;
        Trace mTrace;
    };
    const Case cases[] = {
        {"nothing covers", -1, layers, all},
        {"a mesh layer covers", 71, layers, {"ui 264 14", "custom 61", "mesh 71", "mesh 90"}},
        {"the lowest covers", 1, layers, all},
        {"covering but not drawn", 71, {1, 13, 14, 61, 62, 63, 90}, {"mesh 1", "mesh 13", "ui 264 14", "custom 61", "text 62", "text 63", "reset", "mesh 90"}},
        {"a text layer", 63, layers, all},
        {"a UI layer", 14, layers, all},
        {"drawn by the state", 61, layers, all},
        {"past the last layer", 279, layers, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        mDrawer.mCovering = c.mCovering;
        EXPECT_EQ(Draw(c.mLayers, 61), c.mTrace);
    }
}

// The text layers a pass draws have their new glyphs put on the pages before its first draw, in
// the order they draw; those it leaves out (covered, disabled, drawn by the state) are not
// touched.
TEST_F(DrawPassTest, TheTextLayersItDrawsArePreparedBeforeTheFirstDraw) {
    struct Case {
        const char* mWhat;
        int32_t mCovering;
        std::set<int32_t> mLayers;
        std::vector<int32_t> mPrepared;
    };
    const Case cases[] = {
        {"nothing covers", -1, {1, 13, 14, 61, 62, 63, 71, 90, 277}, {62, 63, 277}},
        {"under a covering layer", 71, {1, 13, 14, 61, 62, 63, 71, 90, 277}, {277}},
        {"disabled and the state's own", -1, {13, 61, 63, 71}, {63}},
        {"no text layer", -1, {1, 13, 71}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        mDrawer.mCovering = c.mCovering;
        const Trace trace = Draw(c.mLayers, 61);
        EXPECT_EQ(mDrawer.mPrepared, c.mPrepared);
        std::vector<int32_t> drawn;
        for (const std::string& line : trace)
            if (line.rfind("text ", 0) == 0) drawn.push_back(std::stoi(line.substr(5)));
        EXPECT_EQ(drawn, c.mPrepared) << "each text layer drawn was prepared";
        for (size_t after : mDrawer.mPreparedAfterDraws) EXPECT_EQ(after, 0u) << "before anything was drawn";
    }
}

// The board's draws are made ready in the frame that loads the views and, for what that left, in
// the one that starts the scene, while the loading screen shows, each time within the budget, and
// nothing is drawn then.
TEST_F(DrawPassTest, TheDrawsAreMadeReadyWhenTheViewsAreLoadedAndAtTheStart) {
    constexpr int32_t kBudget = Zazi::RivoriApp::GstFervoBaseState::kPrepareBudgetMs;
    for (const bool doneAtLoad : {false, true}) {
        SCOPED_TRACE(doneAtLoad ? "all ready once the views are loaded" : "some left for the start");
        mDrawer.mPrepareBudgets.clear();
        mDrawer.mPrepareDrawsDone = doneAtLoad;
        LayerState state({13, 62, 71});
        state.SetLayerDrawer(&mDrawer);
        mTrace.clear();
        EXPECT_EQ(state.Load(), Zazi::GameFoundation::BaseState::kStatusLoaded);
        EXPECT_EQ(mDrawer.mPrepareBudgets, (std::vector<int32_t>{kBudget}));
        state.Start();
        EXPECT_EQ(mDrawer.mPrepareBudgets, (std::vector<int32_t>(doneAtLoad ? 1 : 2, kBudget)));
        EXPECT_TRUE(mTrace.empty()) << "nothing drawn";
        state.Exit(false);
    }
}

TEST(LayerTables, KindsAndColours) {
    for (int32_t layer : {14, 27, 53, 84, 87, 116, 126, 142, 146, 196, 208, 229, 245, 252, 256, 275}) {
        EXPECT_TRUE(Zazi::RivoriApp::IsUiEngineLayer(layer)) << layer;
        EXPECT_FALSE(Zazi::RivoriApp::IsTextLayer(layer)) << layer;
    }
    for (int32_t layer : {60, 71, 88, 90, 117, 123, 278, -1, 279}) EXPECT_FALSE(Zazi::RivoriApp::IsTextLayer(layer)) << layer;
    const std::vector<std::pair<int32_t, uint32_t>> colours = {
        {61, 0xFFFFFFFFu}, {62, 0xFF000000u}, {63, 0xFF38CA43u}, {64, 0xFFFFFFFFu}, {66, 0xFF2B3523u},
        {67, 0xFFE0FFB4u}, {68, 0xFFFF0000u}, {69, 0xFFFF9501u}, {70, 0xFF404040u}, {89, 0xFFFFFFFFu},
        {170, 0xFF9700FAu}, {222, 0xFF38CA43u}, {264, 0xFFFF9501u}, {277, 0xFF000000u}, {276, 0xFFFFFFFFu},
        {71, 0u},
    };
    for (const auto& [layer, colour] : colours) EXPECT_EQ(Zazi::RivoriApp::GetTextLayerColour(layer), colour) << layer;
}

} // namespace
