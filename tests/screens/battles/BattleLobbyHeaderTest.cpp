// The lobby's header and friends tab over their shipped scene files: the trophies, the pending
// tier-rise notice, the store or discount panel, where each button leads, the trophy arrow; the
// friends' battles read from the reply, the invite button's texts and actions.
#include "BattleLobbyScreensFixture.h"

#include "../../server/UpdateCommandsFixture.h"
#include "app/TextFormatting.h"
#include "palo/scene/Sprite.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "screens/battles/Battle.h"
#include "screens/battles/PaloLayerBattlesElement.h"
#include "screens/battles/PaloLayerBattlesLobbyFacebook.h"
#include "screens/battles/PaloLayerBattlesLobbyHeader.h"
#include "screens/framework/PaloLayerGenericSizeTweener.h"

#include <gtest/gtest.h>

namespace BattleLobbyTesting {
namespace {

using Messages = std::vector<std::string>;

// Drives the lobby header and the friends tab through real layers and observes what they show and
// send. A case first puts the profile, tiers, connection or social session into the state it
// needs, then gets the layer through Layer, and acts on it with touches or game messages. Outcomes
// are read from the layer's nodes and from the fixture's recorders: mMessages, mEvents, mSocial
// and the scene manager's popups and current scene. Take empties the message record, so cases call
// it before a step to see only what that step sends.
class BattleLobbyHeaderTest : public BattleLobbyScreensTest {
protected:
    // Being present in the scene is not enough: the tweener and its sprite must both be visible
    // and an action must be running on the tweener. A null tweener or sprite counts as not
    // showing, and the checks short-circuit before either is used.
    bool Showing(PaloLayerGenericSizeTweener* tweener) const {
        return tweener && tweener->isVisible() && tweener->GetSprite() && tweener->GetSprite()->isVisible() &&
               mDirector->getActionManager()->getNumberOfRunningActionsInTarget(tweener) > 0;
    }
};

TEST_F(BattleLobbyHeaderTest, TheHeaderShowsTrophiesWithTheSeparatorAndTheStoreWithoutDiscounts) {
    // Five digits are needed to see the grouping: 12345 has to come out as 12, the separator, 345.
    // The 7 set further down has nothing to group and stays bare.
    Player()->SetPlayerDataInt(u"Trophies", 12345);
    auto* header = Layer<PaloLayerBattlesLobbyHeader>();
    ASSERT_NE(header, nullptr);
    ASSERT_NE(header->GetTrophyText(), nullptr);
    // Without a string table the separator's id stands for its text.
    EXPECT_EQ(std::string(header->GetTrophyText()->getString().c_str()), "12" + std::string(GetLocalizedText("STRID_CORE_GENERIC_SEPARATOR").c_str()) + "345");
    ASSERT_NE(header->GetStoreButton(), nullptr);
    ASSERT_NE(header->GetDiscountPanel(), nullptr);
    EXPECT_TRUE(header->GetStoreButton()->isVisible()) << "the store holds no discount for the battles";
    EXPECT_FALSE(header->GetDiscountPanel()->isVisible());
    Player()->SetPlayerDataInt(u"Trophies", 7);
    // Changing the profile does not by itself promise a new text; the case asks for the refresh
    // and then checks that the number is not one remembered from the first showing.
    header->Refresh();
    EXPECT_EQ(std::string(header->GetTrophyText()->getString().c_str()), "7") << "every refresh reads the profile anew";
}

TEST_F(BattleLobbyHeaderTest, ThePendingRiseNoticeShowsOnlyForARise) {
    struct Row {
        const char* mTier;
        const char* mPrevious;
        bool mNotice;
    };
    // A rise may be within a tier name, where the higher number is the higher step (BRONZE-2 to
    // BRONZE-3), or across names, where SILVER-1 stands above BRONZE-3 despite its lower number.
    // Comparing the numbers alone would get the first and third rows wrong. A fall and an equal
    // tier give no notice.
    const Row rows[] = {{"SILVER-1", "BRONZE-3", true}, {"BRONZE-3", "BRONZE-2", true}, {"BRONZE-3", "SILVER-1", false},
                        {"SILVER-1", "SILVER-2", false}, {"SILVER-1", "SILVER-1", false}};
    for (const Row& row : rows) {
        // The tiers go in before the layer is fetched, since the notice is checked straight after
        // with no refresh in between.
        SetTiers(row.mTier, row.mPrevious);
        auto* header = Layer<PaloLayerBattlesLobbyHeader>();
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(PaloLayerBattlesLobbyHeader::HasPendingTierRise(), row.mNotice) << row.mTier << " after " << row.mPrevious;
        EXPECT_EQ(Showing(header->GetTierNotice()), row.mNotice) << row.mTier << " after " << row.mPrevious;
    }
}

TEST_F(BattleLobbyHeaderTest, EachButtonLeadsWhereItSays) {
    struct Row {
        const char* mName;
        const char* mTier;
        const char* mPrevious;
        bool mTierInfoUnlocked;
        const char* mButton;
        Messages mPosted;
        const char* mScene;
    };
    // Row order matters, because an unlock added by one row is never taken back: the rise that
    // still leads to the leaderboard has to come before the rows that unlock the tier info. An
    // empty mPosted means that nothing may be posted, as for the energy button.
    const Row rows[] = {
        {"the store", "SILVER-1", "SILVER-1", false, "Button_Store", {"913 ShopView"}, nullptr},
        {"the discount", "SILVER-1", "SILVER-1", false, "Button_Shop_discount", {"913 ShopView"}, nullptr},
        {"the energy button", "SILVER-1", "SILVER-1", false, "Button_BuyEnergy", {}, nullptr},
        {"a rise before the tutorial", "SILVER-1", "BRONZE-3", false, "Button_BattlesLB", {"913 PaloSceneBattlesLeaderboard"}, nullptr},
        // The unlock stays from here on.
        {"the leaderboard without a rise", "SILVER-1", "SILVER-1", true, "Button_BattlesLB", {"913 PaloSceneBattlesLeaderboard"}, nullptr},
        {"a rise after the tutorial", "SILVER-1", "BRONZE-3", true, "Button_BattlesLB", {}, "BattlesTierInfo"},
    };
    for (const Row& row : rows) {
        // The view a row before opened has settled.
        ASSERT_TRUE(TickUntil([&] { return mScenes->GetStateSwitchPhase() == 0 && !mScenes->IsTransitionBusy(); })) << row.mName;
        SetTiers(row.mTier, row.mPrevious);
        if (row.mTierInfoUnlocked) Player()->AddUnlock(PaloLayerBattlesLobbyHeader::kUnlockTierInfo);
        auto* header = Layer<PaloLayerBattlesLobbyHeader>();
        ASSERT_NE(header, nullptr);
        palo2d::Node* button = header->getChildByName(row.mButton);
        ASSERT_NE(button, nullptr) << row.mName;
        // Whatever fetching the layer sent is thrown away here, so that the next check sees only
        // the effect of the touch.
        mMessages.Take();
        header->OnTouch(button, palo2d::ui::Widget::TouchEventType::BEGAN);
        EXPECT_TRUE(mMessages.Take().empty()) << row.mName << ": only a release acts";
        Release(header, button);
        Messages sent = mMessages.Take();
        EXPECT_EQ(sent, Messages{"698 SFX_UI_ButtonTap"}) << row.mName << ": the tap sound, at once";
        // The tap sound is out before this tick and the change of view only after it, so the two
        // are taken separately. Taking once after the tick would mix them and hide a button that
        // acts too early.
        Tick();
        EXPECT_EQ(mMessages.Take(), row.mPosted) << row.mName;
        if (row.mScene) {
            // This way into a scene posts no message, so it is followed by the current scene's
            // name. The switch takes several frames, hence the wait in place of a single tick.
            EXPECT_TRUE(TickUntil([&] { return mScenes->GetCurrentSceneName() == row.mScene; })) << row.mName;
            EXPECT_FALSE(mEvents.events.empty());
            // EXPECT does not stop the case, so the guard keeps back() from being called on an
            // empty vector, which would be undefined.
            if (!mEvents.events.empty()) EXPECT_EQ(mEvents.events.back(), "3255 Tier Info Lobby Header ") << row.mName;
        }
    }
    // The store's event was recorded rows earlier and others have followed, so the whole record is
    // searched and not just its end.
    EXPECT_NE(std::find(mEvents.events.begin(), mEvents.events.end(), "3255 Store Battles Lobby Header "), mEvents.events.end());
}

TEST_F(BattleLobbyHeaderTest, TheTrophyArrowTellsAChangeOnceAndOnlyOnline) {
    struct Row {
        const char* mName;
        bool mOnline;
        int32_t mTrophies;
        const char* mArrow;
    };
    Player()->SetPlayerDataInt(u"Trophies", 100);
    // Sets the count that later ones are compared with. Without it the first row, 100 against 100,
    // would have no defined starting point.
    UserProfile::GetInstance()->RecordTrophyCount();
    // The rows form one sequence and cannot be reordered. Offline, 140 against 100 shows nothing
    // and leaves the recorded 100 alone, so the same 140 still counts as a rise once online.
    // Showing it moves the record to 140, the repeat is silent, and 90 against 140 is a fall.
    const Row rows[] = {
        {"no change", true, 100, nullptr},
        {"a rise while offline", false, 140, nullptr},
        {"the rise once back online", true, 140, "Common/hud_up_arrow.png"},
        {"the same count again", true, 140, nullptr},
        {"a fall", true, 90, "Common/hud_down_arrow.png"},
    };
    for (const Row& row : rows) {
        SetOnline(row.mOnline);
        Player()->SetPlayerDataInt(u"Trophies", row.mTrophies);
        auto* header = Layer<PaloLayerBattlesLobbyHeader>();
        ASSERT_NE(header, nullptr);
        PaloLayerGenericSizeTweener* arrow = header->GetArrow();
        ASSERT_NE(arrow, nullptr);
        // Checked in both directions: rows without a picture name require that no arrow is
        // running, so an arrow left over from the row before would fail here.
        EXPECT_EQ(Showing(arrow), row.mArrow != nullptr) << row.mName;
        if (row.mArrow) {
            EXPECT_EQ(arrow->GetDurationMs(), 3000) << row.mName;
            // Without a renderer the sheet's texture does not load, so no frame is there to compare
            // with: the window test looks at the arrow's picture.
        }
    }
}

// Adds what the friends cases share: building a friend's entry, sending a reply as the game
// message the layer listens to, and listing the opponents of its rows in order.
class BattleLobbyFriendsTest : public BattleLobbyScreensTest {
protected:
    static std::string Friend(const std::string& id, const std::string& social, const char* action = "PLAY") {
        return R"({"rivoriId":")" + id + R"(","facebookId":")" + social + R"(","avatarName":"F)" + id +
               R"(","tier":"BRONZE-2","myBattleRecord":{"battleAction":")" + action + R"("}})";
    }
    // The parsed reply lives only until this function returns, so the layer has to take what it
    // needs while the message is being sent. The ASSERT leaves only this helper, not the case that
    // called it.
    static void Reply(const std::string& text) {
        ServerTesting::AnswerNode reply(text);
        ASSERT_NE(reply.Get(), nullptr);
        Game()->MessageSend(PaloLayerBattlesLobbyFacebook::kMsgFriendsBattles, reply.Get());
    }
    static std::vector<std::string> Opponents(const PaloLayerBattlesLobbyFacebook& layer) {
        std::vector<std::string> ids;
        // A row without a battle adds "-" instead of being left out, so the list keeps one entry
        // for each row and a comparison shows where the gap is.
        for (const BattlesLobbyItemPtr& row : layer.GetRows()) ids.push_back(row->GetBattle() ? row->GetBattle()->mOppBattleRecord.mRivoriId.c_str() : "-");
        return ids;
    }
};

