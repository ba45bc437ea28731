// The power-up layers of the UI engine over a real engine built from the shipped game data, with
// their shipped scene files and generated sprite sheets, under the widgets' test director: the
// layer base's start requests, pauses and resets, the Rocket's picks, the Bolt's strikes, the
// Pellin layer's animations, and each effect played by its layer and by the headless view of the
// game without a window from the same board, which must leave the same board and score.
#include "EffectSceneSheets.h"
#include "animations/CoPowerUpAnimationView.h"
#include "animations/ParticlePool.h"
#include "animations/ParticlesSystem.h"
#include "animations/PaloScenePowerUpBolt.h"
#include "animations/standard/LineClearAnimationView.h"
#include "animations/standard/MultiplierAnimationView.h"
#include "animations/standard/StandardViewIds.h"
#include "animations/views/PellinAnimationView.h"
#include "board/Layout.h"
#include "game/core/BoardParticles.h"
#include "game/core/FervoMatrix.h"
#include "game/core/FervoScore.h"
#include "game/core/IGameActionReceiver.h"
#include "game/core/Mino.h"
#include "game/core/RivoriCore.h"
#include "game/core/RivoriRand.h"
#include "game/core/RivoriScore.h"
#include "game/powerups/HeadlessViewDriver.h"
#include "gameplay/MatrixViewManager.h"
#include "gameplay/views/CoFervoAnimatedMatrixView.h"
#include "palo/loader/CSLoader.h"
#include "palo/scene/ParticleSystemQuad.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "game/powerups/PowerUpBolt.h"
#include "game/powerups/PowerUpRocket.h"
#include "palo/legacy/LegacyUiTypes.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/Scheduler.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/timeline/TimelineCache.h"
#include "screens/hud/PaloLayerPellinView.h"
#include "screens/hud/PaloLayerPowerUpBolt.h"
#include "screens/hud/PaloLayerPowerUpRocket.h"
#include "screens/hud/PaloPowerUpReaders.h"
#include "support/BoardAnimationFixture.h"
#include "support/EngineActionRelay.h"
#include "support/BoardText.h"
#include "support/FakeAnimator.h"
#include "support/RecordingHandler.h"
#include "support/SourceTree.h"
#include "tests/palo/widgets/WidgetTestFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Named, as the test program's sources are built together.
namespace EffectLayerTests {

namespace RA = Zazi::RivoriApp;
namespace VD = Zazi::VududaDezor;
namespace RC = Zazi::RivoriCore;

using Board = std::vector<std::string>;

constexpr int32_t kPowerUp = VD::MatrixAnimatorDetails::kKindPowerUp;

// The widgets' director and scripted GL, held for the length of one case.
class UiScope : public PaloWidgetTests::WidgetTest {
public:
    void TestBody() override {}
    palo2d::Scene* Scene() const { return mScene; }
    palo2d::Director* Director() const { return mDirector; }
};

// The score pop-ups the layers ask the scoring view for, copied as they are sent.
class PopUpLog : public Zazi::Messaging::IHandler {
public:
    PopUpLog() { RC::EngineMessaging::GetServer()->AddHandler(this, RC::kMsgScoreAnimationResult, false, -100); }
    ~PopUpLog() override {
        if (auto* server = RC::EngineMessaging::GetServer()) server->RemoveHandlerFromAll(this);
    }
    bool HandleMessage(unsigned int, void* data) override {
        if (data) mPopUps.push_back(*static_cast<const RC::ScoreAnimationResult*>(data));
        return false;
    }
    std::vector<RC::ScoreAnimationResult> mPopUps;
};

class EffectLayersTest : public TestSupport::BoardAnimationFixture {
protected:
    void SetUp() override {
        TestSupport::BoardAnimationFixture::SetUp();
        mUi = std::make_unique<UiScope>();
        palostudio::registerLegacyUiTypes();
        palostudio::registerSceneReaders();
        palostudio::timeline::TimelineCache::installInSceneLoader();
        RA::RegisterPowerUpLayerReaders();
        std::string messages;
        ASSERT_TRUE(TestSupport::GeneratedOnce::WriteInto(AssetGen::WriteEffectSceneSheets, mScope.mFolders.AssetRoot(), &messages))
            << messages;
        palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
        mOldPaths = files->getSearchPaths();
        files->addSearchPath((TestSupport::SourceDir() + "/assets/Assets/PaloScenes/").c_str(), true);
        files->addSearchPath((mScope.mFolders.AssetRoot() + "Palo2dxImages/").c_str(), true);
        mHost = std::make_unique<RA::CoPowerUpAnimationView>(mEngine.get(), nullptr);
    }

    void TearDown() override {
        DropHost();
        mUi.reset();
        palo2d::FileUtils::getInstance()->setSearchPaths(mOldPaths);
        TestSupport::BoardAnimationFixture::TearDown();
    }

    // The host's end of a game: its views and layers let go.
    void DropHost() {
        if (!mHost) return;
        mHost->Deactivate();
        mHost->Release();
        mHost.reset();
    }

    // One game-time tick and one step of the UI engine's actions.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            Tick();
            mUi->Director()->getScheduler()->update(kTickMs / 1000.0f);
        }
    }

    // Steps until the condition holds, at most limit steps; the steps used, or -1.
    int StepUntil(const std::function<bool()>& condition, int limit = 1000) {
        for (int used = 1; used <= limit; ++used) {
            Step();
            if (condition()) return used;
        }
        return -1;
    }

    VD::FervoMatrix* Matrix() const { return mEngine->GetFervoMatrix(); }
    void Put(int32_t column, int32_t row, int32_t colour) {
        if (RC::Mino* mino = Matrix()->CreateInGroup(RC::Mino::kKindNormal, column, row, -1)) mino->mColour = colour;
    }
    // Rows from the bottom up: a digit is a mino of that colour, anything else an empty cell.
    void Lay(const Board& rows) {
        for (size_t row = 0; row < rows.size(); ++row) {
            for (size_t column = 0; column < rows[row].size(); ++column) {
                const char c = rows[row][column];
                if (c >= '0' && c <= '9') Put(static_cast<int32_t>(column), static_cast<int32_t>(row), c - '0');
            }
        }
    }
    void FillFromSeed(uint32_t seed) {
        RC::RivoriRand random(seed);
        for (int32_t row = 0; row < 10; ++row) {
            for (int32_t column = 0; column < 10; ++column) {
                if (random.Range(0, 2) != 0) Put(column, row, random.Range(0, 6));
            }
        }
    }
    int32_t Points() const { return mEngine->GetCore()->GetScore()->GetPoints(); }
    VD::MatrixAnimatorManager& Manager() const { return *mEngine->GetAnimatorManager(); }

    // The power-up as a mino carrying it fires it, then activated by its category.
    VD::MatrixAnimatorBase* Fire(int32_t typeId) {
        RC::Mino carrier;
        carrier.mPowerUpSerial = 12;
        carrier.mPowerUpCount = 1;
        carrier.mPowerUpType = typeId;
        Manager().TriggerPowerUpMino(&carrier, 0, 0, false, false);
        if (Manager().GetQueued().empty()) return nullptr;
        VD::MatrixAnimatorBase* animator = Manager().GetQueued().back();
        for (int32_t category = 1; category <= 7; ++category) {
            if (VD::MatrixAnimatorManager::IsInCategory(typeId, category)) {
                Manager().ActivateCategory(category, false);
                break;
            }
        }
        return animator;
    }

    // The layer the host makes for the power-up, set up as the host's life cycle does.
    template <class Layer>
    Layer* MakeLayer(int32_t typeId) {
        mHost->MakePowerUpView(typeId);
        auto* layer = dynamic_cast<Layer*>(mHost->FindLayer(kPowerUp, typeId));
        if (!layer) return nullptr;
        layer->Init();
        layer->Subscribe();
        return layer;
    }

    std::unique_ptr<UiScope> mUi;
    std::unique_ptr<RA::CoPowerUpAnimationView> mHost;
    kelvstl::vector<kelvstl::string> mOldPaths;
};

// ---- The layer base ---------------------------------------------------------------------------

