// The battles lobby over the shipped registry and scene files: what it asks the game server for and
// when, how each reply and failure is shown (lists, the error popup with or without a retry, the
// maintenance popup, the way back to the main menu offline), acting on a row's battle, a taunt
// read, the tabs and the back step, and leaving with and without its minimize animation.
#include "BattleLobbyScreensFixture.h"

#include "../../server/UpdateCommandsFixture.h"
#include "screens/battles/Battle.h"
#include "screens/battles/BattlesLobbyItem.h"
#include "screens/battles/PaloLayerBattlesLobbyHistory.h"
#include "screens/battles/PaloLayerBattlesLobbyMain.h"
#include "screens/battles/PaloLayerBattlesSearchOpponents.h"
#include "profile/player/PlayerRecordLinks.h"
#include "screens/battles/BattleTierManager.h"
#include "screens/battles/PaloLayerBattlesTier.h"
#include "screens/battles/PaloLayerBattlesTierStars.h"
#include "palo/widgets/ImageView.h"
#include "screens/battles/PaloSceneBattlesLobby.h"
#include "screens/framework/PaloGenericPopUpInfo.h"
#include "screens/framework/PaloPopupAchievementToast.h"
#include "screens/framework/PaloLayerNetworkLoader.h"
#include "server/BackendSettings.h"
#include "server/CommandCodes.h"
#include "server/GetAllBattlesCommand.h"
#include "screens/menus/AchievementToastManager.h"
#include "server/UpdateBattleCommand.h"

#include <functional>

#include <gtest/gtest.h>

namespace BattleLobbyTesting {
namespace {

using Messages = std::vector<std::string>;

// One running battle of a getCurrentBattles reply.
std::string CurrentBattle(const std::string& opponent, const char* action) {
    // The opponent's id is put in three places: CurrentBattle("7", "PLAY") gives battle "b-7"
    // against "7", whose name is "Opp7". The player's side is "42", the id the fixture writes to
    // the player record.
    return R"({"battleId":"b-)" + opponent + R"(","myBattleRecord":{"rivoriId":"42","battleAction":")" + action +
           R"(","canTaunt":true},"oppBattleRecord":{"rivoriId":")" + opponent + R"(","avatarName":"Opp)" + opponent +
           R"(","tier":"BRONZE-2"},"playTimeout":4000000000000,"resultTimeout":4000000000000})";
}

// Sets up a player who may battle: online, with enough energy for one battle and one taunt to
// send. The helpers drive the scene manager tick by tick and send replies and failures as the
// messages the lobby listens to.
class BattleLobbyTest : public BattleLobbyScreensTest {
protected:
    BattleLobbyTest() {
        SetOnline(true);
        Player()->AddUnlock(1123);
        Player()->SetPlayerDataInt(u"Energy", 5);
        // A battle costs 3, so the 5 energy set above is enough for one. The acting test goes
        // below the cost with 2 and with 0.
        Store()->AddContainer(new JsonSettingsStore::Container(uR"({"BattleGlobalEnergyCost":3})", u"CoreMechanicsCoefficients"));
        Store()->AddContainer(new JsonSettingsStore::Container(uR"({"strings":{"1":"STRID_CORE_BATTLE_TAUNT_1"}})", u"Taunts"));
    }
    // The active battle, the bot's id and the full flag are globals that outlive the fixture. Left
    // set, they would change what the next test's lobby does.
    ~BattleLobbyTest() override {
        ClearActiveBattle();
        FtueBotId.clear();
        MaxBattlesReachedFlag = false;
    }
    PaloSceneBattlesLobby* Lobby() const { return Screen<PaloSceneBattlesLobby>(PaloSceneBattlesLobby::kViewName); }
    // Both parts are needed: a scene change is over when the state switch is back in phase 0 and
    // no transition is still running.
    bool Idle() const { return mScenes->GetStateSwitchPhase() == 0 && !mScenes->IsTransitionBusy(); }
    // Into the lobby as the battle button opens it, its entry animation played out.
    void EnterLobby() {
        // The assertions here end this helper but not the test that called it, which is why
        // several tests check Lobby() again. The last line drops the messages of the entry, so a
        // test hears just what it causes itself.
        mScenes->ChangeScene(PaloSceneBattlesLobby::kViewName, false);
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == PaloSceneBattlesLobby::kViewName; }));
        ASSERT_NE(Lobby(), nullptr);
        // A lobby without a timeline has no entry animation to wait for and counts as finished.
        ASSERT_TRUE(TickUntil([&] { return Lobby()->GetTimeline() == nullptr || !Lobby()->IsAnimating(); }));
        mMessages.Take();
    }
    void Reply(unsigned id, const std::string& text) {
        // The parsed answer lives until this function returns. What the lobby wants to keep of it
        // has to be taken during MessageSend.
        ServerTesting::AnswerNode reply(text);
        Game()->MessageSend(id, reply.Get());
    }
    // The code travels in the message's pointer itself and not behind it. Code 0 would be a null
    // pointer, which the tests below send as a failure without a reason.
    static void Fail(unsigned id, intptr_t code) { Game()->MessageSend(id, reinterpret_cast<void*>(code)); }
    bool LoaderShown() const { return Lobby()->GetNetworkLoader() && Lobby()->GetNetworkLoader()->isVisible(); }
    size_t PopupCount() const { return mScenes->GetPopups().size(); }
    // Closes what popups are open, as the player's taps would, and lets them go.
    void ClosePopups() {
        // At most eight rounds of up to 200 ticks, so a popup that will not close makes a later
        // check fail and does not hang the test. The two ticks after the transition let the scene
        // manager drop the closed popup.
        for (int i = 0; i < 8 && mScenes->HasOpenPopups(); ++i) {
            mScenes->CloseTopView();
            TickUntil([&] { return !mScenes->IsTransitionBusy(); }, 200);
            Tick(2);
        }
    }
    // Null when no popup is open or when the last one is of another kind, so the cast never meets
    // another popup's data. The pointer is read while the popup is open; after ClosePopups it has
    // to be fetched again.
    const PaloGenericPopUpInfo* LastPopup() const {
        if (mScenes->GetPopups().empty() || mScenes->GetPopups().back().name != "Popup_SceneGeneric") return nullptr;
        return static_cast<const PaloGenericPopUpInfo*>(mScenes->GetPopups().back().userData);
    }
};

