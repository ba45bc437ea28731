// The battle game's screens over the shipped registry and scene files: the loading screen's
// versus panel and which reward parts it shows, the intro over the game scene, and the battle end
// screen: its outcome for each result (won, lost, a draw, an opponent yet to play, an expired
// battle), the coins credited once when the game server confirms the result, the seen result
// finished, the rematch asked for, offered and applied, and leaving with and without its
// animations.
#include "BattleLobbyScreensFixture.h"

#include "../../server/UpdateCommandsFixture.h"
#include "game/core/GameSession.h"
#include "game/stats/ProfileGameSession.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/PlayerGameEnd.h"
#include "screens/battles/Battle.h"
#include "screens/battles/PaloLayerBattlesIntro.h"
#include "screens/battles/PaloLayerBattlesLoading.h"
#include "screens/battles/PaloLayerBattlesWrapPlayerProfile.h"
#include "screens/battles/PaloSceneWrapBattles.h"
#include "screens/framework/PaloLayer2xCoins.h"
#include "server/GetAllBattlesCommand.h"
#include "server/UpdateBattleCommand.h"
#include "services/social/LocalSandboxSocialNetworkProvider.h"
#include "services/social/SocialNetworkProvider.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace BattleLobbyTesting {
namespace {

using Messages = std::vector<std::string>;

// The amounts are picked so that every sum a test can read names its source: 120 + 35 = 155 for a
// win, 20 + 35 = 55 for a loss, 60 + 35 = 95 for a draw, and 35 alone when no prize counts. No two
// of these are equal, nor equal to a bare prize.
constexpr int32_t kWinCoins = 120;
constexpr int32_t kLossCoins = 20;
constexpr int32_t kDrawCoins = 60;
// Coins of the game just played, kept apart from the battle's prize. The end screen shows them
// added to the prize, but the server's answer to the battle credits the prize alone.
constexpr int32_t kGameCoins = 35;

// A battle against opponent 77 worth 120 coins and 12 trophies for a win, 20 coins and -8 trophies
// for a loss and 60 coins for a draw.
Battle* MakeBattle(int32_t source, int32_t myScore, int32_t theirScore, int32_t myResult, int32_t action) {
    // The battle is handed over as a raw pointer. Play puts it in ActiveBattle, and the tests go
    // on changing it or reading it through that global.
    auto* battle = new Battle();
    battle->mBattleId = "b-7";
    // This id has to agree with the battleId in the server answers below. An answer that carries
    // another id, such as b-8, must leave this battle as it is.
    battle->mSource = source;
    BattleRecord& mine = battle->mMyBattleRecord;
    mine.mRivoriId = "42";
    mine.mAvatarName = "Ana";
    // A score of -1 stands for a side that has not played, here and for the opponent.
    mine.mScore = myScore;
    // With -1 the result is left for the end screen to read from the two scores, so 900 against
    // 500 becomes a win. Any other value is a result decided beforehand.
    mine.mBattleResult = myResult;
    mine.mBattleAction = action;
    mine.mTier = "BRONZE-2";
    mine.mWinRewards = {{kBattleRewardCoins, kWinCoins}, {kBattleRewardTrophies, 12}};
    mine.mLossRewards = {{kBattleRewardCoins, kLossCoins}, {kBattleRewardTrophies, -8}};
    mine.mDrawRewards = {{kBattleRewardCoins, kDrawCoins}};
    BattleRecord& theirs = battle->mOppBattleRecord;
    theirs.mRivoriId = "77";
    theirs.mAvatarName = "Oskar";
    // The opponent's record gets no rewards, which is why its panel has no trophy count to show.
    theirs.mScore = theirScore;
    theirs.mTier = "SILVER-2";
    return battle;
}

// The game server's answer to the battle's update, with the result it decided.
std::string ConfirmedAnswer(const char* result) {
    // The amounts repeat those of MakeBattle, so a credited prize comes to the same number whether
    // it is taken from the battle's own list or from the answer.
    return std::string(R"({"battleId":"b-7","myBattleRecord":{"battleResult":")") + result +
           R"(","rewards":{"win":{"items":[{"type":"COINS","value":120}]},"loss":{"items":[{"type":"COINS","value":20}]},)"
           R"("draw":{"items":[{"type":"COINS","value":60}]}}},"oppBattleRecord":{"battleResult":"LOSS"}})";
}

// Shared set-up for the screen tests. A test puts a battle in ActiveBattle with Play, enters the
// end screen with ShowEndScreen, waits for the in-animation with WaitForButtons, and feeds server
// answers in with Answer. Going to another scene and calling ShowEndScreen again without Play
// shows the same battle a second time.
class BattleEndScreensTest : public BattleLobbyScreensTest {
protected:
    BattleEndScreensTest() {
        SetOnline(true);
        // Enough for the rematch that costs 1 and too little for the one a test prices at 9.
        Player()->SetPlayerDataInt(u"Energy", 5);
        // Source of the 35 coins that the tests expect on top of each prize shown.
        Player()->GetMarathonStats().mLastGameCoins = kGameCoins;
        ProfileGameSession::Attach();
        // Mode 3 is the battle mode. The intro test switches to 0 to see that the intro then binds
        // no panels.
        UserProfile::GetInstance()->GetGameSession()->SetGameMode(3);
        FtueBotId = "bot-1";
    }
    // The active battle and the bot's id are globals that outlive the fixture, so both are cleared
    // here to keep them out of the next test.
    ~BattleEndScreensTest() override {
        ClearActiveBattle();
        FtueBotId.clear();
    }
    // The previous battle is cleared before the pointer is replaced, so tests can call this once
    // per loop pass. Nothing may use the old battle afterwards.
    void Play(Battle* battle) {
        ClearActiveBattle();
        ActiveBattle = battle;
    }
    PaloSceneWrapBattles* EndScreen() const { return Screen<PaloSceneWrapBattles>(PaloSceneWrapBattles::kViewName); }
    // The waits pair this with the scene's name, so a test goes on only when the wanted scene is
    // current and neither a state switch nor a transition is still running.
    bool Idle() const { return mScenes->GetStateSwitchPhase() == 0 && !mScenes->IsTransitionBusy(); }
    // Into the end screen as the end of a battle game opens it.
    void ShowEndScreen() {
        mScenes->ChangeScene(PaloSceneWrapBattles::kViewName, false);
        // An ASSERT in a void helper returns from the helper only. The calling test carries on
        // after a failure here, so the first failure reported is the one to look at.
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == PaloSceneWrapBattles::kViewName; }));
        ASSERT_NE(EndScreen(), nullptr);
    }
    // Until the in-animation has played out and the buttons take touches.
    void WaitForButtons() { ASSERT_TRUE(TickUntil([&] { return !EndScreen()->IsReplaying(); })); }
    // The message is delivered during the call: the tests check coins and texts straight
    // afterwards, without a tick between. The answer node is a local and ends with this function.
    void Answer(unsigned id, const std::string& text) {
        ServerTesting::AnswerNode answer(text);
        Game()->MessageSend(id, answer.Get());
    }
    // A missing node counts as hidden. An EXPECT_FALSE on this therefore also passes when the
    // widget does not exist at all.
    static bool Shown(palo2d::Node* node) { return node && node->isVisible(); }
    // The placeholder turns a missing text widget into a failed comparison that can be read,
    // instead of a crash.
    static std::string TextOf(palo2d::ui::Text* text) { return text ? std::string(text->getString().c_str()) : std::string("<none>"); }
    // The whole entry has to match, the leading number included, as in "698
    // SFX_UI_Battles_WrapScreen_Win".
    bool Heard(const std::string& entry) const {
        return std::find(mMessages.heard.begin(), mMessages.heard.end(), entry) != mMessages.heard.end();
    }
    // Picks the battle updates out of the queue by their dynamic type and keeps the queue's order.
    // The pointers belong to the queued commands, so they have to be read before ticks let the
    // queue move on.
    static std::vector<const NARC::UpdateBattleCommand*> QueuedUpdates() {
        std::vector<const NARC::UpdateBattleCommand*> updates;
        for (const NARC::CommandBase* command : NARC::CommandManager::GetInstance()->GetQueuedCommands()) {
            if (auto* update = dynamic_cast<const NARC::UpdateBattleCommand*>(command)) updates.push_back(update);
        }
        return updates;
    }
};