TEST_F(EffectLayersTest, TheHostMakesEachLayerFromItsSceneFileAndNoEntryAnswersNoLayer) {
    EXPECT_NE(MakeLayer<RA::PaloLayerPowerUpRocket>(38), nullptr);
    EXPECT_NE(MakeLayer<RA::PaloScenePowerUpBolt>(39), nullptr);
    EXPECT_EQ(mHost->GetLayerCount(), 2u);
    RA::BasePowerUpPaloAnimationView* rocket = mHost->FindLayer(kPowerUp, 38);
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(std::string(rocket->GetSceneFileName().c_str()), "Scene_Game/PowerUps/Rocket/Scene_PowerUp_Rocket.csb");
    EXPECT_EQ(std::string(rocket->GetSpriteSheetName().c_str()), "Scene_Rocket/Scene_Rocket.plist");
    // The layers sit hidden on the scene over the board until their effect starts.
    EXPECT_EQ(rocket->getParent(), mUi->Scene());
    EXPECT_FALSE(rocket->isVisible());
    // A scene file that does not exist gives no layer.
    EXPECT_EQ(mHost->LoadPowerUpLayer("Scene_Rocket/Scene_Rocket.plist", "Scene_Game/PowerUps/Missing.csb"), nullptr);
    // The Pellin vortex has a view of its own, with its effect layer.
    RA::BasePowerUpAnimationView* pellin = mHost->MakePowerUpView(37);
    ASSERT_NE(dynamic_cast<RA::PellinAnimationView*>(pellin), nullptr);
}

TEST_F(EffectLayersTest, AStartRequestIsTakenOnlyByTheLayerOfItsKindAndType) {
    RA::PaloLayerPowerUpRocket* rocket = MakeLayer<RA::PaloLayerPowerUpRocket>(38);
    RA::PaloScenePowerUpBolt* bolt = MakeLayer<RA::PaloScenePowerUpBolt>(39);
    ASSERT_TRUE(rocket && bolt);
    struct Case {
        int32_t mKind;
        int32_t mType;
        bool mRocket;
        bool mBolt;
    };
    for (const Case& c : {Case{kPowerUp, 38, true, false}, Case{kPowerUp, 39, false, true}, Case{2, 38, false, false},
                          Case{2, 39, false, false}, Case{kPowerUp, 37, false, false}}) {
        TestSupport::FakeAnimator animator(c.mKind, c.mType);
        RequestView(&animator);
        EXPECT_EQ(rocket->IsStarted(), c.mRocket) << c.mKind << "/" << c.mType;
        EXPECT_EQ(rocket->GetAnimator() == &animator, c.mRocket);
        // A bolt whose effect plans no strike hands it back at once: no bolt would ever end it.
        EXPECT_FALSE(bolt->IsStarted());
        EXPECT_EQ(animator.mFinishes, c.mBolt ? 1 : 0) << c.mKind << "/" << c.mType;
        rocket->Finish();
        EXPECT_EQ(animator.mFinishes, c.mRocket || c.mBolt ? 1 : 0) << c.mKind << "/" << c.mType;
        EXPECT_FALSE(rocket->IsStarted());
        EXPECT_FALSE(bolt->IsStarted());
    }
    // Finish without an effect does nothing.
    rocket->Finish();
}

// The matrix view hands the headless player only the effects none of its views and layers takes,
// so that an effect a layer plays is not played a second time underneath it.
TEST_F(EffectLayersTest, AnEffectALayerOfTheMatrixViewTakesIsNotPlayedHeadlessToo) {
    RA::MatrixViewManager manager(mEngine.get());
    manager.Activate();
    RA::CoFervoAnimatedMatrixView view(mEngine.get(), &manager, true);
    view.Init();
    view.Activate();
    view.BuildView();
    ASSERT_NE(view.GetAnimations(), nullptr);
    view.GetAnimations()->MakePowerUpView(38);
    auto* rocket = dynamic_cast<RA::PaloLayerPowerUpRocket*>(view.GetAnimations()->FindLayer(kPowerUp, 38));
    ASSERT_NE(rocket, nullptr);
    rocket->Init();
    rocket->Subscribe();
    TestSupport::FakeAnimator taken(kPowerUp, 38);
    RequestView(&taken);
    ASSERT_TRUE(rocket->IsStarted());
    EXPECT_EQ(view.GetDriverRequestCount(), 0);
    TestSupport::FakeAnimator untaken(kPowerUp, 37);
    RequestView(&untaken);
    EXPECT_EQ(view.GetDriverRequestCount(), 1) << "no layer plays it: the headless player does";
    rocket->Finish();
    view.Deactivate();
    view.Release();
}

TEST_F(EffectLayersTest, ASecondStartRequestEndsTheFirstEffectBeforeTakingTheLayer) {
    RA::PaloLayerPowerUpRocket* rocket = MakeLayer<RA::PaloLayerPowerUpRocket>(38);
    ASSERT_NE(rocket, nullptr);
    TestSupport::FakeAnimator first(kPowerUp, 38);
    TestSupport::FakeAnimator second(kPowerUp, 38);
    RequestView(&first);
    ASSERT_EQ(rocket->GetAnimator(), &first);
    RequestView(&second);
    EXPECT_EQ(first.mFinishes, 1) << "the first effect is handed back, not left waiting";
    EXPECT_EQ(second.mFinishes, 0);
    EXPECT_EQ(rocket->GetAnimator(), &second);
    EXPECT_TRUE(rocket->IsStarted());
    EXPECT_TRUE(rocket->isVisible());
}

TEST_F(EffectLayersTest, TheLayerStopsDrawingWhileSuspendedAndFollowsTheEnginesPlayMode) {
    RA::PaloLayerPowerUpRocket* rocket = MakeLayer<RA::PaloLayerPowerUpRocket>(38);
    ASSERT_NE(rocket, nullptr);
    TestSupport::FakeAnimator animator(kPowerUp, 38);
    RequestView(&animator);
    // The pause request of the game side suspends it; the next step resumes it while the engine plays.
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(RA::BasePowerUpPaloAnimationView::kGameMsgPauseRequest);
    EXPECT_TRUE(rocket->IsSuspended());
    Step();
    EXPECT_FALSE(rocket->IsSuspended());
    // The pause button without payload clears the flag; with the engine halted the next step pauses.
    uint8_t on = 1;
    RC::EngineMessaging::Send(RA::BasePowerUpPaloAnimationView::kMsgPauseButton, &on);
    EXPECT_TRUE(rocket->IsSuspended());
    RC::EngineMessaging::Send(RA::BasePowerUpPaloAnimationView::kMsgPauseButton, nullptr);
    EXPECT_FALSE(rocket->IsSuspended());
    Halt();
    Step();
    EXPECT_TRUE(rocket->IsSuspended());
    // The timeline stands still while paused.
    palostudio::timeline::ActionTimeline* timeline = rocket->GetTimeline();
    ASSERT_NE(timeline, nullptr);
    const int32_t frame = timeline->getCurrentFrame();
    Step(5);
    EXPECT_EQ(timeline->getCurrentFrame(), frame);
    Unhalt();
    Step(5);
    EXPECT_FALSE(rocket->IsSuspended());
    EXPECT_GT(timeline->getCurrentFrame(), frame);
}

// A child that counts the frames its layer passes it on to be drawn.
class CountedChild : public palo2d::Node {
public:
    void visit(palo2d::Renderer*, const palo2d::Mat4&, uint32_t) override { ++mVisits; }
    int mVisits = 0;
};