TEST_F(BattleLobbyFriendsTest, TheReplysReadableFriendsBecomeRowsInReplyOrder) {
    SignIn({{"fb-7", "Seven"}, {"fb-9", "Nine"}});
    ASSERT_TRUE(SocialNetworkWrapper::GetInstance()->IsLoggedIn());
    auto* layer = Layer<PaloLayerBattlesLobbyFacebook>();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->GetScrollView(), nullptr);
    // The friends are sent as 9, 8, 7 with a bare 3 at the end. The result 9, 7 shows both that
    // the unreadable ones leave no gap and that the rows are not sorted by id.
    Reply(R"({"friends":[)" + Friend("9", "fb-9") + "," + Friend("8", "fb-stranger") + "," + Friend("7", "fb-7") + R"(,3]})");
    EXPECT_EQ(Opponents(*layer), (std::vector<std::string>{"9", "7"})) << "the stranger and the non-object are skipped";
    EXPECT_EQ(layer->GetScrollView()->getItemNodes().size() > 0, true);
    // A friend's battle to play shows the friend look, never the challenge text.
    for (palo2d::Node* node : layer->GetScrollView()->getItemNodes()) {
        // The view's item nodes need not be battle rows, and a row may be hidden or hold no
        // battle, so those are passed over before the look is checked.
        auto* row = dynamic_cast<PaloLayerBattlesElement*>(node);
        if (!row || !row->isVisible() || !row->GetBattle()) continue;
        EXPECT_EQ(row->GetListKind(), PaloLayerBattlesLobbyFacebook::kListKindFriends);
        EXPECT_EQ(std::string(row->GetLastAnimation().c_str()), "animation_FB");
        palo2d::Node* challenge = row->getChildByName("Text_Challengedyou");
        if (challenge) EXPECT_FALSE(challenge->isVisible());
    }
    // A reply without friends empties the list; one in maintenance announces it and shows nothing.
    Reply("{}");
    EXPECT_TRUE(layer->GetRows().empty());
    // Refills the list first; emptiness after the maintenance reply would mean nothing if the list
    // had been empty before it. That reply holds the same readable friend, so only the maintenance
    // flag can keep the row away.
    Reply(R"({"friends":[)" + Friend("9", "fb-9") + "]}");
    ASSERT_EQ(layer->GetRowCount(), 1);
    mMessages.Take();
    Reply(R"({"maintenanceMode":true,"friends":[)" + Friend("9", "fb-9") + "]}");
    EXPECT_TRUE(layer->GetRows().empty());
    EXPECT_EQ(mMessages.Take(), Messages{"899"});
    // Shown again, the list is empty until the next reply.
    Reply(R"({"friends":[)" + Friend("9", "fb-9") + "]}");
    ASSERT_EQ(layer->GetRowCount(), 1);
    // Hiding and attaching again stands for leaving the tab and coming back. No reply is sent in
    // between, so a row still there would be a stale one.
    layer->OnViewHidden();
    layer->AttachToScene();
    EXPECT_TRUE(layer->GetRows().empty());
}

