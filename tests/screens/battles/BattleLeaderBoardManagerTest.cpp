// The battle leaderboards: each reply replaces the list of its type and announces it; rows keep
// what they have; the own row's name and picture follow the local player.
#include "BattleFixture.h"

#include "profile/player/ProfilePicManager.h"

#include <gtest/gtest.h>

namespace BattleTesting {
namespace {

// Listens to the two "list replaced" messages next to the manager, so a test can check both the
// stored list and what was announced about it.
class BattleLeaderboards : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        StartManagers();
        for (uint32_t id : {BattleLeaderBoardManager::kMsgTierListReplaced, BattleLeaderBoardManager::kMsgGlobalListReplaced}) {
            mServer->AddHandler(&mBoards, id);
        }
    }
    void TearDown() override {
        // The recorder is a member of this class and dies with the test object, so the server has
        // to forget it while it still exists.
        mServer->RemoveHandlerFromAll(&mBoards);
        BattleFixture::TearDown();
    }
    static BattleLeaderBoardManager* Boards() { return BattleLeaderBoardManager::GetInstance(); }
    void Send(uint32_t id, const std::string& text) {
        // The reply lives only until Send returns. Tests read the lists after that, so the manager
        // has to handle the message during MessageSend and keep its own data.
        AnswerNode reply(text);
        mServer->MessageSend(id, reply.Get());
    }
    // Reading empties the log, so a second call reports only what was announced since the first.
    // Some tests call it just to discard earlier messages.
    std::vector<uint32_t> Announced() {
        std::vector<uint32_t> ids;
        for (const auto& call : mBoardLog) ids.push_back(call.mId);
        mBoardLog.clear();
        return ids;
    }

    TestSupport::RecordingHandler::Log mBoardLog;
    TestSupport::RecordingHandler mBoards{'l', &mBoardLog};
};

// A fragment without outer braces, so a test can put a type in front of it. It has four elements
// but yields three entries, because the last one is a string and is skipped.
constexpr const char* kRows = R"("leaderboardRecords":[
    {"rivoriId":"1","trophies":900,"tier":"GOLD-1","rank":1,"userName":"Uno","facebookId":"fb-1","avatarIconName":"One","avatarIconId":4},
    {"rivoriId":"2","trophies":800,"tier":"GOLD-1","userName":"Dos","avatarIconName":"Two"},
    {"rivoriId":"3","tier":"GOLD-1","rank":-1}, "not a row"])";

// The type is matched without regard to case, and only the whole word "global" selects the global
// list. "GLOBALS" and a missing type both end in the tier list, so an unknown type is not dropped.
TEST_F(BattleLeaderboards, EachReplyFillsTheListOfItsTypeAndAnnouncesIt) {
    struct Row {
        const char* mType;
        int32_t mList;
        uint32_t mAnnounced;
    };
    const Row rows[] = {{R"("leaderboardType":"global",)", BattleLeaderBoardManager::kGlobal, 140},
                        {R"("leaderboardType":"GLOBAL",)", BattleLeaderBoardManager::kGlobal, 140},
                        {R"("leaderboardType":"TIER",)", BattleLeaderBoardManager::kTier, 139},
                        {R"("leaderboardType":"Tier",)", BattleLeaderBoardManager::kTier, 139},
                        {R"("leaderboardType":"GLOBALS",)", BattleLeaderBoardManager::kTier, 139},
                        {"", BattleLeaderBoardManager::kTier, 139}};
    for (const Row& row : rows) {
        // The tier container is emptied before the reply, so filling a list can't depend on its
        // text being there.
        ASSERT_TRUE(Store()->ReplaceContainerFromText(u"BattleTiers", u"{}"));
        Send(BattleLeaderBoardManager::kMsgLeaderboardAnswered, std::string("{") + row.mType + kRows + "}");
        EXPECT_EQ(Announced(), std::vector<uint32_t>{row.mAnnounced}) << row.mType;
        EXPECT_EQ(Boards()->GetList(row.mList)->mEntries.size(), 3u) << row.mType;
    }
}

