// The main menu's battle entry over its shipped scene file: its look from the player's unlock,
// the battles' maintenance and the connection, kept current by the messages while it shows, and
// what a press does in each look.
#include "BattleLobbyScreensFixture.h"

#include "../../server/UpdateCommandsFixture.h"
#include "app/KillSwitches.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/battles/PaloLayerBattleButton.h"
#include "screens/framework/PaloLayerGenericSizeTweener.h"

#include <gtest/gtest.h>

namespace BattleLobbyTesting {
namespace {

using Messages = std::vector<std::string>;
using State = PaloLayerBattleButton::State;

// Adds the maintenance switch and a simulated press to the lobby fixture.
class BattleButtonTest : public BattleLobbyScreensTest {
protected:
    // The kill switches are a singleton, so a maintenance mode left on would carry over into the
    // next test.
    ~BattleButtonTest() override { KillSwitches::DestroyInstance(); }
    // Passes the setting in as a server answer, through the handler for kill switch details, so a
    // button that is showing hears of the change without a further message from the test.
    static void SetMaintenance(bool on) {
        ServerTesting::AnswerNode answer(on ? R"({"battleMaintenanceMode":true})" : R"({"battleMaintenanceMode":false})");
        KillSwitches::GetInstance()->HandleMessage(KillSwitches::kMsgKillSwitchDetails, answer.Get());
    }
    // Plays both halves of a press: the end of the touch, then the click handler that belongs to
    // the node. Any node other than the battle button is taken for the lock.
    void Press(PaloLayerBattleButton* button, palo2d::Node* node) {
        button->OnTouch(node, palo2d::ui::Widget::TouchEventType::ENDED);
        if (node == button->GetBattleButton()) button->OnBattleClicked();
        else button->OnLockClicked();
    }
};

TEST_F(BattleButtonTest, TheLookFollowsUnlockThenMaintenanceThenTheConnection) {
    struct Row {
        const char* mName;
        bool mUnlocked;
        bool mMaintenance;
        bool mOnline;
        State mState;
    };
    // The order of the rows matters: an unlock given to the player is not taken back within the
    // loop, so the locked rows must come first. Rows with two causes show which wins: locked beats
    // maintenance, and maintenance beats being offline.
    const Row rows[] = {
        {"locked and offline", false, false, false, State::kStateLocked},
        {"locked in maintenance", false, true, true, State::kStateLocked},
        {"maintenance and offline", true, true, false, State::kStateMaintenance},
        {"offline", true, false, false, State::kStateNoNetwork},
        {"online", true, false, true, State::kStateNormal},
    };
    for (const Row& row : rows) {
        // Starts the row from new kill switches rather than those of the row before.
        KillSwitches::DestroyInstance();
        if (row.mUnlocked) Player()->AddUnlock(PaloLayerBattleButton::kUnlockBattles);
        SetMaintenance(row.mMaintenance);
        SetOnline(row.mOnline);
        // Built after the conditions are set, so this checks the look chosen at the start, without
        // any message.
        auto* button = Layer<PaloLayerBattleButton>();
        ASSERT_NE(button, nullptr) << row.mName;
        EXPECT_EQ(button->GetState(), row.mState) << row.mName;
        EXPECT_EQ(std::string(button->GetLastAnimation().c_str()), PaloLayerBattleButton::StateAnimation(row.mState)) << row.mName;
        // A hidden button stops listening, so those of earlier rows do not react to the changes
        // made for later ones.
        button->OnViewHidden();
    }
}

TEST_F(BattleButtonTest, TheMessagesKeepTheLookCurrentWhileTheMenuShows) {
    Player()->AddUnlock(PaloLayerBattleButton::kUnlockBattles);
    SetOnline(true);
    auto* button = Layer<PaloLayerBattleButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetState(), State::kStateNormal);
    SetOnline(false);
    // The connection is changed first and announced second, since the button reads the new state
    // when the message arrives.
    Game()->MessageSend(PaloLayerBattleButton::kMsgOffline);
    EXPECT_EQ(button->GetState(), State::kStateNoNetwork);
    EXPECT_EQ(std::string(button->GetLastAnimation().c_str()), "animation_BattleNoWifi");
    SetOnline(true);
    Game()->MessageSend(PaloLayerBattleButton::kMsgOnline);
    EXPECT_EQ(button->GetState(), State::kStateNormal);
    EXPECT_EQ(std::string(button->GetLastAnimation().c_str()), "animation_BattleNormal");
    SetMaintenance(true);
    EXPECT_EQ(button->GetState(), State::kStateMaintenance) << "the kill switch's 899";
    SetMaintenance(false);
    // Hidden, it listens no more.
    button->OnViewHidden();
    SetOnline(false);
    Game()->MessageSend(PaloLayerBattleButton::kMsgOffline);
    // Normal was the look when the button was hidden. Had it still been listening, the offline
    // message would have changed it to the no-network look.
    EXPECT_EQ(button->GetState(), State::kStateNormal);
}

TEST_F(BattleButtonTest, APressOpensTheLobbyOrTellsWhyItCannot) {
    // A level table that opens battles at level 5.
    JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(
        uR"({"levels": [{"level": 4, "rewards": []}, {"level": 5, "rewards": [{"type": "unlock", "uId": 1123}]}]})", u"LevelingAwards"));
    // The manager is told of the new table before the first button is built, because the lock text
    // is checked on that button straight away.
    Zazi::RivoriApp::Profile::LevelingManager::GetInstance()->HandleMessage(JsonSettingsStore::kMessageContainerReplaced,
                                                                          const_cast<char*>("LevelingAwards"));
    // Locked: the lock's shake and sound; a press on the lock itself only sounds.
    auto* locked = Layer<PaloLayerBattleButton>();
    ASSERT_NE(locked, nullptr);
    ASSERT_EQ(locked->GetState(), State::kStateLocked);
    ASSERT_NE(locked->GetLockText(), nullptr);
    EXPECT_EQ(std::string(locked->GetLockText()->getString().c_str()), "Unlocks at level 5") << "the level that opens battles";
    // Take empties the record, so the next one holds just the messages caused by the press.
    mMessages.Take();
    Press(locked, locked->GetBattleButton());
    EXPECT_EQ(mMessages.Take(), (Messages{"698 SFX_UI_ButtonTap", "698 SFX_UI_Locked"}));
    EXPECT_EQ(std::string(locked->GetLastAnimation().c_str()), "animation_BattleLocked_Touch");
    Press(locked, locked->GetLockPanel());
    // One sound instead of two: the button tap belongs to the battle button, not to the lock.
    EXPECT_EQ(mMessages.Take(), (Messages{"698 SFX_UI_Locked"}));
    locked->OnViewHidden();