// The tier table's indices for the player record, as the application wires them.
struct LobbyTierIndices : Zazi::RivoriApp::IPlayerScreens {
    void ShowNoInternetPopup() override {}
    void ShowErrorPopup(const char*, const char*) override {}
    // "BRONZE" gives 1 with the fixture's tiers, and a name the table does not hold gives -1. The
    // record needs these indices to tell a lower tier from a higher one.
    int32_t FindBattleTierIndex(const kelvstl::string& name) override {
        const Zazi::RivoriApp::BattleTier* tier = Zazi::RivoriApp::BattleTierManager::GetInstance()->FindTierByName(name);
        return tier ? tier->mIndex : -1;
    }
    kelvstl::string16 GetStringTableFileName(int32_t) override { return {}; }
    void OnLanguageChanged(int32_t) override {}
};

// Each row enters the lobby with a current and a previous tier, looks for the toast and then
// leaves, because the drop is told on entering.
TEST_F(BattleLobbyTest, ADropSinceTheLastVisitIsToldByAToastAndAcknowledged) {
    using Zazi::RivoriApp::ViewControllers::Achievements::AchievementToastManager;
    LobbyTierIndices indices;
    // The links keep a raw pointer to a local of this test, so it is taken back at the end, before
    // the local goes.
    Zazi::RivoriApp::PlayerRecordLinks::Get().mScreens = &indices;
    struct Row {
        const char* what;
        const char* tier;
        const char* previous;
        // The toast's kind, 0 for none.
        int32_t toast;
        // The stars the toast's badge shows under the tier the player is in now.
        int32_t stars;
    };
    // From SILVER-1 to BRONZE-3 the tier's index falls from 2 to 1, which is kind 1 even though
    // the star number rises. From BRONZE-3 to BRONZE-2 the tier stays and a star goes, which is
    // kind 2. Equal tiers give no toast.
    const Row rows[] = {
        {"a tier lost", "BRONZE-3", "SILVER-1", 1, 3},
        {"a star lost", "BRONZE-2", "BRONZE-3", 2, 2},
        {"no change", "BRONZE-3", "BRONZE-3", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The toast manager is started and shut down within a row, so a toast left in its queue
        // cannot be counted for the next one.
        AchievementToastManager::GetInstance()->Init();
        SetTiers(row.tier, row.previous);
        mScenes->ChangeScene(PaloSceneBattlesLobby::kViewName, false);
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == PaloSceneBattlesLobby::kViewName; }));
        ASSERT_TRUE(TickUntil([&] { return !Lobby()->IsAnimating(); }));
        Tick();
        // The toast opens at once over the lobby, which has no popup open.
        std::vector<int32_t> toasts;
        // A toast may still wait in the queue or may already be open as a popup, so both places
        // are gathered. Comparing the whole list then also catches a toast that was given twice.
        for (const auto& queued : AchievementToastManager::GetInstance()->GetQueue()) toasts.push_back(queued.mTierKind);
        for (const auto& popup : mScenes->GetPopups()) {
            if (popup.name == Zazi::RivoriApp::PaloPopupAchievementToast::kViewName) {
                toasts.push_back(static_cast<const Zazi::RivoriApp::AchievementToastInfo*>(popup.userData)->mKind);
            }
        }
        EXPECT_EQ(toasts, row.toast ? std::vector<int32_t>{row.toast} : std::vector<int32_t>{});
        if (row.toast) {
            auto* badge = Child<Zazi::RivoriApp::PaloLayerBattlesTier>(Zazi::RivoriApp::PaloPopupAchievementToast::kViewName, "FileNode_TierRank");
            ASSERT_NE(badge, nullptr) << "the toast holds the battles' tier badge";
            // Index 1 fits both rows that reach this line, as both end in a bronze tier. A badge
            // built from the previous tier would show silver's image in the first row.
            EXPECT_EQ(badge->GetTierImage()->getTextureFile(), Zazi::RivoriApp::PaloLayerBattlesTier::TierImageName(1)) << "bronze, where the player is now";
            Tick(10);
            // A star the badge has no node for counts as hidden. That matters for BRONZE-3, where
            // the check below asks for star 4.
            auto shown = [&](int32_t star) {
                palo2d::Node* node = badge->GetStars()->getChildByName(("Image_Star" + std::to_string(star)).c_str());
                return node && node->isVisible();
            };
            EXPECT_TRUE(shown(row.stars));
            EXPECT_FALSE(shown(row.stars + 1));
        }
        AchievementToastManager::GetInstance()->Shutdown();
        ClosePopups();
        // Another view has to be current before the next row, so that its ChangeScene really
        // enters the lobby again.
        mScenes->ChangeScene("ShopView", false);
        ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    }
    Zazi::RivoriApp::PlayerRecordLinks::Get().mScreens = nullptr;
}

