// The helper unlock popup as the screens open it with a completed goal: the helper of the goal's
// first unlock prize named in its title, the goal's requirement, the claim made as it appears,
// and the claim button that alone closes it.
#include "StoreScreensFixture.h"

#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/widgets/ImageView.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/StatsManager.h"
#include "screens/goals/GoalManager.h"
#include "screens/store/PaloHelperUnlockPopup.h"
#include "support/HelperStore.h"

namespace {

using namespace StoreScreensTesting;

class HelperUnlockPopupTest : public StoreScreensTest {
protected:
    // The two helpers are stored before the manager is first asked for, so it can find them when
    // it is created. The rows below rest on these ids: 401 is Quake, 402 is Lasers, and 777
    // belongs to neither.
    HelperUnlockPopupTest() {
        TestSupport::HelperStoreScope::SetContainer(
            u"helper", R"({"helpers": [{"uId": 401, "active": 1, "type": 0, "typeId": 1, "name": "Quake", "iconBasePath": "helper_quake"},)"
                       R"({"uId": 402, "active": 1, "type": 0, "typeId": 2, "name": "Lasers", "iconBasePath": "helper_lasers"}]})");
        FervoHelperManager::GetInstance();
        mScenes->ChangeScene("CoverFlow", false);
        SettledIn("CoverFlow");
    }
    ~HelperUnlockPopupTest() override {
        // The statuses point at the goal manager's goals: they go first.
        StatsManager::DestroyInstance();
        GoalManager::DestroyInstance();
        FervoHelperManager::DestroyInstance();
    }
    // A new goal of the id, completed, with the prizes and the additional info given.
    GoalStatus* CompletedGoal(int32_t id, const std::string& prizes, const std::string& info) {
        // The prizes and the info go in as they stand, as elements of their arrays: a row with two
        // prizes brings its own comma, and an empty string leaves an empty array. The task asks
        // for 12 lines, the count that the requirement texts show later.
        const std::string json = R"({"goals": [{"id": )" + std::to_string(id) + R"(, "active": true, "type": "skill", "taskType": "linesCleared", "taskValue": 12,)"
                                 R"("prizeAward": [)" + prizes + R"(], "additionalInfo": [)" + info + "]}]}";
        const std::u16string wide(json.begin(), json.end());
        Store()->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"Goals"));
        // Both managers are built anew so that they read the goals just added. The statuses point
        // at goals, so they are destroyed first and set up last.
        StatsManager::DestroyInstance();
        GoalManager::DestroyInstance();
        GoalManager::GetInstance()->Init();
        StatsManager::GetInstance()->Init();
        GoalStatus* status = StatsManager::GetInstance()->FindGoalStatus(id);
        // Progress 12 meets the task value of 12, which leaves the status claimable. An id without
        // a status comes back as null, for the caller to assert on.
        if (status) status->SetProgress(12);
        return status;
    }
    PaloHelperUnlockPopup* Popup() const { return Screen<PaloHelperUnlockPopup>(PaloHelperUnlockPopup::kViewName); }
    // The status must not be null. The caller empties mSent beforehand, or an unlock sound from an
    // earlier row would already meet that part of the wait. A wait that runs out is not reported
    // here: the caller checks the popup and the sound.
    PaloHelperUnlockPopup* Open(GoalStatus* status) {
        mScenes->ShowViewByName(kelvstl::string(PaloHelperUnlockPopup::kViewName), const_cast<Goal*>(status->mGoal));
        // Shown once its opening has played (the unlock sound).
        TickUntil([&] { return Idle() && Popup() && Popup()->isVisible() && Count(698) >= 1; });
        return Popup();
    }
};

