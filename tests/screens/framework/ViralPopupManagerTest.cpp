// The viral popups' rules over the shipped social popup: the level table built from the
// coefficients, the events that name "Generic" or one popup, the gates that keep a popup away, the
// records that cool a popup down, and the answers that pay or switch a popup off.
#include "data/json/JsonDomNode.h"
#include "palo/widgets/Text.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/UserProfile.h"
#include "runtime/MessageRC.h"
#include "screens/framework/PaloSceneSocialPopup.h"
#include "screens/framework/ViralPopupManager.h"
#include "services/social/RivoriSPManager.h"
#include "services/social/SocialNetworkWrapper.h"
#include "services/social/SocialTelemetry.h"
#include "support/ScratchHome.h"
#include "support/ScriptedSocialProvider.h"
#include "tests/screens/framework/FrameworkScreensFixture.h"

#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;

// Popup_Social is loaded on demand and unloaded on close, so whatever a test wants from the view
// has to be read while the popup is still open.
inline const char* const kViralRegistry = R"({"Views":[
 {"viewName":"Menu","csbFilename":"Menu.csb","stateID":"SplashState"},
 {"viewName":"Popup_Social","csbFilename":"Common/Scene_Generic_Social_PopUp.csb","stateID":"CommonState","isPopup":true,"loadOnDemand":true,"unloadOnClose":true}
]})";

// Keeps the rate answers as "answer/sessions", such as "2/12", and ignores the other events. The
// fixture installs it by address, so it has to be uninstalled before it is destroyed.
class RateAnswers : public ISocialTelemetry {
public:
    void LogEvent10010(const char*) override {}
    void LogEvent2010(int32_t) override {}
    void LogProfileAction(int32_t, int32_t, int32_t) override {}
    void LogEvent80063(const char*, const char*) override {}
    void LogRateAnswer(int32_t answer, int32_t sessions) override { mAnswers.push_back(std::to_string(answer) + "/" + std::to_string(sessions)); }
    std::vector<std::string> mAnswers;
};

