// The query commands: what each writes, and what each result of its answer does (messages with
// their payloads, replaced containers, the tournament details handed on).
#include "ServerFixture.h"

#include "data/json/JsonUtil.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "profile/store/JsonSettingsStore.h"
#include "server/CommandCodes.h"
#include "server/GetAllBattlesCommand.h"
#include "server/GetPlayerProfileCommand.h"
#include "support/CommandWire.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ServerTesting {
namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
namespace Json = Zazi::Json;
using Zazi::RivoriApp::PlayerIdentity;
using Zazi::RivoriApp::StatsManager;
using Zazi::RivoriApp::Tournament;
using Zazi::RivoriApp::TournamentStatus;
using TestSupport::CommandObject;

// The fixture records nothing but these ids. A message that is not listed never reaches
// mMessageLog, so an expected one would look missing and an unwanted one would go unseen. An id
// that a new row relies on has to be added here as well.
constexpr uint32_t kQueryMessages[] = {144, 794, 795, 796, 797, 798, 802, 803, 804, 805, 806, 807, 808, 809, 810, 811, 814, 815,
                                       816, 817, 818, 819, 820, 821, 822, 831, 832, 833, 834};
// Stands for the answer's own node as a payload.
constexpr intptr_t kNode = -99;
// A null payload and a flag payload of 0 are the same number once cast, so {833, 0} and {833,
// kNone} compare equal and a row cannot tell the two apart.
constexpr intptr_t kNone = 0;

// One recording handler is registered for the whole id list. A test builds a command, feeds it a
// result through Answer, and compares the messages it sent as a list, so their order and number
// count as well as their ids.
class Queries : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        for (uint32_t id : kQueryMessages) mServer->AddHandler(&mMessages, id);
    }
    // The handlers come off before the base tears down, because mMessages is a member of this
    // fixture and the server must not keep pointing at it once the test is over.
    void TearDown() override {
        for (uint32_t id : kQueryMessages) mServer->RemoveHandler(&mMessages, id);
        ServerFixture::TearDown();
    }
    // Answers the command with the result and the "obj" text; the messages it sent, with the
    // node's address shown as kNode.
    std::vector<std::pair<uint32_t, intptr_t>> Answer(CommandBase& command, int32_t result, const std::string& obj, int32_t code = -1) {
        // The log is cleared first so that the returned list holds this answer's messages alone,
        // even when a test feeds the same command several results in a row.
        mMessageLog.clear();
        // The document is local and owns the node, so the node is gone when Answer returns. That
        // is why a payload equal to it is reported as kNode and not as an address.
        JsonUtil::JsonDocument document;
        JsonUtil::LoadDocumentFromBuffer(&document, obj.data(), obj.size(), true);
        // An empty text gives the command a null node, as a post without an answer does, while
        // "{}" gives it a real node without members.
        Json::JsonDomNode* node = obj.empty() ? nullptr : JsonUtil::GetRootObject(&document);
        // The code is set on each call, so one left by an earlier answer cannot leak into this
        // one. The default of -1 stands for an answer without a message code.
        command.SetMessageCode(code);
        command.HandleResponse(result, node);
        std::vector<std::pair<uint32_t, intptr_t>> sent;
        for (const auto& call : mMessageLog) {
            intptr_t payload = reinterpret_cast<intptr_t>(call.mData);
            // The check for a null node matters: without it, a null payload sent for a null node
            // would match and be shown as kNode instead of kNone.
            if (node && call.mData == node) payload = kNode;
            // This keeps the payload of the last message sent. What it points to may be gone after
            // the send, so it can be compared with null but not read. If nothing was sent, the
            // value from an earlier call stays.
            mLastRecord = call.mData;
            sent.emplace_back(call.mId, payload);
        }
        return sent;
    }
    // The container is made on first use, and it is always FacebookCoefficients, so the key has to
    // start with that name. A failed ASSERT here leaves this helper only, and the test goes on.
    static void SetInt(const char16_t* key, int32_t value) {
        JsonSettingsStore* store = JsonSettingsStore::GetInstance();
        if (!store->FindContainer(u"FacebookCoefficients")) store->AddContainer(new JsonSettingsStore::Container(u"{}", u"FacebookCoefficients"));
        ASSERT_TRUE(store->SetInt(key, value));
    }
    // The ids run from f0 upwards in the order of adding, so a test can tell from the ids in a
    // body which friends were taken and where the cut fell.
    void AddFriends(int count) {
        for (int i = 0; i < count; ++i) {
            PlayerIdentity::FriendEntry entry;
            entry.mIsFriend = true;
            entry.mId = ("f" + std::to_string(i)).c_str();
            mProfile->AddFriend(entry);
        }
    }

    // The log is declared before the handler that holds its address. Members are destroyed in
    // reverse order, so the log outlives the handler.
    TestSupport::RecordingHandler::Log mMessageLog;
    TestSupport::RecordingHandler mMessages{'q', &mMessageLog};
    void* mLastRecord = nullptr;
};