TEST_F(BattleLobbyTest, EnteringAsksForTheRunningBattlesAndTheReplyFillsTheMainList) {
    // EnterLobby is not used here: it waits out the entry animation and throws away the messages,
    // and both are what this test looks at.
    mScenes->ChangeScene(PaloSceneBattlesLobby::kViewName, false);
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == PaloSceneBattlesLobby::kViewName; }));
    PaloSceneBattlesLobby* lobby = Lobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->GetCurrentTab(), kLobbyTabMain);
    // The request goes out on entering, before the animation has ended, and the spinner stays
    // until the reply further down.
    EXPECT_EQ(QueuedOfType(NARC::GetCurrentBattlesCommand::kTypeId), 1);
    EXPECT_TRUE(LoaderShown());
    EXPECT_EQ(lobby->GetLastLobbyAnimation(), PaloSceneBattlesLobby::kAnimExpandMain);
    EXPECT_FALSE(lobby->GetTabButton(kLobbyTabMain)->isEnabled()) << "the shown tab's button cannot be pressed again";
    // The entry animation's end tells the tutorial.
    ASSERT_TRUE(TickUntil([&] { return !lobby->IsAnimating(); }));
    Tick();
    EXPECT_NE(std::find(mMessages.heard.begin(), mMessages.heard.end(), "932"), mMessages.heard.end());
    EXPECT_NE(std::find(mMessages.heard.begin(), mMessages.heard.end(), "338"), mMessages.heard.end());

    // The action decides the section: PLAY puts "7" in the player's turn and TAUNT puts "8" in the
    // opponent's, so each count is 1.
    Reply(PaloSceneBattlesLobby::kMsgCurrentBattles,
          R"({"currentBattles":[)" + CurrentBattle("7", "PLAY") + "," + CurrentBattle("8", "TAUNT") + "]}");
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(lobby->GetCurrentBattles().size(), 2u);
    EXPECT_EQ(lobby->GetMainLayer()->GetYourTurnCount(), 1);
    EXPECT_EQ(lobby->GetMainLayer()->GetOpponentTurnCount(), 1);
    // A reply in maintenance leaves the lists as they are and shows the maintenance popup once.
    const size_t popups = PopupCount();
    // The reply carries an empty list on purpose. Had the lobby taken it, the two battles would be
    // gone; the size of 2 shows that the maintenance flag is looked at first.
    Reply(PaloSceneBattlesLobby::kMsgCurrentBattles, R"({"maintenanceMode":true,"currentBattles":[]})");
    EXPECT_EQ(lobby->GetCurrentBattles().size(), 2u);
    ASSERT_EQ(PopupCount(), popups + 1);
    ASSERT_NE(LastPopup(), nullptr);
    EXPECT_EQ(std::string(LastPopup()->mContent.c_str()), "STRID_CORE_BATTLE_MAINTENANCE");
    ASSERT_NE(LastPopup()->mButtonInfo, nullptr);
    // The popup's button takes the player back to the main menu, not to a retry.
    EXPECT_EQ(std::string(LastPopup()->mButtonInfo->mYesIntention.c_str()), PaloSceneBattlesLobby::kBackToCoverFlow);
    // The history arrives only for the history tab, and a reply without payload changes nothing.
    Game()->MessageSend(PaloSceneBattlesLobby::kMsgHistoryBattles, nullptr);
    EXPECT_TRUE(lobby->GetHistoryBattles().empty());
}

TEST_F(BattleLobbyTest, AFailedListShowsItsReasonWithARetryOnlyWhenRetryable) {
    EnterLobby();
    PaloSceneBattlesLobby* lobby = Lobby();
    struct Row {
        const char* mName;
        unsigned mMessage;
        intptr_t mCode;
        const char* mRetry;
    };
    // The code decides whether there is a retry and the message decides of what: 9, 17 and 4 offer
    // one for the running battles, the history and the friends, while 3, 12 and 2 leave the popup
    // without buttons of its own.
    const Row rows[] = {
        {"too many opponents", PaloSceneBattlesLobby::kMsgCurrentBattlesFailed, 3, nullptr},
        {"the battle expired", PaloSceneBattlesLobby::kMsgCurrentBattlesFailed, 12, nullptr},
        {"the server failed to retrieve", PaloSceneBattlesLobby::kMsgCurrentBattlesFailed, 9, PaloSceneBattlesLobby::kRetryCurrent},
        {"history, code 0", PaloSceneBattlesLobby::kMsgHistoryBattlesFailed, 17, PaloSceneBattlesLobby::kRetryHistory},
        {"friends", PaloSceneBattlesLobby::kMsgFriendsBattlesFailed, 4, PaloSceneBattlesLobby::kRetryFriends},
        {"the first-game rule", PaloSceneBattlesLobby::kMsgHistoryBattlesFailed, 2, nullptr},
    };
    for (const Row& row : rows) {
        // Closing the popup of the row before keeps the count at a known level and makes sure that
        // LastPopup is the one this failure opened.
        ClosePopups();
        const size_t popups = PopupCount();
        Fail(row.mMessage, row.mCode);
        ASSERT_EQ(PopupCount(), popups + 1) << row.mName;
        const PaloGenericPopUpInfo* popup = LastPopup();
        ASSERT_NE(popup, nullptr) << row.mName;
        EXPECT_EQ(std::string(popup->mHeader.c_str()), "STRID_CORE_GENERIC_ERROR") << row.mName;
        // The expected text comes from the same code table the command layer offers, so the check
        // is that the code reached the popup, not how the table words it.
        EXPECT_EQ(std::string(popup->mContent.c_str()), NARC::MessageCodeToStringId(static_cast<int32_t>(row.mCode))) << row.mName;
        if (!row.mRetry) {
            EXPECT_EQ(popup->mButtonInfo, nullptr) << row.mName;
            continue;
        }
        ASSERT_NE(popup->mButtonInfo, nullptr) << row.mName;
        EXPECT_EQ(std::string(popup->mButtonInfo->mYesText.c_str()), "STRID_CORE_TOURNAMENTS_RETRY") << row.mName;
        EXPECT_EQ(std::string(popup->mButtonInfo->mYesIntention.c_str()), row.mRetry) << row.mName;
        EXPECT_EQ(std::string(popup->mButtonInfo->mNoIntention.c_str()), PaloSceneBattlesLobby::kCancelled) << row.mName;
    }
    // A retry asks again, with the spinner; a cancel does nothing.
    lobby->GetNetworkLoader()->Hide();
    lobby->OnPopupButton(PaloSceneBattlesLobby::kCancelled);
    EXPECT_FALSE(LoaderShown());
    lobby->OnPopupButton(PaloSceneBattlesLobby::kRetryHistory);
    EXPECT_TRUE(LoaderShown());
    // Exactly one request also proves that the failures above queued none by themselves: the
    // history is asked for when the player presses retry.
    EXPECT_EQ(QueuedOfType(NARC::GetHistoryBattlesCommand::kTypeId), 1);
    EXPECT_EQ(mScenes->GetCurrentSceneName(), PaloSceneBattlesLobby::kViewName) << "a failure with a reason stays in the lobby";
}