class ViralPopupManagerTest : public FrameworkScreens::FrameworkScreensTest {
protected:
    // The home folder, settings and provider are in place before the manager is initialised. Later
    // tests count on the numbers set here: 12 sessions in the rate report, 300 coins for a like
    // and 250 for a login.
    ViralPopupManagerTest() : FrameworkScreensTest({858}, kViralRegistry) {
        mHome.Enter("vududa-viral");
        StatsLinks::Get().mCommandManagerOnline = &mOnline;
        SetSocialTelemetry(&mTelemetry);
        AddData(u"DeviceSettings", R"({"TotalGameSessions":12})");
        AddData(u"GameplayCoefficients", R"({"NumberOfCoinsForFacebookLike":300,"NumberOfCoinsForFacebookLogin":250})");
        // A system with a social network, where the login popup has something to offer.
        SetSocialNetworkProvider(&mSocial);
        mViral = ViralPopupManager::GetInstance();
        mViral->Init();
    }
    // The manager and the network wrapper go first, while the provider they may use is still set.
    // The links to mOnline and mTelemetry are then cleared, because those members die right after
    // this body.
    ~ViralPopupManagerTest() override {
        ViralPopupManager::DestroyInstance();
        SocialNetworkWrapper::DestroyInstance();
        SetSocialNetworkProvider(nullptr);
        UserProfile::DestroyInstance();
        SetSocialTelemetry(nullptr);
        StatsLinks::Get().mCommandManagerOnline = nullptr;
        mHome.Leave();
    }
    // Widens the text one char at a time, which is right for ASCII only; JSON with other
    // characters would come out garbled.
    static void AddData(const char16_t* name, const std::string& json) {
        const std::u16string text(json.begin(), json.end());
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(text.c_str(), name));
    }
    // The coefficients container, replaced as a download would replace it.
    static void SetCoefficients(const std::string& json) {
        // The first call in a test finds no container and adds one; later calls replace its text.
        // No table is built here, so tests of the level table post kMsgBuildTable afterwards.
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        const std::u16string text(json.begin(), json.end());
        if (!store->FindContainer(u"ViralPopupCoefficients") || !store->ReplaceContainerFromText(u"ViralPopupCoefficients", text.c_str()))
            AddData(u"ViralPopupCoefficients", json);
    }
    static void ForgetShownPopups() {
        // Drops the records of all popup types at once and leaves the rest of DeviceSettings, such
        // as the session count, in place.
        JsonSettingsStore::GetInstance()->RemoveMember("ViralPopups", JsonSettingsStore::GetInstance()->GetRoot(u"DeviceSettings"));
    }
    // Fetches the profile anew on each call, so it also works after UserProfile::DestroyInstance.
    // A pointer kept from before such a call must not be used.
    static NetworkUserProfile* Player() {
        NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
        player->EnsurePlayerData();
        return player;
    }
    // Levels in these tests count from 1 and the profile's index from 0: level 5 is stored as 4.
    void SetLevel(int32_t level) { Player()->SetLevelIndex(level - 1); }
    // Posts the game event as the screens do and runs the queue.
    void Event(int32_t event) {
        // The event is posted, so nothing handles it until ProcessQueue runs; with both in one
        // helper a test can look for the popup right after the call.
        mServer->MessagePost(ViralPopupManager::kMsgGameEvent, new Zazi::Messaging::MessageBasicRC<1>(event));
        mServer->ProcessQueue();
    }
    // Sends directly instead of posting, so the handlers have run by the time this returns and no
    // ProcessQueue is needed.
    void Send(unsigned int id, void* data = nullptr) { mServer->MessageSend(id, data); }
    // The kind of the social popup on screen (0 when none), then closes it.
    int32_t TakePopup() {
        // A return of 0 means no open popup, and -1 an open one without a record, so a missing
        // record cannot pass for a missing popup. The type is copied before the close, since
        // closing unloads the view.
        PaloView* view = mManager->FindView(PaloSceneSocialPopup::kViewName);
        if (!view || !mManager->IsViewOpen(PaloSceneSocialPopup::kViewName)) return 0;
        auto* record = static_cast<PaloSocialPopUpInfo*>(view->mUserData);
        const int32_t type = record ? static_cast<int32_t>(record->type) : -1;
        mManager->CloseTopView();
        mDirector->mainLoop();
        return type;
    }
    // Reads a path such as DeviceSettings.ViralPopups.FBLike.PopupShownAtLevel. A missing record
    // leaves the 0 set here, and as the levels used start at 1, 0 can stand for "not shown".
    static int32_t ShownAtLevel(const char* typeName) {
        int32_t level = 0;
        JsonSettingsStore::GetInstance()->TryGetIntTruncating((std::string("DeviceSettings.ViralPopups.") + typeName + ".PopupShownAtLevel").c_str(), level);
        return level;
    }

    TestSupport::ScratchHome mHome;
    TestSupport::ScriptedSocialProvider mSocial;
    RateAnswers mTelemetry;
    // Read through the pointer set in the constructor, so assigning it takes effect at once
    // without telling the manager.
    bool mOnline = true;
    // Borrowed from the singleton; DestroyInstance in the destructor ends its life, not the
    // fixture.
    ViralPopupManager* mViral = nullptr;
};

// Popups that claim no level of the window: placed past its end.
constexpr const char* kOutOfWindow = R"("PushNotes":{"minLevel":100},"RateMyApp":{"minLevel":100},"FBLogin":{"minLevel":100},"FBLike":{"minLevel":100})";

