// Another player's recorded game: checked before the session is touched, then prepared in the
// session in loaded-game mode and started.
#include "game/stats/LoadedGameStarter.h"

#include "game/core/OneInputTimeLimits.h"
#include "game/stats/ProfileGameSession.h"
#include "profile/player/UserProfile.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "support/GameDataScope.h"
#include "support/PlayerRecordDoubles.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

namespace {

using Zazi::RivoriApp::LoadedGameStarter;
using Zazi::RivoriApp::NetworkUserProfile;
using Zazi::VududaDezor::FervoGameSession;

// Each test starts with a session in mode 0 and a handler that counts start messages. A successful
// start therefore shows up as mode 2 and one call, a refused one as mode 0 and no call.
class LoadedGameStarterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        // A server may already exist when the test begins. The result says whether this call made
        // one, and TearDown destroys the server only in that case.
        mCreatedServer = Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator());
        Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&mHandler, NetworkUserProfile::kMessageStartLoadedGame);
        Zazi::RivoriApp::PlayerRecordLinks::Get().mScreens = &mScreens;
        mSession.SetGameMode(0);
    }
    void TearDown() override {
        // The session is detached while the profile that points to it still exists. Tests that
        // never attach one come through here too, so Detach has to accept having nothing to
        // detach.
        Zazi::RivoriApp::ProfileGameSession::Detach();
        Zazi::RivoriApp::UserProfile::DestroyInstance();
        Zazi::RivoriCore::OneInputTimeLimits::DestroyInstance();
        Zazi::RivoriApp::PlayerRecordLinks::Get().mScreens = nullptr;
        // The handler is a member of the fixture and dies with it, while a server made elsewhere
        // lives on. It has to be taken off the server first, and before the server itself may be
        // destroyed.
        Zazi::GameFoundation::GameMessaging::GetServer()->RemoveHandler(&mHandler,
                                                                      NetworkUserProfile::kMessageStartLoadedGame);
        if (mCreatedServer) Zazi::GameFoundation::GameMessaging::DestroyServer();
    }

    // The whole record is stored as one string value under gameData, so the starter has to parse
    // JSON held inside a string. The container is added first because the key path begins with its
    // name.
    static void SetRecord(const char16_t* record) {
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        store->AddContainer(new JsonSettingsStore::Container(u"{}", u"LoadedGameData"));
        store->CreateWideString(u"LoadedGameData.gameData", record);
    }
    static Zazi::VududaDezor::FervoHelper* PowerUp(int32_t id) {
        return Zazi::RivoriApp::FervoHelperManager::GetInstance()->FindPowerUp(id);
    }

    // Members are built in this order and destroyed in reverse, so the game data is there before
    // mSession is constructed and is still there when it is destroyed.
    TestSupport::GameDataScope mData;
    TestSupport::RecordingScreens mScreens;
    TestSupport::RecordingHandler mHandler{'g'};
    FervoGameSession mSession;
    bool mCreatedServer = false;
};

TEST_F(LoadedGameStarterTest, ARecordFillsTheSessionInSlotOrderAndStartsIt) {
    // An unknown id would make PowerUp return null, and the slot comparisons further down would
    // then compare null with null and prove nothing.
    ASSERT_NE(PowerUp(4), nullptr);
    ASSERT_NE(PowerUp(11), nullptr);
    SetRecord(uR"({"size": 12, "seed": 77, "data": "abc", "finisher": 6, "powerups": [{"id": 4}, {"id": 11}],
                   "rules": {}, "extendedNext": 1, "hasgoldenMinos": 1, "goldbagSize": 8, "goldenMinosInBag": 2,
                   "singlePlayerGamesPlayed": 5})");
    ASSERT_TRUE(LoadedGameStarter::Start(mSession));
    EXPECT_EQ(mSession.GetGameMode(), 2);
    // The slot comes from the position in the array, not from the id: the first entry, 4, goes to
    // slot 0 and 11 to slot 1. With two entries slot 2 stays null.
    EXPECT_EQ(mSession.GetChosenPowerUp(0), PowerUp(4));
    EXPECT_EQ(mSession.GetChosenPowerUp(1), PowerUp(11));
    EXPECT_EQ(mSession.GetChosenPowerUp(2), nullptr);
    ASSERT_NE(mSession.GetSelectedFinisher(), nullptr);
    EXPECT_EQ(mSession.GetSelectedFinisher()->GetFinisherId(), 6);
    EXPECT_NE(mSession.GetCustomRules(), nullptr);
    EXPECT_EQ(mSession.GetSeed(), 77);
    EXPECT_EQ(std::string(mSession.GetRecordingText().c_str()), "abc");
    EXPECT_EQ(mSession.GetHoldSlotCount(), 1) << "a record without holds gives one hold slot";
    EXPECT_TRUE(mSession.IsExtendedNext());
    EXPECT_EQ(mSession.GetGoldGame(), 1);
    EXPECT_EQ(mSession.GetGoldBagSize(), 8);
    EXPECT_EQ(mSession.GetGoldenMinosInBag(), 2);
    EXPECT_EQ(mSession.GetSinglePlayerGamesPlayed(), 5);
    EXPECT_EQ(mHandler.GetCallCount(), 1);
    EXPECT_TRUE(mScreens.mPopups.empty());
}

