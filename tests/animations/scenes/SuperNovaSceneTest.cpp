// The SuperNova finisher drawn by the UI engine: its reels, its stage machine and its whole run
// from the shipped scene files against a real engine, with game time and the UI engine's actions
// moved by the test, one 30 ms tick and one frame at a time. Played to its end, it must leave the
// board and the score that the headless finisher leaves.
#include "animations/CoPowerUpAnimationView.h"
#include "animations/scenes/PaloLayerSlotMachineReel.h"
#include "animations/scenes/PaloLayerSlotSFX.h"
#include "animations/scenes/PaloLayerSuperNovaSlotMachine.h"
#include "animations/scenes/PaloSceneFinisherSuperNova.h"
#include "game/core/FervoMatrix.h"
#include "game/core/IGameActionReceiver.h"
#include "game/core/RivoriRand.h"
#include "game/core/RivoriScore.h"
#include "game/core/FervoScore.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/powerups/FinisherSuperNova.h"
#include "game/powerups/HeadlessViewDriver.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "palo/loader/CSLoader.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/ActionManager.h"
#include "palo/timeline/TimelineCache.h"
#include "palo/readers/ReaderFamily.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "game/core/EngineMessages.h"
#include "game/core/RivoriTimer.h"
#include "screens/hud/BasePowerUpPaloAnimationView.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "support/BoardAnimationFixture.h"
#include "support/EngineActionRelay.h"
#include "support/BoardText.h"
#include "support/RecordingHandler.h"
#include "support/SourceTree.h"
#include "support/TelemetrySink.h"
#include "tests/palo/widgets/WidgetTestFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace RA = Zazi::RivoriApp;
namespace VD = Zazi::VududaDezor;
namespace RC = Zazi::RivoriCore;

using Board = std::vector<std::string>;
using Rewards = VD::SuperNovaRewards;

// Seconds of action time per frame, equal to the 30 ms of one game tick. The two have to stay
// equal, or the reels' landing actions and the stage clocks would run at different speeds and the
// frame counts in the tests would no longer hold.
constexpr float kFrameSeconds = 0.03f;

// The UI engine's director, as the widget tests run it; only its actions are stepped here.
class DirectorScope : public PaloWidgetTests::WidgetTest {
public:
    // The base class is a test fixture, and the empty body makes it a concrete type that
    // make_unique can build. The framework does not run this object, so what it offers comes from
    // its construction and destruction alone.
    void TestBody() override {}
    palo2d::Scene* GetScene() const { return mScene; }
};

// What one run leaves behind, gathered by Play so that a drawn run and a headless one can be
// compared field by field.
struct SuperNovaOutcome {
    Board mBoard;
    int32_t mPoints = 0;
    // Stays 0 when the engine's score is not a FervoScore.
    int32_t mMultiplier = 0;
    // True only if the manager let the finisher go within the frame limit; the other fields are
    // filled in either way.
    bool mReleased = false;
    // The stages in the order they were seen, sampled after each frame and added only on a change,
    // so a stage that lasts many frames stands here once.
    std::vector<int32_t> mStages;
    // Read from the scene layer, so it stays 0 in a headless run.
    int32_t mBolts = 0;
};

// Shared ground for these tests. The usual order is to choose power-ups or the game mode, call
// Build, fill the board, then make a layer and an action relay and ask for the finisher. Play does
// the last steps itself; tests that look inside a stage do them by hand.
class SuperNovaSceneTest : public TestSupport::BoardAnimationFixture {
protected:
    void SetUp() override {
        TestSupport::BoardAnimationFixture::SetUp();
        namespace fs = std::filesystem;
        const fs::path coefficients = fs::path(mScope.mFolders.AssetRoot()) / "Coefficients";
        // The engine under test reads from the asset root of the test's own folders, so the
        // shipped coefficients are copied there before Build is called. The copy replaces a file
        // already there and throws if it fails.
        fs::copy_file(fs::path(TestSupport::SourceDir()) / "assets/Assets/Coefficients/SuperNova.json",
                      coefficients / "SuperNova.json", fs::copy_options::overwrite_existing);
        mDirector = std::make_unique<DirectorScope>();
        palostudio::timeline::TimelineCache::installInSceneLoader();
        // The game registers the engine's readers at start-up.
        palostudio::registerSceneReaders();
        palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
        // FileUtils is shared by the whole process, so the paths are kept before the shipped
        // folders are added. TearDown puts them back, and BareLayer uses the same copy to hide the
        // scene files.
        mOldPaths = files->getSearchPaths();
        const std::string assets = TestSupport::SourceDir() + "/assets/Assets/";
        files->addSearchPath((assets + "PaloScenes/").c_str(), true);
        files->addSearchPath((assets + "Palo2dxImages/").c_str(), false);
        files->addSearchPath((assets + "Static/").c_str(), false);
    }
    void TearDown() override {
        // The layer goes first, while the director and the engine it was given still exist. The
        // director goes next, and the base fixture is torn down last.
        DropLayer();
        palo2d::FileUtils::getInstance()->setSearchPaths(mOldPaths);
        // The loader keeps its timeline source statically, so it would carry over into later tests
        // if it were not cleared.
        palo2d::CSLoader::setTimelineSource(nullptr);
        mDirector.reset();
        TestSupport::BoardAnimationFixture::TearDown();
    }