TEST_F(ViralPopupManagerTest, TheLevelTableGivesEachLevelOfTheWindowTheLastTypeThatClaimsIt) {
    struct Case {
        const char* name;
        std::string coefficients;
        int32_t windowMin;
        std::vector<int32_t> table;  // from the window's first level
    };
    // Table entries are popup types: 5 rate, 6 push notes, 7 login, 8 like, and 0 for none. A type
    // claims its minimum level and each repetition after it, or every later level when no
    // repetition is given. Push notes from level 1 with repetition 3 claim 1, 4, 7, 10 and 13, so
    // a window of 10 to 13 reads 6, 0, 0, 6.
    const Case cases[] = {
        {"rate every second level from 5, like every level from 6: like overwrites 7 and 9",
         R"({"MinLevelToDisplayGenericViralPopups":5,"MaxLevelToDisplayGenericViralPopups":9,"Popups":{"PushNotes":{"minLevel":100},"FBLogin":{"minLevel":100},
            "RateMyApp":{"minLevel":5,"repetition":2},"FBLike":{"minLevel":6,"repetition":1}}})",
         5, {5, 8, 8, 8, 8}},
        {"a window whose minimum passes its maximum holds nothing",
         R"({"MinLevelToDisplayGenericViralPopups":9,"MaxLevelToDisplayGenericViralPopups":5,"Popups":{"RateMyApp":{"minLevel":5}}})", 9, {}},
        {"a type without its object takes every level, over the types filled before it",
         R"({"MinLevelToDisplayGenericViralPopups":2,"MaxLevelToDisplayGenericViralPopups":4,"Popups":{"PushNotes":{"minLevel":2},"RateMyApp":{"minLevel":2},"FBLike":{"minLevel":100}}})",
         2, {7, 7, 7}},
        {"a minimum level below the window writes only inside it",
         R"({"MinLevelToDisplayGenericViralPopups":10,"MaxLevelToDisplayGenericViralPopups":13,"Popups":{"PushNotes":{"minLevel":1,"repetition":3},
            "RateMyApp":{"minLevel":100},"FBLogin":{"minLevel":100},"FBLike":{"minLevel":100}}})",
         10, {6, 0, 0, 6}},
        {"a repetition of zero fills nothing (rather than dividing by it)",
         R"({"MinLevelToDisplayGenericViralPopups":1,"MaxLevelToDisplayGenericViralPopups":3,"Popups":{"PushNotes":{"minLevel":100},"RateMyApp":{"minLevel":100},"FBLogin":{"minLevel":100},"FBLike":{"minLevel":1,"repetition":0}}})",
         1, {0, 0, 0}},
        {"no coefficients: window 0..0, one level that every type claims", "{}", 0, {8}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SetCoefficients(row.coefficients);
        mServer->MessagePost(ViralPopupManager::kMsgBuildTable);
        mServer->ProcessQueue();
        // The size is asserted first because the loop below runs over the expected entries. For
        // the reversed window both are empty, and this line carries the check.
        ASSERT_EQ(mViral->GetTableSize(), row.table.size());
        for (size_t i = 0; i < row.table.size(); ++i) {
            EXPECT_EQ(mViral->GetTableEntry(row.windowMin + static_cast<int32_t>(i)), row.table[i]) << "level " << row.windowMin + i;
        }
        // The level just below the window must read as no popup instead of reaching outside the
        // table; in the last case that is level -1.
        EXPECT_EQ(mViral->GetTableEntry(row.windowMin - 1), 0);
    }
}

class ViralEventsTest : public ViralPopupManagerTest {
protected:
    // Both strings are bare member lists without their outer braces, for example
    // "BattleWin":"Generic", because the braces are added here. The build message has to follow
    // the new text, or Generic events would still be answered from the previous table.
    void Configure(const std::string& events, const std::string& popups = kOutOfWindow, int32_t windowMin = 5, int32_t windowMax = 9) {
        const std::string text = R"({"MinLevelToDisplayGenericViralPopups":)" + std::to_string(windowMin) + R"(,"MaxLevelToDisplayGenericViralPopups":)" +
                                 std::to_string(windowMax) + R"(,"Popups":{)" + popups + R"(},"Events":{)" + events + "}}";
        SetCoefficients(text);
        mServer->MessagePost(ViralPopupManager::kMsgBuildTable);
        mServer->ProcessQueue();
    }
};