TEST_F(LoadedGameStarterTest, ARecordThatCannotBeWatchedLeavesTheSessionAsItWas) {
    // The first three records hold nothing to watch and are refused silently. The other five do
    // ask for a game but contain a value that cannot be used, and each of those shows one error
    // popup.
    const struct {
        const char* name;
        const char16_t* record;
        bool popup;
    } cases[] = {
        {"no record", nullptr, false},
        {"size 0", uR"({"size": 0, "powerups": [{"id": 4}]})", false},
        {"not an object", u"[1, 2]", false},
        {"unknown third power-up", uR"({"size": 3, "powerups": [{"id": 4}, {"id": 11}, {"id": 99999}]})", true},
        {"unknown finisher", uR"({"size": 3, "finisher": 99999})", true},
        {"holds out of range", uR"({"size": 3, "holds": 500})", true},
        {"seed of the wrong kind", uR"({"size": 3, "seed": "x"})", true},
        {"too many power-ups", uR"({"size": 3, "powerups": [{"id": 4}, {"id": 4}, {"id": 4}, {"id": 4}]})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mScreens.mPopups.clear();
        // Adding the container empty gives the first case a LoadedGameData without any gameData in
        // it, which is a different thing from a record of the wrong shape.
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(u"{}", u"LoadedGameData"));
        if (c.record) SetRecord(c.record);
        mSession.SetGameMode(0);
        mSession.ClearChosenPowerUps();
        // Slot 2 is filled and slot 0 left empty so that a partial write would show. In the case
        // with the unknown third power-up, 4 and 11 are valid; storing them before 99999 is looked
        // up would leave power-up 4 in slot 0.
        ASSERT_TRUE(mSession.SetChosenPowerUp(PowerUp(11), 2));
        EXPECT_FALSE(LoadedGameStarter::Start(mSession));
        EXPECT_EQ(mSession.GetGameMode(), 0);
        EXPECT_EQ(mSession.GetChosenPowerUp(2), PowerUp(11));
        EXPECT_EQ(mSession.GetChosenPowerUp(0), nullptr);
        EXPECT_EQ(mScreens.mPopups.size(), c.popup ? 1u : 0u);
        if (c.popup) EXPECT_EQ(mScreens.mPopups[0], "STRID_CORE_DLC_SERVERERROR_TITLE/STRID_CORE_GENERIC_WATCHERROR");
    }
    // Checked after the loop, so it covers all eight cases: no refused record may send the start
    // message.
    EXPECT_EQ(mHandler.GetCallCount(), 0);
}


TEST_F(LoadedGameStarterTest, TheProfilesSessionIsSetUpOnceAndStartsTheRecordedGame) {
    using Zazi::RivoriApp::ProfileGameSession;
    using Zazi::RivoriApp::UserProfile;
    // Attach makes the session, gives it to the profile and creates the time limits. The values
    // checked below are those of a session that no game has been prepared in, hence mode -1.
    FervoGameSession* session = ProfileGameSession::Attach();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(UserProfile::GetInstance()->GetGameSession(), session);
    EXPECT_EQ(session->GetGameMode(), -1);
    EXPECT_EQ(session->GetGravityType(), 2);
    EXPECT_EQ(session->GetPlayerCount(), 1);
    EXPECT_EQ(session->GetRecordTarget(), 0);
    EXPECT_EQ(session->GetPlaybackSource(), 0);
    EXPECT_NE(Zazi::RivoriCore::OneInputTimeLimits::GetInstance(), nullptr);
    EXPECT_EQ(ProfileGameSession::Attach(), session) << "made once";

    SetRecord(uR"({"size": 4, "holds": 2})");
    // Without an argument Start works on the session held by the profile, which is why the results
    // are read through the pointer Attach returned.
    ASSERT_TRUE(LoadedGameStarter::Start());
    EXPECT_EQ(session->GetGameMode(), 2);
    EXPECT_EQ(session->GetHoldSlotCount(), 2);

    // Detach clears the profile's pointer. Start without an argument must then return false
    // instead of using a missing session, even though the record is still in the store.
    ProfileGameSession::Detach();
    EXPECT_EQ(UserProfile::GetInstance()->GetGameSession(), nullptr);
    EXPECT_FALSE(LoadedGameStarter::Start()) << "no session to prepare";
}

} // namespace