TEST_F(EffectLayersTest, ASuspendedLayerPassesNothingOnToBeDrawnAndDrawsAgainOnceResumed) {
    palo2d::Renderer* renderer = mUi->Director()->getRenderer();
    auto draw = [&](palo2d::Node* layer) {
        layer->visit(renderer, palo2d::Mat4(), palo2d::Node::FLAGS_TRANSFORM_DIRTY);
        renderer->render();
    };
    // The layer base, as the rocket's: suspended by the game side's pause request.
    RA::PaloLayerPowerUpRocket* rocket = MakeLayer<RA::PaloLayerPowerUpRocket>(38);
    ASSERT_NE(rocket, nullptr);
    TestSupport::FakeAnimator animator(kPowerUp, 38);
    RequestView(&animator);
    // A child of the shown layer that counts the visits the layer passes on to it.
    const auto countedChildOf = [](palo2d::Node* layer) {
        layer->setVisible(true);
        auto* child = new CountedChild();
        child->autorelease();
        layer->addChild(child);
        return child;
    };
    CountedChild* inRocket = countedChildOf(rocket);
    draw(rocket);
    ASSERT_EQ(inRocket->mVisits, 1);
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(RA::BasePowerUpPaloAnimationView::kGameMsgPauseRequest);
    ASSERT_TRUE(rocket->IsSuspended());
    draw(rocket);
    EXPECT_EQ(inRocket->mVisits, 1);
    Step();
    ASSERT_FALSE(rocket->IsSuspended());
    draw(rocket);
    EXPECT_EQ(inRocket->mVisits, 2);

    // The Pellin vortex's layer, paused by the UI engine.
    auto* pellin = dynamic_cast<RA::PaloLayerPellinView*>(palo2d::CSLoader::createNode(RA::PaloLayerPellinView::kSceneFile));
    ASSERT_NE(pellin, nullptr);
    mUi->Scene()->addChild(pellin);
    CountedChild* inPellin = countedChildOf(pellin);
    draw(pellin);
    ASSERT_EQ(inPellin->mVisits, 1);
    pellin->pause();
    draw(pellin);
    EXPECT_EQ(inPellin->mVisits, 1);
    pellin->resume();
    draw(pellin);
    EXPECT_EQ(inPellin->mVisits, 2);
}

TEST_F(EffectLayersTest, ParametersComeFromTheHelperDefinitionAndMissingOnesReadZero) {
    RA::PaloLayerPowerUpRocket* rocket = MakeLayer<RA::PaloLayerPowerUpRocket>(38);
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(rocket->GetIntParam("INT_bonusScoreMultiplier"), 100);
    EXPECT_FLOAT_EQ(rocket->GetFloatParam("DOUBLE_flareMoveToTimeSeconds"), 0.45f);
    EXPECT_EQ(rocket->GetIntParam("BYTE_bonusScoreTextInnerColourG"), 220);
    rocket->RegisterParam("INT_notInTheData", RA::BasePowerUpPaloAnimationView::kParamInt);
    rocket->RegisterParam("DOUBLE_notInTheData", RA::BasePowerUpPaloAnimationView::kParamDouble);
    rocket->RegisterParam("", RA::BasePowerUpPaloAnimationView::kParamInt);
    rocket->LoadParams();
    EXPECT_EQ(rocket->GetIntParam("INT_notInTheData"), 0);
    EXPECT_FLOAT_EQ(rocket->GetFloatParam("DOUBLE_notInTheData"), 0.0f);
    // A name never registered leaves the output alone.
    uint64_t slot = 77;
    rocket->GetParam(slot, "never registered");
    EXPECT_EQ(slot, 77u);
    EXPECT_EQ(std::string(RA::BasePowerUpPaloAnimationView::GetSingleMinoTextureName(6).c_str()), "MinoRedSingle.tga");
    EXPECT_EQ(std::string(RA::BasePowerUpPaloAnimationView::GetSingleMinoTextureName(48).c_str()), "MinoPinkSingle.tga");
}

// ---- Rocket ----------------------------------------------------------------------------------

