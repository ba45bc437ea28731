// The command base: the result and message code tables, the typed fields with their merge rule
// and wire form, and the contention retry.
#include "ServerFixture.h"

#include "data/json/JsonUtil.h"
#include "server/CommandCodes.h"
#include "server/PlayerStatField.h"

#include <gtest/gtest.h>

namespace ServerTesting {
namespace {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

// Removes line breaks and nothing else, so spaces still count in a comparison, and turns the
// library's string into a std::string.
std::string Flat(const kelvstl::string& text) {
    std::string flat;
    for (char c : text) {
        if (c != '\n') flat += c;
    }
    return flat;
}

// Every text goes through both parsers, and a text known to one table must give -1 in the other.
// Case matters: "success" is no result code although "SUCCESS" is 0.
TEST(CommandCodes, TextsParseToTheirCodesAndUnknownTextsToMinusOne) {
    struct Row {
        const char* mText;
        int32_t mResult;
        int32_t mMessage;
    };
    const Row rows[] = {
        {"SUCCESS", 0, -1},
        {"WARNING", 1, -1},
        {"FAILURE", 2, -1},
        {"FATAL", 3, -1},
        {"TIMEOUT", 4, -1},
        {"", -1, -1},
        {"success", -1, -1},
        {"UNKNOWN MESSAGE", -1, 7},
        {"FIND_BATTLE_OPPONENTS_SUCCEEDED", -1, 0},
        {"BATTLE_CONCURRENT_MODIFICATION_ERROR", -1, 13},
        {"SERVER_FAILED_TO_RETRIEVE_TIER_TOP_PLAYERS", -1, 30},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ParseResultCode(row.mText), row.mResult) << row.mText;
        EXPECT_EQ(ParseMessageCode(row.mText), row.mMessage) << row.mText;
    }
    EXPECT_EQ(ParseResultCode(nullptr), -1);
    // Names exist for the result codes 0 to 4, so 5 is the first number past the table and -1 the
    // one before it.
    EXPECT_STREQ(ResultCodeName(5), "UNKNOWN");
    EXPECT_STREQ(ResultCodeName(-1), "UNKNOWN");
    // The name given for a number outside the table is also the text of a real code: parsing
    // "UNKNOWN MESSAGE" gives 7, so 31 turned into its name and parsed again does not come back as
    // 31.
    EXPECT_STREQ(MessageCodeName(31), "UNKNOWN MESSAGE");
    EXPECT_TRUE(IsValidMessageCode(30));
    // 0 is what "FIND_BATTLE_OPPONENTS_SUCCEEDED" parses to, yet it is not counted as valid. A
    // successful parse and a valid code are therefore two different questions.
    EXPECT_FALSE(IsValidMessageCode(0));
    EXPECT_FALSE(IsValidMessageCode(31));
}

TEST(CommandCodes, OnlyTheReasonsThatCannotChangeOfferNoRetry) {
    // The loop runs past both ends of the table, so -1, 31 and 32 are covered as well: a code
    // nobody knows counts as retryable, and refusing a retry takes an explicit entry.
    for (int32_t code = -1; code <= 32; ++code) {
        const bool final = code == 1 || code == 2 || code == 3 || code == 12 || code == 15 || code == 16;
        EXPECT_EQ(IsRetryableMessageCode(code), !final) << code;
    }
    EXPECT_STREQ(MessageCodeToStringId(21), "STRID_CORE_LEADERBOARD_NORECORDS");
    EXPECT_STREQ(MessageCodeToStringId(12), "STRID_CORE_BATTLE_ERROR_ALREADY_EXPIRED");
    // A code without a text of its own falls back to the general message that invites a retry, in
    // line with unknown codes being retryable.
    EXPECT_STREQ(MessageCodeToStringId(99), "STRID_CORE_BATTLE_ERROR_SOMETHING_WRONG_RETRY");
}

// A field made by a sequence of setters: 'd' a delta, 'a' an absolute, '-' left unset.
PlayerStatField64 FieldOf(char kind, int64_t value) {
    PlayerStatField64 field;
    field.Init("Coins");
    if (kind == 'd') field.AddDelta(value);
    if (kind == 'a') field.SetAbsolute(value);
    return field;
}

// Two deltas add up. A later delta moves a queued absolute, 100 and 5 giving 105. A later absolute
// does not wipe out a queued delta but takes it in, so 5 and then 100 also give an absolute 105.
// Of two absolutes the later one stands. An unset side changes nothing, and a sum past INT64_MAX
// wraps round to INT64_MIN.
TEST(PlayerStatFields, AQueuedFieldTakesInALaterOneByTheMergeTable) {
    struct Row {
        char mQueued;
        int64_t mQueuedValue;
        char mLater;
        int64_t mLaterValue;
        int32_t mKind;
        int64_t mValue;
    };
    const Row rows[] = {
        {'d', 5, 'd', 3, kStatDelta, 8},
        {'a', 100, 'd', 5, kStatAbsolute, 105},
        {'d', 5, 'a', 100, kStatAbsolute, 105},
        {'a', 100, 'a', 7, kStatAbsolute, 7},
        {'-', 0, 'd', 4, kStatDelta, 4},
        {'-', 0, 'a', 9, kStatAbsolute, 9},
        {'d', 5, '-', 0, kStatDelta, 5},
        {'a', 5, '-', 0, kStatAbsolute, 5},
        {'-', 0, '-', 0, kStatUnset, 0},
        {'d', INT64_MAX, 'd', 1, kStatDelta, INT64_MIN},
    };
    for (const Row& row : rows) {
        PlayerStatField64 queued = FieldOf(row.mQueued, row.mQueuedValue);
        // Merge reports true for all the rows, including those where the later field is unset and
        // the queued one stays as it was.
        EXPECT_TRUE(queued.Merge(FieldOf(row.mLater, row.mLaterValue)));
        EXPECT_EQ(queued.GetKind(), row.mKind) << row.mQueued << row.mQueuedValue << row.mLater << row.mLaterValue;
        EXPECT_EQ(queued.GetValue(), row.mValue) << row.mQueued << row.mQueuedValue << row.mLater << row.mLaterValue;
    }
}

TEST(PlayerStatFields, FieldsWriteTheirWireFormAndReadItBack) {
    PlayerStatField coins;
    coins.Init("Coins");
    PlayerStatField64 score;
    score.Init("Score");
    PlayerStatField unset;
    unset.Init("Spins");
    PlayerTextField name;
    name.Init("Name");
    PlayerTextField empty;
    empty.Init("Avatar");
    coins.AddDelta(-3);
    score.SetAbsolute(INT64_C(5000000000));
    name.SetText("Ana");
    // The test opens and closes no object itself: the writer's text comes out as a whole object,
    // which is "{}" when no field has written anything.
    JsonUtil::StringJsonWriter writer;
    // The unset field is written along with the set one to show that it adds no member at all,
    // neither a zero nor a null. The empty text field below behaves the same way.
    for (const PlayerStatField* field : {&coins, &unset}) field->WriteJson(writer);
    score.WriteJson(writer);
    name.WriteJson(writer);
    empty.WriteJson(writer);
    const std::string text = Flat(writer.GetText());
    EXPECT_EQ(text, "{\"Coins\":{\"type\":\"delta\",\"value\":-3},\"Score\":{\"type\":\"abs\",\"value\":5000000000},\"Name\":\"Ana\"}");

    JsonUtil::JsonDocument document;
    JsonUtil::LoadDocumentFromBuffer(&document, text.data(), text.size(), true);
    Zazi::Json::JsonDomObject* obj = JsonUtil::GetRootObject(&document);
    PlayerStatField coinsBack;
    coinsBack.Init("Coins");
    PlayerStatField64 scoreBack;
    scoreBack.Init("Score");
    PlayerTextField nameBack;
    nameBack.Init("Name");
    PlayerStatField spinsBack;
    spinsBack.Init("Spins");
    // Given a value before reading, because "Spins" is missing from the text: a read that reset
    // the field first would lose these 2.
    spinsBack.AddDelta(2);
    coinsBack.ReadFromStore(obj);
    scoreBack.ReadFromStore(obj);
    nameBack.ReadFromStore(obj);
    spinsBack.ReadFromStore(obj);
    EXPECT_EQ(coinsBack.GetKind(), kStatDelta);
    EXPECT_EQ(coinsBack.GetValue(), -3);
    EXPECT_EQ(scoreBack.GetValue(), INT64_C(5000000000));
    EXPECT_EQ(nameBack.GetText(), "Ana");
    EXPECT_EQ(spinsBack.GetValue(), 2) << "an absent member leaves the field as it was";
}

// "sum" is neither of the two known kinds, so the 4 beside it is not taken over. The field stays
// unset, and an unset field writes nothing, so a damaged entry ends here instead of being sent on.
TEST(PlayerStatFields, AStoredKindThatIsNeitherDeltaNorAbsoluteReadsBackUnsetAndIsNotWritten) {
    const std::string text = "{\"Coins\":{\"type\":\"sum\",\"value\":4}}";
    JsonUtil::JsonDocument document;
    JsonUtil::LoadDocumentFromBuffer(&document, text.data(), text.size(), true);
    PlayerStatField coins;
    coins.Init("Coins");
    coins.ReadFromStore(JsonUtil::GetRootObject(&document));
    EXPECT_EQ(coins.GetKind(), kStatUnset);
    JsonUtil::StringJsonWriter writer;
    coins.WriteJson(writer);
    EXPECT_EQ(Flat(writer.GetText()), "{}");
}

// The saved queue is outside data: a 32-bit field whose stored value lies past 32 bits comes back
// as no field at all (not sent), never as its low bits; a 64-bit field keeps it whole.
TEST(PlayerStatFields, AStoredValuePastThirtyTwoBitsIsNoFieldNotItsLowBits) {
    struct Row {
        // The number is kept as text, so it enters the JSON unconverted and can be compared with
        // the 64-bit field's value without passing through a narrower type.
        const char* mValue;
        int32_t mKind;
        int32_t mRead;
        const char* mWritten;
    };
    // The first value is 2^32 + 1, whose low 32 bits would read as 1. The next two lie one step
    // outside the 32-bit range on either side, and the fourth has low bits of 0. 2147483647 is the
    // largest value that still fits and must come back whole.
    const Row rows[] = {
        {"4294967297", kStatUnset, 0, "{}"},
        {"2147483648", kStatUnset, 0, "{}"},
        {"-2147483649", kStatUnset, 0, "{}"},
        {"-9223372036854775808", kStatUnset, 0, "{}"},
        {"2147483647", kStatDelta, INT32_MAX, "{\"Spins\":{\"type\":\"delta\",\"value\":2147483647}}"},
        {"-3", kStatDelta, -3, "{\"Spins\":{\"type\":\"delta\",\"value\":-3}}"},
    };
    for (const Row& row : rows) {
        const std::string text = std::string("{\"Spins\":{\"type\":\"delta\",\"value\":") + row.mValue + "}}";
        JsonUtil::JsonDocument document;
        JsonUtil::LoadDocumentFromBuffer(&document, text.data(), text.size(), true);
        PlayerStatField spins;
        spins.Init("Spins");
        spins.ReadFromStore(JsonUtil::GetRootObject(&document));
        EXPECT_EQ(spins.GetKind(), row.mKind) << row.mValue;
        EXPECT_EQ(spins.GetValue(), row.mRead) << row.mValue;
        JsonUtil::StringJsonWriter writer;
        spins.WriteJson(writer);
        EXPECT_EQ(Flat(writer.GetText()), row.mWritten) << row.mValue;
        // Read from the same document, so a rejected 32-bit value is shown to be a matter of the
        // field's width and not of the text.
        PlayerStatField64 wide;
        wide.Init("Spins");
        wide.ReadFromStore(JsonUtil::GetRootObject(&document));
        EXPECT_EQ(wide.GetKind(), kStatDelta) << row.mValue;
        EXPECT_EQ(std::to_string(wide.GetValue()), row.mValue) << row.mValue;
    }
}

// A battle update as its own Part will answer it: a concurrent modification retries.
class ContendedUpdate : public CommandBase {
public:
    // The counter belongs to the test and not to the command, because the queue takes the command
    // over and it may be gone by the time the count is read.
    explicit ContendedUpdate(int* answers) : CommandBase(10037), mAnswers(answers) {}
    void WriteJson(Zazi::Json::JsonWriter& writer) override {
        // The envelope is opened and closed with no fields of its own in between, since the test
        // needs just the command's name in the batch.
        WriteEnvelopeStart(writer);
        JsonUtil::WriteEndObject(writer);
    }
    bool KeepUntilDelivered() const override { return true; }
    bool IsMergeable() const override { return false; }
    void HandleResponse(int32_t, Zazi::Json::JsonDomNode*) override {
        ++*mAnswers;
        // The retry is asked for after any answer. RetryOnContention looks at the command's
        // message code and its count, and decides whether the command goes back into the queue.
        mRetried = RetryOnContention();
    }
    bool mRetried = false;

private:
    int* mAnswers;
};

class ContentionRetry : public ServerFixture {};

// Four rounds offer one more chance than the limit allows. The first three each send the command
// and get the contention answer, and the fourth must find nothing left to send.
TEST_F(ContentionRetry, AConcurrentModificationSendsTheCommandAtMostThreeTimes) {
    GiveToken();
    int answers = 0;
    auto* update = new ContendedUpdate(&answers);
    Commands()->AddCommand(update);
    // The batch as a whole succeeds while its one entry fails, so the retry has to be decided from
    // the entry and not from the outer result.
    const std::string contention =
        "{\"result\":\"SUCCESS\",\"commands\":[{\"cmd\":\"updateBattle\",\"obj\":{},\"result\":\"FAILURE\","
        "\"message\":\"CONCURRENT_MODIFICATION_ERROR\"}]}";
    int postsWithUpdate = 0;
    for (int round = 0; round < 4; ++round) {
        mGame.mAnswers.push_back(Ok(contention));
        Sweeper()->SweepNow();
        // Emptied before the step, so that the count below takes in the posts of this round alone.
        mGame.mPosts.clear();
        Step(2);
        for (const auto& post : mGame.mPosts) {
            // A batch can carry other commands too, so the names are compared one by one; a match
            // adds 1 and anything else 0.
            for (const std::string& name : CommandsOf(post.mBody)) postsWithUpdate += name == "updateBattle";
        }
    }
    EXPECT_EQ(postsWithUpdate, 3) << "sent once and put back twice";
    EXPECT_EQ(answers, 3);
    EXPECT_EQ(QueuedOfType(10037), 0);
    EXPECT_EQ(Commands()->FindInFlight(10037), nullptr) << "the last answer ends it";
}

// Code 15 is among the reasons that cannot change. Code -1 counts as retryable in the general
// table, yet it is refused here as well: this retry is for contention alone. The refusal leaves
// the count at 0, so it does not use up an attempt.
TEST_F(ContentionRetry, AnotherReasonIsNotRetriedAndUsesNoRetry) {
    int answers = 0;
    ContendedUpdate update(&answers);
    update.SetMessageCode(15);
    EXPECT_FALSE(update.RetryOnContention());
    EXPECT_EQ(update.GetRetryCount(), 0);
    update.SetMessageCode(-1);
    EXPECT_FALSE(update.RetryOnContention());
    EXPECT_EQ(update.GetRetryLimit(), CommandBase::kDefaultRetryLimit);
}

// The configured 5 takes the place of kDefaultRetryLimit, which applies while no such coefficient
// is present.
TEST_F(ContentionRetry, TheLimitComesFromTheCoefficients) {
    AddContainer(u"GameplayCoefficients", u"{\"ContentionClientRetriesMax\": 5}");
    int answers = 0;
    ContendedUpdate update(&answers);
    EXPECT_EQ(update.GetRetryLimit(), 5);
}

} // namespace
} // namespace ServerTesting