TEST_F(HelperUnlockPopupTest, TheGoalsHelperIsShownAndTheGoalClaimedAsThePopupAppears) {
    // A helper of -1 stands for a popup without one, and a null title for the layout's
    // localization key left in place.
    struct Row {
        const char* mCase;
        std::string mPrizes;
        std::string mInfo;
        int32_t mHelper;
        const char* mTitle;
        const char* mRequirement;
    } rows[] = {
        {"coins, then a helper unlock", R"({"prizeType": "coins", "prizeValue": 25}, {"prizeType": "helperUnlock", "prizeValue": 402})",
         R"({"id": "unlockScreenText", "value": "Clear %d rows in one game"})", 402, "Lasers unlocked!", "Clear 12 rows in one game"},
        {"the first of two unlocks", R"({"prizeType": "helperUnlock", "prizeValue": 401}, {"prizeType": "helperUnlock", "prizeValue": 402})",
         R"({"id": "unlockScreenText", "value": "Clear %d rows"})", 401, "Quake unlocked!", "Clear 12 rows"},
        {"no requirement text", R"({"prizeType": "helperUnlock", "prizeValue": 402})", "", 402, "Lasers unlocked!", ""},
        {"a requirement that is no template of a count", R"({"prizeType": "helperUnlock", "prizeValue": 402})",
         R"({"id": "unlockScreenText", "value": "%s%s%n"})", 402, "Lasers unlocked!", "12"},
        {"coins only: the layout's own look", R"({"prizeType": "coins", "prizeValue": 25})",
         R"({"id": "unlockScreenText", "value": "Clear %d rows"})", -1, nullptr, ""},
        {"a helper the game does not know", R"({"prizeType": "helperUnlock", "prizeValue": 777})", "", -1, nullptr, ""},
    };
    // Counted up before use, so the rows take ids 901 to 906 and none meets a goal that an earlier
    // row has claimed.
    int32_t goalId = 900;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mCase);
        GoalStatus* status = CompletedGoal(++goalId, row.mPrizes, row.mInfo);
        ASSERT_NE(status, nullptr);
        ASSERT_EQ(status->mState, GoalStatus::kStateClaimable);
        // Read before the opening, since the claim pays out while the popup opens.
        const int32_t coins = Player()->CoinCount();
        mSent.Take();
        PaloHelperUnlockPopup* popup = Open(status);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetHelper() ? popup->GetHelper()->GetUId() : -1, row.mHelper);
        auto* title = dynamic_cast<palo2d::ui::Text*>(popup->getChildByName("Text_powerUp_Name"));
        ASSERT_NE(title, nullptr);
        if (row.mTitle) EXPECT_EQ(std::string(title->getString().c_str()), row.mTitle);
        else EXPECT_EQ(std::string(title->getLocalizationKey().c_str()), "STRID_CORE_HELPER_UNLOCK_TITLE");
        // With 12 as the count, "Clear %d rows" reads "Clear 12 rows", while "%s%s%n" gives just
        // "12": the count is put in once and the other places leave nothing. Without a known
        // helper the text stays empty, even when the goal carries one, as in the coins row.
        EXPECT_EQ(TextOf(popup, "Text_Requirement"), row.mRequirement);
        // Claimed at once, whatever the popup shows: the prizes are the statistics' to give.
        EXPECT_EQ(status->mState, GoalStatus::kStateClaimed);
        if (row.mHelper != -1) EXPECT_TRUE(Player()->IsUnlocked(row.mHelper));
        EXPECT_EQ(Player()->CoinCount() - coins, row.mPrizes.find("coins") != std::string::npos ? 25 : 0);
        EXPECT_GE(Count(698), 1) << "the unlock sound";

        // Only the claim button closes it.
        Tap(popup, popup->getChildByName("Text_Requirement"));
        Tap(popup, popup->getChildByName("Panel_PopupFace"));
        // Time for a close set off by either tap to play out, so that a popup still open means
        // both were ignored.
        Tick(20);
        EXPECT_TRUE(mScenes->HasOpenPopups());
        Tap(popup, popup->GetClaimButton());
        ASSERT_TRUE(TickUntil([&] { return Idle() && !mScenes->HasOpenPopups(); }));
    }
}

} // namespace