TEST(RocketPicks, RowsAndCellsFollowTheBoardSignatureAndStayDistinctAndOccupied) {
    struct Case {
        const char* mName;
        Board mRows;  // from the bottom
        int32_t mLowest;
        int32_t mHighest;
    };
    const std::vector<Case> cases = {
        {"one row", {"1........."}, 1, 1},
        {"five rows", {"1111.11111", "2.2.2.2.2.", "...3......", "4........4", ".....5...."}, 3, 5},
        {"a gap ends the stack", {"11111.1111", "..........", "3333333333"}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        VD::FervoMatrix matrix(10, 24, 64);
        for (size_t row = 0; row < c.mRows.size(); ++row) {
            for (size_t column = 0; column < 10; ++column) {
                if (c.mRows[row][column] != '.')
                    matrix.CreateInGroup(RC::Mino::kKindNormal, static_cast<int32_t>(column), static_cast<int32_t>(row), -1);
            }
        }
        for (uint32_t seed : {1u, 7u, 4242u}) {
            RC::RivoriRand random(seed);
            VD::PowerUpRocket::Picks picks;
            VD::PowerUpRocket::PickTargets(matrix, random, picks);
            const int32_t height = VD::PowerUpRocket::StackHeight(matrix);
            EXPECT_GE(picks.mRowCount, c.mLowest);
            EXPECT_LE(picks.mRowCount, c.mHighest);
            ASSERT_EQ(picks.mTargets.size(), static_cast<size_t>(picks.mRowCount));
            std::set<int32_t> rows;
            for (const VD::PowerUpRocket::Target& target : picks.mTargets) {
                EXPECT_TRUE(rows.insert(target.mRow).second) << "row " << target.mRow << " twice";
                EXPECT_LT(target.mRow, height);
                EXPECT_NE(matrix.GetMino(target.mColumn, target.mRow), nullptr) << target.mColumn << "," << target.mRow;
                EXPECT_LE(target.mRow, picks.mHighestRow);
            }
            // The same source state picks the same again.
            RC::RivoriRand again(seed);
            VD::PowerUpRocket::Picks repeat;
            VD::PowerUpRocket::PickTargets(matrix, again, repeat);
            ASSERT_EQ(repeat.mTargets.size(), picks.mTargets.size());
            for (size_t i = 0; i < picks.mTargets.size(); ++i) {
                EXPECT_EQ(repeat.mTargets[i].mRow, picks.mTargets[i].mRow);
                EXPECT_EQ(repeat.mTargets[i].mColumn, picks.mTargets[i].mColumn);
            }
        }
    }
}

TEST(RocketPicks, AFixedBoardSignatureGivesItsGoldenRowsAndCells) {
    VD::FervoMatrix matrix(10, 24, 64);
    const Board rows = {"1111.11111", "2.2.2.2.2.", "...3......", "4........4", ".....5...."};
    for (size_t row = 0; row < rows.size(); ++row) {
        for (size_t column = 0; column < 10; ++column) {
            if (rows[row][column] != '.')
                matrix.CreateInGroup(RC::Mino::kKindNormal, static_cast<int32_t>(column), static_cast<int32_t>(row), -1);
        }
    }
    RC::RivoriRand random(static_cast<uint32_t>(matrix.GetBoardSignature()));
    VD::PowerUpRocket::Picks picks;
    VD::PowerUpRocket::PickTargets(matrix, random, picks);
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (const VD::PowerUpRocket::Target& target : picks.mTargets) cells.emplace_back(target.mColumn, target.mRow);
    EXPECT_EQ(picks.mHalf, 3);
    EXPECT_EQ(cells, (std::vector<std::pair<int32_t, int32_t>>{{9, 3}, {0, 1}, {1, 0}, {3, 2}}));
    // Filled, every picked row is full; the others are as they were.
    VD::PowerUpRocket::FillRows(matrix, picks.mTargets);
    for (int32_t row = 0; row < 5; ++row) {
        const bool picked = std::any_of(cells.begin(), cells.end(), [row](const auto& cell) { return cell.second == row; });
        int32_t filled = 0;
        for (int32_t column = 0; column < 10; ++column) filled += matrix.GetMino(column, row) ? 1 : 0;
        if (picked) EXPECT_EQ(filled, 10) << "row " << row;
        else EXPECT_EQ(filled, static_cast<int32_t>(std::count_if(rows[static_cast<size_t>(row)].begin(), rows[static_cast<size_t>(row)].end(), [](char c) { return c != '.'; }))) << "row " << row;
    }
    EXPECT_EQ(VD::PowerUpRocket::BonusPoints(3, 4, 100), 1200);
}

TEST_F(EffectLayersTest, TheRocketFillsItsRowsPaysItsBonusAndHandsTheEffectBack) {
    RA::PaloLayerPowerUpRocket* rocket = MakeLayer<RA::PaloLayerPowerUpRocket>(38);
    ASSERT_NE(rocket, nullptr);
    Lay({"1111.11111", "2.2.2.2.2.", "...3......", "4........4", ".....5...."});
    PopUpLog popUps;
    TestSupport::FakeAnimator animator(kPowerUp, 38);
    RequestView(&animator);
    const std::vector<VD::PowerUpRocket::Target> picked(rocket->GetPicks().mTargets.begin(), rocket->GetPicks().mTargets.end());
    ASSERT_FALSE(picked.empty());
    EXPECT_TRUE(rocket->isVisible());
    EXPECT_EQ(mSounds.CountPlayed("SFX_Rocket_LaunchExplosion"), 0);
    Step();
    EXPECT_EQ(mSounds.CountPlayed("SFX_Rocket_LaunchExplosion"), 1);
    const int used = StepUntil([&] { return animator.mFinishes > 0; });
    ASSERT_GT(used, 0) << "the rocket ends";
    EXPECT_EQ(mSounds.CountPlayed("SFX_Rocket_LineClears"), 1);
    for (const VD::PowerUpRocket::Target& target : picked) {
        for (int32_t column = 0; column < 10; ++column) EXPECT_NE(Matrix()->GetMino(column, target.mRow), nullptr);
    }
    EXPECT_EQ(rocket->GetFlareRoot(), nullptr);
    EXPECT_FALSE(rocket->isVisible());
    // The bonus: the multiplier, the rows and the factor of the data, added to the score.
    ASSERT_EQ(popUps.mPopUps.size(), 1u);
    EXPECT_EQ(popUps.mPopUps[0].mPoints, VD::PowerUpRocket::CurrentMultiplier(mEngine.get()) *
                                             static_cast<int32_t>(picked.size()) * 100);
    EXPECT_EQ(popUps.mPopUps[0].mAddToScore, 1);
    EXPECT_EQ(popUps.mPopUps[0].mForce, 1);
}

TEST_F(EffectLayersTest, AResetDuringTheRocketTakesItsFlaresAwayAndFillsNothing) {
    RA::PaloLayerPowerUpRocket* rocket = MakeLayer<RA::PaloLayerPowerUpRocket>(38);
    ASSERT_NE(rocket, nullptr);
    Lay({"1111.11111", "2.2.2.2.2."});
    const Board before = TestSupport::BoardToText(*Matrix(), 4);
    PopUpLog popUps;
    TestSupport::FakeAnimator animator(kPowerUp, 38);
    RequestView(&animator);
    ASSERT_GT(StepUntil([&] { return rocket->GetFlareRoot() != nullptr; }), 0);
    RC::EngineMessaging::Send(RA::BasePowerUpPaloAnimationView::kMsgReset);
    EXPECT_EQ(rocket->GetFlareRoot(), nullptr);
    Step(200);
    EXPECT_EQ(animator.mFinishes, 0);
    EXPECT_TRUE(popUps.mPopUps.empty());
    EXPECT_EQ(TestSupport::BoardToText(*Matrix(), 4), before);
}

TEST_F(EffectLayersTest, ARocketWithoutItsLaunchAnimationStillFillsItsRowsAndEnds) {
    RA::PaloLayerPowerUpRocket* rocket = MakeLayer<RA::PaloLayerPowerUpRocket>(38);
    ASSERT_NE(rocket, nullptr);
    // Unsubscribed, the layer has let its timeline go; subscribed again, it plays without one.
    rocket->Unsubscribe();
    rocket->Subscribe();
    ASSERT_EQ(rocket->GetTimeline(), nullptr);
    Lay({"1111.11111", "2.2.2.2.2."});
    TestSupport::FakeAnimator animator(kPowerUp, 38);
    RequestView(&animator);
    EXPECT_NE(rocket->GetFlareRoot(), nullptr) << "the flares leave at once";
    ASSERT_GT(StepUntil([&] { return animator.mFinishes > 0; }, 300), 0);
    for (const VD::PowerUpRocket::Target& target : rocket->GetPicks().mTargets) {
        for (int32_t column = 0; column < 10; ++column) EXPECT_NE(Matrix()->GetMino(column, target.mRow), nullptr);
    }
}

// ---- Bolt ------------------------------------------------------------------------------------

TEST(BoltStrike, TheLandingRowWalkStopsAboveTheFirstMinoBelowTheTarget) {
    struct Case {
        const char* mName;
        std::vector<std::pair<int32_t, int32_t>> mMinos;
        int32_t mTarget;
        int32_t mLanding;
    };
    for (const Case& c : {Case{"stack topped at row 1", {{3, 0}, {3, 1}}, 6, 2}, Case{"empty column", {}, 6, 6},
                          Case{"target on row 0", {}, 0, 0}, Case{"mino right below", {{3, 4}}, 5, 5},
                          Case{"a hole under the top", {{3, 0}, {3, 3}}, 8, 4}}) {
        VD::FervoMatrix matrix(10, 24, 64);
        for (const auto& [column, row] : c.mMinos) matrix.CreateInGroup(RC::Mino::kKindNormal, column, row, -1);
        EXPECT_EQ(VD::PowerUpBolt::FindLandingRow(matrix, 3, c.mTarget), c.mLanding) << c.mName;
        // The piece fills the four rows from there.
        const VD::PowerUpBolt::PieceMinos piece = VD::PowerUpBolt::SpawnPiece(matrix, 3, c.mLanding);
        EXPECT_EQ(piece.size(), 4u) << c.mName;
        for (int32_t row = c.mLanding; row < c.mLanding + 4; ++row) EXPECT_NE(matrix.GetMino(3, row), nullptr) << c.mName;
    }
}

TEST(BoltStrike, TheClearBonusIsTheBaseTimesLinesTimesMultiplier) {
    EXPECT_EQ(VD::PowerUpBolt::BonusForClear(50, 2, 3), 300);
    EXPECT_EQ(VD::PowerUpBolt::BonusForClear(0, 2, 3), 0);
    EXPECT_EQ(VD::PowerUpBolt::BonusForClear(50, 1, 1), 50);
}

TEST_F(EffectLayersTest, TheBoltLayersReportTheEndOfEachAnimationByItsType) {
    auto* bolt = dynamic_cast<RA::PaloLayerPowerUpBolt*>(palo2d::CSLoader::createNode(RA::PaloLayerPowerUpBolt::kSceneFile));
    auto* beam = dynamic_cast<RA::PaloLayerPowerUpBoltLightning*>(
        palo2d::CSLoader::createNode(RA::PaloLayerPowerUpBoltLightning::kSceneFile));
    auto* flash = dynamic_cast<RA::PaloLayerPowerUpBoltFlash*>(palo2d::CSLoader::createNode(RA::PaloLayerPowerUpBoltFlash::kSceneFile));
    ASSERT_TRUE(bolt && beam && flash);
    for (palo2d::Node* layer : {static_cast<palo2d::Node*>(bolt), static_cast<palo2d::Node*>(beam), static_cast<palo2d::Node*>(flash)})
        mUi->Scene()->addChild(layer);
    bolt->LoadMembers();
    beam->LoadMembers();
    flash->LoadMembers();
    ASSERT_NE(beam->GetBeamPanel(), nullptr);
    std::vector<std::string> ended;
    bolt->AnimationFinishedCallback = [&ended](RA::PaloLayerPowerUpBolt::BoltAnimationType type) {
        ended.push_back("bolt " + std::to_string(type));
    };
    beam->AnimationFinishedCallback = [&ended](RA::PaloLayerPowerUpBoltLightning::LightningAnimationType type) {
        ended.push_back("beam " + std::to_string(type));
    };
    bolt->PlayAnimation(2);
    beam->PlayAnimation(-1);
    Step(60);
    EXPECT_TRUE(ended.empty()) << "no animation of another type";
    beam->PlayAnimation(RA::PaloLayerPowerUpBoltLightning::kIdle);
    ASSERT_GT(StepUntil([&] { return !ended.empty(); }), 0);
    EXPECT_EQ(ended, (std::vector<std::string>{"beam 0"}));
    beam->PlayAnimation(RA::PaloLayerPowerUpBoltLightning::kFade);
    // A second play before the first ends: only the second one's end is reported.
    bolt->PlayAnimation(RA::PaloLayerPowerUpBolt::kIdle);
    Step();
    bolt->PlayAnimation(RA::PaloLayerPowerUpBolt::kBlast);
    ASSERT_GT(StepUntil([&] { return ended.size() >= 3; }, 200), 0);
    std::vector<std::string> rest(ended.begin() + 1, ended.end());
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, (std::vector<std::string>{"beam 1", "bolt 1"}));
    Step(60);
    EXPECT_EQ(ended.size(), 3u);
    // The beam stretches its panel; unloaded, a layer lets its timeline go once.
    beam->SetBeamScaleY(2.5f);
    EXPECT_FLOAT_EQ(beam->GetBeamPanel()->getScaleY(), 2.5f);
    bolt->UnloadMembers();
    EXPECT_EQ(bolt->GetTimeline(), nullptr);
    bolt->UnloadMembers();
    flash->PlayFlash();
    Step(30);
}

