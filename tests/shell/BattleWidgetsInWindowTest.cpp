// The battle lobby's widgets in the product's window, over the main menu, filled from a canned
// battle list: the section headers, a play row with a taunt, a friend's challenge, a nudge, a
// result and a rematch row, then the tier badge's star level-up and the mystery chest. Screenshots
// are written for a person to look at (test-screenshots/ in the build folder); the checks name
// what a player sees. Last, the main and history lists themselves over canned replies' battles, the opponent search and the daily quest panel.
#include "ScreensWindowFixture.h"

#include "app/AssetMisses.h"
#include "palo/loader/CSLoader.h"
#include "palo/scene/Node.h"
#include "palo/scene/Sprite.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "server/CommandManager.h"
#include "screens/framework/PaloLayerGenericSizeTweener.h"
#include "profile/player/TimeManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/battles/Battle.h"
#include "screens/battles/BattleTierManager.h"
#include "screens/battles/BattlesLobbyItem.h"
#include "data/json/JsonUtil.h"
#include "screens/battles/BattleLists.h"
#include "screens/battles/BattleSceneParts.h"
#include "screens/battles/DailyBattleQuestManager.h"
#include "screens/battles/PaloLayerBattleQuest.h"
#include "screens/battles/PaloLayerBattlesElement.h"
#include "screens/battles/PaloLayerBattlesLobbyFacebook.h"
#include "screens/battles/PaloLayerBattlesLobbyHeader.h"
#include "screens/battles/PaloLayerBattlesLobbyHistory.h"
#include "screens/battles/PaloLayerBattlesLobbyMain.h"
#include "screens/battles/PaloLayerBattlesSearchOpponents.h"
#include "screens/battles/PaloLayerBattlesTier.h"
#include "screens/battles/PaloLayerMysteryChest.h"
#include "screens/battles/PaloLayerTauntBubble.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriApp;
using ShellTest::Colour;

// The play button's green and the chest's gold clasp.
constexpr Colour kPlayGreen{80, 190, 70, 40, 40};
constexpr Colour kTierGold{255, 203, 61, 50, 40};

// The application's time as the window's frames step it (TestSupport::SteppedTime), so that a
// taunt's growth waits for the game's time and not for how fast the machine draws; the date
// and the wall clock stay the process's.
class SteppedApplicationClock : public TimeManager::IClock {
public:
    explicit SteppedApplicationClock(TimeManager::IClock* process) : mProcess(process) {}
    uint64_t GetTimeNanoseconds() override { return mProcess->GetTimeNanoseconds(); }
    void GetLocalNow(Zazi::StdC::DateTime& out) override { mProcess->GetLocalNow(out); }
    uint64_t GetApplicationNanoseconds() override { return static_cast<uint64_t>(TestSupport::SteppedTime::UiNowUs()) * 1000u; }

private:
    TimeManager::IClock* mProcess;
};

class BattleWidgetsInWindowTest : public ShellTest::ScreensWindowFixture {
protected:
    void SetUp() override {
        ScreensWindowFixture::SetUp();
        TimeManager::SetClock(&mClock);
    }
    static void AddContainer(const char16_t* name, const char16_t* text) {
        JsonSettingsStore::GetInstance()->AddContainer(new JsonSettingsStore::Container(text, name));
    }
    static std::shared_ptr<Battle> Canned(const char* opponent, int32_t action, const char* tier, int32_t winTrophies) {
        auto battle = std::make_shared<Battle>();
        battle->mSource = kBattleSourceCurrent;
        battle->mPlayTimeout = TimeManager::GetServerTime() * 1000 + 5 * 3600000 + 12 * 60000;
        BattleRecord& mine = battle->mMyBattleRecord;
        mine.mBattleAction = action;
        mine.mCanTaunt = true;
        mine.mWinRewards = {{kBattleRewardCoins, 250}, {kBattleRewardTrophies, winTrophies}};
        mine.mLossRewards = {{kBattleRewardTrophies, -winTrophies / 2}};
        BattleRecord& theirs = battle->mOppBattleRecord;
        theirs.mRivoriId = opponent;
        theirs.mAvatarName = opponent;
        theirs.mTier = tier;
        return battle;
    }
    // A row made as a list makes one, placed at the height (design points) with its item.
    PaloLayerBattlesElement* Place(const BattlesLobbyItemPtr& item, float y, int32_t list = kBattleListCurrent) {
        PaloLayerBattlesElement* row = PaloLayerBattlesElement::CreateRow();
        EXPECT_NE(row, nullptr);
        if (!row) return nullptr;
        row->setPosition(palo2d::Vec2(0, y));
        PaloSceneManager::GetInstance()->AddToRootScene(row, "Near");
        row->SetEntry(item, list);
        mNodes.push_back(row);
        mItems.push_back(item);
        return row;
    }
    void TearDown() override {
        for (palo2d::Node* node : mNodes) {
            if (auto* widget = dynamic_cast<IPaloViewLifeCycle*>(node)) widget->OnViewHidden();
            node->removeFromParentAndCleanup(true);
        }
        mNodes.clear();
        BattleTierManager::DestroyInstance();
        ScreensWindowFixture::TearDown();
        TimeManager::SetClock(mProcessClock);
    }
    TimeManager::IClock* mProcessClock = TimeManager::GetClock();
    SteppedApplicationClock mClock{mProcessClock};
    std::vector<palo2d::Node*> mNodes;
    std::vector<BattlesLobbyItemPtr> mItems;
};