TEST_F(ViralEventsTest, AnEventShowsThePopupItsConfigurationNamesAndOnlyThen) {
    struct Case {
        const char* name;
        const char* events;
        int32_t event;
        int32_t level;
        bool online;
        int32_t shown;
    };
    // With the default window of 5 to 9 this gives the like to levels 6 to 9 and leaves level 5
    // empty.
    const char* const likeAtSix = R"("PushNotes":{"minLevel":100},"RateMyApp":{"minLevel":100},"FBLogin":{"minLevel":100},"FBLike":{"minLevel":6})";
    const Case cases[] = {
        {"Generic at a level the table gives the like", R"("BattleWin":"Generic")", ViralPopupManager::kEventBattleWin, 6, true, 8},
        {"the word in lower case reads as Generic", R"("BattleWin":"generic")", ViralPopupManager::kEventBattleWin, 7, true, 8},
        {"one letter more matches nothing", R"("BattleWin":"Generics")", ViralPopupManager::kEventBattleWin, 6, true, 0},
        {"a level outside the window", R"("BattleWin":"Generic")", ViralPopupManager::kEventBattleWin, 4, true, 0},
        {"offline, the event is dropped", R"("BattleWin":"Generic")", ViralPopupManager::kEventBattleWin, 6, false, 0},
        {"an event without configuration", R"("Coverflow":"Generic")", ViralPopupManager::kEventBattleWin, 6, true, 0},
        {"a named type this manager never shows", R"("BattleWin":"HighestScore")", ViralPopupManager::kEventBattleWin, 6, true, 0},
        {"an event code past the table", R"("BattleWin":"Generic")", 6, 6, true, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Configure(row.events, likeAtSix);
        SetLevel(row.level);
        // Set in every row, so the offline case does not carry over into the rows after it.
        mOnline = row.online;
        Event(row.event);
        EXPECT_EQ(TakePopup(), row.shown);
        // The record must follow the popup: a row that shows nothing must also leave no level
        // behind, or the popup would count as shown without having been seen.
        EXPECT_EQ(ShownAtLevel("FBLike"), row.shown ? row.level : 0) << "recorded only when shown";
        // Several rows use level 6. Without this reset the first one's record would hold the popup
        // back in later rows, and their result would no longer depend on the configuration.
        ForgetShownPopups();
    }
}

TEST_F(ViralEventsTest, APopupNamedByAnEventShowsOnceAtItsFirstTimeLevel) {
    // The event names the popup itself, so the answer comes from firstTimeDisplayLevel and not
    // from the level table; this test posts no build.
    SetCoefficients(R"({"Popups":{"FBLogin":{"firstTimeDisplayLevel":3}},"Events":{"Coverflow":"FBLogin"}})");
    SetLevel(3);
    Event(ViralPopupManager::kEventCoverFlow);
    EXPECT_EQ(TakePopup(), ViralPopupManager::kTypeLogin) << "level 3, signed out, never shown";
    Event(ViralPopupManager::kEventCoverFlow);
    EXPECT_EQ(TakePopup(), 0) << "shown once already";
    // With the record gone, the level is the one thing left that can keep the popup away in the
    // last check.
    ForgetShownPopups();
    SetLevel(4);
    Event(ViralPopupManager::kEventCoverFlow);
    EXPECT_EQ(TakePopup(), 0) << "only at the first-time level";
}

TEST_F(ViralEventsTest, WithoutASocialNetworkTheLoginPopupNeverOffersItsCoins) {
    // Undoes the constructor's provider. Both routes to the login popup are then tried, first by
    // its name and then through the table.
    SetSocialNetworkProvider(nullptr);
    SetCoefficients(R"({"Popups":{"FBLogin":{"firstTimeDisplayLevel":3}},"Events":{"Coverflow":"FBLogin"}})");
    SetLevel(3);
    Event(ViralPopupManager::kEventCoverFlow);
    EXPECT_EQ(TakePopup(), 0) << "a login that cannot happen pays nothing";
    EXPECT_EQ(ShownAtLevel("FBLogin"), 0);
    // Nor through the level table's generic popup.
    Configure(R"("Coverflow":"Generic")", R"("PushNotes":{"minLevel":100},"RateMyApp":{"minLevel":100},"FBLike":{"minLevel":100},"FBLogin":{"minLevel":3})", 3, 9);
    Event(ViralPopupManager::kEventCoverFlow);
    EXPECT_EQ(TakePopup(), 0);
    // The same player on a system with one is asked.
    SetSocialNetworkProvider(&mSocial);
    // The level and table are unchanged since the refusal above, so this popup shows two things:
    // the provider made the difference, and the refused events left no cooldown behind.
    Event(ViralPopupManager::kEventCoverFlow);
    EXPECT_EQ(TakePopup(), ViralPopupManager::kTypeLogin);
}

TEST_F(ViralEventsTest, APlayerPaidForASignInIsNotOfferedTheLoginsCoinsAgain) {
    Configure(R"("Coverflow":"Generic")", R"("PushNotes":{"minLevel":100},"RateMyApp":{"minLevel":100},"FBLike":{"minLevel":100},"FBLogin":{"minLevel":3})", 3, 9);
    // The unlock stands for coins already paid. The player is still signed out here, so being
    // signed in cannot be what holds the popup back.
    Player()->AddUnlock(Zazi::RivoriApp::NetworkUserProfile::kUnlockSocialLoginReward);
    SetLevel(3);
    Event(ViralPopupManager::kEventCoverFlow);
    EXPECT_EQ(TakePopup(), 0) << "signed out again after the sign-in's coins were paid: no promise of them";
    EXPECT_EQ(ShownAtLevel("FBLogin"), 0);
    // Level 3 is also the first-time level, so the named route would offer the login here if the
    // unlock were ignored.
    SetCoefficients(R"({"Popups":{"FBLogin":{"firstTimeDisplayLevel":3}},"Events":{"Coverflow":"FBLogin"}})");
    Event(ViralPopupManager::kEventCoverFlow);
    EXPECT_EQ(TakePopup(), 0) << "nor at its first-time level";
}

TEST_F(ViralEventsTest, AGenericPopupCoolsDownForTheRestOfItsLevel) {
    // Starting at 5 with repetition 2 in the window of 5 to 9, the rating holds levels 5, 7 and 9.
    Configure(R"("GoldRushComplete":"Generic")", R"("PushNotes":{"minLevel":100},"FBLogin":{"minLevel":100},"FBLike":{"minLevel":100},"RateMyApp":{"minLevel":5,"repetition":2})");
    SetLevel(7);
    Event(ViralPopupManager::kEventGoldRushComplete);
    EXPECT_EQ(TakePopup(), ViralPopupManager::kTypeRateApp);
    Event(ViralPopupManager::kEventGoldRushComplete);
    EXPECT_EQ(TakePopup(), 0) << "already shown at level 7";
    SetLevel(8);
    Event(ViralPopupManager::kEventGoldRushComplete);
    EXPECT_EQ(TakePopup(), 0) << "level 8 holds no popup";
    SetLevel(9);
    Event(ViralPopupManager::kEventGoldRushComplete);
    EXPECT_EQ(TakePopup(), ViralPopupManager::kTypeRateApp) << "the next level that holds it";
    // The record keeps the latest level only: the 7 from the first showing has been replaced by 9.
    EXPECT_EQ(ShownAtLevel("RateMyApp"), 9);
}

TEST_F(ViralEventsTest, APopupTheSceneManagerRefusesIsNotRecordedAsShown) {
    Configure(R"("TournamentGameComplete":"Generic")", R"("PushNotes":{"minLevel":100},"FBLogin":{"minLevel":100},"RateMyApp":{"minLevel":100},"FBLike":{"minLevel":5})");
    SetLevel(6);
    // The scene manager refuses the popup here although the manager's own rules allow it, which
    // separates being due from being shown.
    mManager->SetPopupsBlocked(true);
    Event(ViralPopupManager::kEventTournamentGameComplete);
    EXPECT_FALSE(mManager->IsViewOpen(PaloSceneSocialPopup::kViewName));
    EXPECT_EQ(ShownAtLevel("FBLike"), 0) << "refused while blocked";
    mManager->SetPopupsBlocked(false);
    // Still level 6: had the refused attempt been recorded, the cooldown would hold this one back
    // too.
    Event(ViralPopupManager::kEventTournamentGameComplete);
    EXPECT_EQ(ShownAtLevel("FBLike"), 6) << "the same event once the popup can open";
    // While it is open a second one is refused, and leaves the record as it was.
    SetLevel(7);
    // The popup from level 6 is deliberately left open. Level 7 is due for the like as well, so
    // the open popup is what stops the event, and the record has to stay at 6.
    Event(ViralPopupManager::kEventTournamentGameComplete);
    EXPECT_EQ(ShownAtLevel("FBLike"), 6);
    EXPECT_EQ(TakePopup(), ViralPopupManager::kTypeLike);
    EXPECT_EQ(TakePopup(), 0) << "only one popup was queued";
}

TEST_F(ViralEventsTest, TheAnswersSwitchTheirPopupsOffAndTheLikePaysOnce) {
    const std::string everyLevelLike = R"("PushNotes":{"minLevel":100},"FBLogin":{"minLevel":100},"RateMyApp":{"minLevel":100},"FBLike":{"minLevel":5})";
    const std::string everyLevelRate = R"("PushNotes":{"minLevel":100},"FBLogin":{"minLevel":100},"FBLike":{"minLevel":100},"RateMyApp":{"minLevel":5})";
    struct Case {
        const char* name;
        std::string popups;
        unsigned int answer;
        int32_t type;
    };
    const Case cases[] = {
        {"declining the rating", everyLevelRate, PaloSceneSocialPopup::kMsgRateNever, ViralPopupManager::kTypeRateApp},
        {"rating", everyLevelRate, PaloSceneSocialPopup::kMsgRate, ViralPopupManager::kTypeRateApp},
        {"liking", everyLevelLike, PaloSceneSocialPopup::kMsgLike, ViralPopupManager::kTypeLike},
    };
    int32_t level = 5;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Declining in the first row sets this flag. Left on, it would keep the rating popup out
        // of the second row, which needs to see it before answering.
        JsonSettingsStore::GetInstance()->SetBool(u"DeviceSettings.HasDeclinedAllRate", false);
        Configure(R"("BonusFervoSpinClaimed":"Generic")", row.popups);
        // The level rises through the rows and is not reset, so an earlier record does not cool
        // the next popup down. The first row asks at level 5, answers, and asks again at level 6.
        SetLevel(level++);
        Event(ViralPopupManager::kEventBonusSpinClaimed);
        ASSERT_EQ(TakePopup(), row.type) << "shown before the answer";
        Send(row.answer);
        SetLevel(level++);
        Event(ViralPopupManager::kEventBonusSpinClaimed);
        EXPECT_EQ(TakePopup(), 0) << "never again after the answer";
    }
    // One entry in all: the rating answer in the second row adds none. The 12 is TotalGameSessions
    // from the constructor.
    EXPECT_EQ(mTelemetry.mAnswers, (std::vector<std::string>{"2/12"})) << "the decline is reported with the sessions played";
    // Taken after the loop, whose last row already liked the page, so the answer sent next is a
    // repeated one.
    const int32_t coins = Player()->CoinCount();
    Send(PaloSceneSocialPopup::kMsgLike);
    EXPECT_EQ(Player()->CoinCount(), coins) << "a second like answer pays nothing";
    EXPECT_TRUE(Player()->IsUnlocked(ViralPopupManager::kUnlockPageLiked));
}