    // Offline: the no-internet popup; in maintenance: the maintenance popup.
    Player()->AddUnlock(PaloLayerBattleButton::kUnlockBattles);
    // With the unlock in place and no maintenance set, the connection alone decides the look of
    // the button built next.
    SetOnline(false);
    auto* offline = Layer<PaloLayerBattleButton>();
    Press(offline, offline->GetBattleButton());
    // Must hold before the next line, as back() on an empty list is undefined.
    ASSERT_FALSE(mScenes->GetPopups().empty());
    EXPECT_EQ(mScenes->GetPopups().back().name, "Popup_SceneGeneric");
    offline->OnViewHidden();

    // Normal without a battles profile, or without a name whatever the profile's mark says: its
    // editor first; with both, the lobby.
    SetOnline(true);
    auto* normal = Layer<PaloLayerBattleButton>();
    ASSERT_EQ(normal->GetState(), State::kStateNormal);
    struct Asked {
        bool mCreated;
        const char* mName;
    };
    // Each case lacks the profile mark, the name or both, and any one of these gaps is enough to
    // bring up the editor.
    for (const Asked& asked : {Asked{false, ""}, Asked{true, ""}, Asked{false, "Sam"}}) {
        SCOPED_TRACE(std::string(asked.mCreated ? "made" : "not made") + " with the name '" + asked.mName + "'");
        SetDevice(u"DeviceSettings.hasCreatedBattlesProfile", asked.mCreated);
        Player()->SetAvatarName(asked.mName, 0);
        // Closes the editor left by the previous pass, so that the press below adds exactly one
        // popup. The loop ends at the first popup that is something else, such as the one from the
        // offline press.
        while (!mScenes->GetPopups().empty() && mScenes->GetPopups().back().name == "CoverFlowEditProfile") {
            mScenes->CloseView("CoverFlowEditProfile");
            Tick(20);
        }
        const size_t popups = mScenes->GetPopups().size();
        Press(normal, normal->GetBattleButton());
        EXPECT_EQ(mScenes->GetPopups().size(), popups + 1);
        // The expectation above does not stop the test on failure, so the last popup is read only
        // if one was added.
        if (mScenes->GetPopups().size() > popups) EXPECT_EQ(mScenes->GetPopups().back().name, "CoverFlowEditProfile");
    }
    // The name is still "Sam" from the last pass, so setting the mark completes the profile.
    SetDevice(u"DeviceSettings.hasCreatedBattlesProfile", true);
    mMessages.Take();
    Press(normal, normal->GetBattleButton());
    Tick();
    Messages views;
    // Sounds are recorded too, so the list is reduced to messages beginning with 913. Comparing
    // the whole list then also shows that no second view was opened.
    for (const std::string& heard : mMessages.Take()) {
        if (heard.rfind("913", 0) == 0) views.push_back(heard);
    }
    EXPECT_EQ(views, Messages{"913 PaloSceneBattlesLobby"});
}

// The bubble starts hidden; a value of 1 shows it and 0 hides it again.
TEST_F(BattleButtonTest, TheConsoleSwitchesTheBubble) {
    auto* button = Layer<PaloLayerBattleButton>();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetBubble(), nullptr);
    ASSERT_NE(button->GetBubble()->GetSprite(), nullptr);
    EXPECT_FALSE(button->GetBubble()->GetSprite()->isVisible());
    button->SetNotificationBubble(1);
    EXPECT_TRUE(button->GetBubble()->GetSprite()->isVisible());
    button->SetNotificationBubble(0);
    EXPECT_FALSE(button->GetBubble()->GetSprite()->isVisible());
}

} // namespace
} // namespace BattleLobbyTesting
