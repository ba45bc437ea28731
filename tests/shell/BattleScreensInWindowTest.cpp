// The battle leaderboards, the tier information, the quest's reward claim and the mystery box
// information in the product's window, reached from the battles lobby with the mouse as a player
// reaches them, against the loopback test backend serving canned boards, top players and a
// completed quest as the game server. The tier table and the quest weights are the canned ones a
// backend's data would bring. The pictures go to test-screenshots/ in the build folder.
#include "BattleTiersData.h"
#include "ScreensWindowFixture.h"

#include "palo/widgets/Button.h"
#include "platform/NetworkStatus.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/battles/BattleTierManager.h"
#include "screens/battles/DailyBattleQuestManager.h"
#include "screens/battles/PaloLayerBattleButton.h"
#include "screens/battles/PaloLayerBattleQuest.h"
#include "screens/battles/PaloLayerBattlesLB_Boards.h"
#include "screens/battles/PaloLayerBattlesLobbyHeader.h"
#include "screens/battles/PaloLayerBattlesTierInfoComponent.h"
#include "screens/battles/PaloLayerMysteryChest.h"
#include "screens/battles/PaloSceneBattlesLB.h"
#include "screens/battles/PaloSceneBattlesLobby.h"
#include "screens/battles/PaloSceneBattlesTierInfo.h"
#include "screens/battles/PaloSceneDBQClaimPopUp.h"
#include "screens/battles/PaloSceneMysteryBoxInfo.h"
#include "screens/framework/PaloView.h"
#include "server/BackendSettings.h"
#include "server/CommandManager.h"
#include "support/LoopbackBackend.h"
#include "support/ScriptedNetwork.h"
#include "support/WaitUntil.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;

// The rank rows' purple, the player's own row's gold and the popups' gold rim.
constexpr ShellTest::Colour kRowPurple{70, 50, 140, 30, 30};
constexpr ShellTest::Colour kOwnRowGold{240, 190, 70, 40, 40};

using ShellTest::kWindowQuestWeights;
using ShellTest::kWindowTiers;

// A board of the type: ranks 1 to 50 and the player's neighbourhood 95 to 105, the player (42) at 100.
std::string CannedBoard(const char* type, int firstTrophies) {
    std::string rows;
    auto add = [&](int rank) {
        const std::string id = rank == 100 ? "42" : "p" + std::to_string(rank);
        rows += std::string(rows.empty() ? "" : ",") + R"({"rivoriId":")" + id + R"(","trophies":)" +
                std::to_string(firstTrophies - rank * 3) + R"(,"tier":"SILVER-2","rank":)" + std::to_string(rank) +
                R"(,"userName":"Rival )" + std::to_string(rank) + R"(","avatarIconName":"Rival )" + std::to_string(rank) + R"(","avatarIconId":)" + std::to_string(1 + rank % 8) + "}";
    };
    for (int rank = 1; rank <= 50; ++rank) add(rank);
    for (int rank = 95; rank <= 105; ++rank) add(rank);
    return std::string(R"({"leaderboardType":")") + type + R"(","topRankings":50,"surroundRange":5,"leaderboardRecords":[)" + rows + "]}";
}

class BattleScreensInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    void TearDown() override {
        ScreensWindowFixture::TearDown();
        NARC::BackendSettings::Reset();
        ZaziMNetworkUtil::SetInterfaceProbe(nullptr);
        mBackend.reset();
    }
    static PaloSceneManager* Scenes() { return PaloSceneManager::GetInstance(); }
    template <typename T>
    static T* Child(const char* view, const char* name) {
        return dynamic_cast<T*>(ViewChild(view, name));
    }
    // Frames until the condition holds, bounded in wall time: the answer comes from another thread.
    // The bound is the battle game's: a minute ran out on a loaded machine, frames being slow there.
    bool FramesUntilAnswered(const std::function<bool()>& done) {
        return TestSupport::WaitUntil([&] {
            Frame();
            return done();
        }, std::chrono::seconds(240));
    }
    bool PopupShown(const char* name) { return Scenes()->HasOpenPopups() && Scenes()->GetPopups().back().name == name; }
    std::unique_ptr<TestSupport::LoopbackBackend> mBackend;
};

