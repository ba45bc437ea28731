// The daily battle quest panel over its shipped scene files: what it shows for each quest status,
// the shield flourish played once per earned shield, the claim chest, and the time left until the
// quest ends (the quest's end is in seconds, the clock in milliseconds).
#include "BattleWidgetsFixture.h"

#include "app/TextFormatting.h"
#include "data/json/JsonUtil.h"
#include "palo/widgets/Text.h"
#include "runtime/MessageServer.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/DailyBattleQuestManager.h"
#include "screens/battles/PaloLayerBattleQuest.h"
#include "screens/battles/PaloLayerMysteryChest.h"

#include <string>
#include <vector>

namespace {

using namespace BattleWidgetTesting;
namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

// Drives one quest panel with made-up quest replies and reads back the animations, texts and
// visibility it settles on. The constructor builds the panel and hangs it under the root scene.
// Each test then puts a quest into the DailyBattleQuestManager singleton, and the panel picks it
// up on a refresh, a quest-changed message or a timed update. That singleton and the TimeManager's
// server time are shared state, so the quest, slot flags and clock have to be set before the call
// that reads them.
class BattleQuestPanelTest : public BattleWidgetsTest {
protected:
    BattleQuestPanelTest() {
        palo2d::Node* node = BuildBattleLayer(PaloLayerBattleQuest::kSceneFile);
        mPanel = dynamic_cast<PaloLayerBattleQuest*>(node);
        // The cast gives null when the scene's root is not a quest panel. Nothing is attached
        // then, and the assertion opening each test stops it before the panel is used.
        if (mPanel) mManager->GetRootScene()->addChild(mPanel);
    }
    ~BattleQuestPanelTest() override {
        if (mPanel) mPanel->removeFromParentAndCleanup(true);
        // Dropping the singleton keeps one test's quest and slot flags out of the next. The
        // no-quest test depends on this, as it expects kStatusNone without reading a quest.
        DailyBattleQuestManager::DestroyInstance();
    }
    // The quest 8 ending a day after the test's server second, with that progress.
    static void Quest(int32_t status, const std::string& opponents, int64_t endSeconds = kServerNowMs / 1000 + 86400) {
        const std::string text = R"({"questId":8,"questStartTime":1700000000,"questEndTime":)" + std::to_string(endSeconds) +
                                 R"(,"battleQuest":{"questId":8,"status":)" + std::to_string(status) + R"(,"uniqueOppIds":[)" + opponents + "]}}";
        JsonUtil::JsonDocument document;
        JsonUtil::LoadDocumentFromBuffer(&document, text.data(), text.size(), true);
        DailyBattleQuestManager::GetInstance()->ReadQuest(JsonUtil::GetRootObject(&document));
    }
    palo2d::ui::Text* Title() const { return dynamic_cast<palo2d::ui::Text*>(mPanel->getChildByName("Text_Defeat")); }
    palo2d::ui::Text* Timer() const { return dynamic_cast<palo2d::ui::Text*>(mPanel->getChildByName("Text_Timer")); }
    palo2d::Node* TimerNode() const { return mPanel->getChildByName("ProjectNode_Timer"); }