TEST_F(BattleLobbyFriendsTest, ARowOfAnEmptiedListReachesNoBattle) {
    SignIn({{"fb-7", "Seven"}});
    auto* layer = Layer<PaloLayerBattlesLobbyFacebook>();
    ASSERT_NE(layer, nullptr);
    Reply(R"({"friends":[)" + Friend("7", "fb-7") + "]}");
    ASSERT_EQ(layer->GetRowCount(), 1);
    // The pointer to the row is kept past the hiding on purpose: the row's node outlives the
    // list's contents, and its GetBattle must then answer null instead of pointing at a battle
    // that is gone.
    PaloLayerBattlesElement* shown = nullptr;
    for (palo2d::Node* node : layer->GetScrollView()->getItemNodes()) {
        if (auto* row = dynamic_cast<PaloLayerBattlesElement*>(node); row && row->GetBattle()) shown = row;
    }
    ASSERT_NE(shown, nullptr);
    layer->OnViewHidden();
    EXPECT_EQ(shown->GetBattle(), nullptr) << "a row of an emptied list reaches no battle";
}

TEST_F(BattleLobbyFriendsTest, TheInviteButtonInvitesOrSignsInAndItsTextFollowsTheSession) {
    // Started before a provider is set, the wrapper is signed out, which gives the sign-in text
    // and the hint checked next.
    SocialNetworkWrapper::GetInstance()->Init();
    auto* layer = Layer<PaloLayerBattlesLobbyFacebook>();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->GetInviteText(), nullptr);
    ASSERT_NE(layer->GetLoginHintText(), nullptr);
    EXPECT_EQ(std::string(layer->GetInviteText()->getString().c_str()), "STRID_CORE_LOGIN_LOGIN");
    EXPECT_TRUE(layer->GetLoginHintText()->isVisible());

    // Offline: the no-internet popup and nothing else.
    SetOnline(false);
    Release(layer, layer->GetInviteButton());
    ASSERT_FALSE(mScenes->GetPopups().empty());
    EXPECT_EQ(mScenes->GetPopups().back().name, "Popup_SceneGeneric");
    // The connection is tested before the social network is touched: a press while offline must
    // not even begin a sign-in.
    EXPECT_TRUE(mSocial.mCalls.empty());

    // Online and signed out: the sign-in.
    SetOnline(true);
    mSocial.mLoginOutcome = ISocialNetworkProvider::LoginOutcome::kGranted;
    SetSocialNetworkProvider(&mSocial);
    // The running wrapper was started without this provider, so it is destroyed and started again
    // after the provider is set. The granted outcome is chosen first, so that the sign-in below
    // succeeds within the press.
    SocialNetworkWrapper::DestroyInstance();
    SocialNetworkWrapper::GetInstance()->Init();
    // Clears what starting the wrapper may have recorded; the check on the first call would
    // otherwise look at that and not at the press.
    mSocial.mCalls.clear();
    Release(layer, layer->GetInviteButton());
    ASSERT_FALSE(mSocial.mCalls.empty());
    // rfind with position 0 can only match at the start, so this is a prefix test that leaves the
    // rest of the recorded call open.
    EXPECT_EQ(mSocial.mCalls.front().rfind("login", 0), 0u);
    ASSERT_TRUE(SocialNetworkWrapper::GetInstance()->IsLoggedIn());
    // The case sends the message itself, and the layer, which has stayed in place since it was
    // signed out, has to change its text and hint on hearing it.
    Game()->MessageSend(SocialNetworkWrapper::kMsgLoggedIn);
    EXPECT_EQ(std::string(layer->GetInviteText()->getString().c_str()), "STRID_CORE_GENERIC_INVITE");
    EXPECT_FALSE(layer->GetLoginHintText()->isVisible());

    // Signed in: the invitation, with its title's text id (no string table here).
    mSocial.mCalls.clear();
    mMessages.Take();
    Release(layer, layer->GetInviteButton());
    ASSERT_FALSE(mSocial.mCalls.empty());
    EXPECT_EQ(mSocial.mCalls.back().rfind("request STRID_CORE_GENERIC_INVITEFRIENDS", 0), 0u) << mSocial.mCalls.back();
    // Counts the tap sound among the messages heard since the last Take: exactly one, so a press
    // that sounded twice would fail as well as a silent one.
    EXPECT_EQ(std::count(mMessages.heard.begin(), mMessages.heard.end(), "698 SFX_UI_ButtonTap"), 1);

    // Signing out while shown brings the sign-in text back.
    SocialNetworkWrapper::GetInstance()->Logout();
    Game()->MessageSend(SocialNetworkWrapper::kMsgLoggedOut);
    EXPECT_EQ(std::string(layer->GetInviteText()->getString().c_str()), "STRID_CORE_LOGIN_LOGIN");
    EXPECT_TRUE(layer->GetLoginHintText()->isVisible());
}

} // namespace
} // namespace BattleLobbyTesting
