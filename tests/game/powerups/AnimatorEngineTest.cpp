#include "game/core/EngineMessages.h"
#include "game/fervo/FervoEngine.h"
#include "game/play/FervoEngineBuilder.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/powerups/HeadlessViewDriver.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "profile/player/StatsManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/MessageServer.h"
#include "game/powerups/FervoHelperManager.h"
#include "support/RecordingHandler.h"
#include "support/TestMatrixEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using namespace Zazi::VududaDezor;
using Zazi::RivoriCore::Mino;
using TestSupport::RecordingHandler;
using TestSupport::TestEffectFactory;
using TestSupport::TestMatrixEffect;
namespace EngineMessaging = Zazi::RivoriCore::EngineMessaging;
namespace RC = Zazi::RivoriCore;

constexpr const char16_t* kMechanics = uR"({"FallTimePerRowMs": 1000, "LockTimeMs": 500, "FloatTimeMs": 0,
    "GravityDeltaTimeMs": 50, "RainGravityDeltaTimeMs": 20, "SpawnRow": 21, "InitialQuadreloRainCount": 0,
    "AfterAllClearRainCount": 0, "GameTimeInMs": 600000, "PowerUpPace": 0, "GoldenMinoPace": 0})";

// A whole game engine, its effects built by the test factory and played by the headless views,
// which also carry the effects' engine actions back to the engine.
class AnimatorEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Zazi::RivoriApp::FervoHelperManager::DestroyInstance();
        ::JsonSettingsStore::DestroyInstance();
        auto* store = ::JsonSettingsStore::GetInstance();
        store->AddContainer(new ::JsonSettingsStore::Container(kMechanics, u"CoreMechanicsCoefficients"));
        store->AddContainer(new ::JsonSettingsStore::Container(uR"({"helpers": []})", u"helper"));
        ASSERT_TRUE(EngineMessaging::CreateServer());
        EngineMessaging::GetServer()->AddHandler(&mRecorder, Zazi::Messaging::Server::kAllMessagesId);
        mRecorder.SetAction([this](RecordingHandler&, uint32_t id, void* data) {
            if (id != RC::kMsgGameEngineLineClear || !data) return;
            const auto* clear = static_cast<const RC::LineClearInfo*>(data);
            for (int32_t i = 0; i < clear->GetClearedRowCount(); ++i) mRowsShowing.push_back(clear->GetClearedRow(i));
        });

        mEngine = FervoEngineBuilder().Build(nullptr);
        ASSERT_NE(nullptr, mEngine);
        mFactory = new TestEffectFactory();
        mFactory->AllowAllPowerUps();
        mEngine->AdoptAnimatorManager(new MatrixAnimatorManager(mEngine, mFactory));
        mDriver = new HeadlessViewDriver(mEngine->GetAnimatorManager(), false, &HeadlessViewDriver::FindNoScript);
        mDriver->SetActionReceiver(mEngine);
    }

    void TearDown() override {
        delete mDriver;
        delete mEngine;
        EXPECT_EQ(0, TestMatrixEffect::sLiveCount);
        EngineMessaging::DestroyServer();
        Zazi::RivoriApp::FervoHelperManager::DestroyInstance();
        ::JsonSettingsStore::DestroyInstance();
        Zazi::RivoriApp::StatsManager::DestroyInstance();
    }

    // One frame: the engine steps, then the views. The line-clear view is not an effect's view;
    // its part (remove the rows it has shown, then resume the engine) is played here.
    void Frame(int32_t dtMs = 16) {
        mNow += dtMs;
        mEngine->Update(mNow, dtMs);
        mDriver->Advance(dtMs);
        if (!mRowsShowing.empty()) {
            for (int32_t row : mRowsShowing) mEngine->HandleAction(RC::kMsgActionRemoveRow, &row);
            mRowsShowing.clear();
            mEngine->HandleAction(kMsgEffectEngineGravitate, nullptr);
        }
    }

    bool RunUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    int Count(uint32_t id) const {
        return static_cast<int>(std::count_if(mLog.begin(), mLog.end(), [id](const auto& c) { return c.mId == id; }));
    }

    RecordingHandler::Log mLog;
    RecordingHandler mRecorder{'g', &mLog};
    FervoEngine* mEngine = nullptr;
    TestEffectFactory* mFactory = nullptr;
    HeadlessViewDriver* mDriver = nullptr;
    int64_t mNow = 0;
    std::vector<int32_t> mRowsShowing;
};

TEST_F(AnimatorEngineTest, ALineClearFiresThePowerUpWhichPlaysToItsEndAndIsReleased) {
    uint32_t seed = 7;
    mEngine->HandleAction(RC::kMsgActionStartGame, &seed);
    mEngine->HandleAction(RC::kMsgActionResumePlay, nullptr);
    ASSERT_TRUE(RunUntil([this] { return mEngine->GetState() == RC::stateFalling; }));

    // A full bottom row with one mino of a power-up piece (quake, activated in Gravitation).
    FervoMatrix* matrix = mEngine->GetFervoMatrix();
    for (int32_t column = 0; column < matrix->GetWidth(); ++column) matrix->CreateAt(0, column, 0);
    Mino* carrier = matrix->GetMino(4, 0);
    carrier->mPowerUpSerial = 0;
    carrier->mPowerUpCount = 1;
    carrier->mPowerUpType = 0;

    int32_t distance = 0;
    mEngine->HandleAction(RC::kMsgActionHardDrop, &distance);
    ASSERT_TRUE(RunUntil([this] { return mFactory->mCreated == 1; }));
    EXPECT_EQ(1, Count(RC::kMsgPowerUpQueued));

    // The effect starts, holds the engine and hands itself to its view.
    ASSERT_TRUE(RunUntil([this] { return Count(kMsgEffectRequestView) == 1; }));
    EXPECT_EQ(1, Count(RC::kMsgPowerUpActivated));
    EXPECT_EQ(1, mDriver->GetPlayingCount());
    EXPECT_TRUE(mEngine->GetAnimatorManager()->HasActive());
    EXPECT_EQ(RC::stateWaiting, mEngine->GetState());
    EXPECT_EQ(1, TestMatrixEffect::sLiveCount);

    // The view ends it; the engine moves on and its next update releases the effect.
    ASSERT_TRUE(RunUntil([] { return TestMatrixEffect::sLiveCount == 0; }));
    EXPECT_FALSE(mEngine->GetAnimatorManager()->HasActive());
    EXPECT_EQ(0, mDriver->GetPlayingCount());
    EXPECT_TRUE(RunUntil([this] { return mEngine->GetState() == RC::stateFalling; }));
    // The cleared row took the power-up with it; nothing can fire it twice.
    for (int32_t row = 0; row < matrix->GetHeight(); ++row) {
        for (int32_t column = 0; column < matrix->GetWidth(); ++column) {
            if (const Mino* mino = matrix->GetMino(column, row)) {
                EXPECT_NE(1, mino->mPowerUpCount);
            }
        }
    }
    EXPECT_EQ(1, mFactory->mCreated);
}

} // namespace