    VD::FervoMatrix* Matrix() const { return mEngine->GetFervoMatrix(); }
    int32_t Points() const { return mEngine->GetCore()->GetScore()->GetPoints(); }
    // Places one mino of a given colour. When the matrix gives no mino for the cell, nothing is
    // coloured and the call passes silently.
    void Put(int32_t column, int32_t row, int32_t colour) {
        if (RC::Mino* mino = Matrix()->CreateInGroup(RC::Mino::kKindNormal, column, row, -1)) mino->mColour = colour;
    }
    // Fills the twelve lowest rows, ten columns wide, from a seed. Equal seeds give equal boards,
    // which is what lets two separate runs be compared.
    void FillFromSeed(uint32_t seed) {
        RC::RivoriRand random(seed);
        for (int32_t row = 0; row < 12; ++row) {
            for (int32_t column = 0; column < 10; ++column) {
                // The colour is drawn only for a cell that gets a mino, and it is drawn before Put
                // is entered. A refused cell therefore does not shift the numbers of the cells
                // after it. Adding, dropping or reordering a draw changes every seeded board.
                if (random.Range(0, 2) != 0) Put(column, row, random.Range(0, 6));
            }
        }
    }
    // Puts a power-up in a slot of the session; the tests do this before Build. A failed assertion
    // leaves only this helper, so the calling test is marked as failed but runs on.
    void Equip(int32_t slot, int32_t powerUpType) {
        VD::FervoHelper* helper = RA::FervoHelperManager::GetInstance()->FindPowerUp(powerUpType);
        ASSERT_NE(helper, nullptr) << "power-up " << powerUpType;
        ASSERT_TRUE(mSession.SetChosenPowerUp(helper, slot));
    }
    // One game-time tick, then one frame of the UI engine's actions.
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            Tick();
            // The tick comes first, so an action started by the game in this frame is already with
            // the action manager when it is stepped.
            palo2d::Director::getInstance()->getActionManager()->update(kFrameSeconds);
        }
    }

    // Frames until the condition holds, at most limit of them.
    bool TickUntilFrame(const std::function<bool()>& condition, int limit = 3000) {
        // The condition is looked at after a frame, so one frame runs even if it held before the
        // call. The default limit of 3000 frames is 90 seconds of game time.
        for (int i = 0; i < limit; ++i) {
            Frame();
            if (condition()) return true;
        }
        return false;
    }

    // The finisher's scene from the shipped files, through the effect-scene host.
    RA::PaloSceneFinisherSuperNova* LoadLayer() {
        // The host is kept in a member so that it outlives the layer it loads; DropLayer releases
        // the layer first and the host after it.
        mHost = std::make_unique<RA::CoPowerUpAnimationView>(mEngine.get(), nullptr);
        RA::BasePowerUpPaloAnimationView* layer =
            mHost->LoadPowerUpLayer("Scene_SuperNova/Scene_SuperNova.plist", RA::PaloSceneFinisherSuperNova::kSceneFile);
        mLayer = dynamic_cast<RA::PaloSceneFinisherSuperNova*>(layer);
        if (!mLayer) return nullptr;
        // The layer gets its engine before Init and Subscribe, in the same order as in BareLayer.
        // A test asks for the finisher only after this, since the layer hears the request through
        // its subscription.
        mLayer->SetEngine(mEngine.get());
        mDirector->GetScene()->addChild(mLayer);
        mLayer->Init();
        mLayer->Subscribe();
        return mLayer;
    }
    // A scene without its file: no nodes, no timeline.
    RA::PaloSceneFinisherSuperNova* BareLayer() {
        palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
        const kelvstl::vector<kelvstl::string> paths = files->getSearchPaths();
        // With the shipped folders off the search paths the scene file cannot be found through
        // them. The full list is put back right after Init, so only this layer goes without its
        // file.
        files->setSearchPaths(mOldPaths);
        // A timeline cached by an earlier load would still be found without the file, so it is
        // taken out of the cache too.
        palostudio::timeline::TimelineCache::getInstance()->removeAction(RA::PaloSceneFinisherSuperNova::kSceneFile);
        mLayer = RA::PaloSceneFinisherSuperNova::create();
        // This reference is the one DropLayer releases, so both kinds of layer can be dropped in
        // the same way.
        mLayer->retain();
        mLayer->SetEngine(mEngine.get());
        mLayer->Init();
        mLayer->Subscribe();
        files->setSearchPaths(paths);
        return mLayer;
    }
    // The loaded layer was handed over with a reference of its own, as the bare one was made.
    void DropLayer() {
        // Makes a second call harmless: a test may drop its layer between runs, and TearDown calls
        // this again.
        if (!mLayer) return;
        // The layer stops listening before its reference is given up, so no later message is sent
        // to an object that may be gone.
        mLayer->Unsubscribe();
        mLayer->Remove();
        mLayer->release();
        mLayer = nullptr;
        mHost.reset();
    }

    // The finisher started as the end of the game starts it, played until the manager lets it go.
    SuperNovaOutcome Play(bool drawn, bool fromFile, const std::function<void()>& everyFrame = {}) {
        // Only one of these two is set. The relay serves the drawn scene, while the headless
        // driver stands in for the view and answers the engine directly. Both are declared at this
        // level because they have to last for the whole run.
        std::unique_ptr<VD::HeadlessViewDriver> driver;
        std::unique_ptr<TestSupport::EngineActionRelay> actions;
        if (drawn) {
            // A scene that fails to load is recorded as a failure without ending Play, which
            // returns a value and so cannot use the fatal assertions.
            if (fromFile) EXPECT_NE(LoadLayer(), nullptr);
            else BareLayer();
            actions = std::make_unique<TestSupport::EngineActionRelay>(mEngine.get());
        } else {
            driver = std::make_unique<VD::HeadlessViewDriver>(mEngine->GetAnimatorManager(), true);
            driver->SetActionReceiver(mEngine.get());
        }
        VD::MatrixAnimatorManager* manager = mEngine->GetAnimatorManager();
        int32_t id = RA::PaloSceneFinisherSuperNova::kTypeId;
        TestSupport::RecordingHandler::Log requests;
        // Catches the finisher object itself, which the engine passes as the data of its view
        // request. The handler is in place only around HandleAction, so the request has to be sent
        // during that call. It is a local object and is taken off the server again before the run.
        TestSupport::RecordingHandler requestLog('r', &requests);
        RC::EngineMessaging::GetServer()->AddHandler(&requestLog, VD::kMsgEffectRequestView, false, -100);
        mEngine->HandleAction(RC::kMsgActionFinisherChosen, &id);
        RC::EngineMessaging::GetServer()->RemoveHandlerFromAll(&requestLog);
        auto* nova = requests.empty() ? nullptr : static_cast<VD::FinisherSuperNova*>(requests.front().mData);
        SuperNovaOutcome outcome;
        EXPECT_NE(nova, nullptr);
        // The stage is noted before the first frame, otherwise a first stage that ends on the
        // first tick would be missing from the list.
        if (nova) outcome.mStages.push_back(nova->mStage);
        // At most 4000 frames, which is 120 seconds of game time. Without a finisher no frame is
        // run, and the outcome shows the untouched board.
        for (int i = 0; i < 4000 && nova; ++i) {
            Frame();
            if (everyFrame) everyFrame();
            if (outcome.mStages.empty() || outcome.mStages.back() != nova->mStage) outcome.mStages.push_back(nova->mStage);
            // The purge comes after the stage has been read, because it may let the finisher go.
            // From here on the pointer is only handed to IsLive as an identity and is not read
            // through unless the finisher is still live.
            manager->PurgeStopped(mNow, kTickMs);
            if (!manager->IsLive(nova)) {
                outcome.mReleased = true;
                break;
            }
        }
        outcome.mBoard = TestSupport::BoardToText(*Matrix(), Matrix()->GetHeight());
        outcome.mPoints = Points();
        auto* score = dynamic_cast<RC::FervoScore*>(mEngine->GetCore()->GetScore());
        outcome.mMultiplier = score ? score->GetMultiplier() : 0;
        if (mLayer) outcome.mBolts = mLayer->GetBoltsLanded();
        return outcome;
    }

    std::unique_ptr<DirectorScope> mDirector;
    std::unique_ptr<RA::CoPowerUpAnimationView> mHost;
    // Holds one reference of its own, given back in DropLayer. It is null in a headless run, and
    // Play and DropLayer both test for that.
    RA::PaloSceneFinisherSuperNova* mLayer = nullptr;
    kelvstl::vector<kelvstl::string> mOldPaths;
};

