// The script actions on the player's profile and progress, and the unlock migration that brings a
// profile saved by an older release up to date when the splash screen moves on.
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/TimeManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "screens/framework/IFTUEScripter.h"
#include "screens/framework/MenuFTUEScript.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"
#include "tutorial/GamePlayScript.h"
#include "tutorial/HandleThreePointOhFlow.h"
#include "tutorial/ProfileScriptFactory.h"
#include "tutorial/ScriptRule.h"
#include "tutorial/ScriptingManagerBase.h"
#include "support/UnlockRecord.h"
#include "support/PlayerRecordDoubles.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;
using namespace Zazi::RivoriApp::Scripting;

// Keeps each tutorial step as its name, a slash and its action, so that one string comparison
// covers both.
class FtueStepSink : public ITelemetryEventSink {
public:
    void LogTelemetryEvent(int32_t id, const TelemetryPairList& pairs) override {
        // Both pairs are read below, so an event with fewer than two is dropped first.
        if (id != RivoriTelemetryCoordinator::kEventFtueStep || pairs.size() < 2) return;
        mSteps.push_back(std::string(pairs[0].mText.c_str()) + "/" + pairs[1].mText.c_str());
    }
    std::vector<std::string> mSteps;
};

// The splash screen as far as the migration needs it: a scripted screen.
class SplashScripter : public IFTUEScripter {};

// Sets up the game time, the game's message server and a helper catalogue by hand, with no engine.
// Tests load a player record themselves, since each needs its own unlocks.
class ProfileScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Zazi::GameFoundation::GameTimeSystem::CreateInstance());
        ASSERT_TRUE(Zazi::GameFoundation::GameMessaging::CreateServer(nullptr));
        RivoriTelemetryCoordinator::SetEventSink(&mSink);
        // Helper 7 is the one the award test hands out, so the catalogue has to know it.
        mHelpers.Add(7, 100, true);
        PlayerRecordLinks::Get().mHelpers = &mHelpers;
    }
    void TearDown() override {
        RivoriTelemetryCoordinator::SetEventSink(nullptr);
        RivoriTelemetryCoordinator::DestroyInstance();
        // The link is global and points to a member of this fixture, so it is cleared before that
        // member is destroyed.
        PlayerRecordLinks::Get().mHelpers = nullptr;
        UserProfile::DestroyInstance();
        JsonSettingsStore::DestroyInstance();
        TimeManager::DestroyInstance();
        Zazi::GameFoundation::GameMessaging::DestroyServer();
        Zazi::GameFoundation::GameTimeSystem::DestroyInstance();
    }
    // A player record holding these unlock ids, as a save of an older release would.
    static NetworkUserProfile* LoadRecord(const std::vector<int>& unlocks) { return TestSupport::LoadRecordWithUnlocks(unlocks); }
    // Looks at the candidate ids alone, so the unlocks a case was loaded with do not have to
    // appear in its expected set.
    static std::set<int> Unlocks(NetworkUserProfile& profile, const std::vector<int>& candidates) {
        std::set<int> held;
        for (int id : candidates) {
            if (profile.IsUnlocked(id)) held.insert(id);
        }
        return held;
    }

    FtueStepSink mSink;
    TestSupport::FakeHelperCatalog mHelpers;
};

// One award object is used throughout: Set replaces its kind and value, and nothing changes until
// Run.
TEST_F(ProfileScriptsTest, AwardsChangeTheProfileByTheirKind) {
    NetworkUserProfile* profile = LoadRecord({1104});
    ASSERT_NE(profile, nullptr);
    // Coins and spins are compared with their starting counts, so the test does not depend on what
    // a new record holds.
    const int32_t coins = profile->CoinCount();
    const int32_t spins = profile->GetSpins();
    AwardProfileItems award;
    award.Set(AwardProfileItems::kCoins, 25);
    award.Run();
    EXPECT_EQ(profile->CoinCount(), coins + 25);
    award.Set(AwardProfileItems::kSpins, 2);
    award.Run();
    EXPECT_EQ(profile->GetSpins(), spins + 2);
    // For this kind the value is the helper's id, not an amount. Two runs at three units each give
    // the 6 expected below.
    award.Set(AwardProfileItems::kHelperUnits, 7);
    award.Run();
    award.Run();
    // An ASSERT, because the next line goes through this pointer.
    ASSERT_NE(profile->GetHelperInventory(7, false), nullptr);
    EXPECT_EQ(profile->GetHelperInventory(7, false)->GetQuantity(), 6) << "three units a time";
    award.SetUnlock(1030);
    award.Run();
    EXPECT_TRUE(profile->IsUnlocked(1030));
    // The sign carries the direction: 1030 above grants unlock 1030, and -1104 removes unlock
    // 1104, which the record was loaded with.
    award.SetUnlock(-1104);
    award.Run();
    EXPECT_FALSE(profile->IsUnlocked(1104)) << "a negative value takes the unlock away";
    // Nothing, and a kind outside the list, change nothing.
    for (int32_t kind : {int32_t(AwardProfileItems::kNothing), 9}) {
        // The value stays 1030 on purpose: if either kind were taken for another one, the coins or
        // the unlock checked below could change.
        award.Set(kind, 1030);
        award.Run();
        EXPECT_EQ(profile->CoinCount(), coins + 25);
        EXPECT_TRUE(profile->IsUnlocked(1030));
    }
}

