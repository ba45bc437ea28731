// The cheat menu's effects on the player's record: coins within the wallet's cap, unlocks that
// toggle, levels that end one XP short of the next, the board upgrade, the friend battle the
// game server's answer starts, and the games, level and unlocks that open the online screens.
#include "devtools/PaloSceneCheatMenu.h"

#include "data/json/JsonUtil.h"
#include "game/core/GameSession.h"
#include "game/stats/ProfileGameSession.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/UserProfile.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/battles/Battle.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "runtime/MessageRC.h"
#include "support/GameDataScope.h"
#include "support/PlayerRecordDoubles.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using Zazi::RivoriApp::NetworkUserProfile;
using Zazi::RivoriApp::PaloSceneCheatMenu;

// The profile and wallet counters are singletons, so TearDown destroys both and each test loads
// the record afresh. mPlayer is borrowed from UserProfile and is valid only until
// UserProfile::DestroyInstance; mMenu is held through a reference of the fixture's own.
class PaloSceneCheatMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mData.IsLoaded());
        // The result is kept because TearDown destroys the message server only when this call made
        // it; a server that was already there is left running.
        mCreatedServer = Zazi::GameFoundation::GameMessaging::CreateServer(Zazi::Allocator::GetDefaultAllocator());
        Zazi::GameFoundation::GameMessaging::GetServer()->AddHandler(&mWallet, PaloSceneCheatMenu::kMsgWalletChanged);
        Zazi::RivoriApp::UserProfile::GetInstance()->LoadSettings();
        mPlayer = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
        ASSERT_NE(mPlayer, nullptr);
        mMenu = PaloSceneCheatMenu::create();
        ASSERT_NE(mMenu, nullptr);
        // This reference keeps the menu alive for the whole test, whatever happens to the one
        // create() works with. The release in TearDown pairs with it.
        mMenu->retain();
    }
    // googletest runs TearDown even after a fatal failure in SetUp, so mMenu may still be null
    // here.
    void TearDown() override {
        if (mMenu) mMenu->release();
        // The server was given a plain pointer to mWallet and may outlive the fixture, so the
        // handler has to go before the member does.
        Zazi::GameFoundation::GameMessaging::GetServer()->RemoveHandler(&mWallet, PaloSceneCheatMenu::kMsgWalletChanged);
        Zazi::RivoriApp::PlayerWalletCounters::DestroyInstance();
        Zazi::RivoriApp::UserProfile::DestroyInstance();
        if (mCreatedServer) Zazi::GameFoundation::GameMessaging::DestroyServer();
    }

    TestSupport::GameDataScope mData;
    TestSupport::RecordingHandler mWallet{'w'};
    NetworkUserProfile* mPlayer = nullptr;
    PaloSceneCheatMenu* mMenu = nullptr;
    bool mCreatedServer = false;
};