TEST_F(BattleWidgetsInWindowTest, TheLobbyRowsBadgeAndChestShowFilledFromACannedBattleList) {
    std::vector<std::string> misses;
    AssetMisses::SetListener(&HearScreenMiss, &misses);
    PostView(PaloSceneManager::kMsgChangeScene, "CoverFlow");
    ASSERT_TRUE(SettleIn("CoverFlow"));
    AddContainer(u"BattleTiers", uR"({"battleTiers":[
 {"index":0,"name":"WOOD"},
 {"index":1,"name":"BRONZE","subBattleTiers":[{"subIndex":1},{"subIndex":2},{"subIndex":3}]},
 {"index":2,"name":"SILVER","subBattleTiers":[{"subIndex":1},{"subIndex":2},{"subIndex":3}]},
 {"index":3,"name":"GOLD","subBattleTiers":[{"subIndex":1},{"subIndex":2},{"subIndex":3}]},
 {"index":4,"name":"CRYSTAL","subBattleTiers":[{"subIndex":1},{"subIndex":2},{"subIndex":3}]},
 {"index":5,"name":"CHAMPION","subBattleTiers":[{"subIndex":1},{"subIndex":2},{"subIndex":3},{"subIndex":4},{"subIndex":5}]}]})");
    AddContainer(u"Taunts", uR"({"strings":{"1":"STRID_CORE_BATTLE_TAUNT_1","2":"STRID_CORE_BATTLE_TAUNT_2"}})");
    BattleTierManager::GetInstance()->LoadTiers();

    // The rows of the main list, top down, as the list orders them.
    auto yours = std::make_shared<BattlesLobbyItem>();
    yours->SetSection(kLobbyHeaderYourTurn);
    yours->mCount = 2;
    Place(yours, 986);
    auto taunting = Canned("Marguerite", kBattleActionPlay, "GOLD-2", 24);
    taunting->mMyBattleRecord.mTauntId = 1;
    auto taunted = std::make_shared<BattlesLobbyItem>(taunting);
    taunted->mHasTaunt = true;
    PaloLayerBattlesElement* tauntRow = Place(taunted, 836);
    auto challenge = Canned("Oskar", kBattleActionPlay, "SILVER-3", 0);
    challenge->mFriend = true;
    Place(std::make_shared<BattlesLobbyItem>(challenge), 686);
    auto theirs = std::make_shared<BattlesLobbyItem>();
    theirs->SetSection(kLobbyHeaderOpponentTurn);
    theirs->mCount = 1;
    Place(theirs, 536);
    Place(std::make_shared<BattlesLobbyItem>(Canned("Bartholomew-the-Bold", kBattleActionTaunt, "BRONZE-1", 16)), 386);
    Place(std::make_shared<BattlesLobbyItem>(Canned("Ines", kBattleActionResult, "CRYSTAL-1", 30)), 236);
    auto finished = Canned("Yuki", kBattleActionRematch, "CHAMPION-4", 20);
    finished->mMyBattleRecord.mBattleResult = kBattleResultWin;
    finished->mMyBattleRecord.mPbTrophies = 18;
    Place(std::make_shared<BattlesLobbyItem>(finished), 86, kBattleListHistory);
    // Past a second of ticks the taunt has grown to the big bubble.
    EXPECT_TRUE(FramesUntil([&] { return tauntRow->GetTauntBubble()->bubbleSize == PaloLayerTauntBubble::kBubbleBig; }, 5000));
    Pump(30);
    EXPECT_GT(Shoot("battles-1-rows.png", 0, 0, 100000, 100000, kPlayGreen), 2000) << "two play buttons in the game's green";
    for (palo2d::Node* node : mNodes) node->setVisible(false);

    // A badge gaining its third star, and a chest ready to claim with its burst.
    auto* badge = dynamic_cast<PaloLayerBattlesTier*>(BuildBattleLayer(PaloLayerBattlesTier::kSceneFile));
    ASSERT_NE(badge, nullptr);
    badge->setPosition(palo2d::Vec2(180, 700));
    badge->setScale(2.0f);
    PaloSceneManager::GetInstance()->AddToRootScene(badge, "Near");
    mNodes.push_back(badge);
    badge->SetTier(3, 1);
    badge->PlayStarLevelUp(1, 3);
    auto* chest = dynamic_cast<PaloLayerMysteryChest*>(BuildBattleLayer(PaloLayerMysteryChest::kSceneFile));
    ASSERT_NE(chest, nullptr);
    chest->setPosition(palo2d::Vec2(460, 700));
    chest->setScale(1.6f);
    PaloSceneManager::GetInstance()->AddToRootScene(chest, "Near");
    mNodes.push_back(chest);
    chest->SetTier(3);
    chest->PlayState(kMysteryChestLoop);
    Pump(150);
    EXPECT_GT(Shoot("battles-2-badge-chest.png", 0, 0, 100000, 100000, kTierGold), 1500) << "the gold emblem and the gold box";
    badge->setVisible(false);
    chest->setVisible(false);

    // The main list and the history list, each filled from a canned reply's battles.
    BattleList current;
    const char* const names[] = {"Marguerite", "Oskar", "Ines", "Tobias", "Amara", "Lin"};
    for (int i = 0; i < 6; ++i) {
        auto battle = Canned(names[i], i < 3 ? kBattleActionPlay : kBattleActionTaunt, i % 2 ? "SILVER-2" : "GOLD-3", i == 1 ? 0 : 10 + i);
        battle->mPlayTimeout += i * 600000;
        current.push_back(new Battle(*battle));
    }
    current[2]->mMyBattleRecord.mTauntId = 2;
    current[2]->mMyBattleRecord.mLastTauntSentTime = 1000;
    BattleList history;
    for (int i = 0; i < 4; ++i) {
        auto battle = Canned(names[5 - i], kBattleActionRematch, "BRONZE-3", 10);
        battle->mSource = kBattleSourceHistory;
        battle->mMyBattleRecord.mBattleResult = i;
        battle->mMyBattleRecord.mPbTrophies = 12 - 8 * i;
        history.push_back(new Battle(*battle));
    }
    auto makeList = [&](const char* file) {
        palo2d::Node* node = BuildBattleLayer(file);
        if (node) {
            node->setPosition(palo2d::Vec2(0, 100));
            PaloSceneManager::GetInstance()->AddToRootScene(node, "Near");
            mNodes.push_back(node);
        }
        return node;
    };
    auto* main = dynamic_cast<PaloLayerBattlesLobbyMain*>(makeList(PaloLayerBattlesLobbyMain::kSceneFile));
    ASSERT_NE(main, nullptr);
    main->SetBattles(&current);
    Pump(60);
    EXPECT_GT(Shoot("battles-3-main-list.png", 0, 0, 100000, 100000, kPlayGreen), 2000) << "the player's turn with its play buttons";
    main->setVisible(false);
    auto* past = dynamic_cast<PaloLayerBattlesLobbyHistory*>(makeList(PaloLayerBattlesLobbyHistory::kSceneFile));
    ASSERT_NE(past, nullptr);
    past->SetBattles(&history);
    Pump(30);
    Picture("battles-4-history.png");
    EXPECT_EQ(past->GetRowCount(), 4);
    past->setVisible(false);

    // The opponent search revealing the two opponents a search offered.
    auto* search = dynamic_cast<PaloLayerBattlesSearchOpponents*>(makeList(PaloLayerBattlesSearchOpponents::kSceneFile));
    ASSERT_NE(search, nullptr);
    search->StartSearch();
    Pump(20);
    BattleList offered;
    for (const char* name : {"Priya", "Kwame"}) {
        auto battle = Canned(name, kBattleActionPlay, "GOLD-1", 14);
        battle->mSource = kBattleSourceOffered;
        offered.push_back(new Battle(*battle));
    }
    search->SetOpponents(offered);
    EXPECT_TRUE(FramesUntil([&] { return !search->IsSearching(); }, 5000));
    Pump(30);
    EXPECT_GT(Shoot("battles-5-search.png", 0, 0, 100000, 100000, kPlayGreen), 2000) << "two offered opponents to play";
    ClearBattleList(&offered);
    search->setVisible(false);

    // The daily quest panel with two opponents beaten, the second shield just earned.
    const std::string quest = R"({"questId":8,"questStartTime":1700000000,"questEndTime":4000000000,)"
                              R"("battleQuest":{"questId":8,"status":1,"uniqueOppIds":["a","b"]}})";
    Zazi::GameFoundation::JsonUtil::JsonDocument document;
    Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, quest.data(), quest.size(), true);
    DailyBattleQuestManager::GetInstance()->ReadQuest(Zazi::GameFoundation::JsonUtil::GetRootObject(&document));
    DailyBattleQuestManager::GetInstance()->SetSlotFlag(2, true);
    auto* panel = dynamic_cast<PaloLayerBattleQuest*>(makeList(PaloLayerBattleQuest::kSceneFile));
    ASSERT_NE(panel, nullptr);
    panel->setPosition(palo2d::Vec2(0, 700));
    panel->Refresh();
    Pump(60);
    EXPECT_GT(Shoot("battles-6-quest.png", 0, 0, 100000, 100000, kTierGold), 500) << "the lit shields in gold";
    panel->setVisible(false);

    // The lobby's header with a trophy rise to tell and a tier rise pending, over the friends tab
    // of a player signed out of the social network.
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    ASSERT_NE(player, nullptr);
    player->SetPlayerDataInt(u"Trophies", 1250);
    UserProfile::GetInstance()->RecordTrophyCount();
    player->SetPlayerDataInt(u"Trophies", 1274);
    player->SetPlayerDataString(u"Tier", "SILVER-1");
    player->SetPlayerDataString(u"PrevTier", "BRONZE-3");
    NARC::CommandManager::GetInstance()->mOnline = true;
    auto* friends = dynamic_cast<PaloLayerBattlesLobbyFacebook*>(makeList(PaloLayerBattlesLobbyFacebook::kSceneFile));
    ASSERT_NE(friends, nullptr);
    ASSERT_NE(friends->GetLoginHintText(), nullptr);
    EXPECT_TRUE(friends->GetLoginHintText()->isVisible()) << "signed out: the hint to sign in";
    auto* header = dynamic_cast<PaloLayerBattlesLobbyHeader*>(makeList(PaloLayerBattlesLobbyHeader::kSceneFile));
    ASSERT_NE(header, nullptr);
    header->setPosition(palo2d::Vec2(0, 1036));
    ASSERT_NE(header->GetArrow(), nullptr);
    palo2d::SpriteFrame* up = palo2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("Common/hud_up_arrow.png");
    ASSERT_NE(up, nullptr);
    EXPECT_TRUE(header->GetArrow()->GetSprite()->isFrameDisplayed(up)) << "the trophies rose: the arrow points up";
    Pump(20);
    EXPECT_GT(Shoot("battles-7-header-friends.png", 0, 0, 100000, 100000, kTierGold), 300) << "the trophy count in gold";
    ClearBattleList(&current);
    ClearBattleList(&history);
    Pump(2);
    AssetMisses::SetListener(nullptr, nullptr);
    EXPECT_TRUE(misses.empty()) << misses.front();
}

} // namespace