TEST_F(ViralEventsTest, TheLikeAnswerPaysTheCoefficientsCoins) {
    const int32_t coins = Player()->CoinCount();
    Send(PaloSceneSocialPopup::kMsgLike);
    // The 300 is NumberOfCoinsForFacebookLike from the fixture's constructor.
    EXPECT_EQ(Player()->CoinCount(), coins + 300);
}

TEST_F(ViralEventsTest, TheLikeAnswerPaysOnlyWhatTheAmountRulePasses) {
    // The coefficients can come in a download: a hostile amount pays nothing, never its low bits.
    const int64_t hostile[] = {-5000, 2147483647, 99999999999, INT64_MIN, 100000000, 4294967596};
    // The amounts fail in different ways. -5000 would take coins away, and 2147483647 would
    // overflow a 32-bit balance that already holds 100. 4294967596 is 2^32 + 300, so its low 32
    // bits look like an ordinary 300. 100000000 fits in 32 bits and is still refused.
    for (int64_t amount : hostile) {
        SCOPED_TRACE(amount);
        // A player who never liked the page.
        AddData(u"PlayerData", R"({"Coins": 100})");
        // The profile is dropped after the new player data is added, so the next Player() call
        // starts without the like of the previous row. With that unlock still set, an unpaid
        // answer would prove nothing about the amount.
        UserProfile::DestroyInstance();
        AddData(u"GameplayCoefficients", "{\"NumberOfCoinsForFacebookLike\":" + std::to_string(amount) + "}");
        ASSERT_FALSE(Player()->IsUnlocked(ViralPopupManager::kUnlockPageLiked));
        const int32_t coins = Player()->CoinCount();
        Send(PaloSceneSocialPopup::kMsgLike);
        EXPECT_EQ(Player()->CoinCount(), coins);
        // The answer counts even when it pays nothing: the page is marked as liked, which also
        // rules out a later payment.
        EXPECT_TRUE(Player()->IsUnlocked(ViralPopupManager::kUnlockPageLiked));
    }
}