TEST_F(BattleEndScreensTest, TheOutcomeShowsAsTheResultSays) {
    struct Row {
        const char* mWhat;
        int32_t mSource;
        int32_t mMine;
        int32_t mTheirs;
        // Goes into the battle as its result before the screen opens. -1 means undecided.
        int32_t mPresetResult;
        // The result expected in the active battle afterwards. It stays -1 while the opponent has
        // yet to play, since there is nothing to compare.
        int32_t mShownResult;
        // The banner shown: 0 won, 1 lost, 2 a draw, -1 the scene file's own (the won banner).
        int32_t mBanner;
        bool mYetToPlay;
        // Prize plus game coins. Battles that are undecided or expired show only the game's 35.
        int32_t mCoinsShown;
        // Null means that neither the win sound nor the loss sound may be heard.
        const char* mResultSound;
    };
    // Undecided rows with both scores are read from the scores. The offered and friend rows lack
    // the opponent's score and stay open. The last two carry a preset expiry that must survive: 0
    // against 500 would otherwise read as a loss.
    const Row rows[] = {
        {"a win over a lower score", kBattleSourceCurrent, 900, 500, -1, kBattleResultWin, 0, false, kWinCoins + kGameCoins,
         "698 SFX_UI_Battles_WrapScreen_Win"},
        {"a loss to a higher score", kBattleSourceCurrent, 300, 500, -1, kBattleResultLoss, 1, false, kLossCoins + kGameCoins,
         "698 SFX_UI_Battles_WrapScreen_Loss"},
        {"equal scores tie", kBattleSourceCurrent, 500, 500, -1, kBattleResultDraw, 2, false, kDrawCoins + kGameCoins, nullptr},
        {"the opponent has not played", kBattleSourceOffered, 700, -1, -1, -1, 0, true, kGameCoins, nullptr},
        {"a friend has not played", kBattleSourceFriend, 700, -1, -1, -1, 0, true, kGameCoins, nullptr},
        {"the battle expired", kBattleSourceCurrent, 0, 500, kBattleResultTimedOut, kBattleResultTimedOut, -1, false, kGameCoins, nullptr},
        {"the opponent let it expire", kBattleSourceCurrent, 400, -1, kBattleResultOpponentTimedOut, kBattleResultOpponentTimedOut, -1, false,
         kGameCoins, nullptr},
    };
    // All rows run on one fixture, so a banner, text or panel left over from the row before would
    // fail the next one.
    for (const Row& row : rows) {
        Play(MakeBattle(row.mSource, row.mMine, row.mTheirs, row.mPresetResult, kBattleActionPlay));
        // Drops the messages of the previous row. Without this the count of 1 for the buttons'
        // sound further down would grow with each row.
        mMessages.Take();
        ShowEndScreen();
        PaloSceneWrapBattles* screen = EndScreen();
        // The screen writes the outcome it worked out into the active battle itself, not just into
        // its widgets.
        EXPECT_EQ(ActiveBattle->mMyBattleRecord.mBattleResult, row.mShownResult) << row.mWhat;
        // Going through all three banners also proves that the other two are hidden. A row with
        // banner 1 needs 0 and 2 invisible, and a row with -1 needs just banner 0 visible.
        for (int32_t banner : {0, 1, 2}) {
            const bool expected = row.mBanner == -1 ? banner == 0 : banner == row.mBanner;
            EXPECT_EQ(Shown(screen->GetBackground(banner)), expected) << row.mWhat << ", banner " << banner;
        }
        if (row.mYetToPlay) EXPECT_EQ(TextOf(screen->GetResultText()), PaloSceneWrapBattles::kYetToPlayText) << row.mWhat;
        EXPECT_EQ(Shown(screen->GetOpponentPanel()->GetYetToPlayText()), row.mYetToPlay) << row.mWhat;
        EXPECT_EQ(Shown(screen->GetOpponentPanel()->GetScorePanel()), !row.mYetToPlay) << row.mWhat;
        EXPECT_FALSE(Shown(screen->GetMyPanel()->GetYetToPlayText())) << row.mWhat;
        EXPECT_EQ(TextOf(screen->GetCoinsText()), std::to_string(row.mCoinsShown)) << row.mWhat;
        // The share button and the sounds are checked only once the in-animation has played out.
        WaitForButtons();
        EXPECT_EQ(Shown(screen->GetShareButton()), row.mShownResult == kBattleResultWin) << row.mWhat << ": only a win is shared";
        // For a row without a sound the && stops before Heard is called with a null pointer, and
        // both sides are false. That makes this line hold by itself, so the next check is the one
        // that proves silence.
        EXPECT_EQ(row.mResultSound != nullptr, row.mResultSound && Heard(row.mResultSound)) << row.mWhat;
        EXPECT_EQ(Heard("698 SFX_UI_Battles_WrapScreen_Win") || Heard("698 SFX_UI_Battles_WrapScreen_Loss"), row.mResultSound != nullptr)
            << row.mWhat;
        EXPECT_EQ(std::count(mMessages.heard.begin(), mMessages.heard.end(), "698 SFX_UI_Battles_ButtonsAppear"), 1) << row.mWhat;
        // Leaves the end screen before the next row replaces the active battle, and makes the next
        // ShowEndScreen a fresh entry.
        mScenes->ChangeScene("CoverFlow", true);
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; })) << row.mWhat;
    }
}