// ---- The reel ------------------------------------------------------------------------------

class ReelTest : public SuperNovaSceneTest {
protected:
    // Loads the whole slot machine scene but drives only its first reel node, which takes on
    // whichever reel type is passed. The rate is in points per millisecond. The result is null if
    // the scene or the node is missing, so callers have to check it.
    RA::PaloLayerSlotMachineReel* LoadReel(int32_t reelType, const std::vector<std::string>& texts, float rate) {
        mMachine = palo2d::CSLoader::createNode(RA::PaloLayerSuperNovaSlotMachine::kSceneFile);
        if (!mMachine) return nullptr;
        mDirector->GetScene()->addChild(mMachine);
        auto* reel = dynamic_cast<RA::PaloLayerSlotMachineReel*>(mMachine->getChildByName("FileNode_Reel1"));
        if (!reel) return nullptr;
        reel->LoadMembers();
        kelvstl::vector<kelvstl::string> symbols;
        for (const std::string& text : texts) symbols.emplace_back(text.c_str());
        reel->SetSymbols(reelType, symbols);
        reel->mScrollRate = rate;
        // The reports are collected in a list rather than a flag, so a reel that reports twice is
        // noticed.
        reel->mOnStopped = [this](int32_t type) { mStopped.push_back(type); };
        reel->StartSpin();
        return reel;
    }
    // Reads the texts from the bottom symbol upwards, so an index here is the same index that the
    // landing uses.
    static std::vector<std::string> Texts(const RA::PaloLayerSlotMachineReel& reel) {
        std::vector<std::string> texts;
        for (palo2d::ui::Text* symbol : reel.GetSymbols()) texts.emplace_back(symbol->getString().c_str());
        return texts;
    }

    // Belongs to the scene once added. Tests that load several reels remove it after each one, so
    // that every case starts with a fresh machine.
    palo2d::Node* mMachine = nullptr;
    std::vector<int32_t> mStopped;
};