using Sent = std::vector<std::pair<uint32_t, intptr_t>>;

// Results 0 and 1 are both checked against mOk, 2 against mFailure, 3 against mFatal and 4 against
// mTimeout. An empty list means that the command must send nothing, as 10022 does for 3 and 4.
struct ResultRow {
    int32_t mType;
    Sent mOk;
    Sent mFailure;
    Sent mFatal;
    Sent mTimeout;
};

TEST_F(Queries, EachResultSendsTheMessagesOfItsCommand) {
    const ResultRow rows[] = {
        {10005, {{795, kNone}}, {{794, kNone}}, {{794, kNone}}, {{794, kNone}}},
        {10022, {{834, 1}}, {{834, 0}}, {}, {}},
        {10023, {{831, kNone}}, {{832, kNone}}, {{832, kNone}}, {{832, kNone}}},
        {10026, {{833, 1}}, {{833, 0}}, {{833, 0}}, {{833, 0}}},
        {10027, {{833, 1}}, {{833, 0}}, {{833, 0}}, {{833, 0}}},
        {10030, {{802, kNode}}, {{803, kNode}}, {{803, kNode}}, {{803, kNode}}},
        {10044, {}, {}, {}, {}},
        {10002, {{797, kNode}}, {{798, kNone}}, {{798, kNone}}, {{798, kNone}}},
        {10003, {{796, kNode}}, {{798, kNone}}, {{798, kNone}}, {{798, kNone}}},
        {10031, {{804, kNode}}, {{805, kNone}}, {{805, kNone}}, {{805, kNone}}},
        {10032, {{806, kNode}}, {{807, kNone}}, {{807, kNone}}, {{807, kNone}}},
        {10033, {{808, kNode}}, {{809, kNone}}, {{809, kNone}}, {{809, kNone}}},
        {10034, {{819, kNode}}, {{820, kNone}}, {{820, kNone}}, {{820, kNone}}},
        {10035, {{810, kNode}}, {{811, kNone}}, {{811, kNone}}, {{811, kNone}}},
        {10036, {{814, kNode}}, {{815, kNone}}, {{815, kNone}}, {{815, kNone}}},
        {10038, {{816, kNode}}, {{817, kNone}}, {{817, kNone}}, {{817, kNone}}},
        {10039, {{818, kNode}}, {}, {}, {}},
        {10043, {{821, kNode}}, {{822, kNone}}, {{822, kNone}}, {{822, kNone}}},
    };
    for (const ResultRow& row : rows) {
        // The caller owns what CreateCommand returns. One command takes all the results of its row
        // in turn, so handling one result must not change what the next one sends.
        std::unique_ptr<CommandBase> command(Commands()->CreateCommand(row.mType));
        ASSERT_NE(command, nullptr) << row.mType;
        EXPECT_EQ(Answer(*command, 0, "{\"a\":1}"), row.mOk) << row.mType;
        EXPECT_EQ(Answer(*command, 1, "{\"a\":1}"), row.mOk) << row.mType << " warning";
        // A failed post reaches the command with no node; an answered failure with one.
        EXPECT_EQ(Answer(*command, 2, "{\"a\":1}"), row.mFailure) << row.mType;
        // The expected list for a post without an answer is derived from the failure list: node
        // payloads become null and flags stay. For 10030, {803, kNode} turns into {803, kNone},
        // while {833, 0} of 10026 is unchanged.
        Sent failedPost = row.mFailure;
        for (auto& sent : failedPost) {
            if (sent.second == kNode) sent.second = kNone;
        }
        EXPECT_EQ(Answer(*command, 2, ""), failedPost) << row.mType;
        EXPECT_EQ(Answer(*command, 3, "{\"a\":1}"), row.mFatal) << row.mType;
        EXPECT_EQ(Answer(*command, 4, "{\"a\":1}"), row.mTimeout) << row.mType;
    }
}