TEST_F(EffectLayersTest, ABoltWhoseStrikeLayersAreMissingStillPlacesItsPiecesAndEnds) {
    RA::PaloScenePowerUpBolt* bolt = MakeLayer<RA::PaloScenePowerUpBolt>(39);
    ASSERT_NE(bolt, nullptr);
    // The strike layers' scene files are out of reach from here on.
    palo2d::FileUtils::getInstance()->setSearchPaths(mOldPaths);
    palo2d::FileUtils::getInstance()->addSearchPath((mScope.mFolders.AssetRoot() + "Palo2dxImages/").c_str(), true);
    Lay({"1111.11111", "2222.22222"});
    TestSupport::EngineActionRelay actions(mEngine.get());
    VD::MatrixAnimatorBase* effect = Fire(39);
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(bolt->IsStarted());
    const int used = StepUntil([&] {
        Manager().PurgeStopped(mNow, kTickMs);
        return !Manager().IsLive(effect);
    }, 400);
    ASSERT_GT(used, 0) << "the effect ends";
    EXPECT_FALSE(bolt->IsStarted());
    // The first piece went into the hole of column 4.
    for (int32_t row = 0; row < 2; ++row) EXPECT_NE(Matrix()->GetMino(4, row), nullptr) << row;
}

// ---- Pellin ----------------------------------------------------------------------------------

TEST_F(EffectLayersTest, ThePellinLayerDeploysThenBurstsThenLeavesAndHides) {
    auto* layer = dynamic_cast<RA::PaloLayerPellinView*>(palo2d::CSLoader::createNode(RA::PaloLayerPellinView::kSceneFile));
    ASSERT_NE(layer, nullptr);
    mUi->Scene()->addChild(layer);
    layer->LoadMembers();
    layer->LoadTimeline();
    ASSERT_NE(layer->GetTimeline(), nullptr);
    palostudio::timeline::ActionTimeline* timeline = layer->GetTimeline();
    const palostudio::timeline::AnimationInfo deploy = timeline->getAnimationInfo("animation_PU_Deploy");
    const palostudio::timeline::AnimationInfo burst = timeline->getAnimationInfo("animation_PU_VFX");
    layer->PlayAnimation("animation_PU_Deploy");
    Step();
    EXPECT_LE(timeline->getCurrentFrame(), deploy.endIndex);
    // The end of the deploy animation starts the burst, which then holds its last frame.
    ASSERT_GT(StepUntil([&] { return timeline->getCurrentFrame() > deploy.endIndex; }, 200), 0);
    EXPECT_EQ(timeline->getStartFrame(), burst.startIndex);
    EXPECT_TRUE(layer->isVisible());
    // Told to leave while the burst still plays: the exit plays at once and hides the layer.
    layer->PlayExitAnimation("animation_Out");
    EXPECT_EQ(timeline->getStartFrame(), timeline->getAnimationInfo("animation_Out").startIndex);
    ASSERT_GT(StepUntil([&] { return !layer->isVisible(); }, 200), 0);
    // A name the timeline lacks does nothing.
    layer->setVisible(true);
    layer->PlayAnimation("animation_Missing");
    Step(200);
    EXPECT_TRUE(layer->isVisible());
    // Paused, it draws nothing and its timeline stands still.
    layer->PlayAnimation("animation_PU_Deploy");
    Step(3);
    layer->pause();
    EXPECT_TRUE(layer->IsSuspended());
    const int32_t frame = timeline->getCurrentFrame();
    Step(10);
    EXPECT_EQ(timeline->getCurrentFrame(), frame);
    layer->resume();
    Step(3);
    EXPECT_GT(timeline->getCurrentFrame(), frame);
    // Only "OnTouch" has a touch callback.
    EXPECT_TRUE(static_cast<bool>(layer->onLocateTouchCallback("OnTouch")));
    EXPECT_FALSE(static_cast<bool>(layer->onLocateTouchCallback("OnClick")));
}

// The six emitters come from the layer's scene file: hidden while the vortex opens, then shown
// and bursting as its burst starts, each with a picture of its own and stopping by itself.
TEST_F(EffectLayersTest, ThePellinLayersSixEmittersBurstFromItsSceneFile) {
    auto* layer = dynamic_cast<RA::PaloLayerPellinView*>(palo2d::CSLoader::createNode(RA::PaloLayerPellinView::kSceneFile));
    ASSERT_NE(layer, nullptr);
    mUi->Scene()->addChild(layer);
    layer->LoadMembers();
    layer->LoadTimeline();
    for (int i = 0; i < RA::PaloLayerPellinView::kEmitterCount; ++i) {
        palo2d::ParticleSystemQuad* emitter = layer->GetEmitter(i);
        ASSERT_NE(emitter, nullptr) << "emitter " << i + 1 << " is missing from the scene file";
        EXPECT_FALSE(emitter->isVisible()) << i;
        EXPECT_NE(emitter->getTexture(), nullptr) << i;
        EXPECT_GT(emitter->getDuration(), 0.0f) << i << " must stop by itself";
    }
    layer->PlayAnimation("animation_PU_Deploy");
    palostudio::timeline::ActionTimeline* timeline = layer->GetTimeline();
    const int32_t deployEnd = timeline->getAnimationInfo("animation_PU_Deploy").endIndex;
    ASSERT_GT(StepUntil([&] { return timeline->getCurrentFrame() > deployEnd; }, 200), 0);
    Step(10);
    for (int i = 0; i < RA::PaloLayerPellinView::kEmitterCount; ++i) {
        palo2d::ParticleSystemQuad* emitter = layer->GetEmitter(i);
        EXPECT_TRUE(emitter->isVisible()) << i;
        EXPECT_GT(emitter->getParticleCount(), 0) << "emitter " << i + 1 << " bursts";
    }
    // Long after the burst's time every emitter has stopped and its particles have died out.
    Step(300);
    for (int i = 0; i < RA::PaloLayerPellinView::kEmitterCount; ++i) {
        EXPECT_FALSE(layer->GetEmitter(i)->isActive()) << i;
        EXPECT_EQ(layer->GetEmitter(i)->getParticleCount(), 0) << i;
    }
}

TEST_F(EffectLayersTest, ThePellinVortexShowsItsLayerOverTheBoardAndLetsItLeaveAtTheEnd) {
    auto* view = dynamic_cast<RA::PellinAnimationView*>(mHost->MakePowerUpView(RA::PellinAnimationView::kTypeId));
    ASSERT_NE(view, nullptr);
    view->Init();
    mHost->Activate();
    RA::PaloLayerPellinView* layer = view->GetEffectLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), nullptr) << "off screen until the vortex opens";
    Lay({"11111.1111", "2222..2222"});
    TestSupport::EngineActionRelay actions(mEngine.get());
    VD::MatrixAnimatorBase* effect = Fire(RA::PellinAnimationView::kTypeId);
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(view->IsStarted());
    EXPECT_EQ(mSounds.CountPlayed("SFX_PEQ_VortexEffect_01"), 1);
    // Handed over with game message 420: on the scene over the board, shown, deploying.
    EXPECT_EQ(layer->getParent(), mUi->Scene());
    EXPECT_TRUE(layer->isVisible());
    palostudio::timeline::ActionTimeline* timeline = layer->GetTimeline();
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getStartFrame(), timeline->getAnimationInfo("animation_PU_Deploy").startIndex);
    // Paused with the engine: the layer stands still with the quads.
    Step(3);
    Halt();
    Step();
    const int32_t frame = timeline->getCurrentFrame();
    EXPECT_TRUE(layer->IsSuspended());
    Step(10);
    EXPECT_EQ(timeline->getCurrentFrame(), frame);
    Unhalt();
    ASSERT_GT(StepUntil([&] { return !view->IsStarted(); }, 2000), 0);
    EXPECT_EQ(timeline->getStartFrame(), timeline->getAnimationInfo("animation_Out").startIndex);
    ASSERT_GT(StepUntil([&] { return !layer->isVisible(); }, 200), 0);
    // A second run reuses the layer: it is not added twice and deploys again.
    const ssize_t children = mUi->Scene()->getChildrenCount();
    Manager().PurgeStopped(mNow, kTickMs);
    ASSERT_NE(Fire(RA::PellinAnimationView::kTypeId), nullptr);
    EXPECT_EQ(mUi->Scene()->getChildrenCount(), children);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(timeline->getStartFrame(), timeline->getAnimationInfo("animation_PU_Deploy").startIndex);
}

