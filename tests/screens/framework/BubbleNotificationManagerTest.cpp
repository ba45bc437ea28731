// The main menu's bubbles: each shows exactly when its rule says, from what the owning managers
// hold at the moment it is asked.
#include "data/json/JsonUtil.h"
#include "profile/player/StatsLinks.h"
#include "screens/battles/BattleTierManager.h"
#include "screens/bonus/BonusFervoManager.h"
#include "screens/framework/BubbleNotificationManager.h"
#include "server/InboxManager.h"

#include <gtest/gtest.h>

namespace {

using Zazi::RivoriApp::BubbleNotificationManager;

// Stands in for the bonus board. The count is a public field, so a test can change it between two
// questions to the same manager. The board reports itself as not loaded throughout, so a bubble
// that shows here comes from the count alone.
struct FakeSpins : BubbleNotificationManager::IBonusBoardSpins {
    int32_t GetCachedSpinCount() const override { return spins; }
    bool IsBoardLoaded() const override { return false; }
    int32_t spins = 0;
};

struct FakeTiers : BubbleNotificationManager::IBattleTierChanges {
    int32_t GetTierChange() const override { return change; }
    int32_t change = 0;
};

TEST(BubbleNotificationManagerTest, BonusAndBattleBubblesFollowTheirRules) {
    BubbleNotificationManager* bubbles = BubbleNotificationManager::GetInstance();
    EXPECT_FALSE(bubbles->HasBonusBoardBubble()) << "no bonus board, no bubble";
    EXPECT_FALSE(bubbles->HasBattlesBubble());
    FakeSpins spins;
    FakeTiers tiers;
    // The manager gets the addresses of two locals. Changing a field of either fake is enough to
    // change the next answer, with no second call to the setters.
    BubbleNotificationManager::SetBonusBoardSpins(&spins);
    BubbleNotificationManager::SetBattleTierChanges(&tiers);
    for (const auto& [count, shown] : {std::pair{0, false}, std::pair{1, true}, std::pair{-3, false}, std::pair{12, true}}) {
        spins.spins = count;
        EXPECT_EQ(bubbles->HasBonusBoardBubble(), shown) << count << " spins";
    }
    // 0 none, 1 a lower tier, 2 a higher one, 3 a higher sub-tier, 4 a lower sub-tier.
    for (const auto& [change, shown] : {std::pair{0, false}, std::pair{1, false}, std::pair{2, true}, std::pair{3, true}, std::pair{4, false}}) {
        tiers.change = change;
        EXPECT_EQ(bubbles->HasBattlesBubble(), shown) << "tier change " << change;
    }
    // Both fakes go out of scope when the test returns, so the manager must let go of them first.
    // It also leaves the slots empty for the real managers below.
    BubbleNotificationManager::SetBonusBoardSpins(nullptr);
    BubbleNotificationManager::SetBattleTierChanges(nullptr);

    // The managers of the game hand in their part while they exist; they know no spins or tiers yet.
    Zazi::RivoriApp::BonusFervoManager::GetInstance();
    Zazi::RivoriApp::BattleTierManager::GetInstance();
    EXPECT_FALSE(bubbles->HasBonusBoardBubble());
    EXPECT_FALSE(bubbles->HasBattlesBubble());
    Zazi::RivoriApp::BonusFervoManager::DestroyInstance();
    Zazi::RivoriApp::BattleTierManager::DestroyInstance();
    BubbleNotificationManager::DestroyInstance();
}

TEST(BubbleNotificationManagerTest, TheInboxBubbleNeedsAnUnreadMessageAndTheLastKnownOnlineFlag) {
    namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
    BubbleNotificationManager* bubbles = BubbleNotificationManager::GetInstance();
    Zazi::RivoriApp::InboxManager* inbox = Zazi::RivoriApp::InboxManager::GetInstance();
    bool online = true;
    // The link is the address of a local flag, so setting `online` later changes what the next
    // question sees. It is set back to null before the test returns.
    Zazi::RivoriApp::StatsLinks::Get().mCommandManagerOnline = &online;
    EXPECT_FALSE(bubbles->HasInboxBubble()) << "nothing unread";

    const std::string message = R"({"Id":41,"title":"Hello","body":"Welcome"})";
    JsonUtil::JsonDocument document;
    JsonUtil::LoadDocumentFromBuffer(&document, message.data(), message.size(), true);
    inbox->AddOrUpdateMessage(reinterpret_cast<Zazi::Json::JsonDomNode*>(JsonUtil::GetRootObject(&document)));
    // Stops here if the message was not taken in. Otherwise a parsing failure would look like a
    // wrong bubble rule.
    ASSERT_TRUE(inbox->HasUnreadMessages());
    EXPECT_TRUE(bubbles->HasInboxBubble());
    // The message stays unread from here on, so the flag is the one thing that differs between the
    // next two answers.
    online = false;
    EXPECT_FALSE(bubbles->HasInboxBubble()) << "unread while offline";
    Zazi::RivoriApp::StatsLinks::Get().mCommandManagerOnline = nullptr;
    EXPECT_FALSE(bubbles->HasInboxBubble()) << "no command manager";
    Zazi::RivoriApp::InboxManager::DestroyInstance();
    BubbleNotificationManager::DestroyInstance();
}

} // namespace
