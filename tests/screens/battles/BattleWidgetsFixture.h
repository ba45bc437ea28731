/*
 * Sets up the singletons that the battle widgets read, and gives the tests canned battles, stepped
 * time and a count of recorded messages. The constructor puts the test clock in place before it
 * sets the server time, then adds the JSON containers and loads the tiers from them. The
 * destructor destroys the managers before it gives the previous clock back. Deadlines in
 * MakeBattle are reckoned from kServerNowMs, the same value the time manager is given, so a test
 * picks a running or expired battle by an offset.
 */
#pragma once
// The battle widgets over the shipped battle scene files, run by the framework screens' scene
// manager: the tiers WOOD..GOLD, two taunt texts, the tutorial bot "bot-1", a server time held at
// a fixed second, an application clock the tests move, and canned battles of each row state.
#include "profile/player/TimeManager.h"
#include "runtime/DateTime.h"
#include "runtime/GameTimeSystem.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/battles/Battle.h"
#include "screens/battles/BattleTierManager.h"
#include "tests/screens/framework/FrameworkScreensFixture.h"

#include <memory>
#include <string>

namespace BattleWidgetTesting {

using namespace Zazi::RivoriApp;

// The two popups are the ones the mystery chest opens. They borrow Menu.csb as their scene, which
// is enough because the tests ask only whether a view is open.
inline constexpr const char* kRegistry = R"({"Views":[
 {"viewName":"BG","csbFilename":"Common/Scene_MenuBackground.csb","stateID":"CommonState","zDepth":"Far"},
 {"viewName":"Menu","csbFilename":"Menu.csb","stateID":"SplashState","hasBG":true,"showBack":true},
 {"viewName":"Popup_MysteryBoxInfo","csbFilename":"Menu.csb","stateID":"CommonState","isPopup":true,"loadOnDemand":true,"unloadOnClose":true,"zDepth":"Near"},
 {"viewName":"Popup_DBQClaim","csbFilename":"Menu.csb","stateID":"CommonState","isPopup":true,"loadOnDemand":true,"unloadOnClose":true,"zDepth":"Near"}
]})";

// Application time the tests set; the calendar stays at a fixed day.
class BattleWidgetClock : public TimeManager::IClock {
public:
    uint64_t GetTimeNanoseconds() override { return 1700000000ull * 1000000000ull; }
    // DateTime counts its seconds from its own epoch, so the Unix seconds are shifted by
    // kUnixEpochSeconds first.
    void GetLocalNow(Zazi::StdC::DateTime& out) override { out = Zazi::StdC::DateTime(1700000000 + Zazi::StdC::DateTime::kUnixEpochSeconds, 0); }
    uint64_t GetApplicationNanoseconds() override { return static_cast<uint64_t>(mApplicationMs) * 1000000ull; }
    // In milliseconds. The getter multiplies by 1000000, so the start value of 50000 reads as 50
    // seconds.
    int64_t mApplicationMs = 50000;
};

// The server's second in the tests.
inline constexpr int64_t kServerNowMs = 1700000000000;

class BattleWidgetsTest : public FrameworkScreens::FrameworkScreensTest {
protected:
    // The numbers passed to the base are the message ids recorded in mHeard. Tests compare them as
    // text, such as "323".
    BattleWidgetsTest()
        : FrameworkScreens::FrameworkScreensTest({698, 323, 329, 922}, kRegistry) {
        // The rows and the search count down in game time.
        Zazi::GameFoundation::GameTimeSystem::CreateInstance();
        // Kept because the clock is shared state that outlives the test.
        mPreviousClock = TimeManager::GetClock();
        TimeManager::SetClock(&mClock);
        TimeManager::GetInstance()->SetServerTime(kServerNowMs);
        AddContainer(u"BattleTiers", uR"({"battleTiers":[
 {"index":0,"name":"WOOD","subBattleTiers":[{"subIndex":1,"gainingPoint":0}]},
 {"index":1,"name":"BRONZE","subBattleTiers":[{"subIndex":1,"gainingPoint":100},{"subIndex":2,"gainingPoint":200},{"subIndex":3,"gainingPoint":300}]},
 {"index":2,"name":"SILVER","subBattleTiers":[{"subIndex":1,"gainingPoint":400},{"subIndex":2,"gainingPoint":500}]},
 {"index":3,"name":"GOLD","subBattleTiers":[{"subIndex":1,"gainingPoint":600},{"subIndex":2,"gainingPoint":700}]}]})");
        AddContainer(u"Taunts", uR"({"strings":{"1":"STRID_CORE_BATTLE_TAUNT_1","2":"STRID_CORE_BATTLE_TAUNT_2"}})");
        AddContainer(u"CoreMechanicsCoefficients", uR"({"BattleGlobalEnergyCost":3})");
        // Has to follow the BattleTiers container, since this call reads it.
        BattleTierManager::GetInstance()->LoadTiers();
        FtueBotId = "bot-1";
    }
    ~BattleWidgetsTest() override {
        FtueBotId.clear();
        BattleTierManager::DestroyInstance();
        TimeManager::DestroyInstance();
        // mClock is a member and dies with this object, so the shared pointer to it has to be
        // replaced before the members are destroyed.
        TimeManager::SetClock(mPreviousClock);
        Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
    }
    static void AddContainer(const char16_t* name, const char16_t* text) {
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(text, name));
    }
    // A battle against "opp-<n>" in the player's state, worth winTrophies on a win.
    static std::shared_ptr<Battle> MakeBattle(const std::string& opponent, int32_t action, int32_t winTrophies = 12,
                                              int64_t playTimeout = kServerNowMs + 3600000) {
        auto battle = std::make_shared<Battle>();
        battle->mBattleId = "b-" + opponent;
        battle->mSource = kBattleSourceCurrent;
        // The default deadline is one hour after the server's time. Passing kServerNowMs - 1000
        // gives a battle that ran out a second ago.
        battle->mPlayTimeout = playTimeout;
        BattleRecord& mine = battle->mMyBattleRecord;
        mine.mRivoriId = "42";
        mine.mBattleAction = action;
        mine.mCanTaunt = true;
        mine.mWinRewards = {{kBattleRewardCoins, 150}, {kBattleRewardTrophies, winTrophies}};
        mine.mLossRewards = {{kBattleRewardTrophies, -8}};
        BattleRecord& theirs = battle->mOppBattleRecord;
        theirs.mRivoriId = opponent;
        theirs.mAvatarName = opponent;
        theirs.mAvatarIconId = 3;
        theirs.mTier = "SILVER-2";
        return battle;
    }
    void Tick(int64_t ms, Zazi::GameFoundation::GameTimeControlled& widget) {
        // The clock moves before the update, so that a widget reading the clock itself sees the
        // same time as the one it is handed.
        mClock.mApplicationMs += ms;
        widget.Update(mClock.mApplicationMs, static_cast<int32_t>(ms));
    }
    // Counts whole matches, so a sound is asked for with its message id in front, as in "698
    // SFX_UI_ButtonTap".
    int Count(const std::string& heard) const {
        int count = 0;
        for (const std::string& text : mHeard.heard) count += text == heard;
        return count;
    }

    BattleWidgetClock mClock;
    TimeManager::IClock* mPreviousClock = nullptr;
};

} // namespace BattleWidgetTesting