TEST_F(Queries, ABattleWarningWithAMessageCodeSendsTheCodeAndOtherwiseCountsAsSuccess) {
    const int32_t code = ParseMessageCode("NO_BATTLE_OPPONENTS_FOUND");
    // Without a valid code the warnings below would take the same path as those with -1, so the
    // test stops here if the name is not known.
    ASSERT_TRUE(IsValidMessageCode(code));
    FindBattleOpponentsCommand find;
    EXPECT_EQ(Answer(find, 1, "{}", code), (Sent{{811, code}}));
    EXPECT_EQ(Answer(find, 1, "{}", -1), (Sent{{810, kNode}}));
    // A SUCCESS is a success whatever message it carries.
    EXPECT_EQ(Answer(find, 0, "{}", code), (Sent{{810, kNode}}));
    // This command takes a warning with a code as a plain success: 818 goes out with the node and
    // the code is not passed on.
    FindBubbleNotificationsCommand bubbles;
    EXPECT_EQ(Answer(bubbles, 1, "{}", code), (Sent{{818, kNode}}));

    // The leaderboard's warning carries the node together with the code.
    GetBattleLeaderBoardCommand board;
    // The payload here is a record, neither the node nor the code, so its address cannot be
    // predicted. Only the id and a payload that is not null are checked.
    const Sent sent = Answer(board, 1, "{\"rows\":[]}", code);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, 820u);
    ASSERT_NE(mLastRecord, nullptr);
    // The record lived only for the send; what it held is checked through a handler that copies.
}

TEST_F(Queries, TheLeaderboardWarningRecordHoldsTheNodeAndTheCode) {
    const int32_t code = ParseMessageCode("NO_BATTLE_OPPONENTS_FOUND");
    GetBattleLeaderBoardCommand board;
    Json::JsonDomNode* seenNode = nullptr;
    intptr_t seenCode = 0;
    // The record is read inside the action, during the send, and its two fields are copied out,
    // since the pointer must not be followed later.
    mMessages.SetAction([&](TestSupport::RecordingHandler&, uint32_t id, void* data) {
        if (id != 820 || !data) return;
        const auto* record = static_cast<const GetBattleLeaderBoardCommand::WarningRecord*>(data);
        seenNode = record->mNode;
        seenCode = record->mMessageCode;
    });
    // The document is built here and not by Answer, because the node has to be still alive when it
    // is compared after the response.
    JsonUtil::JsonDocument document;
    const std::string obj = "{\"rows\":[]}";
    JsonUtil::LoadDocumentFromBuffer(&document, obj.data(), obj.size(), true);
    board.SetMessageCode(code);
    board.HandleResponse(1, JsonUtil::GetRootObject(&document));
    EXPECT_EQ(seenNode, JsonUtil::GetRootObject(&document));
    EXPECT_EQ(seenCode, code);
    // The action captures locals of this test by reference, while mMessages lives on in the
    // fixture. It is taken off before those locals go out of scope.
    mMessages.SetAction(nullptr);
}