TEST_F(BattleScreensInWindowTest, FromTheLobbyToTheLeaderboardsTheTiersTheMysteryBoxAndTheQuestClaim) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    player->AddUnlock(PaloLayerBattleButton::kUnlockBattles);
    player->SetPlayerDataString(u"RivoriId", "42");
    player->SetPlayerDataString(u"AvatarName", "Ana");
    player->SetPlayerDataString(u"Tier", "SILVER-2");
    player->SetPlayerDataString(u"PrevTier", "SILVER-2");
    player->SetPlayerDataInt(u"Trophies", 450);
    player->SetPlayerDataInt(u"Energy", 10);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    if (!store->SetBool(u"DeviceSettings.hasCreatedBattlesProfile", true)) store->CreateBool(u"DeviceSettings.hasCreatedBattlesProfile", true);
    store->AddContainer(new JsonSettingsStore::Container(kWindowTiers, u"BattleTiers"));
    store->AddContainer(new JsonSettingsStore::Container(kWindowQuestWeights, u"DailyBattleQuestWeights"));
    BattleTierManager::GetInstance()->LoadTiers();
    BattleTierManager::GetInstance()->LoadQuestWeights();
    PostView(PaloSceneManager::kMsgChangeScene, "CoverFlow");
    ASSERT_TRUE(SettleIn("CoverFlow"));

    // The game server: a running battle, the day's quest completed, both boards and top players.
    const std::string table = R"({"currentBattles":[],"questId":8,"questStartTime":1700000000,"questEndTime":4000000000,)"
                              R"("battleQuest":{"questId":8,"status":2,"uniqueOppIds":["a","b","c"]},"ftueBotId":"bot-1",)"
                              R"("leaderboards":{"TIER":)" + CannedBoard("TIER", 700) + R"(,"GLOBAL":)" + CannedBoard("GLOBAL", 3000) + "},"
                              R"("tierTopPlayers":{"SILVER":[{"rivoriId":"7","rank":1,"trophies":590,"avatarIconId":3},)"
                              R"({"rivoriId":"8","rank":2,"trophies":570,"avatarIconId":5}],"GOLD":[{"rivoriId":"9","rank":1,"trophies":890,"avatarIconId":2}]}})";
    std::string answers = "[";
    for (int i = 0; i < 60; ++i) answers += std::string(i ? "," : "") + R"({"battles":)" + table + "}";
    answers += "]";
    mBackend = std::make_unique<TestSupport::LoopbackBackend>(VUDUDA_PYTHON3, answers);
    ASSERT_TRUE(mBackend->IsRunning()) << "the test backend did not start";
    ZaziMNetworkUtil::SetInterfaceProbe(&TestSupport::ProbeScriptedNetwork);
    TestSupport::gScriptedNetworkOnline = true;
    ASSERT_TRUE(NARC::BackendSettings::SetGameServerHost(("127.0.0.1:" + std::to_string(mBackend->Port()) + "/").c_str()));
    NARC::BackendSettings::SetCaFile(mBackend->CaFile().c_str());
    player->SetStutsRub("tok-window");
    ASSERT_TRUE(FramesUntil([&] { return NARC::CommandManager::GetInstance()->IsOnline(); }, kSettleGameMs));
    Zazi::GameFoundation::GameMessaging::GetServer()->MessageSend(PaloLayerBattleButton::kMsgOnline);

    // The menu's battle entry opens the lobby, which hears the completed quest.
    palo2d::Node* menu = ViewNode("CoverFlow");
    ASSERT_NE(menu, nullptr);
    auto* entry = dynamic_cast<PaloLayerBattleButton*>(menu->getChildByName("FileNode_BattleButton"));
    ASSERT_NE(entry, nullptr);
    ClickNode(entry->GetBattleButton());
    ASSERT_TRUE(SettleIn(PaloSceneBattlesLobby::kViewName)) << "the entry opens the lobby";
    ASSERT_TRUE(FramesUntilAnswered([&] { return DailyBattleQuestManager::GetInstance()->GetStatus() == DailyBattleQuestManager::kStatusComplete; }))
        << "the server's quest arrived";
    Pump(30);

    // The header's leaderboard button: the tier board with the player's neighbourhood.
    auto* header = Child<PaloLayerBattlesLobbyHeader>(PaloSceneBattlesLobby::kViewName, "ProjectNode_BattlesHeader");
    ASSERT_NE(header, nullptr);
    ClickNode(header->GetLeaderboardButton());
    ASSERT_TRUE(SettleIn(PaloSceneBattlesLB::kViewName)) << "the leaderboards open";
    auto* boards = ViewNode<PaloSceneBattlesLB>(PaloSceneBattlesLB::kViewName);
    ASSERT_NE(boards, nullptr);
    ASSERT_NE(boards->GetTierBoard(), nullptr);
    ASSERT_TRUE(FramesUntilAnswered([&] { return boards->GetTierBoard()->GetRows().size() == 62; })) << "the tier board's rows, the gap row among them";
    EXPECT_FALSE(boards->IsShowingGlobal());
    Pump(20);
    EXPECT_GT(Shoot("battle-screens-1-tier-board.png", 0, 0, 100000, 100000, kRowPurple), 20000) << "the rank rows";
    EXPECT_EQ(TextOf(PaloSceneBattlesLB::kViewName, "Text_UserTier"), "Silver tier");
    EXPECT_EQ(TextOf(PaloSceneBattlesLB::kViewName, "Text_TrophyRange"), "380 - 700");

    // The global tab, clicked; the player's row far below is docked at the list's foot.
    ClickNode(boards->GetTabButtons()->GetGlobalGreyButton());
    ASSERT_TRUE(FramesUntil([&] { return boards->IsShowingGlobal(); }, kSettleGameMs));
    ASSERT_TRUE(FramesUntilAnswered([&] { return boards->GetGlobalBoard()->GetRows().size() == 62; }));
    Pump(20);
    EXPECT_GT(Shoot("battle-screens-2-global-board.png", 0, 0, 100000, 100000, kOwnRowGold), 2000) << "the player's own row, docked";

    // The tier information, from its button: the tiers from Diamond down to Bronze.
    ClickNode(boards->GetTierInfoButton());
    ASSERT_TRUE(SettleIn(PaloSceneBattlesTierInfo::kViewName)) << "the tier information opens";
    auto* tiers = ViewNode<PaloSceneBattlesTierInfo>(PaloSceneBattlesTierInfo::kViewName);
    ASSERT_NE(tiers, nullptr);
    EXPECT_EQ(tiers->GetEntries().size(), 5u);
    Pump(60);
    EXPECT_GT(Shoot("battle-screens-3-tier-info.png", 0, 0, 100000, 100000, kOwnRowGold), 5000) << "the player's tier in gold";
    PaloLayerBattlesTierInfoComponent* silver = nullptr;
    for (palo2d::Node* node : tiers->GetList()->getItemNodes()) {
        auto* component = dynamic_cast<PaloLayerBattlesTierInfoComponent*>(node);
        if (component && component->GetEntry() && component->GetEntry()->tierIndex == 2) silver = component;
    }
    ASSERT_NE(silver, nullptr) << "the player's tier is in view";
    EXPECT_EQ(silver->GetLastAnimation(), PaloLayerBattlesTierInfoComponent::kAnimCurrent);

    // The tier's mystery box information, from the entry's info button, closed again.
    ClickNode(silver->GetInfoButton());
    ASSERT_TRUE(FramesUntil([&] { return PopupShown(PaloSceneMysteryBoxInfo::kViewName) && !Scenes()->IsTransitionBusy(); }, kSettleGameMs));
    auto* box = ViewNode<PaloSceneMysteryBoxInfo>(PaloSceneMysteryBoxInfo::kViewName);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetShownAnimation(), "animation_Default");
    Pump(20);
    Picture("battle-screens-4-mystery-box.png");
    ClickNode(box->GetCloseButton());
    ASSERT_TRUE(FramesUntil([&] { return !Scenes()->HasOpenPopups() && !Scenes()->IsTransitionBusy(); }, kSettleGameMs));

    // Back to the leaderboards, back to the lobby.
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(SettleIn(PaloSceneBattlesLB::kViewName));
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(SettleIn(PaloSceneBattlesLobby::kViewName));

    // The quest's chest claims the reward: the coins arrive and the quest is claimed. The lobby
    // shown again starts its chest in the information mode and asks the server for its battles
    // anew; the completed quest of that answer, which comes from another process, turns the chest
    // to claiming.
    auto* quest = Child<PaloLayerBattleQuest>(PaloSceneBattlesLobby::kViewName, "ProjectNode_BattleDBQ");
    ASSERT_NE(quest, nullptr);
    ASSERT_NE(quest->GetChest(), nullptr);
    ASSERT_TRUE(FramesUntilAnswered([&] { return quest->GetChest()->GetMode() == PaloLayerMysteryChest::kModeClaim; }))
        << "the server's completed quest turns the chest to claiming";
    Pump(30);
    ClickNode(quest->GetChest()->GetChestButton());
    ASSERT_TRUE(FramesUntil([&] { return PopupShown(PaloSceneDBQClaimPopUp::kViewName) && !Scenes()->IsTransitionBusy(); }, kSettleGameMs));
    auto* claim = ViewNode<PaloSceneDBQClaimPopUp>(PaloSceneDBQClaimPopUp::kViewName);
    ASSERT_NE(claim, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return !claim->GetRewards().empty(); }, kSettleGameMs));
    Pump(20);
    Picture("battle-screens-5-quest-claim.png");
    const int32_t coins = player->CoinCount();
    ClickNode(claim->GetClaimButton());
    ASSERT_TRUE(FramesUntil([&] { return !Scenes()->HasOpenPopups() && !Scenes()->IsTransitionBusy(); }, kSettleGameMs));
    EXPECT_EQ(player->CoinCount(), coins + 250);
    EXPECT_EQ(DailyBattleQuestManager::GetInstance()->GetStatus(), DailyBattleQuestManager::kStatusClaimed);

    // Claimed, the chest tells what the box holds.
    Pump(10);
    ClickNode(quest->GetChest()->GetChestButton());
    ASSERT_TRUE(FramesUntil([&] { return PopupShown(PaloSceneMysteryBoxInfo::kViewName) && !Scenes()->IsTransitionBusy(); }, kSettleGameMs));
    Pump(10);
    Picture("battle-screens-6-lobby-box-info.png");
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(FramesUntil([&] { return !Scenes()->HasOpenPopups() && !Scenes()->IsTransitionBusy(); }, kSettleGameMs));
    Key(SDLK_ESCAPE);
    ASSERT_TRUE(SettleIn("CoverFlow")) << "the lobby is left for the main menu";
    AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

} // namespace