// ---- Drawn and headless ------------------------------------------------------------------------

struct Outcome {
    Board mBoard;
    int32_t mPoints = 0;
    bool mStarted = false;
    bool mReleased = false;
    // The points of the forced pop-ups added to the score (the bonuses), in order.
    std::vector<int32_t> mBonuses;
};

// Hears the score pop-ups that add to the score and show even when pop-ups are off.
struct ForcedPopUpProbe : Zazi::Messaging::IHandler {
    ForcedPopUpProbe() { RC::EngineMessaging::GetServer()->AddHandler(this, RC::kMsgScoreAnimationResult); }
    ~ForcedPopUpProbe() override {
        if (Zazi::Messaging::Server* server = RC::EngineMessaging::GetServer()) server->RemoveHandlerFromAll(this);
    }
    bool HandleMessage(unsigned int, void* data) override {
        const auto* popUp = static_cast<const RC::ScoreAnimationResult*>(data);
        if (popUp && popUp->mForce && popUp->mAddToScore) mBonuses.push_back(popUp->mPoints);
        return false;
    }
    std::vector<int32_t> mBonuses;
};

class DrawnAndHeadlessLayersTest : public EffectLayersTest {
protected:
    // On the board of the seed, or on the rows given; then the rows to clear are cleared as the
    // engine clears full rows: announced, scored, then taken away by the line-clear view.
    Outcome Play(int32_t typeId, uint32_t seed, bool drawn, const Board& rows = {}, const std::vector<int32_t>& cleared = {}) {
        DropHost();
        Build();
        mHost = std::make_unique<RA::CoPowerUpAnimationView>(mEngine.get(), nullptr);
        if (rows.empty()) FillFromSeed(seed);
        else Lay(rows);
        ForcedPopUpProbe popUps;
        std::unique_ptr<VD::HeadlessViewDriver> driver;
        std::unique_ptr<TestSupport::EngineActionRelay> actions;
        RA::BasePowerUpPaloAnimationView* layer = nullptr;
        RA::BasePowerUpAnimationView* view = nullptr;
        if (drawn && typeId != 38 && typeId != 39) {
            // The view the animated matrix view's factory makes for the type.
            view = mHost->MakePowerUpView(typeId);
            if (!view) return {};
            view->Init();
            view->Activate();
            actions = std::make_unique<TestSupport::EngineActionRelay>(mEngine.get());
        } else if (drawn) {
            layer = typeId == 38 ? static_cast<RA::BasePowerUpPaloAnimationView*>(MakeLayer<RA::PaloLayerPowerUpRocket>(38))
                                 : MakeLayer<RA::PaloScenePowerUpBolt>(39);
            actions = std::make_unique<TestSupport::EngineActionRelay>(mEngine.get());
        } else {
            driver = std::make_unique<VD::HeadlessViewDriver>(&Manager(), true);
            driver->SetActionReceiver(mEngine.get());
        }
        Outcome outcome;
        VD::MatrixAnimatorBase* effect = Fire(typeId);
        outcome.mStarted = effect && (drawn ? (layer && layer->IsStarted()) || (view && view->IsStarted())
                                            : driver->GetPlayingCount() == 1);
        for (int i = 0; i < 2000 && effect; ++i) {
            Step();
            Manager().PurgeStopped(mNow, kTickMs);
            if (!Manager().IsLive(effect)) {
                outcome.mReleased = true;
                break;
            }
        }
        // The engine clears what the effect left.
        Step(100);
        if (!cleared.empty()) {
            RC::LineClearInfo record;
            for (int32_t row : cleared) record.AddClearedRow(row);
            RC::EngineMessaging::Send(RC::kMsgRowsCleared, &record);
            mEngine->GetCore()->GetScore()->Compute(true);
            for (auto row = cleared.rbegin(); row != cleared.rend(); ++row) Matrix()->DestroyRow(*row);
        }
        outcome.mBoard = TestSupport::BoardToText(*Matrix(), Matrix()->GetHeight());
        outcome.mPoints = Points();
        outcome.mBonuses = popUps.mBonuses;
        DropHost();
        return outcome;
    }
};

TEST_F(DrawnAndHeadlessLayersTest, EveryDrawnPowerUpLeavesTheBoardAndScoreOfTheHeadlessGame) {
    // The power-ups the factory draws that a mino carrying them sets off: their views and the
    // scene layers (38, 39), each on three boards.
    const int32_t cases[] = {0,  1,  2,  3,  4,  6,  12, 13, 16, 17, 18, 19, 20, 21, 23, 24,
                             25, 27, 28, 29, 30, 31, 33, 34, 35, 37, 38, 39};
    for (int32_t typeId : cases) {
        for (uint32_t seed : {3u, 11u, 29u}) {
            const Outcome headless = Play(typeId, seed, false);
            const Outcome drawn = Play(typeId, seed, true);
            ASSERT_TRUE(headless.mStarted) << "power-up " << typeId << ", seed " << seed;
            ASSERT_TRUE(drawn.mStarted) << "power-up " << typeId << ", seed " << seed;
            ASSERT_TRUE(headless.mReleased) << "power-up " << typeId << ", seed " << seed;
            ASSERT_TRUE(drawn.mReleased) << "power-up " << typeId << ", seed " << seed;
            EXPECT_EQ(drawn.mBoard, headless.mBoard) << "power-up " << typeId << ", seed " << seed;
            EXPECT_EQ(drawn.mPoints, headless.mPoints) << "power-up " << typeId << ", seed " << seed;
        }
    }
}

// A Bolt piece that completes rows: the matrix tells the piece's owner of each of its minos it
// clears, and each pays its bonus, the same in the drawn game (with its pop-up) and the headless.
TEST_F(DrawnAndHeadlessLayersTest, TheBoltsClearedPieceMinosPayTheirBonusInBothGames) {
    const Board rows = {"1111.11111", "2222.22222"};
    const Outcome headless = Play(39, 0, false, rows, {0, 1});
    const Outcome drawn = Play(39, 0, true, rows, {0, 1});
    ASSERT_TRUE(headless.mReleased);
    ASSERT_TRUE(drawn.mReleased);
    // Two of the piece's minos go with the two rows: 50 x 2 lines x multiplier 1 each.
    EXPECT_EQ(drawn.mBonuses, (std::vector<int32_t>{100, 100})) << "the cleared piece minos pay their bonus";
    EXPECT_EQ(drawn.mBonuses, headless.mBonuses);
    EXPECT_EQ(drawn.mBoard, headless.mBoard);
    EXPECT_EQ(drawn.mPoints, headless.mPoints);
}

// ---- The board's particles, drawn and headless ------------------------------------------------

// The particles alive at a few moments of one game's line clears.
using ParticleMoments = std::vector<std::vector<RC::ParticleState>>;

class DrawnAndHeadlessParticlesTest : public EffectLayersTest {
protected:
    static constexpr int kMomentsTicks[] = {0, 3, 10, 19};

    void StartGame(uint32_t seed) {
        mEngine->HandleAction(RC::kMsgActionStartGame, &seed);
        mEngine->HandleAction(RC::kMsgActionResumePlay, nullptr);
    }
    static RC::LineClearInfo Rows(const std::vector<int32_t>& rows) {
        RC::LineClearInfo record;
        for (int32_t row : rows) record.AddClearedRow(row);
        return record;
    }