TEST_F(Queries, RequestBodiesCarryTheirFields) {
    FindKnownBattleOpponentsCommand known;
    EXPECT_EQ(CommandObject(known), "{\"oppId\":\"\",\"friend\":false,\"bot\":false}");
    known.mOppId = "opp-7";
    known.mFriend = true;
    EXPECT_EQ(CommandObject(known), "{\"oppId\":\"opp-7\",\"friend\":true,\"bot\":false}");
    FilterFriendsPlayingBattlesCommand filter;
    EXPECT_EQ(CommandObject(filter), "{\"facebookIds\":\"\"}");
    GetBattleTiersTopPlayersCommand tiers;
    tiers.mFacebookIds = "1,2";
    EXPECT_EQ(CommandObject(tiers), "{\"facebookIds\":\"1,2\"}");
    GetBattleLeaderBoardCommand board;
    // 0 and 1 have names. A value outside them, on either side, is written as an empty string and
    // the field itself stays in the body.
    const std::pair<int32_t, std::string> types[] = {{0, "GLOBAL"}, {1, "TIER"}, {7, ""}, {-1, ""}};
    for (const auto& type : types) {
        board.mLeaderboardType = type.first;
        EXPECT_EQ(CommandObject(board), "{\"leaderboardType\":\"" + type.second + "\"}") << type.first;
    }
    GetTopTournamentDetailsCommand details;
    // This id does not fit in 32 bits: cut to them, 5000000000 would come out as 705032704.
    details.mTournamentId = 5000000000LL;
    EXPECT_EQ(CommandObject(details), "{\"tournamentId\":5000000000}");
    GetKillSwitchDetailsCommand kill;
    EXPECT_EQ(CommandObject(kill), "{}");
    GetPlayerProfileCommand profile;
    EXPECT_EQ(CommandObject(profile), "{\"hash\":\"" + std::string(mProfile->BuildProfileSummary().c_str()) + "\"}");
}

TEST_F(Queries, MergingKeepsTheWaitingCommandExceptTheTournamentDetailsWhichTakeTheLaterId) {
    auto* first = new GetTopTournamentDetailsCommand();
    first->mTournamentId = 5;
    auto* second = new GetTopTournamentDetailsCommand();
    second->mTournamentId = 9;
    Commands()->AddCommand(first);
    // The second command is merged into the waiting one, so one entry is left. The test reads
    // first afterwards, which works because the waiting command is the one that stays, and it no
    // longer touches second.
    Commands()->AddCommand(second);
    ASSERT_EQ(QueuedOfType(10026), 1);
    EXPECT_EQ(CommandObject(*first), "{\"tournamentId\":9}");

    auto* a = new FindKnownBattleOpponentsCommand();
    a->mOppId = "A";
    auto* b = new FindKnownBattleOpponentsCommand();
    b->mOppId = "B";
    Commands()->AddCommand(a);
    Commands()->AddCommand(b);
    ASSERT_EQ(QueuedOfType(10036), 1);
    EXPECT_EQ(CommandObject(*a), "{\"oppId\":\"A\",\"friend\":false,\"bot\":false}");

    // A global and a tier leaderboard request wait side by side.
    auto* global = new GetBattleLeaderBoardCommand();
    global->mLeaderboardType = 0;
    Commands()->AddCommand(global);
    // This request keeps its default type, which has to differ from 0, or the two would merge into
    // one entry.
    Commands()->AddCommand(new GetBattleLeaderBoardCommand());
    EXPECT_EQ(QueuedOfType(10034), 2);
}