// A win whose coin prize the server sent with an amount the game never grants credits none of it,
// and the caption says the prize was refused rather than showing a prize of nothing.
TEST_F(BattleEndScreensTest, AWinWhoseCoinPrizeIsRefusedSaysSoAndCreditsNone) {
    struct Row {
        // Kept as text because it is pasted unquoted into the JSON, which lets a row send numbers
        // that no int32_t could hold.
        const char* mWinCoins;
        bool mRefused;
    };
    // Below zero, far beyond 32 bits, and 2147483648, which is one more than the largest int32_t.
    // The last row sends the ordinary 120 to show that the same path still pays.
    for (const Row& row : {Row{"-500", true}, Row{"1000000000000", true}, Row{"2147483648", true}, Row{"120", false}}) {
        Play(MakeBattle(kBattleSourceCurrent, 900, 500, -1, kBattleActionPlay));
        const int32_t before = Player()->CoinCount();
        ShowEndScreen();
        // Before the answer the caption rests on the prize of 120 that MakeBattle listed. The
        // refusal can therefore only come from what the server sends.
        EXPECT_EQ(TextOf(EndScreen()->GetCoinsCaption()), PaloSceneWrapBattles::kCoinsWonCaption) << "the list's own prize";
        Answer(PaloSceneWrapBattles::kMsgBattleUpdated,
               std::string(R"({"battleId":"b-7","myBattleRecord":{"battleResult":"WIN","rewards":{"win":{"items":[{"type":"COINS","value":)") +
                   row.mWinCoins + R"(}]}}},"oppBattleRecord":{"battleResult":"LOSS"}})");
        EXPECT_EQ(Player()->CoinCount() - before, row.mRefused ? 0 : kWinCoins) << row.mWinCoins;
        // A refused prize leaves 35 on show, and the accepted one gives 120 + 35 = 155.
        EXPECT_EQ(TextOf(EndScreen()->GetCoinsText()), std::to_string(row.mRefused ? kGameCoins : kWinCoins + kGameCoins))
            << row.mWinCoins << ": the coins shown are the ones given";
        EXPECT_EQ(TextOf(EndScreen()->GetCoinsCaption()), row.mRefused ? PaloSceneWrapBattles::kCoinsRefusedCaption
                                                                        : PaloSceneWrapBattles::kCoinsWonCaption)
            << row.mWinCoins;
        WaitForButtons();
        mScenes->ChangeScene("CoverFlow", true);
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; })) << row.mWinCoins;
    }
}

