// Every power-up of the factory's table, equipped alone, is drawn onto pieces, set off by the
// computer's line clears and played to its end in a whole headless game.
#include "game/play/HeadlessGame.h"
#include "game/play/HeadlessGameRunner.h"
#include "game/play/HeadlessPlayers.h"

#include "game/core/EngineMessages.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/EffectFamilies.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorFactory.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/MessageServer.h"
#include "game/powerups/FervoHelperManager.h"
#include "support/GameDataScope.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Zazi::RivoriApp;
using Zazi::VududaDezor::FervoGameSession;
using Zazi::VududaDezor::FervoHelper;
using Zazi::VududaDezor::MatrixAnimatorDetails;
using Zazi::VududaDezor::MatrixAnimatorFactory;

namespace {

using Zazi::RivoriCore::kMsgPowerUpActivated;
using Zazi::RivoriCore::kMsgPowerUpDiscarded;
using Zazi::RivoriCore::kMsgPowerUpQueued;

// Counts the power-up notices per type id.
class PowerUpCounter : public Zazi::Messaging::IHandler {
public:
    void Attach() {
        Zazi::Messaging::Server* server = Zazi::RivoriCore::EngineMessaging::GetServer();
        for (uint32_t id : {kMsgPowerUpQueued, kMsgPowerUpActivated, kMsgPowerUpDiscarded}) server->AddHandler(this, id);
    }
    bool HandleMessage(unsigned int id, void* data) override {
        if (const auto* details = static_cast<const MatrixAnimatorDetails*>(data)) mCounts[id][details->mTypeId] += 1;
        return false;
    }
    int Count(uint32_t id, int32_t type) const {
        auto byId = mCounts.find(id);
        if (byId == mCounts.end()) return 0;
        auto byType = byId->second.find(type);
        return byType == byId->second.end() ? 0 : byType->second;
    }
    std::map<uint32_t, std::map<int32_t, int>> mCounts;
};

TEST(EveryPowerUpTest, EachPowerUpIsDrawnSetOffAndPlayedToItsEndInAGame) {
    TestSupport::GameDataScope data;
    ASSERT_TRUE(data.IsLoaded());
    // Every piece carries the power-up, and a shorter game keeps the table quick.
    ASSERT_TRUE(TestSupport::GameDataScope::SetShortPowerUpGames(40000));

    int played = 0;
    for (int32_t type = 0; type < MatrixAnimatorFactory::kPowerUpTypeCount; ++type) {
        if (!Zazi::VududaDezor::FindEffect(MatrixAnimatorDetails::kKindPowerUp, type).mCreate) continue;
        FervoHelper* helper = FervoHelperManager::GetInstance()->FindPowerUp(type);
        if (!helper || !helper->IsPowerUp() || helper->GetBag() != 0 || type == 36) continue;
        SCOPED_TRACE("power-up " + std::to_string(type));
        FervoGameSession session;
        SetUpHeadlessSession(session);
        session.ClearChosenPowerUps();
        ASSERT_TRUE(session.SetChosenPowerUp(helper, 0));

        // One frame's look-ahead per piece: these games are about the effects, not the play.
        HeadlessOneTouchPlayer player(500);
        HeadlessGameRunner runner(&session, &player);
        PowerUpCounter counter;
        ASSERT_TRUE(runner.Begin(1000 + static_cast<uint32_t>(type)));
        counter.Attach();
        int64_t frames = 0;
        while (runner.Step() && ++frames < 40000) {
        }
        const bool finished = runner.IsOver();
        runner.End();
        EXPECT_TRUE(finished) << "the game did not reach its end";
        EXPECT_GT(counter.Count(kMsgPowerUpQueued, type), 0) << "never set off";
        // Two types belong to no category: they wait in the queue and are let go at the end.
        if (type == 14 || type == 15) {
            EXPECT_GT(counter.Count(kMsgPowerUpDiscarded, type), 0);
        } else {
            EXPECT_GT(counter.Count(kMsgPowerUpActivated, type), 0) << "never played";
        }
        ++played;
    }
    EXPECT_GE(played, 30) << "most of the power-up table has classes";
}

} // namespace