TEST_F(ViralEventsTest, TheRateAnswerLeavesItsUnlockForTheHandlersBeforeIt) {
    // A handler of the same answer registered after the manager still finds the unlock missing.
    class Reward : public Zazi::Messaging::IHandler {
    public:
        bool HandleMessage(unsigned int, void*) override {
            unlockedBefore = UserProfile::GetInstance()->GetNetworkUserProfile()->IsUnlocked(RivoriSPManager::kUnlockAppRated);
            return false;
        }
        // Starts as true so that the check below fails if the handler is not called at all.
        bool unlockedBefore = true;
    } reward;
    ASSERT_FALSE(Player()->IsUnlocked(RivoriSPManager::kUnlockAppRated));
    mServer->AddHandler(&reward, PaloSceneSocialPopup::kMsgRate);
    Send(PaloSceneSocialPopup::kMsgRate);
    EXPECT_FALSE(reward.unlockedBefore);
    // By the time Send returns the unlock is set, without a ProcessQueue: the delay lasts no
    // longer than the handling of this one message.
    EXPECT_TRUE(Player()->IsUnlocked(RivoriSPManager::kUnlockAppRated));
    mServer->RemoveHandler(&reward, PaloSceneSocialPopup::kMsgRate);
}

TEST_F(ViralEventsTest, LevelsUnlockThePopupsAndOnlyTheirOwnContainerRebuildsTheTable) {
    struct Case {
        intptr_t levelIndex;
        bool unlocked;
    };
    // The message carries a level index counted from 0, so 2 is level 3 and 3 is level 4, the
    // first of the two to unlock the popups. The number travels in the pointer's own value, not
    // behind an address.
    for (const Case row : {Case{2, false}, Case{3, true}}) {
        UserProfile::DestroyInstance();
        Send(Profile::LevelingManager::kMessageLevelReached, reinterpret_cast<void*>(row.levelIndex));
        EXPECT_EQ(Player()->IsUnlocked(ViralPopupManager::kUnlockViralPopups), row.unlocked) << "level index " << row.levelIndex;
    }
    struct Reload {
        const char* name;
        bool rebuilds;
    };
    // The container name has to match exactly: another case in the first letter or one letter more
    // at the end rebuilds nothing.
    for (const Reload row : {Reload{"ViralPopupCoefficients", true}, Reload{"viralPopupCoefficients", false}, Reload{"ViralPopupCoefficientsX", false}}) {
        mHeard.Take();
        Send(JsonSettingsStore::kMessageContainerReplaced, const_cast<char*>(row.name));
        // The rebuild is requested through the queue, so it is heard only after this call. The
        // Take before each row empties the list, which lets the count be 1 or 0 for that row
        // alone.
        mServer->ProcessQueue();
        EXPECT_EQ(mHeard.Take().size(), row.rebuilds ? 1u : 0u) << row.name;
    }
}