    PaloLayerBattleQuest* mPanel = nullptr;
};

TEST_F(BattleQuestPanelTest, AShieldFlourishPlaysOnceAndTheTimerCountsToTheQuestsEnd) {
    ASSERT_NE(mPanel, nullptr);
    ASSERT_NE(mPanel->GetChest(), nullptr);
    EXPECT_EQ(mPanel->GetLastPanelAnimation(), "animation_Loading");
    Quest(DailyBattleQuestManager::kStatusInProgress, R"("a","b")");
    // Two opponents stand for two earned shields, and the flag marks the second as not yet
    // celebrated. The refresh plays the flourish and clears the flag, so the next refresh falls
    // back to the static pose.
    DailyBattleQuestManager::GetInstance()->SetSlotFlag(2, true);
    mPanel->Refresh();
    EXPECT_EQ(mPanel->GetLastShieldsAnimation(), "animation_stage02_completed");
    EXPECT_FALSE(DailyBattleQuestManager::GetInstance()->GetSlotFlag(2));
    EXPECT_EQ(mPanel->GetLastPanelAnimation(), "animation_default");
    EXPECT_EQ(Title()->getLocalizationKey(), "STRID_CORE_BATTLE_DAILYWIN");
    EXPECT_TRUE(TimerNode()->isVisible());
    EXPECT_EQ(Timer()->getString(), FormatDuration(86400000)) << "a day left: seconds and milliseconds are not mixed";
    EXPECT_EQ(mPanel->GetChest()->GetTier(), -1) << "no player tier: the generic box";
    mPanel->Refresh();
    EXPECT_EQ(mPanel->GetLastShieldsAnimation(), "animation_static_02");
    // The lit shields are checked after 60 frames so the static animation has time to act on the
    // nodes.
    Frames(60);
    EXPECT_TRUE(mPanel->getChildByName("Image_ShieldLit2")->isVisible());
    EXPECT_FALSE(mPanel->getChildByName("Image_ShieldLit3")->isVisible());

    // An hour later by the server's clock.
    TimeManager::GetInstance()->SetServerTime(kServerNowMs + 3600000);
    // Update alone rewrites the time here, without a refresh: 86400000 less 3600000 leaves
    // 82800000 ms.
    mPanel->Update(0, 30);
    EXPECT_EQ(Timer()->getString(), FormatDuration(86400000 - 3600000));
}

TEST_F(BattleQuestPanelTest, ACompleteQuestTurnsTheChestIntoTheClaimAndHidesTheTimer) {
    ASSERT_NE(mPanel, nullptr);
    Quest(DailyBattleQuestManager::kStatusComplete, R"("a","b","c")");
    DailyBattleQuestManager::GetInstance()->SetSlotFlag(3, true);
    mPanel->Refresh();
    EXPECT_EQ(mPanel->GetLastShieldsAnimation(), "animation_stage03_completed");
    EXPECT_EQ(mPanel->GetChest()->GetMode(), PaloLayerMysteryChest::kModeClaim);
    EXPECT_EQ(Title()->getLocalizationKey(), "STRID_CORE_DBQ_COMPLETE");
    EXPECT_FALSE(TimerNode()->isVisible());
    mPanel->Refresh();
    EXPECT_EQ(mPanel->GetLastShieldsAnimation(), "animation_static_03");
    mPanel->Update(0, 30);
    EXPECT_FALSE(TimerNode()->isVisible()) << "a complete quest shows no time";
}

TEST_F(BattleQuestPanelTest, AClaimedQuestCountsDownUntilItsEndAndThenStops) {
    ASSERT_NE(mPanel, nullptr);
    Quest(DailyBattleQuestManager::kStatusClaimed, "", kServerNowMs / 1000 + 60);
    mPanel->Refresh();
    EXPECT_EQ(mPanel->GetLastPanelAnimation(), "animation_Post_Claim");
    EXPECT_EQ(Timer()->getString(), FormatDuration(60000));
    // One second past the 60-second end, so the update has to switch the panel to its no-quest
    // animation and leave the last written time alone.
    TimeManager::GetInstance()->SetServerTime(kServerNowMs + 61000);
    mPanel->Update(0, 30);
    EXPECT_EQ(mPanel->GetLastPanelAnimation(), "animation_No_DBQ");
    EXPECT_TRUE(mPanel->IsQuestExpired());
    EXPECT_EQ(Timer()->getString(), FormatDuration(60000)) << "no time written once the quest is over";
    // A quest already over at its first refresh writes no time either.
    Quest(DailyBattleQuestManager::kStatusNew, "", kServerNowMs / 1000 - 10);
    // Emptied first so that any time written by the refresh would show.
    Timer()->setString("", true);
    mPanel->Refresh();
    EXPECT_EQ(mPanel->GetLastPanelAnimation(), "animation_No_DBQ");
    EXPECT_EQ(Timer()->getString(), "");
}

TEST_F(BattleQuestPanelTest, NoQuestShowsTheTitleOnlyAndAHiddenPanelHearsNoQuestChange) {
    ASSERT_NE(mPanel, nullptr);
    // Hidden by hand so the later check proves that a refresh without a quest does not bring the
    // timer back.
    TimerNode()->setVisible(false);
    mPanel->Refresh();
    EXPECT_EQ(mPanel->GetQuestStatus(), DailyBattleQuestManager::kStatusNone);
    EXPECT_EQ(mPanel->GetLastPanelAnimation(), "animation_default");
    EXPECT_FALSE(TimerNode()->isVisible());
    EXPECT_EQ(mPanel->GetLastShieldsAnimation(), "");

    // No slot flag is set, so one opponent leads straight to the static pose. The message carries
    // no payload; the panel takes the quest from the manager.
    Quest(DailyBattleQuestManager::kStatusInProgress, R"("a")");
    mServer->MessageSend(PaloLayerBattleQuest::kMsgQuestChanged, nullptr);
    EXPECT_EQ(mPanel->GetLastShieldsAnimation(), "animation_static_01") << "226 refreshes a shown panel";
    mPanel->OnViewHidden();
    // A second opponent would move a listening panel to another pose, so the unchanged first one
    // shows that the message was not acted on.
    Quest(DailyBattleQuestManager::kStatusInProgress, R"("a","b")");
    mServer->MessageSend(PaloLayerBattleQuest::kMsgQuestChanged, nullptr);
    EXPECT_EQ(mPanel->GetLastShieldsAnimation(), "animation_static_01") << "a hidden panel does not listen";
}

} // namespace