TEST_F(Queries, TournamentDetailsReadTheirIdBackFromAStoredElement) {
    // Ids past 32 bits come back whole.
    for (const char* id : {"-12", "5000000000"}) {
        // CreateCommand is given the whole stored element, with the id nested under "obj", and not
        // the inner object alone. The two ids cover a negative value and one wider than 32 bits.
        const std::string stored = std::string("{\"cmd\":\"getTournamentDetails\",\"obj\":{\"tournamentId\":") + id + "}}";
        JsonUtil::JsonDocument document;
        JsonUtil::LoadDocumentFromBuffer(&document, stored.data(), stored.size(), true);
        std::unique_ptr<CommandBase> command(Commands()->CreateCommand(10027, JsonUtil::GetRootObject(&document)));
        EXPECT_EQ(CommandObject(*command), std::string("{\"tournamentId\":") + id + "}");
    }
    std::unique_ptr<CommandBase> bare(Commands()->CreateCommand(10027, nullptr));
    EXPECT_EQ(CommandObject(*bare), "{\"tournamentId\":0}");
}

TEST_F(Queries, CachedContentNamesItsHashAndAnOkAnswerReplacesTheContainer) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    GetDailyChallengeCommand daily;
    // No container yet: nothing to name.
    EXPECT_EQ(CommandObject(daily), "{}");
    EXPECT_EQ(Answer(daily, 0, "{\"hash\":\"h-1\",\"challenge\":3}"), (Sent{{834, 1}}));
    int32_t challenge = 0;
    EXPECT_TRUE(store->TryGetIntTruncating(u"DailyChallenge.challenge", challenge));
    EXPECT_EQ(challenge, 3);
    EXPECT_EQ(CommandObject(daily), "{\"hash\":\"h-1\"}");
    // A failed answer leaves the copy as it was; an OK one replaces it whole.
    Answer(daily, 2, "{\"hash\":\"h-2\"}");
    EXPECT_EQ(CommandObject(daily), "{\"hash\":\"h-1\"}");
    // A warning counts as OK here. The new content has no hash, so both the old hash and the old
    // challenge are gone and the next request names nothing.
    Answer(daily, 1, "{\"other\":1}");
    EXPECT_EQ(CommandObject(daily), "{}");
    EXPECT_FALSE(store->TryGetIntTruncating(u"DailyChallenge.challenge", challenge));

    GetAllTournamentsCommand tournaments;
    EXPECT_EQ(Answer(tournaments, 0, "{\"hash\":\"t-9\",\"list\":[]}"), (Sent{{831, kNone}}));
    EXPECT_EQ(CommandObject(tournaments), "{\"hash\":\"t-9\"}");
}

TEST_F(Queries, LeaderboardsSendTheFirstFriendsUpToTheLimit) {
    GetSinglePlayerLeaderboardCommand leaderboard;
    EXPECT_EQ(CommandObject(leaderboard), "{\"friendFacebookIds\":[]}");
    AddFriends(200);
    const std::string body = CommandObject(leaderboard);
    // The body has a single field, so its commas stand only between ids. 150 ids have 149 commas,
    // hence the start at 1.
    int ids = 1;
    for (char c : body) ids += c == ',' ? 1 : 0;
    EXPECT_EQ(ids, 150);
    EXPECT_NE(body.find("\"f149\""), std::string::npos);
    EXPECT_EQ(body.find("\"f150\""), std::string::npos);
    // The setting is read when the body is written, so the same command follows each change. A
    // limit of 0 or below gives an empty list, not an unlimited one.
    SetInt(u"FacebookCoefficients.MaxFriendsToServer", 2);
    EXPECT_EQ(CommandObject(leaderboard), "{\"friendFacebookIds\":[\"f0\",\"f1\"]}");
    SetInt(u"FacebookCoefficients.MaxFriendsToServer", 0);
    EXPECT_EQ(CommandObject(leaderboard), "{\"friendFacebookIds\":[]}");
    SetInt(u"FacebookCoefficients.MaxFriendsToServer", -5);
    EXPECT_EQ(CommandObject(leaderboard), "{\"friendFacebookIds\":[]}");
}