TEST_F(ViralEventsTest, TheLoginPopupTellsTheCoinsItPays) {
    SetCoefficients(R"({"Popups":{"FBLogin":{"firstTimeDisplayLevel":2}},"Events":{"Coverflow":"FBLogin"}})");
    SetLevel(2);
    Event(ViralPopupManager::kEventCoverFlow);
    // The record belongs to the open view, so it is inspected in place. TakePopup comes last
    // because it closes the popup.
    PaloView* view = mManager->FindView(PaloSceneSocialPopup::kViewName);
    ASSERT_TRUE(view && mManager->IsViewOpen(PaloSceneSocialPopup::kViewName));
    const auto* record = static_cast<PaloSocialPopUpInfo*>(view->mUserData);
    ASSERT_NE(record, nullptr);
    // The 250 comes from NumberOfCoinsForFacebookLogin in the constructor. Searching for the
    // number alone leaves the wording around it free to change.
    EXPECT_NE(std::string(record->infoText.c_str()).find("250"), std::string::npos) << record->infoText.c_str();
    EXPECT_EQ(std::string(record->primaryButtonText.c_str()), "STRID_CORE_LOGIN_LOGIN");
    EXPECT_EQ(record->imageResourceType, 1);
    EXPECT_EQ(TakePopup(), ViralPopupManager::kTypeLogin);
}