TEST_F(BattleLobbyTest, OfflineTheLobbyLeavesForTheMainMenuWithTheNoInternetPopup) {
    // The lobby's server is set up: losing it is a connection's fault.
    ASSERT_TRUE(NARC::BackendSettings::SetGameServerHost("games.example.org/"));
    struct Row {
        const char* mName;
        unsigned mMessage;
    };
    // Two ways to lose the connection. The first is the offline message, with the online flag
    // still set; the second is a failed list with no code while the flag is down. Both must end in
    // the same popup and the same way out.
    for (const Row& row : {Row{"the connection lost", PaloSceneBattlesLobby::kMsgOffline},
                           Row{"a list failing without a reason", PaloSceneBattlesLobby::kMsgCurrentBattlesFailed}}) {
        // The round before ended in the main menu, so the lobby is entered anew.
        EnterLobby();
        SetOnline(row.mMessage == PaloSceneBattlesLobby::kMsgOffline);
        PaloSceneBattlesLobby* lobby = Lobby();
        ASSERT_NE(lobby, nullptr) << row.mName;
        Game()->MessageSend(row.mMessage, nullptr);
        EXPECT_FALSE(LoaderShown()) << row.mName;
        ASSERT_FALSE(mScenes->GetPopups().empty()) << row.mName;
        EXPECT_EQ(mScenes->GetPopups().back().name, "Popup_SceneGeneric") << row.mName;
        EXPECT_EQ(std::string(LastPopup()->mHeader.c_str()), "STRID_CORE_NOINTERNET") << row.mName;
        EXPECT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; })) << row.mName;
        Tick(5);
    }
    // The host is a static setting shared by all tests in the process, so it is put back.
    NARC::BackendSettings::Reset();
}

// Online, a list the server gave no reason for is no lost connection: the lobby stays and says
// that the request could not be processed, with a retry of that list.
TEST_F(BattleLobbyTest, OnlineAListTheServerDidNotGiveIsSaidAsSuchAndAskedAgain) {
    struct Row {
        const char* mName;
        unsigned mMessage;
        const char* mRetry;
        int32_t mRetried;
    };
    const Row rows[] = {
        {"the running battles", PaloSceneBattlesLobby::kMsgCurrentBattlesFailed, PaloSceneBattlesLobby::kRetryCurrent, NARC::GetCurrentBattlesCommand::kTypeId},
        {"the history", PaloSceneBattlesLobby::kMsgHistoryBattlesFailed, PaloSceneBattlesLobby::kRetryHistory, NARC::GetHistoryBattlesCommand::kTypeId},
        {"the friends' battles", PaloSceneBattlesLobby::kMsgFriendsBattlesFailed, PaloSceneBattlesLobby::kRetryFriends,
         NARC::FilterFriendsPlayingBattlesCommand::kTypeId},
    };
    for (const Row& row : rows) {
        EnterLobby();
        PaloSceneBattlesLobby* lobby = Lobby();
        ASSERT_NE(lobby, nullptr) << row.mName;
        // The flag is set again before each step that depends on it, since the command layer's own
        // network check may have cleared it during the ticks.
        SetOnline(true);
        // A null payload is a failure without a code. With the flag up the lobby must not take it
        // for a lost connection, unlike in the test before.
        Game()->MessageSend(row.mMessage, nullptr);
        EXPECT_FALSE(LoaderShown()) << row.mName;
        ASSERT_FALSE(mScenes->GetPopups().empty()) << row.mName;
        EXPECT_EQ(std::string(LastPopup()->mHeader.c_str()), "STRID_CORE_GENERIC_ERROR") << row.mName;
        EXPECT_EQ(std::string(LastPopup()->mContent.c_str()), PaloSceneBattlesLobby::kTextRequestFailed) << row.mName;
        // Leaving takes several ticks to show, so the scene is looked at after 20 and not at once.
        Tick(20);
        EXPECT_EQ(mScenes->GetCurrentSceneName(), PaloSceneBattlesLobby::kViewName) << row.mName << ": the lobby stays";
        SetOnline(true);
        lobby->OnPopupButton(row.mRetry);
        // Asked again, with the spinner (a request still queued takes the new one in).
        EXPECT_TRUE(LoaderShown()) << row.mName;
        // At least one and not exactly one: a request from entering may still be in the queue, and
        // the retry may be merged into it.
        EXPECT_GE(QueuedOfType(row.mRetried), 1) << row.mName << ": asked again";
        while (!mScenes->GetPopups().empty()) {
            mScenes->CloseTopView();
            Tick(5);
        }
    }
}