// Eight different letters, so that each position can be told by its text: a is index 0 at the
// bottom and h is index 7 at the top.
const std::vector<std::string> kEight = {"a", "b", "c", "d", "e", "f", "g", "h"};

TEST_F(ReelTest, TheReelScrollsDownAndTurnsItsBottomSymbolOverToTheTop) {
    RA::PaloLayerSlotMachineReel* reel = LoadReel(Rewards::kReelPowerUp, kEight, 2.0f);
    ASSERT_NE(reel, nullptr);
    ASSERT_EQ(Texts(*reel), kEight);
    // The pointer is kept because the symbol changes its place in the list when it turns over, and
    // the checks below follow the same object.
    palo2d::ui::Text* bottom = reel->GetSymbols().front();
    const float height = bottom->getContentSize().height;
    ASSERT_GT(height, 0.0f);
    // Each symbol stands on the one before it.
    EXPECT_FLOAT_EQ(reel->GetSymbols()[1]->getPositionY(), height);
    // 30 ms at 2 points per ms is 60 points a tick: the symbol passes its own height on the tick
    // that takes it below minus its height, and the next one starts again at 0.
    const int ticksToTurn = static_cast<int>(height / 60.0f) + 1;
    // For a symbol 100 points high, ticksToTurn is 100 / 60 cut to 1, plus 1, so 2. This loop then
    // runs one tick, which leaves the symbol at -60 and still in front, and the tick after the
    // loop takes it to -120 and turns it over. A height of exactly 120 needs a third tick, since
    // -120 is not below -120.
    for (int tick = 1; tick < ticksToTurn; ++tick) {
        reel->ScrollReel(30);
        EXPECT_FLOAT_EQ(bottom->getPositionY(), -60.0f * static_cast<float>(tick));
        EXPECT_EQ(reel->GetSymbols().front(), bottom) << tick;
    }
    reel->ScrollReel(30);
    EXPECT_EQ(Texts(*reel), (std::vector<std::string>{"b", "c", "d", "e", "f", "g", "h", "a"}));
    EXPECT_FLOAT_EQ(reel->GetSymbols().front()->getPositionY(), 0.0f);
    // The turned symbol hangs on top of the chain.
    EXPECT_EQ(bottom->getParent(), reel->GetSymbols()[6]);
    // Positions count from the parent symbol, so one symbol height means directly above it. Moving
    // the front symbol carries all the others along, which is why the scroll has only one position
    // to change.
    EXPECT_FLOAT_EQ(bottom->getPositionY(), height);
}

TEST_F(ReelTest, TheResultIsSwappedOntoTheLandingSymbolOfEachReelType) {
    struct Case {
        int32_t type;
        size_t landing;
        std::vector<std::string> texts;
        const char* result;
        std::vector<std::string> after;
    };
    // In the first case the result g stands at index 6 and the power-up reel lands index 3, so g
    // and d change places and the rest stay. In the third case f already stands at index 5, where
    // the multiplier reel lands, and nothing moves.
    const Case cases[] = {
        {Rewards::kReelPowerUp, 3, kEight, "g", {"a", "b", "c", "g", "e", "f", "d", "h"}},
        {Rewards::kReelCoin, 4, kEight, "a", {"e", "b", "c", "d", "a", "f", "g", "h"}},
        {Rewards::kReelMultiplier, 5, kEight, "f", kEight},
        // The first one from the bottom is taken when the result stands twice.
        {Rewards::kReelPowerUp, 3, {"x", "y", "x", "z", "x", "w"}, "x", {"z", "y", "x", "x", "x", "w"}},
        // A result not on the reel changes nothing: the reel lands on what is there.
        {Rewards::kReelCoin, 4, kEight, "q", kEight},
    };
    for (const Case& c : cases) {
        RA::PaloLayerSlotMachineReel* reel = LoadReel(c.type, c.texts, 1.0f);
        ASSERT_NE(reel, nullptr);
        reel->mResult = c.result;
        reel->StopSpin();
        // No scroll has run since StopSpin, so the swap is shown to happen in StopSpin itself. The
        // landing begins only with the next ScrollReel.
        EXPECT_EQ(Texts(*reel), c.after) << c.result;
        EXPECT_EQ(reel->GetState(), RA::PaloLayerSlotMachineReel::kStopRequested);
        mMachine->removeFromParent();
    }
}

TEST_F(ReelTest, AListTooShortForThePayLineIsRefusedAndTheReelStillReports) {
    // The multiplier reel lands its sixth symbol: five texts cannot reach it.
    RA::PaloLayerSlotMachineReel* reel = LoadReel(Rewards::kReelMultiplier, {"a", "b", "c", "d", "e"}, 1.0f);
    ASSERT_NE(reel, nullptr);
    // The refused list leaves the reel without symbols, and the calls below show that scrolling
    // and stopping an empty reel are tolerated. The report still has to come, because whoever
    // waits for mOnStopped could not go on without it.
    EXPECT_TRUE(reel->GetSymbols().empty());
    reel->ScrollReel(30);
    reel->mResult = "c";
    reel->StopSpin();
    reel->ScrollReel(30);
    EXPECT_EQ(mStopped, std::vector<int32_t>{Rewards::kReelMultiplier});
}

