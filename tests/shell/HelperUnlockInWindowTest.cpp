// The helper unlock popup in the product's window: a power-up the player does not own carries a
// skill goal, the goal is completed, and the main menu's play opens the power-up selection, whose
// element of that power-up opens the popup. It names the power-up, the goal is claimed (the
// power-up unlocked) as it appears, its claim button closes it, and the header's back button
// leaves for the main menu. Its picture is saved in the build folder (test-screenshots/).
#include "ScreensWindowFixture.h"

#include "app/AssetMisses.h"
#include "data/json/JsonDomNode.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/widgets/Text.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/StatsManager.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/framework/IPaloHeaderWidgets.h"
#include "screens/framework/PaloLayerUnifiedHeader.h"
#include "screens/framework/PaloSceneBG.h"
#include "screens/goals/GoalManager.h"
#include "screens/store/PaloHelperUnlockPopup.h"

#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::FervoHelperManager;
using Zazi::RivoriApp::GoalStatus;
using Zazi::RivoriApp::PaloHelperUnlockPopup;
using Zazi::RivoriApp::PaloSceneCoverFlow;
using Zazi::RivoriApp::PaloSceneManager;
using Zazi::RivoriApp::PaloScenePowerUpSelection;
using Zazi::RivoriApp::StatsManager;

constexpr int32_t kSkillGoal = 990;

class HelperUnlockInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    bool MenuAtRest() {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        PaloSceneCoverFlow* menu = ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName);
        return scenes->GetCurrentSceneName() == PaloSceneCoverFlow::kViewName && !scenes->IsTransitionBusy() &&
               scenes->GetStateSwitchPhase() == 0 && menu && !menu->IsAnimating();
    }
    static PaloHelperUnlockPopup* Popup() {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        if (!scenes->IsViewOpen(PaloHelperUnlockPopup::kViewName)) return nullptr;
        return ViewNode<PaloHelperUnlockPopup>(PaloHelperUnlockPopup::kViewName);
    }
    // The game's data as a download would change it: the power-up's definition names the skill
    // goal, and the goals gain that goal, whose prizes unlock the power-up.
    static void GiveTheSkillGoal(int32_t helper) {
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        Zazi::Json::JsonDomObject* definition =
            store->FindArrayItemByInt(store->GetArray(u"helper.helpers", nullptr, true), u"uId", helper);
        ASSERT_NE(definition, nullptr);
        if (!store->SetInt(u"skillBasedPowerUpGoalId", kSkillGoal, definition)) store->CreateInt(u"skillBasedPowerUpGoalId", kSkillGoal, definition);
        Send(FervoHelperManager::kMsgDataFileReplaced, "helper");
        std::string goals = store->NodeToText(store->GetRoot(u"Goals")).c_str();
        const size_t list = goals.find('[');
        ASSERT_NE(list, std::string::npos);
        goals.insert(list + 1, "{\"id\":" + std::to_string(kSkillGoal) + R"(,"active":true,"type":"skill","name":"STRID_GOAL_SKILL","taskType":"linesCleared",)"
                                   R"("taskValue":40,"prizeAward":[{"prizeType":"helperUnlock","prizeValue":)" + std::to_string(helper) +
                                   R"(}],"additionalInfo":[{"id":"unlockScreenText","value":"Clear %d rows"}]},)");
        const std::u16string wide(goals.begin(), goals.end());
        store->AddContainer(new JsonSettingsStore::Container(wide.c_str(), u"Goals"));
        Send(Zazi::RivoriApp::GoalManager::kMessageContainerReplaced, "Goals");
    }
    static void Send(uint32_t id, const char* name) {
        Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(id, const_cast<char*>(name));
    }
};

TEST_F(HelperUnlockInWindowTest, ACompletedSkillGoalOpensThePopupThatUnlocksItsPowerUp) {
    std::vector<std::string> misses;
    Zazi::RivoriApp::AssetMisses::SetListener(&HearScreenMiss, &misses);
    ASSERT_TRUE(JsonSettingsStore::GetInstance()->SetInt(u"CoreMechanicsCoefficients.GameTimeInMs", 3000));
    ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, 60000)) << "the first game ends on the main menu";
    Zazi::RivoriApp::NetworkUserProfile* player = Zazi::RivoriApp::UserProfile::GetInstance()->GetNetworkUserProfile();
    // The first power-up of the list the player does not own yet.
    int32_t helper = -1;
    for (const Zazi::VududaDezor::FervoHelper* definition : FervoHelperManager::GetInstance()->GetActiveHelpers()) {
        if (definition && !definition->IsFinisher() && !player->IsUnlocked(definition->GetUId())) {
            helper = definition->GetUId();
            break;
        }
    }
    ASSERT_NE(helper, -1) << "the shipped list holds a power-up a new player lacks";
    GiveTheSkillGoal(helper);
    GoalStatus* status = StatsManager::GetInstance()->FindGoalStatus(kSkillGoal);
    ASSERT_NE(status, nullptr);
    status->SetProgress(40);
    ASSERT_EQ(status->mState, GoalStatus::kStateClaimable);

    ClickNode(ViewNode<PaloSceneCoverFlow>(PaloSceneCoverFlow::kViewName)->getChildByName("Button_Play"));
    ASSERT_TRUE(SettleIn(PaloScenePowerUpSelection::kViewName)) << "the menu's play opens the power-up selection";
    ASSERT_TRUE(FramesUntil([&] { return Popup() != nullptr; }, kSettleGameMs)) << "the power-up's element opens the unlock popup";
    ASSERT_TRUE(FramesUntil([&] { return !PaloSceneManager::GetInstance()->IsTransitionBusy() && status->mState == GoalStatus::kStateClaimed; },
                            kSettleGameMs))
        << "the goal is claimed as the popup appears";
    Pump(30);
    PaloHelperUnlockPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetHelper(), nullptr);
    EXPECT_EQ(popup->GetHelper()->GetUId(), helper);
    EXPECT_TRUE(player->IsUnlocked(helper)) << "the goal's prize unlocked the power-up";
    auto* title = dynamic_cast<palo2d::ui::Text*>(popup->getChildByName("Text_powerUp_Name"));
    ASSERT_NE(title, nullptr);
    EXPECT_NE(std::string(title->getString().c_str()).find("unlocked!"), std::string::npos) << title->getString().c_str();
    EXPECT_EQ(TextOf(PaloHelperUnlockPopup::kViewName, "Text_Requirement"), "Clear 40 rows");
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(mDelegate->GetWindow(), &width, &height);
    // The popup's gold rim frames its face in the middle of the window.
    EXPECT_GT(Shoot("helper-unlock-popup.png", width / 8, height / 4, width * 7 / 8, height * 3 / 4, ShellTest::kMenuConsoleRim), 800)
        << "the popup's rim is drawn";

    ClickNode(popup->GetClaimButton());
    ASSERT_TRUE(FramesUntil([&] { return Popup() == nullptr && !PaloSceneManager::GetInstance()->HasOpenPopups(); }, kSettleGameMs))
        << "the claim button closes the popup";
    Pump(20);
    EXPECT_EQ(Popup(), nullptr) << "closed for good: the claimed goal does not open it again";

    // The header's back button leaves for the main menu.
    ClickTheHeadersBackButton();
    ASSERT_TRUE(FramesUntil([&] { return MenuAtRest(); }, kSettleGameMs)) << "back leaves the selection";
    Zazi::RivoriApp::AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.size() << " misses, the first: " << (misses.empty() ? "" : misses.front());
}

} // namespace