TEST_F(BattleEndScreensTest, CoinsAreCreditedOnceWhenTheServerConfirmsTheResult) {
    Play(MakeBattle(kBattleSourceCurrent, 900, 500, -1, kBattleActionPlay));
    const int32_t before = Player()->CoinCount();
    ShowEndScreen();
    // The screen already shows a win at this point. Coins move only on the server's word, so a
    // wrong local reading costs nothing.
    EXPECT_EQ(Player()->CoinCount(), before) << "the client's own reading of the scores credits nothing";
    Answer(PaloSceneWrapBattles::kMsgBattleUpdated, ConfirmedAnswer("WIN"));
    EXPECT_EQ(Player()->CoinCount(), before + kWinCoins);
    // The same answer again, and the screen shown once more: nothing more.
    Answer(PaloSceneWrapBattles::kMsgBattleUpdated, ConfirmedAnswer("WIN"));
    WaitForButtons();
    mScenes->ChangeScene("CoverFlow", true);
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; }));
    // Play is not called again, so this is the same battle with its prize already paid. Showing it
    // a second time must not pay twice.
    ShowEndScreen();
    EXPECT_EQ(Player()->CoinCount(), before + kWinCoins);

    // The doubling video's reward: the coins shown once more, however often the message comes.
    const int32_t base = kWinCoins + kGameCoins;
    // The message carries the multiplier 2. The first pass adds the missing (2 - 1) * 155 = 155
    // coins and the text goes to 310. The second pass must change neither.
    for (int i = 0; i < 2; ++i) {
        auto* reward = new Zazi::Messaging::MessageBasicRC<1>(2);
        // The test holds its own reference during the send, so the message stays valid until the
        // Release below whatever the receivers do with theirs.
        reward->AddRef();
        Game()->MessageSend(PaloSceneWrapBattles::kMsgCoinMultiplierVideo, reward);
        reward->Release();
    }
    EXPECT_EQ(Player()->CoinCount(), before + kWinCoins + base);
    EXPECT_EQ(TextOf(EndScreen()->GetCoinsText()), std::to_string(2 * base));
}

TEST_F(BattleEndScreensTest, ACoinVideoMultiplierTheAmountRuleRefusesCreditsNothing) {
    Play(MakeBattle(kBattleSourceCurrent, 900, 500, -1, kBattleActionPlay));
    ShowEndScreen();
    Answer(PaloSceneWrapBattles::kMsgBattleUpdated, ConfirmedAnswer("WIN"));
    WaitForButtons();
    // Taken after the confirmed win, so the 120 coins are already in it and only the video's coins
    // can make a difference.
    const int32_t before = Player()->CoinCount();
    const int32_t base = kWinCoins + kGameCoins;
    // A multiplier of 1 would add nothing, and 2147483647 times 155 does not fit in 32 bits.
    // 4294967298 is 2^32 + 2: cut down to 32 bits it would look like a fair 2, so the full width
    // has to be checked before any narrowing.
    const intptr_t hostile[] = {-5000, 1, 1001, 2147483647, static_cast<intptr_t>(99999999999), INTPTR_MIN, 4294967298};
    for (intptr_t multiplier : hostile) {
        auto* reward = new Zazi::Messaging::MessageBasicRC<1>(multiplier);
        reward->AddRef();
        Game()->MessageSend(PaloSceneWrapBattles::kMsgCoinMultiplierVideo, reward);
        reward->Release();
        EXPECT_EQ(Player()->CoinCount(), before) << multiplier;
        // The text must stay at 155 too, so that the screen never shows coins that were not given.
        EXPECT_EQ(TextOf(EndScreen()->GetCoinsText()), std::to_string(base)) << multiplier;
    }
    // The offer is still open for a fair one.
    auto* reward = new Zazi::Messaging::MessageBasicRC<1>(3);
    reward->AddRef();
    Game()->MessageSend(PaloSceneWrapBattles::kMsgCoinMultiplierVideo, reward);
    reward->Release();
    // A multiplier of 3 adds (3 - 1) * 155 = 310 to the coins already credited. The refused
    // messages have not used the offer up.
    EXPECT_EQ(Player()->CoinCount(), before + 2 * base);
}

TEST_F(BattleEndScreensTest, AServerThatDecidesOtherwiseIsBelieved) {
    // The client read a win; the server saw a loss: the loss's coins are credited.
    Play(MakeBattle(kBattleSourceCurrent, 900, 500, -1, kBattleActionPlay));
    const int32_t before = Player()->CoinCount();
    ShowEndScreen();
    // The scores still say 900 against 500, but the answer overrides them: the result becomes a
    // loss, 20 coins are credited and 20 + 35 = 55 are shown.
    Answer(PaloSceneWrapBattles::kMsgBattleUpdated, ConfirmedAnswer("LOSS"));
    EXPECT_EQ(ActiveBattle->mMyBattleRecord.mBattleResult, kBattleResultLoss);
    EXPECT_EQ(Player()->CoinCount(), before + kLossCoins);
    EXPECT_EQ(TextOf(EndScreen()->GetCoinsText()), std::to_string(kLossCoins + kGameCoins));
    // An answer for another battle changes nothing.
    Answer(PaloSceneWrapBattles::kMsgBattleUpdated, R"({"battleId":"b-8","myBattleRecord":{"battleResult":"WIN"}})");
    EXPECT_EQ(ActiveBattle->mMyBattleRecord.mBattleResult, kBattleResultLoss);
}