TEST_F(ReelTest, AStoppedReelLandsItsResultOnThePayLineAndReportsOnce) {
    for (int32_t type : {Rewards::kReelPowerUp, Rewards::kReelCoin, Rewards::kReelMultiplier}) {
        mStopped.clear();
        // The log gathers sounds over the whole test, so it is emptied for each reel type to count
        // one landing alone.
        mSounds.mRequests.clear();
        RA::PaloLayerSlotMachineReel* reel = LoadReel(type, kEight, 1.5f);
        ASSERT_NE(reel, nullptr);
        // Seven ticks of 30 ms at 1.5 points per ms scroll 315 points, so the stop is asked of a
        // reel already in motion and not of one in its starting position.
        for (int i = 0; i < 7; ++i) reel->ScrollReel(30);
        reel->mResult = "h";
        reel->StopSpin();
        EXPECT_EQ(mSounds.CountPlayed(RA::PaloLayerSlotMachineReel::kHitSound), 0) << "the sound waits for the landing";
        // The first scroll after the request is what starts the landing, together with its sound.
        reel->ScrollReel(30);
        EXPECT_EQ(reel->GetState(), RA::PaloLayerSlotMachineReel::kLanding);
        EXPECT_EQ(mSounds.CountPlayed(RA::PaloLayerSlotMachineReel::kHitSound), 1);
        const size_t landing = static_cast<size_t>(RA::PaloLayerSlotMachineReel::TargetIndex(type));
        ASSERT_GT(reel->GetSymbols().size(), landing);
        palo2d::ui::Text* target = reel->GetSymbols()[landing];
        EXPECT_EQ(std::string(target->getString().c_str()), "h");
        // Forty frames are 1.2 seconds, enough for the landing to finish. The action manager has
        // to be stepped as well, since scrolling alone does not bring the reel to rest. The
        // scrolls that go on after that show that a landed reel does not report again.
        for (int frame = 0; frame < 40; ++frame) {
            reel->ScrollReel(30);
            palo2d::Director::getInstance()->getActionManager()->update(kFrameSeconds);
        }
        EXPECT_EQ(mStopped, std::vector<int32_t>{type});
        // The result rests one symbol above the panel's foot: the middle of the three shown.
        auto* panel = dynamic_cast<palo2d::ui::Layout*>(reel->getChildByName(RA::PaloLayerSlotMachineReel::kPanelName));
        ASSERT_NE(panel, nullptr);
        EXPECT_NEAR(target->getWorldPosition().y, panel->getWorldPosition().y + target->getContentSize().height, 0.5f);
        mMachine->removeFromParent();
    }
}

// ---- The stage machine ---------------------------------------------------------------------

TEST_F(SuperNovaSceneTest, AScenewithoutItsAnimationsSkipsThemAndStillFinishesAfterThePicture) {
    Build();
    FillFromSeed(3);
    // Drawn, but with the bare layer: the stages have no timeline to wait for and must still pass
    // on to one another.
    const SuperNovaOutcome outcome = Play(true, false);
    EXPECT_TRUE(outcome.mReleased);
    // Each stage is seen once and in this order; the values double from one to the next.
    EXPECT_EQ(outcome.mStages, (std::vector<int32_t>{1, 2, 4, 8, 16, 32, 64, 128}));
    EXPECT_EQ(mSounds.CountPlayed("SFX_Supernova_Stage1"), 1);
    // The whole list of stopped sounds is compared, so the first stage's sound must be stopped
    // exactly once and no other stop may be asked for.
    EXPECT_EQ(mSounds.Names(TestSupport::SoundRequestLog::kStop), std::vector<std::string>{"SFX_Supernova_Stage1"});
}

// The board holds eleven minos, a full row 5 and a single one at column 4 of row 2. The bare layer
// is used so that no animation stands between the request and the suction.
TEST_F(SuperNovaSceneTest, TheSuctionTakesOneMinoEachIntervalTopRowFirstRightToLeft) {
    Build();
    for (int32_t column = 0; column < 10; ++column) Put(column, 5, 1);
    Put(4, 2, 3);
    RA::PaloSceneFinisherSuperNova* scene = BareLayer();
    std::unique_ptr<TestSupport::EngineActionRelay> actions = std::make_unique<TestSupport::EngineActionRelay>(mEngine.get());
    int32_t id = RA::PaloSceneFinisherSuperNova::kTypeId;
    mEngine->HandleAction(RC::kMsgActionFinisherChosen, &id);
    ASSERT_EQ(scene->GetStage(), RA::PaloSceneFinisherSuperNova::kStageInitialBlast);
    Frame(2);
    ASSERT_EQ(scene->GetStage(), RA::PaloSceneFinisherSuperNova::kStageSuction);
    // From here the stage's clock runs 30, 60 (past 50: a mino, back to 0), 30, 60, ...
    std::vector<std::pair<int32_t, int32_t>> taken;
    std::vector<int> suckTicks;
    // Eleven minos at two ticks each need about 22 ticks. The limit of 40 leaves room and still
    // ends the loop if the suction stalls.
    for (int tick = 0; tick < 40 && scene->GetStage() == RA::PaloSceneFinisherSuperNova::kStageSuction; ++tick) {
        const int32_t before = scene->GetSuckedCount();
        Frame();
        // Only a tick that raised the count is examined. The scan below then looks for cells that
        // were filled at the start, are empty now and have not been noted yet.
        if (scene->GetSuckedCount() == before) continue;
        for (int32_t row = 5; row >= 0; --row) {
            for (int32_t column = 9; column >= 0; --column) {
                const bool wasTaken = std::find(taken.begin(), taken.end(), std::pair{column, row}) != taken.end();
                // Repeats the starting board, so that cells which were empty from the beginning
                // are not counted as taken.
                const bool filled = (row == 5) || (row == 2 && column == 4);
                if (filled && !wasTaken && !Matrix()->GetMino(column, row)) taken.emplace_back(column, row);
            }
        }
        suckTicks.push_back(tick);
    }
    // 30 ms ticks against a 50 ms interval that must be exceeded: a mino every 60 ms.
    for (size_t i = 1; i < suckTicks.size(); ++i) EXPECT_EQ(suckTicks[i] - suckTicks[i - 1], 2) << i;
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (int32_t column = 9; column >= 0; --column) expected.emplace_back(column, 5);
    expected.emplace_back(4, 2);
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(scene->GetStage(), RA::PaloSceneFinisherSuperNova::kStageSlotEnter) << "the empty matrix ends the suction";
    EXPECT_TRUE(scene->GetQuad(0).IsShown());
}