// The cap is the interesting edge: from kCap - 5000 a credit of 10000 would give kCap + 5000, and
// the wallet must hold kCap instead.
TEST_F(PaloSceneCheatMenuTest, CoinsStayWithinTheWalletsCap) {
    constexpr int32_t kCap = NetworkUserProfile::kMaxCoins;
    struct Case {
        const char* mName;
        int32_t mCoins;
        int32_t mAmount;
        int32_t mAfter;
        bool mRefreshed;
    };
    const Case cases[] = {
        {"a credit", 0, 10000, 10000, true},
        {"a credit that would pass the cap stops there", kCap - 5000, 10000, kCap, true},
        {"at the cap, nothing more", kCap, 50000, kCap, true},
        {"the reset of an empty wallet credits nothing and still refreshes", 0, 0, 0, true},
        {"a reset", 1234, -1234, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        mPlayer->StoreCoins(c.mCoins, 0);
        ASSERT_EQ(mPlayer->CoinCount(), c.mCoins);
        // The count is taken after StoreCoins, so a message sent by the setup itself is not
        // mistaken for one sent by AddCoins.
        const int calls = mWallet.GetCallCount();
        mMenu->AddCoins(c.mAmount);
        EXPECT_EQ(mPlayer->CoinCount(), c.mAfter);
        // mRefreshed is true in every row: one message is expected even when the amount is 0 or
        // the wallet is already full and the balance does not move.
        EXPECT_EQ(mWallet.GetCallCount() - calls, c.mRefreshed ? 1 : 0);
    }
}

// The starting state is read rather than assumed, so the test holds whether the profile begins
// with the item locked or unlocked.
TEST_F(PaloSceneCheatMenuTest, AnUnlockPressedTwiceIsAsItWas) {
    for (int32_t item : {PaloSceneCheatMenu::kSecondHoldUnlock, PaloSceneCheatMenu::kFutureSightUnlock}) {
        const bool before = mPlayer->IsUnlocked(item);
        mMenu->ToggleUnlock(item);
        EXPECT_NE(mPlayer->IsUnlocked(item), before) << item;
        mMenu->ToggleUnlock(item);
        EXPECT_EQ(mPlayer->IsUnlocked(item), before) << item;
    }
}

// Adding no level still moves the XP to one below the next level. Adding one level from there must
// not spill over into a second: the index rises by exactly one and the XP again stops one short.
TEST_F(PaloSceneCheatMenuTest, LevelsEndOneShortOfTheNext) {
    const int32_t level = mPlayer->GetLevelIndex();
    mMenu->AddLevels(0);
    EXPECT_EQ(mPlayer->GetLevelIndex(), level) << "no level added";
    EXPECT_EQ(mPlayer->GetCurrentXp(), mPlayer->GetXpToNextLevel() - 1);
    mMenu->AddLevels(1);
    EXPECT_EQ(mPlayer->GetLevelIndex(), level + 1);
    EXPECT_EQ(mPlayer->GetCurrentXp(), mPlayer->GetXpToNextLevel() - 1);
}

TEST_F(PaloSceneCheatMenuTest, TheBoardUpgradeGivesTwoSpinsAndResetsTheBonusBoard) {
    TestSupport::RecordingHandler reset{'r'};
    Zazi::Messaging::Server* server = Zazi::GameFoundation::GameMessaging::GetServer();
    // The handler is a local, so it is removed by hand at the end. The checks in between are
    // EXPECTs, which let the test run on to that removal after a failure.
    server->AddHandler(&reset, NetworkUserProfile::kMessageBonusBoardReset);
    const int32_t spins = mPlayer->GetSpins();
    mMenu->UpgradeBoard();
    EXPECT_EQ(mPlayer->GetSpins(), spins + PaloSceneCheatMenu::kUpgradeBoardSpins);
    EXPECT_EQ(reset.GetCallCount(), 1) << "the board is reset";
    server->RemoveHandler(&reset, NetworkUserProfile::kMessageBonusBoardReset);
}

// The game server's answer to the battle button's request, as the command layer sends it.
class CheatMenuAnswer {
public:
    // The text is copied into mText and the document is loaded from that copy, so the answer does
    // not depend on how long the caller's string lives.
    explicit CheatMenuAnswer(const std::string& text) : mText(text) {
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&mDocument, mText.data(), mText.size(), true);
    }
    // The node belongs to mDocument, so it may be used only while this object lives.
    Zazi::Json::JsonDomNode* Get() { return Zazi::GameFoundation::JsonUtil::GetRootObject(&mDocument); }

private:
    // Declared before mDocument so that it is destroyed after it; the document is loaded from this
    // buffer.
    std::string mText;
    Zazi::GameFoundation::JsonUtil::JsonDocument mDocument;
};

TEST_F(PaloSceneCheatMenuTest, ABattleAnswerWithItsOpponentStartsTheBattleAndAnyOtherIsTold) {
    struct Row {
        const char* what;
        const char* answer;
        bool started;
    };
    const Row rows[] = {
        {"the opponent's battle", R"({"myTrophies":140,"opponent":{"rivoriId":"4242","avatarName":"Oskar","trophies":90}})", true},
        {"an answer without an opponent", R"({"myTrophies":140})", false},
    };
    Zazi::Messaging::Server* server = Zazi::GameFoundation::GameMessaging::GetServer();
    TestSupport::RecordingHandler::Log heard;
    TestSupport::RecordingHandler listener{'l', &heard};
    server->AddHandler(&listener, PaloSceneCheatMenu::kMsgFriendBattleFailed);
    server->AddHandler(&listener, Zazi::RivoriApp::PaloSceneManager::kMsgChangeScene);
    std::vector<std::pair<uint32_t, intptr_t>> changes;
    // Both messages land in one list, so a row checks at once which message came, how many came
    // and in what order. Only the scene change carries a number to read; the failure is recorded
    // with 0, and its data is not cast.
    listener.SetAction([&](TestSupport::RecordingHandler&, uint32_t id, void* data) {
        auto* message = id == Zazi::RivoriApp::PaloSceneManager::kMsgChangeScene ? static_cast<Zazi::Messaging::MessageBasicRC<1>*>(data) : nullptr;
        changes.push_back({id, message ? message->GetInt() : 0});
    });
    // The rows set and read the game mode through the profile's game session, so one has to be
    // attached before the loop.
    ASSERT_NE(Zazi::RivoriApp::ProfileGameSession::Attach(), nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The first row leaves a battle and a game mode behind. Without this reset the second row
        // would find the first one's battle where it expects none.
        Zazi::RivoriApp::ClearActiveBattle();
        Zazi::RivoriApp::UserProfile::GetInstance()->GetGameSession()->SetGameMode(0);
        changes.clear();
        CheatMenuAnswer answer(row.answer);
        ASSERT_NE(answer.Get(), nullptr);
        mMenu->HandleMessage(PaloSceneCheatMenu::kMsgFriendBattleData, answer.Get());
        // Messages that were queued rather than sent at once reach the listener here, so this has
        // to come before the list is compared.
        server->ProcessQueue();
        if (row.started) {
            ASSERT_NE(Zazi::RivoriApp::ActiveBattle, nullptr);
            EXPECT_EQ(std::string(Zazi::RivoriApp::ActiveBattle->mOppBattleRecord.mRivoriId.c_str()), "4242");
            EXPECT_EQ(Zazi::RivoriApp::UserProfile::GetInstance()->GetGameSession()->GetGameMode(), 3) << "a battle game";
            const std::vector<std::pair<uint32_t, intptr_t>> expected = {
                {Zazi::RivoriApp::PaloSceneManager::kMsgChangeScene, static_cast<intptr_t>(Zazi::RivoriApp::PaloSceneHelpers::HashString("PUSelection"))}};
            EXPECT_EQ(changes, expected) << "the power-up selection opens";
        } else {
            EXPECT_EQ(Zazi::RivoriApp::ActiveBattle, nullptr);
            const std::vector<std::pair<uint32_t, intptr_t>> expected = {{PaloSceneCheatMenu::kMsgFriendBattleFailed, 0}};
            EXPECT_EQ(changes, expected) << "the failure is told";
        }
    }
    // ActiveBattle is global and would otherwise carry over into later tests.
    Zazi::RivoriApp::ClearActiveBattle();
    server->RemoveHandler(&listener, PaloSceneCheatMenu::kMsgFriendBattleFailed);
    server->RemoveHandler(&listener, Zazi::RivoriApp::PaloSceneManager::kMsgChangeScene);
}

} // namespace