TEST_F(Queries, TournamentDetailsFillTheCurrentStatusAndAnnounceTheChange) {
    StatsManager* stats = StatsManager::GetInstance();
    // No current status: nothing is loaded and no 144, but the answer is announced.
    stats->SetCurrentTournamentStatus(nullptr);
    GetTournamentDetailsCommand details;
    EXPECT_EQ(Answer(details, 0, "{\"standings\":[{},{}]}"), (Sent{{833, 1}}));

    Tournament tournament;
    tournament.mTotalPlayers = 7;
    TournamentStatus status(&tournament);
    stats->SetCurrentTournamentStatus(&status);
    // Both standings have the same value and both are kept. The 40 players in this answer are
    // ignored by this command, so the tournament stays at 7.
    Answer(details, 0, "{\"standings\":[{\"value\":5},{\"value\":5}],\"totalPlayers\":40}");
    EXPECT_EQ(status.mStandings.size(), 2u);
    EXPECT_TRUE(status.mDetailsLoaded);
    EXPECT_EQ(tournament.mTotalPlayers, 7) << "only the top details take the player count";

    GetTopTournamentDetailsCommand top;
    Answer(top, 1, "{\"totalPlayers\":40}");
    EXPECT_TRUE(status.mStandings.empty()) << "an answer without standings clears them";
    EXPECT_EQ(tournament.mTotalPlayers, 40);
    Answer(top, 1, "{\"standings\":[{}]}");
    EXPECT_EQ(status.mStandings.size(), 1u);
    EXPECT_EQ(tournament.mTotalPlayers, 40) << "an absent count keeps the old one";
    // A failed answer loads nothing.
    EXPECT_EQ(Answer(top, 2, "{\"standings\":[]}"), (Sent{{833, 0}}));
    EXPECT_EQ(status.mStandings.size(), 1u);
    // The manager was given the address of a local status, so it is cleared before status and
    // tournament go out of scope.
    stats->SetCurrentTournamentStatus(nullptr);
}

// Through the game-server sweeper: a query goes out in a batch and its entry reaches it.
TEST_F(Queries, AnAnsweredBatchReachesTheQueriesAndAFailedOneKeepsOnlyThoseKeptUntilDelivered) {
    GiveToken();
    Commands()->CreateAndAddCommand(10030);
    Commands()->CreateAndAddCommand(10044);
    Commands()->CreateAndAddCommand(10031);
    // A status of 500 with an empty body gives the sweeper no entries to hand out, so the three
    // queries share the fate of the post.
    mGame.mAnswers.push_back(FakeCommandHandler::Answer{500, "", 0, 0});
    mMessageLog.clear();
    Sweeper()->SweepNow();
    Step(2);
    ASSERT_EQ(mGame.mPosts.size(), 1u);
    // No answer: the batch waits to be sent again under its id with the kept query in it.
    EXPECT_NE(Commands()->FindInFlight(10030), nullptr);
    EXPECT_EQ(Commands()->FindInFlight(10044), nullptr);
    EXPECT_EQ(Commands()->FindInFlight(10031), nullptr);
    EXPECT_EQ(QueuedOfType(10044), 0);
    EXPECT_EQ(QueuedOfType(10031), 0);
    // The query that is kept has not been told of a failure, because its batch is still to be sent
    // again.
    EXPECT_EQ(AnswerPayloads(803), std::vector<intptr_t>());

    mGame.mAnswers.push_back(Ok("{\"result\":\"SUCCESS\",\"commands\":[{\"cmd\":\"getKillSwitchDetails\",\"obj\":{\"k\":1},"
                                "\"result\":\"SUCCESS\"}]}"));
    mMessageLog.clear();
    Sweeper()->SweepNow();
    Step(2);
    ASSERT_EQ(mGame.mPosts.size(), 2u);
    // The second post repeats the first byte for byte, so it still carries the two queries that
    // were dropped from the batch in the meantime.
    EXPECT_EQ(mGame.mPosts[1].mBody, mGame.mPosts[0].mBody);
    int answered = 0;
    // Only an 802 with a payload is counted, and exactly one is expected, so sending the batch
    // twice must not answer the query twice.
    for (const auto& call : mMessageLog) answered += call.mId == 802 && call.mData ? 1 : 0;
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(QueuedOfType(10030), 0);
}

} // namespace
} // namespace ServerTesting