// ---- The whole finisher ----------------------------------------------------------------------

struct NovaCase {
    // The power-up types to equip; the position in the list is the slot. An empty list is the case
    // in which no bolt may land.
    std::vector<int32_t> mPowerUps;
    uint32_t mSeed;
};

class DrawnAndHeadlessNovaTest : public SuperNovaSceneTest, public ::testing::WithParamInterface<NovaCase> {};

// Each board in a fixture of its own: the UI engine's objects are given back only when its
// director goes.
TEST_P(DrawnAndHeadlessNovaTest, TheShippedSceneRunsItsSlotMachineAndEndsAsTheHeadlessGameDoes) {
    const NovaCase& c = GetParam();
    auto run = [&](bool drawn) {
        // Both runs share one session, so the choice is cleared and made again, and Build and the
        // seed give each run the same start. Without that, a difference between the results would
        // say nothing about the drawing.
        mSession.ClearChosenPowerUps();
        for (size_t slot = 0; slot < c.mPowerUps.size(); ++slot) Equip(static_cast<int32_t>(slot), c.mPowerUps[slot]);
        Build();
        FillFromSeed(c.mSeed);
        SuperNovaOutcome outcome = Play(drawn, true);
        // Play has already copied the bolt count from the layer, so it can go before the next
        // Build.
        DropLayer();
        return outcome;
    };
    const SuperNovaOutcome headless = run(false);
    const SuperNovaOutcome drawn = run(true);
    ASSERT_TRUE(headless.mReleased);
    ASSERT_TRUE(drawn.mReleased);
    // Only the drawn run's stages are checked; the headless run is held to its board, points and
    // multiplier.
    EXPECT_EQ(drawn.mStages, (std::vector<int32_t>{1, 2, 4, 8, 16, 32, 64, 128}));
    EXPECT_EQ(drawn.mBoard, headless.mBoard);
    EXPECT_EQ(drawn.mPoints, headless.mPoints);
    EXPECT_EQ(drawn.mMultiplier, headless.mMultiplier);
    EXPECT_GT(drawn.mMultiplier, 1) << "the multiplier reel always pays";
    if (c.mPowerUps.empty()) {
        EXPECT_EQ(drawn.mBolts, 0);
    } else {
        EXPECT_GT(drawn.mBolts, 0);
    }
}

// The cases cover no power-up, two, one and three, each on a board of its own.
INSTANTIATE_TEST_SUITE_P(Boards, DrawnAndHeadlessNovaTest,
                         ::testing::Values(NovaCase{{}, 3u}, NovaCase{{4, 12}, 11u}, NovaCase{{12}, 29u},
                                           NovaCase{{4, 12, 6}, 5u}));