TEST_F(ViralEventsTest, TheLoginPopupPromisesNoCoinsTheAmountRuleRefuses) {
    // 99999999999 would show its low 32 bits, 1215752191, which the sign-in never pays.
    AddData(u"GameplayCoefficients", R"({"NumberOfCoinsForFacebookLogin":99999999999})");
    SetCoefficients(R"({"Popups":{"FBLogin":{"firstTimeDisplayLevel":2}},"Events":{"Coverflow":"FBLogin"}})");
    SetLevel(2);
    Event(ViralPopupManager::kEventCoverFlow);
    PaloView* view = mManager->FindView(PaloSceneSocialPopup::kViewName);
    // The popup is still expected to open: a refused amount changes the number promised, not
    // whether the login is offered.
    ASSERT_TRUE(view && mManager->IsViewOpen(PaloSceneSocialPopup::kViewName));
    const auto* record = static_cast<PaloSocialPopUpInfo*>(view->mUserData);
    ASSERT_NE(record, nullptr);
    const std::string text = record->infoText.c_str();
    EXPECT_EQ(text.find("1215752191"), std::string::npos) << text;
    // The first check alone would pass on a text with no amount in it. This one pins the number
    // between the colon and the exclamation mark to 0.
    EXPECT_NE(text.find(": 0!"), std::string::npos) << text;
}

} // namespace