TEST_F(BattleEndScreensTest, ARematchTheServerDecidesShowsItsResultNotTheOpponentsTurn) {
    // An offered rematch: the opponent has yet to play, until the server decides it on the
    // opponent's recorded game, whose score and game the answer brings.
    Battle* rematch = MakeBattle(kBattleSourceOffered, 700, -1, -1, kBattleActionPlay);
    // Together with the offered source and the opponent's score of -1, this makes a rematch that
    // the client cannot decide from the scores.
    rematch->mRematch = true;
    Play(rematch);
    ShowEndScreen();
    PaloSceneWrapBattles* screen = EndScreen();
    WaitForButtons();
    EXPECT_EQ(TextOf(screen->GetResultText()), PaloSceneWrapBattles::kYetToPlayText);
    EXPECT_TRUE(Shown(screen->GetOpponentPanel()->GetYetToPlayText()));
    EXPECT_FALSE(Shown(screen->GetShareButton()));

    const int32_t before = Player()->CoinCount();
    // The opponent's gameData is JSON inside a JSON string, hence the escaped quotes. The score of
    // 250 arrives with the result, and the open screen has to redraw from both without being
    // entered again.
    Answer(PaloSceneWrapBattles::kMsgBattleUpdated,
           R"({"battleId":"b-7","myBattleRecord":{"battleResult":"WIN","rewards":{"win":{"items":[{"type":"COINS","value":120}]}}},)"
           R"("oppBattleRecord":{"battleResult":"LOSS","score":250,"gameData":"{\"finisher\":-1,\"multiplier\":3}"}})");
    EXPECT_EQ(Player()->CoinCount(), before + kWinCoins);
    // Compares the localization key rather than the visible string, so the check does not depend
    // on the language shown.
    EXPECT_EQ(screen->GetResultText()->getLocalizationKey(), PaloSceneWrapBattles::kWonText);
    EXPECT_TRUE(Shown(screen->GetBackground(kBattleResultWin)));
    EXPECT_FALSE(Shown(screen->GetOpponentPanel()->GetYetToPlayText()));
    EXPECT_TRUE(Shown(screen->GetOpponentPanel()->GetScorePanel()));
    EXPECT_EQ(TextOf(screen->GetOpponentPanel()->GetScoreText()), "250") << "the opponent's recorded score";
    EXPECT_TRUE(Shown(screen->GetShareButton())) << "a win is shared";
}

TEST_F(BattleEndScreensTest, ASeenResultIsFinishedAndARematchIsAskedForOfferedAndApplied) {
    // The result is already decided and the action is to view it, so opening the screen should
    // finish the battle on the server rather than submit a game.
    Play(MakeBattle(kBattleSourceCurrent, 900, 500, kBattleResultWin, kBattleActionResult));
    ShowEndScreen();
    // Read before WaitForButtons ticks, because the pointers lead into the command queue.
    const std::vector<const NARC::UpdateBattleCommand*> updates = QueuedUpdates();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0]->mUpdateType, NARC::kBattleUpdateFinish);
    EXPECT_EQ(std::string(updates[0]->mBattle.mBattleId.c_str()), "b-7");
    EXPECT_EQ(QueuedOfType(NARC::FindKnownBattleOpponentsCommand::kTypeId), 1) << "a rematch is asked for";
    WaitForButtons();
    PaloSceneWrapBattles* screen = EndScreen();
    EXPECT_FALSE(screen->GetRematchButton()->isEnabled()) << "no rematch until the server offers one";
    Answer(PaloSceneWrapBattles::kMsgRematchOpponent,
           R"({"myTrophies":140,"opponent":{"rivoriId":"77","avatarName":"Oskar","trophies":90,"rewards":{"win":{"items":[{"type":"COINS","value":80}]}}}})");
    ASSERT_NE(screen->GetRematchBattle(), nullptr);
    EXPECT_TRUE(screen->GetRematchButton()->isEnabled());
    // The price label is found by name under the button, and the cast gives null if the child is
    // missing or is not a text.
    auto* cost = dynamic_cast<palo2d::ui::Text*>(screen->GetRematchButton()->getChildByName("RematchEnergyCost"));
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(TextOf(cost), "1");
    // A later offer replaces the first.
    Answer(PaloSceneWrapBattles::kMsgRematchOpponent, R"({"myTrophies":140,"opponent":{"rivoriId":"77","avatarName":"Oskar","trophies":95}})");
    ASSERT_NE(screen->GetRematchBattle(), nullptr);
    EXPECT_EQ(screen->GetRematchBattle()->mOppBattleRecord.mTrophies, 95);
    // An answer without an opponent offers none.
    Answer(PaloSceneWrapBattles::kMsgRematchOpponent, R"({"myTrophies":140})");
    // The earlier offer is dropped, not kept: an answer without an opponent takes back the rematch
    // that was on the table.
    EXPECT_EQ(screen->GetRematchBattle(), nullptr);
    // Offers the rematch once more, since the answer before it left none to press the button for.
    Answer(PaloSceneWrapBattles::kMsgRematchOpponent, R"({"myTrophies":140,"opponent":{"rivoriId":"77","avatarName":"Oskar","trophies":95}})");

    // The queued commands found no server: the test's command layer is online again.
    SetOnline(true);
    Release(screen, screen->GetRematchButton());
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() != PaloSceneWrapBattles::kViewName; }))
        << "the rematch leaves for the power-up selection";
    EXPECT_EQ(mScenes->GetCurrentSceneName(), "PUSelection");
    // Pressing the button has replaced the finished battle with the offered one. The checks below
    // read the new battle's rematch flag, source and opponent.
    ASSERT_NE(ActiveBattle, nullptr);
    EXPECT_TRUE(ActiveBattle->mRematch) << "the next game is the rematch";
    EXPECT_EQ(ActiveBattle->mSource, kBattleSourceOffered);
    EXPECT_EQ(std::string(ActiveBattle->mOppBattleRecord.mRivoriId.c_str()), "77");
    // The view is still registered but its node is gone, so the screen pointer taken earlier must
    // not be used from here on.
    EXPECT_EQ(mScenes->FindView(PaloSceneWrapBattles::kViewName)->GetNode(), nullptr) << "the end screen was unloaded";
}