TEST_F(SuperNovaSceneTest, TheStopButtonStopsTheReelsInTurnAndTheRewardsReachTheOwner) {
    Equip(0, 12);
    Build();
    FillFromSeed(7);
    RA::PaloSceneFinisherSuperNova* scene = LoadLayer();
    ASSERT_NE(scene, nullptr);
    RA::PaloLayerSuperNovaSlotMachine* machine = scene->GetSlotMachine();
    ASSERT_NE(machine, nullptr);
    ASSERT_NE(scene->GetSlotEffects(), nullptr);
    auto actions = std::make_unique<TestSupport::EngineActionRelay>(mEngine.get());
    int32_t id = RA::PaloSceneFinisherSuperNova::kTypeId;
    mEngine->HandleAction(RC::kMsgActionFinisherChosen, &id);
    ASSERT_EQ(TickUntilFrame([&]() { return scene->GetStage() == RA::PaloSceneFinisherSuperNova::kStageSlot; }), true);
    EXPECT_TRUE(machine->IsCountdownActive());
    // The player presses the button: the press sound comes before the tap.
    mSounds.mRequests.clear();
    // The handler is called directly with the end of a touch, so the test does not depend on where
    // the button stands on the screen.
    machine->OnTouch(machine->GetStopButton(), palo2d::ui::Widget::TouchEventType::ENDED);
    const std::vector<std::string> played = mSounds.Played();
    ASSERT_GE(played.size(), 2u);
    EXPECT_EQ(played[0], "SFX_Supernova_ButtonPress");
    EXPECT_EQ(played[1], "SFX_UI_ButtonTap");
    // The button is disabled at once, so a second press cannot start another stop while the reels
    // are still landing.
    EXPECT_FALSE(machine->GetStopButton()->isEnabled());
    std::vector<int32_t> landed;
    // Serves as the condition of the wait as well as the recorder: it is called after every frame,
    // notes a reel the first time it is seen landing, and ends the wait at the final blast.
    auto landedOrder = [&]() {
        for (int32_t type : {Rewards::kReelPowerUp, Rewards::kReelMultiplier, Rewards::kReelCoin}) {
            if (machine->GetReel(type)->GetState() == RA::PaloLayerSlotMachineReel::kLanding &&
                std::find(landed.begin(), landed.end(), type) == landed.end())
                landed.push_back(type);
        }
        return scene->GetStage() == RA::PaloSceneFinisherSuperNova::kStageFinalBlast;
    };
    ASSERT_TRUE(TickUntilFrame(landedOrder));
    EXPECT_EQ(landed, (std::vector<int32_t>{Rewards::kReelPowerUp, Rewards::kReelMultiplier, Rewards::kReelCoin}));
    // Each reel's value must reach its own place in the scene: the power-up reel gives the number
    // of bolts, the multiplier reel the multiplier and the coin reel the coins.
    EXPECT_EQ(scene->GetBoltCount(), machine->GetRewardValue(Rewards::kReelPowerUp));
    EXPECT_EQ(scene->GetMultiplierReward(), machine->GetRewardValue(Rewards::kReelMultiplier));
    EXPECT_EQ(scene->GetCoinReward(), machine->GetRewardValue(Rewards::kReelCoin));
    EXPECT_GT(scene->GetCoinReward(), 0);
    EXPECT_FALSE(machine->IsCountdownActive());
}

TEST_F(SuperNovaSceneTest, InAWatchedGameTheStopIsPressedThreeSecondsAfterTheCountdownStarts) {
    // The mode is set before Build and before the scene is loaded, so that both start out in a
    // watched game.
    mSession.SetGameMode(RA::PaloLayerSuperNovaSlotMachine::kWatchMode);
    Build();
    FillFromSeed(5);
    RA::PaloSceneFinisherSuperNova* scene = LoadLayer();
    ASSERT_NE(scene, nullptr);
    RA::PaloLayerSuperNovaSlotMachine* machine = scene->GetSlotMachine();
    ASSERT_NE(machine, nullptr);
    auto actions = std::make_unique<TestSupport::EngineActionRelay>(mEngine.get());
    int32_t id = RA::PaloSceneFinisherSuperNova::kTypeId;
    mEngine->HandleAction(RC::kMsgActionFinisherChosen, &id);
    ASSERT_TRUE(TickUntilFrame([&]() { return scene->GetStage() == RA::PaloSceneFinisherSuperNova::kStageSlot; }));
    EXPECT_FALSE(machine->GetStopButton()->isTouchEnabled()) << "the watcher's touches do not stop the reels";
    mSounds.mRequests.clear();
    // 2.9 s of frames: nothing pressed yet; by 3.1 s the press has come, without a tap.
    Frame(96);
    EXPECT_EQ(mSounds.CountPlayed("SFX_Supernova_ButtonPress"), 0);
    // The 96 frames above are 2880 ms and these 8 bring the total to 3120 ms, so the three seconds
    // run out between the two checks.
    Frame(8);
    EXPECT_EQ(mSounds.CountPlayed("SFX_Supernova_ButtonPress"), 1);
    EXPECT_EQ(mSounds.CountPlayed("SFX_UI_ButtonTap"), 0);
    EXPECT_FALSE(machine->GetStopButton()->isEnabled());
    ASSERT_TRUE(TickUntilFrame([&]() { return scene->GetStage() == RA::PaloSceneFinisherSuperNova::kStageFinalBlast; }));
    EXPECT_EQ(mSounds.CountPlayed("SFX_Supernova_ButtonPress"), 1) << "the countdown, still running, did not press again";
}