TEST_F(ProfileScriptsTest, AScriptAwardsUnlocksAndLogsStepsWhenItsRuleFires) {
    NetworkUserProfile* profile = LoadRecord({});
    ASSERT_NE(profile, nullptr);
    // The factory adds to its runner's current rule, as the in-game script's rules do.
    class Script : public ScriptingManagerBase {
    public:
        // The factory gets the script itself as its runner, so its Add calls and the script's own
        // land in the same rule.
        Script() { SetProfileScriptFactory(new ProfileScriptFactory(this)); }
    } script;
    // Opens the rule. The three calls after it add one action each, hence one rule with three
    // actions.
    script.IfEventRaised(1078);
    script.DoLogTelemetry(5, 0);
    script.GetProfileScriptFactory()->AddAwardUnlock(1025);
    script.GetProfileScriptFactory()->AddAwardUnlock(1023);
    ASSERT_EQ(script.GetRuleCount(), 1u);
    EXPECT_EQ(script.GetRule(0)->GetActionCount(), 3u);
    // Building the rule runs none of its actions; the unlocks and the step wait for the message.
    EXPECT_FALSE(profile->IsUnlocked(1025));
    EXPECT_TRUE(mSink.mSteps.empty());
    // The rule fires inside this send. UpdateScript is not called anywhere in the test.
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(1078);
    EXPECT_TRUE(profile->IsUnlocked(1025));
    EXPECT_TRUE(profile->IsUnlocked(1023));
    EXPECT_EQ(mSink.mSteps, std::vector<std::string>{"03B - Frenzy Tutorial Started/"}) << "step 5, no action";
}

// Several saved ids can stand for the same new one: 1112 gives 1152, and 1105 or 1119 gives both
// 1147 and 1152. A save with all of them must still hold 1152 once.
TEST_F(ProfileScriptsTest, TheMigrationGivesAnOldSaveTheIdsItsProgressStandsFor) {
    // The ids the migration may add. Saved ids are not listed, so they do not show up in the
    // comparison.
    const std::vector<int> added = {1132, 1147, 1148, 1152, 2001};
    struct Case {
        const char* name;
        std::vector<int> saved;
        std::set<int> expected;
    };
    const Case cases[] = {
        {"a fresh profile gets only 2001", {}, {2001}},
        {"1112: the finisher selection seen", {1112}, {1152, 2001}},
        {"1125 and 1126: the battles seen, each id once", {1125, 1126}, {1132, 1148, 2001}},
        {"1105: the tournaments seen", {1105}, {1147, 1152, 2001}},
        {"1119: the tournaments seen", {1119}, {1147, 1152, 2001}},
        {"everything", {1112, 1125, 1105, 1119}, {1132, 1147, 1148, 1152, 2001}},
    };
    for (const Case& c : cases) {
        NetworkUserProfile* profile = LoadRecord(c.saved);
        ASSERT_NE(profile, nullptr);
        HandleThreePointOhFlow flow;
        EXPECT_EQ(flow.GetFinalScreen(), HandleThreePointOhFlow::kScreen);
        SplashScripter splash;
        // The flow supplies the steps and the splash runs them. Queueing alone starts nothing;
        // RunNextScript does.
        for (MenuFTUEScript* step : flow.GetScriptsFor(HandleThreePointOhFlow::kScreen)) splash.QueueScript(step);
        splash.RunNextScript();
        EXPECT_EQ(Unlocks(*profile, added), std::set<int>{}) << c.name << ": nothing before the splash moves on";
        Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(HandleThreePointOhFlow::kMsgSplashLeaving);
        EXPECT_EQ(Unlocks(*profile, added), c.expected) << c.name;
        // Compares the count, not the set, because a second entry for an id already held would not
        // show in a set.
        const int32_t before = profile->GetUnlockCount();
        HandleThreePointOhFlow::MigrateUnlocks(*profile);
        EXPECT_EQ(profile->GetUnlockCount(), before) << c.name << ": a second run adds nothing";
        // Drops the profile and the store so that the next case loads its own record. The profile
        // pointer must not be used after this.
        UserProfile::DestroyInstance();
        JsonSettingsStore::DestroyInstance();
    }
}

} // namespace

namespace {

// The in-game script's one lasting effect while it runs no tutorial: a game after the tutorial's
// welcome opens the menus to the player, so that later games pass their results screens.
TEST_F(ProfileScriptsTest, AGameAfterTheWelcomeOpensTheMenusToThePlayer) {
    // 1022 is the welcome's unlock. The case with 1014 shows that holding some other unlock is not
    // enough.
    const struct {
        std::vector<int> mUnlocks;
        bool mMenus;
    } cases[] = {{{}, false}, {{1022}, true}, {{1022, 1024}, true}, {{1014}, false}};
    for (const auto& c : cases) {
        NetworkUserProfile* profile = LoadRecord(c.mUnlocks);
        ASSERT_NE(profile, nullptr);
        GamePlay::GamePlayScript script(nullptr, nullptr, nullptr, nullptr, nullptr);
        // Start alone opens the menus: no engine is set and no game is played.
        script.Start();
        EXPECT_EQ(profile->IsUnlocked(1024), c.mMenus) << c.mUnlocks.size();
        UserProfile::DestroyInstance();
        JsonSettingsStore::DestroyInstance();
    }
}

} // namespace