TEST_F(BattleEndScreensTest, NoRematchIsAskedOfTheTutorialBotNorWithoutEnergy) {
    Battle* bot = MakeBattle(kBattleSourceCurrent, 900, 500, -1, kBattleActionPlay);
    // Differs from the FtueBotId set in the constructor only in the case of its letters.
    bot->mOppBattleRecord.mRivoriId = "BOT-1";
    Play(bot);
    ShowEndScreen();
    EXPECT_EQ(QueuedOfType(NARC::FindKnownBattleOpponentsCommand::kTypeId), 0);
    mScenes->ChangeScene("CoverFlow", true);
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; }));

    // Raises the price of a battle to 9, above the 5 energy that the constructor gives the player.
    Store()->AddContainer(new JsonSettingsStore::Container(uR"({"BattleGlobalEnergyCost":9})", u"CoreMechanicsCoefficients"));
    Play(MakeBattle(kBattleSourceCurrent, 900, 500, -1, kBattleActionPlay));
    ShowEndScreen();
    WaitForButtons();
    Answer(PaloSceneWrapBattles::kMsgRematchOpponent, R"({"myTrophies":140,"opponent":{"rivoriId":"77","avatarName":"Oskar","trophies":95}})");
    // Set again so that the press is refused for the lack of energy and not for being offline.
    SetOnline(true);
    Release(EndScreen(), EndScreen()->GetRematchButton());
    // A few ticks give a scene change the chance to begin. Checking at once would pass even if the
    // screen were about to leave.
    Tick(5);
    EXPECT_EQ(mScenes->GetCurrentSceneName(), PaloSceneWrapBattles::kViewName) << "without the energy the screen stays";
    bool asked = false;
    for (const auto& popup : mScenes->GetPopups()) asked = asked || popup.name == "Popup_NeedMoreCoins";
    EXPECT_TRUE(asked) << "the energy popup";
}

TEST_F(BattleEndScreensTest, WithoutItsAnimationsTheScreenStillTakesTouchesAndLeaves) {
    // This first visit creates the screen, so that there is a timeline to take the animations
    // from.
    Play(MakeBattle(kBattleSourceCurrent, 900, 500, -1, kBattleActionResult));
    ShowEndScreen();
    WaitForButtons();
    mScenes->ChangeScene("CoverFlow", true);
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; }));
    // The kept screen's timeline loses both animations before it shows again.
    palostudio::timeline::ActionTimeline* timeline = EndScreen()->GetWrapTimeline();
    ASSERT_NE(timeline, nullptr);
    timeline->removeAnimationInfo(PaloSceneWrapBattles::kAnimIn);
    timeline->removeAnimationInfo(PaloSceneWrapBattles::kAnimOut);
    // Shown again with neither animation present. There is no WaitForButtons here on purpose: the
    // screen has to take touches at once, with no animation end to wait for.
    ShowEndScreen();
    EXPECT_FALSE(EndScreen()->IsReplaying()) << "the touch absorber is gone at once";
    SetOnline(true);
    Release(EndScreen(), EndScreen()->GetLobbyButton());
    ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == PaloSceneWrapBattles::kLobbyView; }))
        << "the lobby button leaves without the out-animation";
}

// Where a social network is set up, leaving after a game with a finisher waits for the share it
// offers; where none is, nothing can be shared, and no share is offered.
TEST_F(BattleEndScreensTest, LeavingAfterAGameWithAFinisherWaitsForItsShare) {
    // Declared outside the loop because only its address is registered. It has to live until the
    // provider is set back to null at the end.
    Zazi::RivoriApp::LocalSandboxSocialNetworkProvider sandbox(Zazi::RivoriApp::LocalSandboxSocialNetworkProvider::Contents{});
    for (bool socialNetwork : {true, false}) {
        SCOPED_TRACE(socialNetwork ? "a social network" : "no social network");
        Zazi::RivoriApp::SetSocialNetworkProvider(socialNetwork ? &sandbox : nullptr);
        Battle* battle = MakeBattle(kBattleSourceCurrent, 900, 500, -1, kBattleActionPlay);
        // A finisher id in the game data is what makes the screen offer a share on leaving.
        battle->mMyBattleRecord.mGameData = R"({"finisher":9906})";
        Play(battle);
        ShowEndScreen();
        WaitForButtons();
        SetOnline(true);
        Release(EndScreen(), EndScreen()->GetLobbyButton());
        // Run on every tick by the wait below and called once directly, so it looks through the
        // open popups afresh each time.
        auto shareOpen = [&] {
            for (const auto& popup : mScenes->GetPopups()) {
                if (popup.name == WrapPopupChain::kSocialPopup) return true;
            }
            return false;
        };
        if (!socialNetwork) {
            ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == PaloSceneWrapBattles::kLobbyView; }))
                << "the screen goes on without a share";
            EXPECT_FALSE(shareOpen()) << "a share is offered where nothing can be shared";
            // Without a network there is no popup to close, so the rest of the pass does not
            // apply.
            continue;
        }
        ASSERT_TRUE(TickUntil(shareOpen, 600)) << "the finisher's share opens after the out-animation";
        EXPECT_EQ(EndScreen()->GetPopupChain().GetShown(), WrapPopupChain::kFinisherShare);
        // Extra ticks with the popup open, to see that the lobby really waits and is not merely
        // slow to come.
        Tick(30);
        EXPECT_EQ(mScenes->GetCurrentSceneName(), PaloSceneWrapBattles::kViewName) << "the lobby waits for the popup";
        // A popup the chain did not open changes nothing.
        EndScreen()->OnPopupClosed("Popup_NeedMoreCoins");
        // The chain still wants the finisher's share, so closing an unrelated popup cannot let the
        // screen go early.
        EXPECT_EQ(EndScreen()->GetPopupChain().GetWanted(), WrapPopupChain::kFinisherShare);
        mScenes->CloseTopView();
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == PaloSceneWrapBattles::kLobbyView; }))
            << "the closed share lets the screen go";
    }
    // Unregisters the sandbox before it goes out of scope, so no later test finds a dangling
    // provider.
    Zazi::RivoriApp::SetSocialNetworkProvider(nullptr);
}