// The run's report reaches telemetry once the game has ended after it, whichever end message
// comes, or both: whether the finisher was equipped before the game, the reels' three rewards,
// and the seconds played and the score when the run was asked for and when the game ended.
TEST_F(SuperNovaSceneTest, TheRunIsReportedOnceAtTheGamesEndWithItsRewardsAndBothSnapshots) {
    struct Case {
        const char* what;
        // Whether the finisher is the session's selected one before Build. The run itself is
        // started in the same way in both cases.
        bool equipped;
        bool sharing;
        // Sent in this order once the run is over. With two messages the first one decides which
        // end values are expected.
        std::vector<uint32_t> endMessages;
    };
    const Case cases[] = {
        {"equipped before the game, the game ends", true, true, {RA::BasePowerUpPaloAnimationView::kMsgGameOver}},
        {"deployed at the game's end, the game ends and is quit", false, true,
         {RA::BasePowerUpPaloAnimationView::kMsgGameOver, RA::BasePowerUpPaloAnimationView::kGameMsgGameQuit}},
        {"the game is quit", false, true, {RA::BasePowerUpPaloAnimationView::kGameMsgGameQuit}},
        {"usage data not shared", true, false, {RA::BasePowerUpPaloAnimationView::kMsgGameOver}},
    };
    RA::UserProfile::GetInstance()->LoadSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingTelemetrySink sink;
        RA::RivoriTelemetryCoordinator::SetEventSink(&sink);
        // The result is not used; the call makes sure the coordinator exists before the run
        // begins.
        RA::RivoriTelemetryCoordinator::GetInstance();
        RA::UserProfile::GetInstance()->SetShareUsageData(c.sharing);
        mSession.SetSelectedFinisher(
            c.equipped ? RA::FervoHelperManager::GetInstance()->FindFinisher(RA::PaloSceneFinisherSuperNova::kTypeId) : nullptr);
        Build();
        FillFromSeed(11);
        // Some time and some score before the run, so that each snapshot has its own moment.
        mEngine->GetCore()->GetTimer()->AddTime(-7000, true, true);
        mEngine->GetCore()->GetScore()->AddScore(1234, 0);
        // Taken just before Play asks for the finisher, so these are the values the report must
        // give for the start of the run. The division drops the part of a second.
        const int32_t secondsBefore = mEngine->GetCore()->GetTimer()->GetElapsedTotal() / 1000;
        const int32_t pointsBefore = Points();
        // The layer is not dropped after the run. It has to be there for the end messages, and its
        // rewards are read again below.
        const SuperNovaOutcome outcome = Play(true, true);
        ASSERT_TRUE(outcome.mReleased);
        ASSERT_NE(mLayer, nullptr);
        // The game goes on after the run before it ends.
        mEngine->GetCore()->GetTimer()->AddTime(-3000, true, true);
        mEngine->GetCore()->GetScore()->AddScore(55, 0);
        const int32_t secondsAtEnd = mEngine->GetCore()->GetTimer()->GetElapsedTotal() / 1000;
        const int32_t pointsAtEnd = Points();
        // These three checks guard the test itself: if the two moments had equal values, a report
        // that used one of them twice would pass unnoticed.
        ASSERT_GT(secondsAtEnd, secondsBefore);
        ASSERT_GT(pointsAtEnd, pointsBefore);
        ASSERT_GT(secondsBefore, 0);
        for (uint32_t message : c.endMessages) {
            // The two end messages travel on different servers: game over through the engine's
            // messaging, the quit through the game's.
            if (message == RA::BasePowerUpPaloAnimationView::kMsgGameOver) {
                RC::EngineMessaging::Send(message);
            } else {
                Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(message, nullptr);
            }
        }
        std::vector<SentTelemetryEvent> reports;
        // The sink keeps other events of the run as well, so the reports are picked out by their
        // id.
        for (const SentTelemetryEvent& event : sink.mEvents) {
            if (event.mId == 3727) reports.push_back(event);
        }
        // The sink is a local of this pass, so the coordinator must let go of it before the pass
        // ends.
        RA::RivoriTelemetryCoordinator::SetEventSink(nullptr);
        if (!c.sharing) {
            EXPECT_TRUE(reports.empty());
        } else {
            // Exactly one, also in the case where the game over is followed by a quit.
            ASSERT_EQ(reports.size(), 1u);
            const RA::TelemetryPairList& pairs = reports[0].mPairs;
            // Fatal on purpose, since the checks below index into the list.
            ASSERT_GE(pairs.size(), 8u);
            EXPECT_STREQ(pairs[0].mText.c_str(), c.equipped ? "EQUIP" : "EOGF");
            // Bolts, multiplier and coins joined by underscores: 3 bolts, a multiplier of 2 and
            // 500 coins would read 3_2_500.
            const std::string rewards = std::to_string(mLayer->GetBoltCount()) + "_" + std::to_string(mLayer->GetMultiplierReward()) +
                                        "_" + std::to_string(mLayer->GetCoinReward());
            EXPECT_EQ(pairs[1].mText.c_str(), rewards);
            EXPECT_GT(mLayer->GetCoinReward(), 0);
            const bool gameOver = c.endMessages.front() == RA::BasePowerUpPaloAnimationView::kMsgGameOver;
            // A quit ends no game: nothing was taken at its end.
            EXPECT_EQ(pairs[2].mText.c_str(),
                      std::to_string(secondsBefore) + "|" + (gameOver ? std::to_string(secondsAtEnd) : std::string("0")));
            // The same form as the seconds: points at the request, a bar, then points at the end.
            // With 1500 before and 4000 at the end it would read 1500|4000, and after a quit alone
            // 1500|0.
            EXPECT_EQ(pairs[4].mText.c_str(),
                      std::to_string(pointsBefore) + "|" + (gameOver ? std::to_string(pointsAtEnd) : std::string("0")));
        }
        // Dropped in every pass, so that a layer from an earlier case is not still listening when
        // the next case sends its end messages.
        DropLayer();
    }
    // Both singletons are removed, so that the sharing choice and the loaded settings do not reach
    // later tests.
    RA::RivoriTelemetryCoordinator::DestroyInstance();
    RA::UserProfile::DestroyInstance();
}

} // namespace