    // The game's matrix view over the engine: each clear goes to it as the engine sends it, the
    // view draws, and the particle pool moves its particles once a frame.
    ParticleMoments PlayDrawn(uint32_t seed, const std::vector<std::vector<int32_t>>& clears,
                              RC::BoardParticleGeometry& geometry) {
        Build();
        // A pool left by an earlier case would start the rings elsewhere.
        RA::ParticlePool::DestroyInstance();
        RA::RuntimeFeatureSet::GetInstance()->mFeatureParticles = true;
        RA::MatrixViewManager manager(mEngine.get());
        manager.Activate();
        RA::CoFervoAnimatedMatrixView view(mEngine.get(), &manager, true);
        view.Init();
        RA::MeshManager::GetInstance()->Prepare();
        view.Activate();
        view.Open();
        view.RunOpenedHooks();
        view.Show();
        StartGame(seed);
        RA::ParticlePool* pool = RA::ParticlePool::GetInstance();
        const int32_t block = view.GetLineEmitter(0)->GetBlock();
        ParticleMoments moments;
        for (const std::vector<int32_t>& rows : clears) {
            RC::LineClearInfo record = Rows(rows);
            RC::EngineMessaging::Send(RC::kMsgGameEngineLineClear, &record);
            view.Tick(0, kTickMs);
            geometry = view.GetParticleGeometry();
            for (int tick = 0, moment = 0; moment < static_cast<int>(std::size(kMomentsTicks)); ++tick) {
                if (tick == kMomentsTicks[moment]) {
                    std::vector<RC::ParticleState> live;
                    for (int32_t i = 0; i < pool->GetBlockCount(block); ++i) {
                        const RA::Particle* particle = pool->GetParticle(block, i);
                        if (particle->IsShown()) live.push_back(particle->GetState());
                    }
                    moments.push_back(live);
                    ++moment;
                }
                pool->Update(0, kTickMs);
            }
        }
        view.Hide();
        view.Deactivate();
        view.Release();
        RA::ParticlePool::DestroyInstance();
        return moments;
    }

    // The headless board of the game runner: the same clears, the same frames.
    ParticleMoments PlayHeadless(uint32_t seed, const std::vector<std::vector<int32_t>>& clears,
                                 const RC::BoardParticleGeometry& geometry) {
        Build();
        RC::BoardParticles particles(geometry);
        StartGame(seed);
        ParticleMoments moments;
        for (const std::vector<int32_t>& rows : clears) {
            particles.OnRowsFlashed(Rows(rows));
            for (int tick = 0, moment = 0; moment < static_cast<int>(std::size(kMomentsTicks)); ++tick) {
                if (tick == kMomentsTicks[moment]) {
                    moments.push_back(particles.GetSmallParticles().GetLive());
                    ++moment;
                }
                particles.Step(kTickMs);
            }
        }
        return moments;
    }
};

bool SameParticle(const RC::ParticleState& a, const RC::ParticleState& b) {
    return a.mPosition == b.mPosition && a.mVelocity == b.mVelocity && a.mAgeMs == b.mAgeMs && a.mLifeMs == b.mLifeMs &&
           a.mSpin == b.mSpin && a.mAcceleration == b.mAcceleration;
}

TEST_F(DrawnAndHeadlessParticlesTest, TheLineBurstsOfTheDrawnBoardAreTheHeadlessBoardsParticles) {
    // One row, four rows, seven rows (the most that burst), eight (bars only), then one more.
    const std::vector<std::vector<int32_t>> clears = {{0}, {0, 1, 2, 3}, {2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7}, {5}};
    const int32_t burst = RA::ParticlesSystem::Model::BurstCount(100, 350, false);
    ASSERT_EQ(burst, 35) << "preset 1: 100 a second living up to 350 ms";
    for (uint32_t seed : {3u, 11u}) {
        SCOPED_TRACE(seed);
        RC::BoardParticleGeometry geometry;
        const ParticleMoments drawn = PlayDrawn(seed, clears, geometry);
        const ParticleMoments headless = PlayHeadless(seed, clears, geometry);
        ASSERT_EQ(drawn.size(), headless.size());
        // Right after each clear its bursts are alive; the first clear's are all gone before the
        // next, and a clear of eight rows adds none.
        EXPECT_EQ(drawn[0].size(), 35u);
        EXPECT_EQ(drawn[4].size(), 4u * 35u);
        EXPECT_EQ(drawn[8].size(), 7u * 35u);
        EXPECT_EQ(drawn[12].size(), 0u);
        EXPECT_EQ(drawn[16].size(), 35u);
        for (size_t m = 0; m < drawn.size(); ++m) {
            ASSERT_EQ(drawn[m].size(), headless[m].size()) << "moment " << m;
            for (size_t i = 0; i < drawn[m].size(); ++i) {
                EXPECT_TRUE(SameParticle(drawn[m][i], headless[m][i]))
                    << "moment " << m << ", particle " << i << ": drawn at (" << drawn[m][i].mPosition.x << ", "
                    << drawn[m][i].mPosition.y << "), headless at (" << headless[m][i].mPosition.x << ", "
                    << headless[m][i].mPosition.y << ")";
            }
        }
    }
    // Another seed, other particles.
    RC::BoardParticleGeometry geometry;
    const ParticleMoments three = PlayHeadless(3, clears, geometry);
    const ParticleMoments eleven = PlayHeadless(11, clears, geometry);
    EXPECT_FALSE(SameParticle(three[0][0], eleven[0][0]) && SameParticle(three[0][1], eleven[0][1]));
}

// The multiplier's announcements: one that rises undisturbed, one the engine halts for a while
// as it rises, and one a second announcement starts again. Each tick the game time moves, then
// the particles.
struct MultiplierStep {
    bool mAnnounce = false;
    bool mHalt = false;
    bool mUnhalt = false;
};

class DrawnAndHeadlessMultiplierTest : public DrawnAndHeadlessParticlesTest {
protected:
    static std::vector<MultiplierStep> Script() {
        std::vector<MultiplierStep> steps(120);
        steps[0].mAnnounce = true;
        steps[30].mAnnounce = true;
        steps[35].mHalt = true;
        steps[45].mUnhalt = true;
        steps[70].mAnnounce = true;
        steps[78].mAnnounce = true;
        return steps;
    }
    int32_t Multiplier() const {
        return dynamic_cast<const RC::FervoScore&>(*mEngine->GetScore()).GetMultiplier();
    }
    // The live particles after every tick.
    template <typename Announce, typename Live>
    ParticleMoments Run(Announce announce, Live live, const std::function<void()>& moveParticles) {
        ParticleMoments moments;
        for (const MultiplierStep& step : Script()) {
            if (step.mHalt) Halt();
            if (step.mUnhalt) Unhalt();
            if (step.mAnnounce) announce();
            Tick();
            moveParticles();
            moments.push_back(live());
        }
        return moments;
    }

    ParticleMoments PlayDrawn(uint32_t seed, std::vector<RC::ParticleSpot>& spots) {
        Build();
        // A pool left by an earlier case would start the rings elsewhere.
        RA::ParticlePool::DestroyInstance();
        RA::RuntimeFeatureSet::GetInstance()->mFeatureParticles = true;
        RA::MultiplierAnimationView view(mEngine.get(), nullptr);
        view.Init();
        view.Activate();
        view.Show();
        StartGame(seed);
        RA::ParticlePool* pool = RA::ParticlePool::GetInstance();
        const int32_t block = view.GetParticles()->GetBlock();
        ParticleMoments moments = Run(
            [&] {
                RC::EngineMessaging::Send(RC::kMsgScoreEvent, nullptr);
                spots.push_back(view.GetBurstSpot());
            },
            [&] {
                std::vector<RC::ParticleState> live;
                for (int32_t i = 0; i < pool->GetBlockCount(block); ++i) {
                    if (pool->GetParticle(block, i)->IsShown()) live.push_back(pool->GetParticle(block, i)->GetState());
                }
                return live;
            },
            [&] { pool->Update(0, kTickMs); });
        view.Hide();
        view.Deactivate();
        view.Release();
        RA::ParticlePool::DestroyInstance();
        return moments;
    }