TEST_F(BattleEndScreensTest, TheBackStepGoesToTheLobbyOrOfflineToTheMainMenu) {
    for (bool online : {true, false}) {
        // The end screen is entered online in both passes. The connection is dropped only just
        // before the back step, so that it alone decides where the step leads.
        SetOnline(true);
        Play(MakeBattle(kBattleSourceCurrent, 900, 500, -1, kBattleActionResult));
        ShowEndScreen();
        WaitForButtons();
        SetOnline(online);
        // True means that the screen has dealt with the step itself and chosen the next scene.
        EXPECT_TRUE(EndScreen()->OnBackPressed()) << "the plain back step is refused";
        const char* expected = online ? PaloSceneWrapBattles::kLobbyView : "CoverFlow";
        ASSERT_TRUE(TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == expected; })) << expected;
        SetOnline(true);
        // Both passes end on the same scene, so the next one enters the end screen afresh.
        mScenes->ChangeScene("CoverFlow", true);
        TickUntil([&] { return Idle() && mScenes->GetCurrentSceneName() == "CoverFlow"; });
        // Popups opened on the way are closed one at a time, each close waiting for its
        // transition, up to 200 ticks, before the next.
        while (mScenes->HasOpenPopups()) {
            mScenes->CloseTopView();
            TickUntil([&] { return !mScenes->IsTransitionBusy(); }, 200);
        }
    }
}

TEST_F(BattleEndScreensTest, ThePlayersPanelsShowTheirGames) {
    Battle* battle = MakeBattle(kBattleSourceCurrent, 12345, 500, -1, kBattleActionPlay);
    battle->mMyBattleRecord.mGameData = R"({"seed":5,"multiplier":4,"powerups":[{"id":9901},{"id":9902},{"id":9903},{"id":9904},{"id":9905}],"finisher":9906})";
    battle->mOppBattleRecord.mGameData = R"({"multiplier":2})";
    Play(battle);
    ShowEndScreen();
    PaloLayerBattlesWrapPlayerProfile* mine = EndScreen()->GetMyPanel();
    EXPECT_EQ(mine->GetMultiplier(), 4);
    // The expected text comes from the game's own formatter, so the test does not fix how the
    // digits are grouped.
    EXPECT_EQ(TextOf(mine->GetScoreText()), std::string(PaloSceneHelpers::FormatNumberWithSeparator(12345, 1).c_str()));
    // 12345 beats 500, so the count comes from the win's rewards and not from the loss's -8.
    EXPECT_EQ(TextOf(mine->GetTrophiesText()), "12") << "the win's trophies";
    EXPECT_EQ(TextOf(mine->GetNameText()), "Ana");
    EXPECT_EQ(TextOf(EndScreen()->GetOpponentPanel()->GetNameText()), "Oskar");
    EXPECT_FALSE(Shown(EndScreen()->GetOpponentPanel()->GetTrophiesText()));
    EXPECT_FALSE(Shown(EndScreen()->GetOpponentPanel()->GetTrophyImage())) << "no trophy without its count";
    EXPECT_TRUE(Shown(mine->GetTrophyImage()));
    EXPECT_EQ(EndScreen()->GetOpponentPanel()->GetMultiplier(), 2);
    EXPECT_EQ(EndScreen()->GetOpponentPanel()->GetXpEarned(), 0) << "the opponent's panel shows no experience";
    // Unknown ids show the stand-in icons; the finisher is named by the data even without a definition.
    EXPECT_EQ(std::string(PaloLayerBattlesWrapPlayerProfile::GetFinisherIconPath(battle->mMyBattleRecord, true).c_str()),
              PaloLayerBattlesWrapPlayerProfile::kDefaultFinisherIcon);
    EXPECT_TRUE(PaloLayerBattlesWrapPlayerProfile::GetFinisherIconPath(battle->mOppBattleRecord, false).empty());
    EXPECT_TRUE(PaloSceneWrapBattles::GameDataHasFinisher(battle->mMyBattleRecord.mGameData));
    // -1 means that no finisher was used. The check after it feeds valid JSON that is not an
    // object, which must count as no finisher too.
    EXPECT_FALSE(PaloSceneWrapBattles::GameDataHasFinisher(R"({"finisher":-1})"));
    EXPECT_FALSE(PaloSceneWrapBattles::GameDataHasFinisher("[1]"));
}