// Sends one battle at a time as a tapped row would and compares four results: the view asked for,
// the popup, the active battle and the number of taunt updates queued.
TEST_F(BattleLobbyTest, ActingOnABattleChecksTheLimitsAndEnergyBeforeItOpensItsView) {
    EnterLobby();
    PaloSceneBattlesLobby* lobby = Lobby();
    struct Row {
        const char* mName;
        int32_t mAction;
        int32_t mSource;
        bool mOpponentFull;
        bool mPlayerFull;
        int32_t mEnergy;
        const char* mOpponent;
        // The view changes expected, as the message recorder names them. Empty means that the
        // lobby stays where it is.
        Messages mPosted;
        const char* mPopup;
        int mTaunts;
    };
    // A full opponent stops an offered battle but not a running one, and a full player stops a
    // friend's battle but not a running one. An energy of 2 is below the cost of 3, while the bot
    // may be played with 0. The result and the taunt rows set every obstacle at once and still go
    // ahead.
    const Row rows[] = {
        {"play a running battle", kBattleActionPlay, kBattleSourceCurrent, false, false, 5, "7", {"913 PUSelection"}, nullptr, 0},
        {"the opponent full, offered", kBattleActionPlay, kBattleSourceOffered, true, false, 5, "7", {}, "Popup_SceneGeneric", 0},
        {"the opponent full, running", kBattleActionPlay, kBattleSourceCurrent, true, false, 5, "7", {"913 PUSelection"}, nullptr, 0},
        {"too little energy", kBattleActionPlay, kBattleSourceCurrent, false, false, 2, "7", {}, "Popup_NeedMoreCoins", 0},
        {"the tutorial bot costs nothing", kBattleActionPlay, kBattleSourceOffered, false, false, 0, "bot-1", {"913 PUSelection"}, nullptr, 0},
        {"the player full, from a friend", kBattleActionPlay, kBattleSourceFriend, false, true, 5, "7", {}, "Popup_SceneGeneric", 0},
        {"the player full, running", kBattleActionPlay, kBattleSourceCurrent, false, true, 5, "7", {"913 PUSelection"}, nullptr, 0},
        {"a result skips every check", kBattleActionResult, kBattleSourceOffered, true, true, 0, "7", {"913 WrapScreenBattles"}, nullptr, 0},
        {"a taunt skips every check", kBattleActionTaunt, kBattleSourceOffered, true, true, 0, "7", {}, nullptr, 1},
        {"a rematch", kBattleActionRematch, kBattleSourceHistory, false, false, 5, "7", {"913 PUSelection"}, nullptr, 0},
    };
    // Has to equal the opponent id in the bot's row, as the lobby knows the bot by it.
    FtueBotId = "bot-1";
    // The views asked for are kept here; the scene manager does not go to them.
    Game()->RemoveHandler(mScenes, PaloSceneManager::kMsgChangeScene);
    for (const Row& row : rows) {
        ASSERT_TRUE(TickUntil([&] { return Idle(); })) << row.mName;
        ClosePopups();
        // The command layer's step checks the network, which the tests do not have.
        SetOnline(true);
        // The active battle of the row before must go first, or the check for a blocked battle
        // would find the old one.
        ClearActiveBattle();
        const size_t popups = PopupCount();
        MaxBattlesReachedFlag = row.mPlayerFull;
        Player()->SetPlayerDataInt(u"Energy", row.mEnergy);
        Battle battle;
        battle.mBattleId = "b-1";
        battle.mSource = row.mSource;
        battle.mMyBattleRecord.mRivoriId = "42";
        battle.mMyBattleRecord.mBattleAction = row.mAction;
        battle.mMyBattleRecord.mCanTaunt = true;
        battle.mOppBattleRecord.mRivoriId = row.mOpponent;
        // The name carries printf conversions on purpose. The rows that open a popup for a full
        // opponent put it into a text, where it must come out as plain characters.
        battle.mOppBattleRecord.mAvatarName = "Zed %n%s";
        battle.mOppBattleRecord.mMaxBattlesReached = row.mOpponentFull;
        // Updates of earlier rows stay in the queue, so the number is taken before the action and
        // the difference is compared.
        const int updates = QueuedOfType(NARC::UpdateBattleCommand::kTypeId);
        mMessages.Take();
        Game()->MessageSend(PaloSceneBattlesLobby::kMsgActOnBattle, &battle);
        // Messages posted to the queue have to be delivered before the recorder is emptied, or a
        // view change would be counted for the next row.
        Game()->ProcessQueue();
        Messages posted;
        for (const std::string& heard : mMessages.Take()) {
            // Sounds and the other recorded messages are left out, as the table lists view changes
            // alone.
            if (heard.rfind("913", 0) == 0) posted.push_back(heard);
        }
        EXPECT_EQ(posted, row.mPosted) << row.mName;
        EXPECT_EQ(ActiveBattle != nullptr, row.mPopup == nullptr) << row.mName << ": the battle becomes the active one when it goes ahead";
        // The battle sent is a local of this loop and ends with the round. The active battle
        // outlives it, so it has to be another object.
        if (ActiveBattle) EXPECT_NE(ActiveBattle, &battle) << row.mName << ": a copy of its own";
        EXPECT_EQ(PopupCount(), popups + (row.mPopup ? 1 : 0)) << row.mName;
        if (row.mPopup && PopupCount() > popups) EXPECT_EQ(mScenes->GetPopups().back().name, row.mPopup) << row.mName;
        EXPECT_EQ(QueuedOfType(NARC::UpdateBattleCommand::kTypeId) - updates, row.mTaunts) << row.mName;
    }
    // The opponent's name only fills the checked template: its conversions are never read.
    MaxBattlesReachedFlag = false;
    Battle full;
    full.mSource = kBattleSourceOffered;
    full.mOppBattleRecord.mRivoriId = "9";
    full.mOppBattleRecord.mAvatarName = "Zed %n%s";
    full.mOppBattleRecord.mMaxBattlesReached = true;
    ClosePopups();
    SetOnline(true);
    Game()->MessageSend(PaloSceneBattlesLobby::kMsgActOnBattle, &full);
    ASSERT_NE(LastPopup(), nullptr);
    // Raw content is shown as it stands. Were it looked up or formatted again, the "%n%s" in the
    // name would be taken for conversions.
    EXPECT_TRUE(LastPopup()->mContentIsRaw);
    EXPECT_NE(std::string(LastPopup()->mContent.c_str()).find("Zed %n%s"), std::string::npos) << LastPopup()->mContent.c_str();
    // Offline, or without a battle, nothing happens.
    ClearActiveBattle();
    SetOnline(false);
    Battle running;
    running.mSource = kBattleSourceCurrent;
    // The battle itself would be allowed, being a running one, so the offline flag is the one
    // thing that stops it. The null battle after it is sent online, so there the missing battle is
    // what stops it.
    Game()->MessageSend(PaloSceneBattlesLobby::kMsgActOnBattle, &running);
    SetOnline(true);
    Game()->MessageSend(PaloSceneBattlesLobby::kMsgActOnBattle, nullptr);
    EXPECT_EQ(ActiveBattle, nullptr);
    // Gives the scene manager its message back, so that scene changes work again for whatever runs
    // after this.
    Game()->AddHandler(mScenes, PaloSceneManager::kMsgChangeScene);
    (void)lobby;
}