// Absent values don't cost a row its place: the second entry reads rank 0 and the third 0
// trophies. A reply without topRankings and surroundRange leaves 50 and 5.
TEST_F(BattleLeaderboards, RowsKeepWhatTheyHaveAndThePageItsDefaults) {
    Send(BattleLeaderBoardManager::kMsgLeaderboardAnswered, std::string(R"({"leaderboardType":"GLOBAL",)") + kRows + "}");
    const BattleLeaderboardList* list = Boards()->GetList(BattleLeaderBoardManager::kGlobal);
    ASSERT_EQ(list->mEntries.size(), 3u);
    EXPECT_EQ(list->mTopRankings, 50);
    EXPECT_EQ(list->mSurroundRange, 5);
    EXPECT_EQ(list->mEntries[0]->GetRank(), 1);
    EXPECT_EQ(list->mEntries[0]->GetTrophies(), 900);
    EXPECT_EQ(list->mEntries[0]->GetTier(), "GOLD-1");
    EXPECT_EQ(list->mEntries[1]->GetRank(), 0) << "a row without a rank";
    EXPECT_EQ(list->mEntries[2]->GetTrophies(), 0) << "a row without trophies";
    EXPECT_EQ(list->mEntries[2]->GetRank(), -1);
    EXPECT_EQ(list->mEntries[0]->GetDisplayName(), "Uno") << "a social name with a social id";
    EXPECT_EQ(list->mEntries[1]->GetDisplayName(), "Two") << "no social id: the avatar name";
    // A global reply leaves the tier list alone.
    EXPECT_TRUE(Boards()->GetList(BattleLeaderBoardManager::kTier)->mEntries.empty());

    AnswerNode row(R"({"rivoriId":"1","trophies":900,"tier":"GOLD-1","rank":1})");
    BattleLeaderboardEntry entry;
    EXPECT_TRUE(entry.Read(row.Get()));
    // Read reports whether a row is complete: no id, no tier, negative trophies, or missing
    // trophies together with rank -1 make it false. The last text has the shape of the third row
    // of kRows, which is in the list above all the same, so the result doesn't decide whether a
    // row is kept.
    for (const char* text : {R"({"trophies":900,"tier":"GOLD-1","rank":1})", R"({"rivoriId":"1","trophies":900,"rank":1})",
                             R"({"rivoriId":"1","trophies":-1,"tier":"GOLD-1","rank":1})", R"({"rivoriId":"1","tier":"GOLD-1","rank":-1})"}) {
        AnswerNode incomplete(text);
        BattleLeaderboardEntry partial;
        EXPECT_FALSE(partial.Read(incomplete.Get())) << text;
    }

    // An empty record array still counts as a page: it clears the rows and brings its own ranges.
    // The list pointer taken earlier stays usable, since replies change the contents of the list
    // and not the list object.
    Send(BattleLeaderBoardManager::kMsgLeaderboardAnswered, R"({"leaderboardType":"GLOBAL","topRankings":10,"surroundRange":2,"leaderboardRecords":[]})");
    EXPECT_EQ(list->mTopRankings, 10);
    EXPECT_EQ(list->mSurroundRange, 2);
    EXPECT_TRUE(list->mEntries.empty());
    Announced();
    // With no record array the whole reply is ignored, so 99 is not taken over and nothing is
    // announced.
    Send(BattleLeaderBoardManager::kMsgLeaderboardAnswered, R"({"leaderboardType":"GLOBAL","topRankings":99})");
    EXPECT_EQ(list->mTopRankings, 10) << "a reply without rows changes nothing";
    EXPECT_TRUE(Announced().empty());
}

// The warning variant appends one row after the three parsed ones, so the message sits at index 3.
// Its code is -1 until SetMessageCode gives it a real one.
TEST_F(BattleLeaderboards, AWarningReplyEndsWithAMessageRow) {
    Send(BattleLeaderBoardManager::kMsgLeaderboardWithWarning, std::string(R"({"leaderboardType":"TIER",)") + kRows + "}");
    EXPECT_EQ(Announced(), std::vector<uint32_t>{139});
    const BattleLeaderboardList* list = Boards()->GetList(BattleLeaderBoardManager::kTier);
    ASSERT_EQ(list->mEntries.size(), 4u);
    EXPECT_TRUE(list->mEntries[3]->HasMessage());
    EXPECT_EQ(list->mEntries[3]->GetMessageCode(), -1);
    EXPECT_FALSE(list->mEntries[2]->HasMessage());
    list->mEntries[3]->SetMessageCode(23);
    EXPECT_EQ(list->mEntries[3]->GetMessageCode(), 23);
    Send(BattleLeaderBoardManager::kMsgLeaderboardAnswered, std::string(R"({"leaderboardType":"TIER",)") + kRows + "}");
    EXPECT_EQ(list->mEntries.size(), 3u) << "the next page replaces the rows";
}

TEST_F(BattleLeaderboards, TheOwnRowShowsTheLocalPlayersNameAndPicture) {
    // Id 7 matches the AvatarIconId of the fixture's player, which is what lets the own row find
    // this picture.
    AddContainer(u"ProfilePics", uR"({"profilePics":[{"id":7,"order":1,"active":true,"icon":"pic_seven.png"}]})");
    ASSERT_TRUE(ProfilePicManager::GetInstance()->Load());
    Send(BattleLeaderBoardManager::kMsgLeaderboardAnswered, std::string(R"({"leaderboardType":"TIER",)") + kRows + "}");
    // The player's own row as the server sent it, with a social id and another player's names.
    BattleLeaderboardEntry& own = *Boards()->GetList(BattleLeaderBoardManager::kTier)->mEntries[0];
    EXPECT_EQ(own.GetPictureName(BattleLeaderboardEntry::kSmallPicture), "facebook_friend_blank.png")
        << "another player's social picture: none is downloaded";
    // Marking the row switches its source: before, name and picture came from the row's own
    // fields; from here they come from the local player's record.
    own.SetIsMe();
    EXPECT_EQ(own.GetDisplayName(), "Ana") << "signed out: the local avatar name, not the row's social name";
    EXPECT_EQ(own.GetPictureName(BattleLeaderboardEntry::kSmallPicture), "pic_seven.png") << "signed out: the chosen profile picture";
    EXPECT_EQ(own.GetAvatarIconId(), 7);
    // The picture follows this change without a new reply, so it is looked up when asked for and
    // not stored in the row. Id 55 is not in ProfilePics, hence the blank picture.
    Store()->SetInt(u"PlayerData.AvatarIconId", 55);
    EXPECT_EQ(own.GetPictureName(2), "facebook_friend_blank.png") << "an id that names no picture";
    BattleLeaderboardEntry& plain = *Boards()->GetList(BattleLeaderBoardManager::kTier)->mEntries[2];
    EXPECT_EQ(plain.GetPictureName(1), "facebook_friend_blank.png") << "icon 0 names no picture";
}

} // namespace
} // namespace BattleTesting