TEST_F(BattleEndScreensTest, TheLoadingPanelShowsWhatTheBattleIsWorth) {
    struct Row {
        const char* mWhat;
        bool mFriend;
        bool mRematch;
        // The trophies and coins here replace MakeBattle's rewards, so each row sets what the
        // panel may show.
        int32_t mWinTrophies;
        int32_t mLossTrophies;
        int32_t mWinCoins;
        bool mTrophiesShown;
        bool mFriendBandShown;
        bool mCoinsShown;
        const char* mWinText;
        const char* mLossText;
    };
    // Trophy parts show only in the ranked battle that has trophies to win or lose. The friend
    // battle hides them although it lists +10 and -5. The last row has no trophies but 30 coins,
    // and gets the coin band like the friend battle.
    const Row rows[] = {
        {"a friend battle worth 50 coins", true, false, 10, -5, 50, false, true, true, "+10", "-5"},
        {"a rematch worth no coins", false, true, 10, -5, 0, false, false, false, "+10", "-5"},
        {"a ranked battle worth +12 and -8", false, false, 12, -8, 0, true, false, false, "+12", "-8"},
        {"a ranked battle without trophies", false, false, 0, 0, 30, false, true, true, "+0", "0"},
    };
    for (const Row& row : rows) {
        Battle* battle = MakeBattle(kBattleSourceOffered, -1, -1, -1, kBattleActionPlay);
        battle->mFriend = row.mFriend;
        battle->mRematch = row.mRematch;
        // Trophies come first here and coins first in MakeBattle, so a reward has to be found by
        // its type and not by its place in the list.
        battle->mMyBattleRecord.mWinRewards = {{kBattleRewardTrophies, row.mWinTrophies}, {kBattleRewardCoins, row.mWinCoins}};
        battle->mMyBattleRecord.mLossRewards = {{kBattleRewardTrophies, row.mLossTrophies}};
        Play(battle);
        // Made anew for each row, after Play, so that it is built from that row's battle.
        auto* panel = Layer<PaloLayerBattlesLoading>();
        ASSERT_NE(panel, nullptr);
        panel->PlayLoadingAnimation();
        Tick(2);
        auto shown = [&](const char* name) { return Shown(panel->getChildByName(name)); };
        EXPECT_EQ(shown("Panel_RedBand2"), row.mTrophiesShown) << row.mWhat;
        EXPECT_EQ(shown("Text_TrophyCount_Player"), row.mTrophiesShown) << row.mWhat;
        EXPECT_EQ(shown("ImageView_TropyCountOpp"), row.mTrophiesShown) << row.mWhat;
        EXPECT_EQ(shown("Text_Win_0"), row.mTrophiesShown) << row.mWhat;
        EXPECT_EQ(shown("Panel_RedBandFB"), row.mFriendBandShown) << row.mWhat;
        EXPECT_EQ(shown("ImageView_Coins"), row.mCoinsShown) << row.mWhat;
        EXPECT_EQ(shown("Text_CoinCount"), row.mCoinsShown) << row.mWhat;
        // The texts are filled in even when they are hidden. A win always carries a plus sign, so
        // zero reads "+0", while a loss shows its number as it is: "-8" or "0".
        EXPECT_EQ(TextOf(dynamic_cast<palo2d::ui::Text*>(panel->getChildByName("Text_TrophyCount_Player"))), row.mWinText) << row.mWhat;
        EXPECT_EQ(TextOf(dynamic_cast<palo2d::ui::Text*>(panel->getChildByName("Text_TrophyCount_Oppo"))), row.mLossText) << row.mWhat;
        EXPECT_EQ(TextOf(dynamic_cast<palo2d::ui::Text*>(panel->getChildByName("Text_PlayerName_Oppo"))), "Oskar") << row.mWhat;
    }
}

TEST_F(BattleEndScreensTest, TheIntroPlaysOnlyInABattleAndPlacesThePanels) {
    // My score is still -1 and the opponent's 500 is known: the state before my own game starts.
    Play(MakeBattle(kBattleSourceCurrent, -1, 500, -1, kBattleActionPlay));
    auto* intro = Layer<PaloLayerBattlesIntro>();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(TextOf(intro->GetYouName()), "Ana");
    EXPECT_EQ(TextOf(intro->GetOpponentName()), "Oskar");
    ASSERT_TRUE(intro->PlayIntro());
    mMessages.Take();
    // The exact comparison with 0.0f means that the animation has to finish on the edge itself.
    // Stopping close to it would run out the 300 ticks.
    ASSERT_TRUE(TickUntil([&] { return intro->GetYouPanel()->getPosition().x == 0.0f; }, 300)) << "the panels reach the edges";
    EXPECT_GT(intro->GetOpponentPanel()->getPosition().x, 300.0f);

    // Any other mode binds nothing: there is no intro to play.
    UserProfile::GetInstance()->GetGameSession()->SetGameMode(0);
    // A second layer is needed because the mode has to be set before the layer is built. The first
    // one keeps the panels it has already bound.
    auto* other = Layer<PaloLayerBattlesIntro>();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetYouPanel(), nullptr);
    // With no panels bound, the call must return false rather than touch them.
    EXPECT_FALSE(other->PlayIntro());
}

} // namespace
} // namespace BattleLobbyTesting