// The two directions write to different sides of the battle: a taunt sent is set on the opponent's
// record of the update, and a taunt read is cleared on the player's own.
TEST_F(BattleLobbyTest, ATauntSentAndATauntReadEachGoOutAsOneUpdate) {
    EnterLobby();
    SetOnline(true);
    Battle battle;
    battle.mBattleId = "b-5";
    battle.mSource = kBattleSourceCurrent;
    battle.mMyBattleRecord.mBattleAction = kBattleActionTaunt;
    battle.mMyBattleRecord.mCanTaunt = true;
    battle.mOppBattleRecord.mRivoriId = "5";
    Game()->MessageSend(PaloSceneBattlesLobby::kMsgActOnBattle, &battle);
    // Asserted, not just expected: the next line takes the last command of the queue and casts it
    // without a check, which holds only if the update is there.
    ASSERT_EQ(QueuedOfType(NARC::UpdateBattleCommand::kTypeId), 1);
    auto* sent = static_cast<NARC::UpdateBattleCommand*>(NARC::CommandManager::GetInstance()->GetQueuedCommands().back());
    EXPECT_EQ(sent->mUpdateType, NARC::kBattleUpdateSendTaunt);
    EXPECT_EQ(sent->mBattle.mBattleId, "b-5");
    EXPECT_EQ(sent->mBattle.mOpponent.mTauntId, 0) << "the one taunt of the table";
    ASSERT_NE(ActiveBattle, nullptr);
    EXPECT_FALSE(ActiveBattle->mMyBattleRecord.mCanTaunt) << "one taunt per battle";
    // The lobby marks the taunt as used on its own copy. The row's battle belongs to the list and
    // keeps its value until the next reply.
    EXPECT_TRUE(battle.mMyBattleRecord.mCanTaunt) << "the row's battle is not the lobby's to change";

    // A read taunt: the row's item loses its taunt and the update says so.
    auto item = std::make_shared<BattlesLobbyItem>(std::make_shared<Battle>(battle));
    // An unread taunt is two things together, the item's mark and a taunt id on the player's
    // record. Reading it must clear both.
    item->mHasTaunt = true;
    item->GetBattle()->mMyBattleRecord.mTauntId = 1;
    Game()->MessageSend(PaloSceneBattlesLobby::kMsgTauntRead, item.get());
    ASSERT_EQ(QueuedOfType(NARC::UpdateBattleCommand::kTypeId), 2);
    auto* read = static_cast<NARC::UpdateBattleCommand*>(NARC::CommandManager::GetInstance()->GetQueuedCommands().back());
    EXPECT_EQ(read->mUpdateType, NARC::kBattleUpdateReadTaunt);
    // -1 is the value for no taunt. It goes out in the update so that the server forgets the taunt
    // as well.
    EXPECT_EQ(read->mBattle.mMine.mTauntId, -1);
    EXPECT_FALSE(item->mHasTaunt);
    // A bubble tapped before its row had an item, or an item without a battle: nothing goes out.
    Game()->MessageSend(PaloSceneBattlesLobby::kMsgTauntRead, nullptr);
    // An item made without arguments has no battle, which is the second way for a tap to come with
    // nothing to send.
    BattlesLobbyItem empty;
    Game()->MessageSend(PaloSceneBattlesLobby::kMsgTauntRead, &empty);
    EXPECT_EQ(QueuedOfType(NARC::UpdateBattleCommand::kTypeId), 2);
}