    // The drawn view's text takes its size as it is shown: each announcement's spot is the one
    // the drawn view took for it.
    ParticleMoments PlayHeadless(uint32_t seed, const std::vector<RC::ParticleSpot>& spots) {
        Build();
        RC::BoardParticleGeometry geometry;
        size_t announced = 0;
        geometry.mMultiplierSpot = [&](int32_t) { return spots.at(announced++); };
        RC::BoardParticles particles(geometry);
        StartGame(seed);
        ParticleMoments moments =
            Run([&] { particles.OnMultiplierShown(Multiplier(), mEngine.get()); },
                [&] { return particles.GetBurstParticles().GetLive(); }, [&] { particles.Step(kTickMs); });
        particles.Clear();
        return moments;
    }
};

TEST_F(DrawnAndHeadlessMultiplierTest, TheMultiplierBurstsOfTheDrawnBoardAreTheHeadlessBoardsParticles) {
    const std::vector<MultiplierStep> script = Script();
    for (uint32_t seed : {3u, 11u}) {
        SCOPED_TRACE(seed);
        std::vector<RC::ParticleSpot> spots;
        const ParticleMoments drawn = PlayDrawn(seed, spots);
        ASSERT_FALSE(spots.empty());
        const ParticleMoments headless = PlayHeadless(seed, spots);
        ASSERT_EQ(drawn.size(), headless.size());
        // The burst comes once the value has risen for 450 ms of game time: 15 ticks.
        const int32_t rise = RC::BoardParticles::kMultiplierRiseMs / kTickMs;
        EXPECT_TRUE(drawn[rise - 2].empty());
        EXPECT_EQ(drawn[rise - 1].size(), 165u) << "the rate max at once";
        // The halted engine holds the second rise back by its ten ticks.
        EXPECT_TRUE(drawn[30 + rise - 1].empty());
        EXPECT_EQ(drawn[30 + rise - 1 + 10].size(), 165u);
        // Announced again while rising, the third value bursts once, after its own whole rise.
        EXPECT_TRUE(drawn[78 + rise - 2].empty());
        EXPECT_EQ(drawn[78 + rise - 1].size(), 165u);
        for (size_t m = 0; m < drawn.size(); ++m) {
            ASSERT_EQ(drawn[m].size(), headless[m].size()) << "tick " << m;
            for (size_t i = 0; i < drawn[m].size(); ++i) {
                EXPECT_TRUE(SameParticle(drawn[m][i], headless[m][i]) &&
                            drawn[m][i].mStartScale == headless[m][i].mStartScale &&
                            drawn[m][i].mEndScale == headless[m][i].mEndScale)
                    << "tick " << m << ", particle " << i << ": drawn at (" << drawn[m][i].mPosition.x << ", "
                    << drawn[m][i].mPosition.y << "), headless at (" << headless[m][i].mPosition.x << ", "
                    << headless[m][i].mPosition.y << ")";
            }
        }
    }
}

// The line-clear view's gold cells: a row alone, four rows at once (their cells burst more than
// the ring holds, so the oldest sparks give way), a halt in the middle of a run, and a last row.
class DrawnAndHeadlessCellsTest : public DrawnAndHeadlessParticlesTest {
protected:
    struct Clear {
        std::vector<int32_t> mRows;
        int mHaltAt = -1;
    };
    static std::vector<Clear> Clears() { return {{{3}}, {{0, 1, 2, 3}}, {{5}, 4}, {{0}}}; }
    static constexpr int kTicksPerClear = 40;

    void FillRows() {
        for (int32_t row = 0; row < 6; ++row) {
            for (int32_t column = 0; column < 10; ++column) Matrix()->CreateAt(RC::Mino::kKindNormal, column, row);
        }
    }
    template <typename Cleared, typename Live, typename Move>
    ParticleMoments Run(Cleared cleared, Live live, Move move) {
        ParticleMoments moments;
        for (const Clear& clear : Clears()) {
            RC::LineClearInfo record = Rows(clear.mRows);
            cleared(record);
            for (int tick = 0; tick < kTicksPerClear; ++tick) {
                if (tick == clear.mHaltAt) Halt();
                if (tick == clear.mHaltAt + 6) Unhalt();
                Tick();
                move();
                moments.push_back(live());
            }
        }
        return moments;
    }

    ParticleMoments PlayDrawn(uint32_t seed) {
        Build();
        // A pool left by an earlier case would start the rings elsewhere.
        RA::ParticlePool::DestroyInstance();
        RA::RuntimeFeatureSet::GetInstance()->mFeatureParticles = true;
        FillRows();
        auto view = std::make_unique<RA::LineClearAnimationView>(mEngine.get(), nullptr);
        view->BuildView();
        view->Init();
        view->Activate();
        view->Show();
        StartGame(seed);
        RA::ParticlePool* pool = RA::ParticlePool::GetInstance();
        int32_t block = -1;
        for (int32_t i = 0; i < RA::ParticlePool::kBlockSlots; ++i) {
            if (pool->GetBlockLayer(i) == RA::StandardViews::kBurstLayer) block = i;
        }
        EXPECT_GE(block, 0);
        ParticleMoments moments = Run([](RC::LineClearInfo& record) { RC::EngineMessaging::Send(RC::kMsgGameEngineLineClear, &record); },
                                      [&] {
                                          std::vector<RC::ParticleState> live;
                                          for (int32_t i = 0; i < pool->GetBlockCount(block); ++i) {
                                              const RA::Particle* particle = pool->GetParticle(block, i);
                                              if (particle->IsShown()) live.push_back(particle->GetState());
                                          }
                                          return live;
                                      },
                                      [&] { pool->Update(0, kTickMs); });
        view->Hide();
        view->Deactivate();
        view->Release();
        view.reset();
        RA::ParticlePool::DestroyInstance();
        return moments;
    }

    ParticleMoments PlayHeadless(uint32_t seed) {
        Build();
        FillRows();
        RC::BoardParticleGeometry geometry;
        geometry.mCellSize = RA::Layout::GetCellSize();
        geometry.mMatrixCornerX = RA::Layout::GetMatrixCornerX();
        geometry.mMatrixBottomY = RA::Layout::GetMatrixBottomEdgeY();
        RC::BoardParticles particles(geometry);
        StartGame(seed);
        ParticleMoments moments = Run([&](RC::LineClearInfo& record) { particles.OnRowsOpened(record, mEngine.get()); },
                                      [&] { return particles.GetBurstParticles().GetLive(); },
                                      [&] { particles.Step(kTickMs); });
        particles.Clear();
        return moments;
    }
};

TEST_F(DrawnAndHeadlessCellsTest, TheGoldCellsBurstsOfTheDrawnBoardAreTheHeadlessBoardsParticles) {
    for (uint32_t seed : {3u, 11u}) {
        SCOPED_TRACE(seed);
        const ParticleMoments drawn = PlayDrawn(seed);
        const ParticleMoments headless = PlayHeadless(seed);
        ASSERT_EQ(drawn.size(), headless.size());
        size_t most = 0;
        for (const std::vector<RC::ParticleState>& moment : drawn) most = std::max(most, moment.size());
        EXPECT_EQ(most, static_cast<size_t>(RA::StandardViews::kBurstParticles)) << "four rows fill the ring";
        // At cascade level -1 a cell spins nine steps and bursts on its sixth and seventh: the
        // middle pair's first sparks, 60 a cell, come with the row's seventh tick.
        EXPECT_TRUE(drawn[5].empty());
        EXPECT_EQ(drawn[6].size(), 2u * 60u);
        for (size_t m = 0; m < drawn.size(); ++m) {
            ASSERT_EQ(drawn[m].size(), headless[m].size()) << "tick " << m;
            for (size_t i = 0; i < drawn[m].size(); ++i) {
                ASSERT_TRUE(SameParticle(drawn[m][i], headless[m][i]))
                    << "tick " << m << ", particle " << i << ": drawn at (" << drawn[m][i].mPosition.x << ", "
                    << drawn[m][i].mPosition.y << "), headless at (" << headless[m][i].mPosition.x << ", "
                    << headless[m][i].mPosition.y << ")";
            }
        }
    }
}

} // namespace EffectLayerTests