// The setters that bring a new player to the online screens: games played, a level, the unlocks.
TEST_F(PaloSceneCheatMenuTest, GamesPlayedAddUpWithinTheirRange) {
    struct Case {
        const char* mName;
        int32_t mGames;
        int32_t mAdded;
        int32_t mAfter;
    };
    const Case cases[] = {
        {"a new player reaches the bonus board's six games", 0, 6, 6},
        {"games add to those played", 4, 6, 10},
        {"the count stops at its width", INT32_MAX - 2, 6, INT32_MAX},
        {"never below none", 3, -10, 0},
    };
    // The games it adds are told to the server as a game's end tells them, so that the record
    // the server keeps and sends back counts them too.
    TestSupport::RecordingCommandQueue queue;
    // The queue in use is remembered and put back at the end, because the recording one is a local
    // of this test.
    Zazi::RivoriApp::IPlayerCommandQueue* before = Zazi::RivoriApp::IPlayerCommandQueue::Get();
    Zazi::RivoriApp::IPlayerCommandQueue::Set(&queue);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        mPlayer->SetPlayerDataInt(u"GameStats.Lifetime.NumGames", c.mGames);
        // Emptied after the count is set up, so the single command expected below can only come
        // from AddGamesPlayed.
        queue.mCommands.clear();
        mMenu->AddGamesPlayed(c.mAdded);
        EXPECT_EQ(mPlayer->GetLifetimeGameCount(), c.mAfter);
        ASSERT_EQ(queue.CountOfType(Zazi::RivoriApp::PlayerCommand::kUpdateLifetime), 1);
        const Zazi::RivoriApp::PlayerCommand::Field* games = queue.Last().FindField("NumGames");
        ASSERT_NE(games, nullptr);
        // The server is told the change that took effect, not the amount asked for: INT32_MAX - 2
        // plus 6 reports 2, and 3 minus 10 stops at 0 and reports -3.
        EXPECT_EQ(games->mValue, static_cast<int64_t>(c.mAfter) - c.mGames);
    }
    Zazi::RivoriApp::IPlayerCommandQueue::Set(before);
}

// ReachLevel takes the level as a player counts it, from one, while GetLevelIndex counts from
// zero: ReachLevel(5) ends at index 4.
TEST_F(PaloSceneCheatMenuTest, ALevelIsReachedOnceAndAPlayerPastItStays) {
    // The first call must have levels to add, so the profile has to start below the fifth.
    ASSERT_LT(mPlayer->GetLevelIndex(), 4);
    mMenu->ReachLevel(5);
    EXPECT_EQ(mPlayer->GetLevelIndex(), 4) << "the fifth level";
    EXPECT_EQ(mPlayer->GetCurrentXp(), mPlayer->GetXpToNextLevel() - 1);
    mMenu->ReachLevel(5);
    EXPECT_EQ(mPlayer->GetLevelIndex(), 4) << "pressed again: already there";
    // Two levels on from index 4 gives 6, past the target, so the next ReachLevel has to leave the
    // player alone.
    mMenu->AddLevels(2);
    mMenu->ReachLevel(5);
    EXPECT_EQ(mPlayer->GetLevelIndex(), 6) << "a player past the level is not taken back";
}

TEST_F(PaloSceneCheatMenuTest, TheOnlineUnlocksAreGivenAndAreNotToggledBack) {
    const int32_t battles = 1123;
    ASSERT_FALSE(mPlayer->IsUnlocked(battles));
    // The second press is the point: if the button went through a toggle, it would lock again what
    // the first press gave.
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        mMenu->UnlockOnlineScreens();
        for (int32_t id : PaloSceneCheatMenu::kOnlineScreenUnlocks) EXPECT_TRUE(mPlayer->IsUnlocked(id)) << id;
    }
}