// Walks through the tabs in one visit: main to history, history to search, back to history, then
// to main by message and into a search that fails offline. The steps build on each other, since
// the expected animation depends on the tab left and the tab entered.
TEST_F(BattleLobbyTest, TheTabsSwitchAsTheTableSaysAndTheBackStepLeavesTheSearch) {
    EnterLobby();
    PaloSceneBattlesLobby* lobby = Lobby();
    // History from the main tab: its list is asked for once, with the spinner.
    lobby->OnTouch(lobby->GetTabButton(kLobbyTabHistory), palo2d::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(lobby->GetCurrentTab(), kLobbyTabHistory);
    EXPECT_EQ(lobby->GetLastLobbyAnimation(), PaloSceneBattlesLobby::kAnimMainToHistory);
    EXPECT_EQ(QueuedOfType(NARC::GetHistoryBattlesCommand::kTypeId), 1);
    EXPECT_FALSE(lobby->GetTabButton(kLobbyTabHistory)->isEnabled());
    EXPECT_TRUE(lobby->GetTabButton(kLobbyTabMain)->isEnabled());
    EXPECT_NE(std::find(mMessages.heard.begin(), mMessages.heard.end(), "698 SFX_UI_ButtonTap"), mMessages.heard.end());
    // The switch's animation is waited out before the next touch, so that the search starts from a
    // history tab at rest.
    ASSERT_TRUE(TickUntil([&] { return !lobby->IsAnimating(); }));
    // The search from the history tab keeps the history button disabled and asks for opponents.
    mMessages.Take();
    lobby->OnTouch(lobby->GetFindOpponentsButton(), palo2d::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(lobby->GetCurrentTab(), kLobbyTabSearch);
    EXPECT_EQ(lobby->GetPreviousTab(), kLobbyTabHistory);
    // The search is no tab of its own in the bar. The history stays its previous tab, where the
    // back step returns, so its button stays disabled.
    EXPECT_FALSE(lobby->GetTabButton(kLobbyTabHistory)->isEnabled());
    EXPECT_EQ(QueuedOfType(NARC::FindBattleOpponentsCommand::kTypeId), 1);
    // The whole list is compared, so the order counts as well: 933 comes before the tap's sound.
    // Taking the messages here also means that the search sound checked below was heard later, at
    // the end of the animation.
    EXPECT_EQ(mMessages.Take(), (Messages{"933", "698 SFX_UI_ButtonTap"}));
    SetOnline(true);
    // The search animation's end starts the search.
    ASSERT_TRUE(TickUntil([&] { return !lobby->IsAnimating(); }));
    ASSERT_NE(lobby->GetSearchLayer(), nullptr);
    EXPECT_NE(std::find(mMessages.heard.begin(), mMessages.heard.end(), std::string("698 ") + PaloLayerBattlesSearchOpponents::kFindSound),
              mMessages.heard.end())
        << "the search started with its sound";
    // The offers arrive for the search; after the player left the search they are dropped.
    Reply(PaloSceneBattlesLobby::kMsgOpponents, R"({"myTrophies":10,"opponents":[{"rivoriId":"61","trophies":20,"avatarName":"Kwame"}]})");
    EXPECT_EQ(lobby->GetOfferedOpponents().size(), 1u);
    EXPECT_EQ(lobby->GetSearchLayer()->GetOfferCount(), 1);
    EXPECT_TRUE(lobby->GetSearchLayer()->IsSearching()) << "the offer is being revealed";
    // The back step leaves the search for the history tab.
    EXPECT_TRUE(lobby->OnBackPressed());
    EXPECT_EQ(lobby->GetLastLobbyAnimation(), PaloSceneBattlesLobby::kAnimBackToLobby);
    ASSERT_TRUE(TickUntil([&] { return lobby->GetCurrentTab() == kLobbyTabHistory && !lobby->IsAnimating(); }));
    // An empty offer would bring the count to 0 if it were taken. The 1 that stays is the offer
    // from before the player left.
    Reply(PaloSceneBattlesLobby::kMsgOpponents, R"({"myTrophies":10,"opponents":[]})");
    EXPECT_EQ(lobby->GetOfferedOpponents().size(), 1u) << "an answer after the search is dropped";
    EXPECT_FALSE(lobby->OnBackPressed()) << "outside the search the scene manager goes back";
    // 962 switches the tab as its button does.
    Game()->MessageSend(PaloSceneBattlesLobby::kMsgSwitchTab, reinterpret_cast<void*>(intptr_t{kLobbyTabMain}));
    EXPECT_EQ(lobby->GetCurrentTab(), kLobbyTabMain);
    EXPECT_EQ(lobby->GetLastLobbyAnimation(), PaloSceneBattlesLobby::kAnimHistoryToMain);
    // A search that failed offline returns to the lobby with the no-internet popup.
    ASSERT_TRUE(TickUntil([&] { return !lobby->IsAnimating(); }));
    lobby->SwitchTab(kLobbyTabSearch);
    // Taken down after the search has begun, so that the failure without a code is read as a lost
    // connection. The same message while online says that no opponent was found, as the next test
    // shows.
    SetOnline(false);
    Game()->MessageSend(PaloSceneBattlesLobby::kMsgOpponentsFailed, nullptr);
    EXPECT_EQ(lobby->GetLastLobbyAnimation(), PaloSceneBattlesLobby::kAnimBackToLobby);
    EXPECT_EQ(mScenes->GetPopups().back().name, "Popup_SceneGeneric");
}

// A search that brings nobody ends in words: an empty offer, a failure without a code, and an
// offer that never comes each return to the lobby with the popup that no opponent was found.
TEST_F(BattleLobbyTest, ASearchThatFindsNobodySaysSoAndReturnsToTheLobby) {
    EnterLobby();
    PaloSceneBattlesLobby* lobby = Lobby();
    SetOnline(true);
    struct Row {
        const char* mName;
        std::function<void()> mOutcome;
    };
    // The outcomes run later, inside the loop, and reach the lobby and the fixture by reference.
    // The last one sends nothing and lets the search's own wait run out; it counts 30 ms to a tick
    // and adds ten ticks to spare.
    const Row rows[] = {
        {"an empty offer", [&] { Reply(PaloSceneBattlesLobby::kMsgOpponents, R"({"myTrophies":10,"opponents":[]})"); }},
        {"a failure without a code", [&] { Game()->MessageSend(PaloSceneBattlesLobby::kMsgOpponentsFailed, nullptr); }},
        {"no answer", [&] { TickUntil([&] { return lobby->GetCurrentTab() != kLobbyTabSearch; }, PaloLayerBattlesSearchOpponents::kOfferWaitMs / 30 + 10); }},
    };
    for (const Row& row : rows) {
        ClosePopups();
        ASSERT_TRUE(TickUntil([&] { return !lobby->IsAnimating(); })) << row.mName;
        lobby->OnTouch(lobby->GetFindOpponentsButton(), palo2d::ui::Widget::TouchEventType::ENDED);
        // The search, and with it the wait for an offer, starts when the search animation has
        // ended. An outcome played earlier would meet a search that has not begun.
        ASSERT_TRUE(TickUntil([&] { return !lobby->IsAnimating(); })) << row.mName;
        ASSERT_EQ(lobby->GetCurrentTab(), kLobbyTabSearch) << row.mName;
        const size_t popups = PopupCount();
        row.mOutcome();
        ASSERT_EQ(PopupCount(), popups + 1) << row.mName << ": the player is told";
        EXPECT_EQ(std::string(LastPopup()->mContent.c_str()), PaloSceneBattlesLobby::kTextNoOpponents) << row.mName;
        // The return has an animation of its own. The next row needs the lobby at rest and the
        // button enabled again to start another search.
        ASSERT_TRUE(TickUntil([&] { return lobby->GetCurrentTab() != kLobbyTabSearch && !lobby->IsAnimating(); })) << row.mName
            << ": back to the lobby";
        EXPECT_TRUE(lobby->GetFindOpponentsButton()->isEnabled()) << row.mName << ": a new search can be asked for";
    }
    // A search the player left says nothing when its wait runs out.
    ClosePopups();
    lobby->OnTouch(lobby->GetFindOpponentsButton(), palo2d::ui::Widget::TouchEventType::ENDED);
    ASSERT_TRUE(TickUntil([&] { return !lobby->IsAnimating(); }));
    EXPECT_TRUE(lobby->OnBackPressed());
    const size_t popups = PopupCount();
    // Runs as many ticks as the "no answer" row needs for its popup. With the search left before,
    // the same time must pass without one.
    for (int tick = 0; tick < PaloLayerBattlesSearchOpponents::kOfferWaitMs / 30 + 10; ++tick) Tick();
    EXPECT_EQ(PopupCount(), popups);
}

TEST_F(BattleLobbyTest, LeavingWaitsForTheMinimizeAnimationAndCompletesWithoutIt) {
    EnterLobby();
    PaloSceneBattlesLobby* lobby = Lobby();
    mScenes->ChangeScene("CoverFlow", false);
    // One tick lets the scene manager begin to hide the lobby. The minimize animation is then
    // running and the change to the main menu waits for it.
    Tick();
    EXPECT_EQ(lobby->GetLastLobbyAnimation(), PaloSceneBattlesLobby::kAnimMinimize);
    EXPECT_TRUE(lobby->IsLeaving());
    EXPECT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; }));
    EXPECT_FALSE(lobby->IsLeaving());
    // The running battles are dropped on leaving, so a later visit starts from a new reply and not
    // from old rows.
    EXPECT_TRUE(lobby->GetCurrentBattles().empty());

    // A lobby whose scene lacks the animation reports done at once; so does every tab switch.
    PaloSceneBattlesLobby* bare = PaloSceneBattlesLobby::create();
    ASSERT_NE(bare, nullptr);
    // No scene holds this lobby, so the test keeps a reference of its own until the release at the
    // end.
    bare->retain();
    bare->BeginHide();
    EXPECT_FALSE(bare->IsLeaving());
    bare->SwitchTab(kLobbyTabHistory);
    EXPECT_EQ(bare->GetCurrentTab(), kLobbyTabHistory);
    bare->SwitchTab(kLobbyTabSearch);
    // With a scene file the return waits for its animation. Here there is none, so the tab is
    // already the history when the call comes back.
    EXPECT_TRUE(bare->OnBackPressed());
    EXPECT_EQ(bare->GetCurrentTab(), kLobbyTabHistory) << "the return ran at once";
    bare->release();
}

TEST_F(BattleLobbyTest, TheFriendsTabAsksForItsBattlesOnlyOnceThePlayerIsSignedIn) {
    EnterLobby();
    PaloSceneBattlesLobby* lobby = Lobby();
    // Goes by way of the history, because the animation expected below is the one from the history
    // to the friends.
    lobby->OnTouch(lobby->GetTabButton(kLobbyTabHistory), palo2d::ui::Widget::TouchEventType::ENDED);
    ASSERT_TRUE(TickUntil([&] { return !lobby->IsAnimating(); }));
    lobby->OnTouch(lobby->GetTabButton(kLobbyTabFriends), palo2d::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(lobby->GetCurrentTab(), kLobbyTabFriends);
    EXPECT_EQ(lobby->GetLastLobbyAnimation(), PaloSceneBattlesLobby::kAnimHistoryToFriends);
    EXPECT_FALSE(lobby->GetTabButton(kLobbyTabFriends)->isEnabled());
    EXPECT_TRUE(lobby->GetTabButton(kLobbyTabHistory)->isEnabled());
    ASSERT_TRUE(TickUntil([&] { return !lobby->IsAnimating(); }));
    // Opening the tab may have queued a request already, so the checks compare with this number
    // and not with 0.
    const int before = QueuedOfType(NARC::FilterFriendsPlayingBattlesCommand::kTypeId);
    // A login's end heard while signed out asks nothing.
    Game()->MessageSend(PaloSceneBattlesLobby::kMsgLoggedIn, nullptr);
    EXPECT_EQ(QueuedOfType(NARC::FilterFriendsPlayingBattlesCommand::kTypeId), before);
    // Signed in on the friends tab, the login asks for the friends' battles.
    mSocial.mLoginOutcome = ISocialNetworkProvider::LoginOutcome::kGranted;
    mSocial.mFriendPages = {TestSupport::ScriptedSocialProvider::Page({TestSupport::ScriptedSocialProvider::Friend("fb-1", "One", true)})};
    SetSocialNetworkProvider(&mSocial);
    // The wrapper is made anew after the provider has been set, so that its Init and Login run
    // against the scripted network.
    SocialNetworkWrapper::DestroyInstance();
    SocialNetworkWrapper::GetInstance()->Init();
    SocialNetworkWrapper::GetInstance()->Login();
    ASSERT_TRUE(SocialNetworkWrapper::GetInstance()->IsLoggedIn());
    // The same message as before, on the same tab. The player's login is the one thing that
    // differs, and now one more request goes out.
    Game()->MessageSend(PaloSceneBattlesLobby::kMsgLoggedIn, nullptr);
    EXPECT_EQ(QueuedOfType(NARC::FilterFriendsPlayingBattlesCommand::kTypeId), before + 1);
}

// The last argument of Friend says whether the friend has the game. "fb-2" has not and is left
// out, and the comma stands between ids, with none at the end: "fb-1,fb-3".
TEST_F(BattleLobbyTest, TheFriendIdsAreTheInstalledFriendsCommaSeparated) {
    EXPECT_EQ(PaloSceneBattlesLobby::BuildFriendIdList(), "") << "signed out: no friend";
    std::vector<TestSupport::ScriptedSocialProvider::SocialValue> entries = {
        TestSupport::ScriptedSocialProvider::Friend("fb-1", "One", true), TestSupport::ScriptedSocialProvider::Friend("fb-2", "Two", false),
        TestSupport::ScriptedSocialProvider::Friend("fb-3", "Three", true)};
    mSocial.mLoginOutcome = ISocialNetworkProvider::LoginOutcome::kGranted;
    mSocial.mFriendPages = {TestSupport::ScriptedSocialProvider::Page(entries)};
    SetSocialNetworkProvider(&mSocial);
    SocialNetworkWrapper::DestroyInstance();
    SocialNetworkWrapper::GetInstance()->Init();
    SocialNetworkWrapper::GetInstance()->Login();
    EXPECT_EQ(PaloSceneBattlesLobby::BuildFriendIdList(), "fb-1,fb-3");
}

} // namespace
} // namespace BattleLobbyTesting
