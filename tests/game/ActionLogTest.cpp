/*
 * Tests the recorded-action log from raw bytes up to the game session's choice of strategy. A log
 * is a four-byte seed followed by four-byte records, each an action offset, a parameter byte and a
 * two-byte tick. The writer must take the seed first and then records whose ticks do not go back;
 * the reader checks a whole log on Fill and then hands out the seed before the records. The file
 * tests pass the same bytes through the blob strategies, and most tests also check that a refused
 * call leaves the earlier contents in place.
 */
#include "game/core/ActionLogReader.h"
#include "game/core/ActionLogRecord.h"
#include "game/core/ActionLogWriter.h"
#include "game/core/GameSession.h"
#include "game/core/PlaybackStrategy.h"
#include "game/core/RecordStrategy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace Zazi::RivoriCore;
using Bytes = std::vector<uint8_t>;

// Copies the bytes out, so the result still holds the old log after the writer is emptied or
// written to again.
Bytes WrittenBytes(const ActionLogWriter& writer) {
    return Bytes(writer.GetData(), writer.GetData() + writer.GetSize());
}

// Appends the seed low byte first. The cast to unsigned comes before the shift so that a negative
// seed gives plain bit patterns: -2 becomes FE FF FF FF.
void PutSeed(Bytes& bytes, int32_t seed) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(seed) >> (8 * i)));
}

// Appends one record without any check, so the tests can also build logs that the writer would
// refuse. The offset is the action number minus 1000, and the tick goes low byte first: 5 becomes
// 05 00.
void PutRecord(Bytes& bytes, uint8_t offset, uint8_t parameter, uint16_t tick) {
    bytes.insert(bytes.end(), {offset, parameter, static_cast<uint8_t>(tick), static_cast<uint8_t>(tick >> 8)});
}

// A sound log: seed 77 and two records.
Bytes SmallLog() {
    // Twelve bytes: the seed at 0 to 3, the first record at 4 to 7 with tick 0, the second at 8 to
    // 11 with tick 5. The corrupt cases patch bytes by these positions, so a change of layout here
    // must be carried over to them.
    Bytes bytes;
    PutSeed(bytes, 77);
    PutRecord(bytes, 0, 1, 0);
    PutRecord(bytes, 2, 0, 5);
    return bytes;
}

// ---- Byte layout and round trip ----

TEST(ActionLogBytesTest, WriterLayoutIsLittleEndianAndReadsBack) {
    ActionLogWriter writer;
    ASSERT_TRUE(writer.WriteSeed(-2));
    ASSERT_TRUE(writer.WriteRecord(1000, 3, 0));
    ASSERT_TRUE(writer.WriteRecord(1048, -1, 0));  // -1 keeps its low byte only
    ASSERT_TRUE(writer.WriteRecord(1002, 0x1234, 0xABCD));
    EXPECT_EQ(writer.GetRecordCount(), 3);

    // The seed, then one record per group of four. Action 1048 is stored as 48, parameter 0x1234
    // loses its high byte and leaves 0x34, and tick 0xABCD becomes CD AB.
    const Bytes expected = {0xFE, 0xFF, 0xFF, 0xFF, 0, 3, 0, 0, 48, 0xFF, 0, 0, 2, 0x34, 0xCD, 0xAB};
    const Bytes bytes = WrittenBytes(writer);
    ASSERT_EQ(bytes, expected);

    ActionLogReader reader;
    ASSERT_TRUE(reader.Fill(bytes.data(), static_cast<int32_t>(bytes.size())));
    int32_t seed = 0;
    ASSERT_TRUE(reader.ReadSeed(seed));
    EXPECT_EQ(seed, -2);
    // The parameter comes back unsigned, so the -1 written above is read as 255. The sign and the
    // high bytes can't be recovered from a log.
    const ActionLogRecord want[] = {{0, 3, 0}, {48, 255, 0}, {2, 0x34, 0xABCD}};
    for (const ActionLogRecord& w : want) {
        ActionLogRecord got;
        ASSERT_TRUE(reader.ReadRecord(got));
        EXPECT_EQ(got.mOffset, w.mOffset);
        EXPECT_EQ(got.mParameter, w.mParameter);
        EXPECT_EQ(got.mTick, w.mTick);
    }
    EXPECT_TRUE(reader.AtEnd());
    ActionLogRecord none;
    EXPECT_FALSE(reader.ReadRecord(none));
}

TEST(ActionLogBytesTest, SeedIsReadOnceAndOnlyBeforeTheRecords) {
    const Bytes log = SmallLog();
    ActionLogReader reader;
    ASSERT_TRUE(reader.Fill(log.data(), static_cast<int32_t>(log.size())));
    ActionLogRecord record;
    // Reading records first would take the seed's bytes for an action.
    EXPECT_FALSE(reader.ReadRecord(record));
    EXPECT_FALSE(reader.UnreadRecord());
    int32_t seed = 0;
    ASSERT_TRUE(reader.ReadSeed(seed));
    EXPECT_EQ(seed, 77);
    EXPECT_FALSE(reader.ReadSeed(seed));
    EXPECT_FALSE(reader.UnreadRecord());  // never back into the seed

    // Reads both records, then steps back over the second, so the next read gives offset 2 again
    // and the reader is once more at its end.
    ASSERT_TRUE(reader.ReadRecord(record));
    ASSERT_TRUE(reader.ReadRecord(record));
    EXPECT_EQ(record.mTick, 5);
    ASSERT_TRUE(reader.UnreadRecord());
    ASSERT_TRUE(reader.ReadRecord(record));
    EXPECT_EQ(record.mOffset, 2);
    EXPECT_TRUE(reader.AtEnd());
}

// ---- The writer refuses what would make an unreadable log ----

TEST(ActionLogWriterTest, RefusesRecordsThatWouldBreakTheLog) {
    ActionLogWriter writer;
    EXPECT_FALSE(writer.WriteRecord(1000, 1, 0)) << "a record before the seed";
    ASSERT_TRUE(writer.WriteSeed(9));
    EXPECT_FALSE(writer.WriteSeed(10)) << "a second seed would sit between records";
    // Only actions 1000 to 1048 can be stored. These three probe just below the range, just above
    // it, and well beyond it, where 1069 would otherwise become offset 69.
    EXPECT_FALSE(writer.WriteRecord(999, 1, 0));
    EXPECT_FALSE(writer.WriteRecord(1049, 1, 0));
    EXPECT_FALSE(writer.WriteRecord(1069, 1, 0));
    // Ticks may repeat but not fall, so after 10 a record at 9 is refused.
    ASSERT_TRUE(writer.WriteRecord(1000, 1, 10));
    EXPECT_FALSE(writer.WriteRecord(1000, 1, 9)) << "a step going back";
    EXPECT_EQ(writer.GetRecordCount(), 1);
    // Four bytes of seed and four for the one accepted record: the refused calls added nothing.
    EXPECT_EQ(writer.GetSize(), 8);

    writer.Reset();
    EXPECT_EQ(writer.GetSize(), 0);
    EXPECT_EQ(writer.GetRecordCount(), 0);
    EXPECT_TRUE(writer.WriteSeed(11)) << "a reset log takes a new seed";
}

// The tick field has 16 bits, so 65535 is the last step it can hold and 65536 would wrap to 0. The
// writer refuses that record and reports itself stopped, and the bytes already written stay as
// they were.
TEST(ActionLogWriterTest, StopsAtTheEndOfTheTickFieldInsteadOfWrapping) {
    ActionLogWriter writer;
    ASSERT_TRUE(writer.WriteSeed(1));
    ASSERT_TRUE(writer.WriteRecord(1000, 1, 65535));
    EXPECT_FALSE(writer.IsStopped());
    EXPECT_FALSE(writer.WriteRecord(1000, 1, 65536));
    EXPECT_TRUE(writer.IsStopped());
    EXPECT_FALSE(writer.WriteRecord(1000, 1, 70000));
    EXPECT_EQ(writer.GetRecordCount(), 1);
    const Bytes bytes = WrittenBytes(writer);
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(bytes[6], 0xFF);
    EXPECT_EQ(bytes[7], 0xFF);
}

TEST(ActionLogWriterTest, FullLogKeepsItsSizeAndTakeAllEmptiesIt) {
    ActionLogWriter writer;
    ASSERT_TRUE(writer.WriteSeed(5));
    // Four records share each tick (records 0 to 3 get tick 0, records 4 to 7 get tick 1), which
    // keeps the ticks in order while the log fills up.
    for (int i = 0; i < kActionLogMaxRecords; ++i) ASSERT_TRUE(writer.WriteRecord(1000, i, i / 4));
    EXPECT_TRUE(writer.IsFull());
    EXPECT_FALSE(writer.WriteRecord(1000, 0, 900));
    EXPECT_EQ(writer.GetSize(), kActionLogCapacity);

    // A full log is also the longest the reader takes.
    ActionLogReader reader;
    EXPECT_TRUE(reader.Fill(writer.GetData(), writer.GetSize()));

    // Too small for the full log, so the take must give -1 and copy out no partial log.
    Bytes small(100);
    EXPECT_EQ(writer.TakeAll(small.data(), static_cast<int32_t>(small.size())), -1);
    EXPECT_EQ(writer.GetSize(), kActionLogCapacity) << "a refused take leaves the log";

    Bytes all(kActionLogCapacity);
    // Copied before the take, because the take empties the writer.
    const Bytes before = WrittenBytes(writer);
    EXPECT_EQ(writer.TakeAll(all.data(), static_cast<int32_t>(all.size())), kActionLogCapacity);
    EXPECT_EQ(all, before);
    EXPECT_EQ(writer.GetSize(), 0);
    // Taking the bytes empties the buffer but keeps the count of records written; Reset, by
    // contrast, clears both.
    EXPECT_EQ(writer.GetRecordCount(), kActionLogMaxRecords);
}

// ---- The reader checks a log whole before taking it ----

struct CorruptLogCase {
    // Also becomes the suffix of the test's name, so it must be unique and made of letters, digits
    // or underscores, as GoogleTest requires.
    const char* mName;
    Bytes mBytes;
};

class ActionLogReaderRejectTest : public ::testing::TestWithParam<CorruptLogCase> {};

// Runs once per corrupt log. The reader is first filled with a good log and moved past its seed,
// so a failed Fill that cleared the data or rewound the position would show up below.
TEST_P(ActionLogReaderRejectTest, RejectsAndKeepsWhatItHad) {
    const Bytes good = SmallLog();
    ActionLogReader reader;
    ASSERT_TRUE(reader.Fill(good.data(), static_cast<int32_t>(good.size())));
    int32_t seed = 0;
    ASSERT_TRUE(reader.ReadSeed(seed));

    const Bytes& bad = GetParam().mBytes;
    EXPECT_FALSE(ActionLogReader::IsValidLog(bad.data(), static_cast<int32_t>(bad.size())));
    // An empty log is passed as a null pointer with size 0, so Fill must refuse that pair without
    // reading from it.
    EXPECT_FALSE(reader.Fill(bad.empty() ? nullptr : bad.data(), static_cast<int32_t>(bad.size())));

    // Untouched, read position included.
    EXPECT_EQ(reader.GetSize(), static_cast<int32_t>(good.size()));
    // Still just behind the four seed bytes, so the next read gives the first record of the good
    // log, whose parameter is 1.
    EXPECT_EQ(reader.GetReadOffset(), 4);
    ActionLogRecord record;
    ASSERT_TRUE(reader.ReadRecord(record));
    EXPECT_EQ(record.mParameter, 1);
}

// Cuts bytes off the end of the small log. Dropping 1 or 2 of its 12 leaves 11 or 10, so the last
// record is incomplete.
Bytes Truncated(size_t drop) {
    Bytes bytes = SmallLog();
    bytes.resize(bytes.size() - drop);
    return bytes;
}

// Changes a single byte of the small log, so the length stays right and only that value can be the
// reason for a refusal.
Bytes WithByte(size_t at, uint8_t value) {
    Bytes bytes = SmallLog();
    bytes[at] = value;
    return bytes;
}

// The loop runs to the maximum inclusive, which makes one record too many. Offsets and ticks are
// all 0 and thus valid, leaving the length as the only fault.
Bytes Oversized() {
    Bytes bytes;
    PutSeed(bytes, 1);
    for (int i = 0; i <= kActionLogMaxRecords; ++i) PutRecord(bytes, 0, 0, 0);
    return bytes;
}

// Bytes 4 and 8 are the offsets of the first and second record; 49 is one past the last allowed
// offset, 48. Byte 6 is the low tick byte of the first record, so setting it to 9 puts that record
// after the second one's tick of 5.
INSTANTIATE_TEST_SUITE_P(
    Corrupt, ActionLogReaderRejectTest,
    ::testing::Values(CorruptLogCase{"Empty", {}}, CorruptLogCase{"CutSeed", {1, 2, 3}},
                      CorruptLogCase{"CutRecord", Truncated(1)}, CorruptLogCase{"HalfRecord", Truncated(2)},
                      CorruptLogCase{"OffsetPastLastPlayerAction", WithByte(4, 49)},
                      CorruptLogCase{"OffsetOfStartAction", WithByte(8, 69)},
                      CorruptLogCase{"OffsetFF", WithByte(8, 0xFF)},
                      CorruptLogCase{"TickGoesBack", WithByte(6, 9)},  // first record now after the second
                      CorruptLogCase{"LongerThanAGameWrites", Oversized()}),
    [](const ::testing::TestParamInfo<CorruptLogCase>& info) { return std::string(info.param.mName); });

TEST(ActionLogReaderTest, AcceptsASeedWithoutRecords) {
    Bytes bytes;
    PutSeed(bytes, 0);
    ActionLogReader reader;
    ASSERT_TRUE(reader.Fill(bytes.data(), 4));
    // The unread seed still counts as something to read; the end is reached only once it has been
    // taken.
    EXPECT_FALSE(reader.AtEnd());
    int32_t seed = -1;
    ASSERT_TRUE(reader.ReadSeed(seed));
    EXPECT_EQ(seed, 0);
    EXPECT_TRUE(reader.AtEnd());
}

// ---- Strategies and files ----

class ActionLogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty TMPDIR is treated like an unset one and falls back to /tmp.
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/actionlog-XXXXXX";
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, and the
        // pattern holds the real folder name only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
    }
    void TearDown() override {
        // The overload with an error code doesn't throw on a file system error, so a failed
        // cleanup doesn't fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(mDir, ignored);
    }

    std::string PathOf(const char* name) const { return mDir + "/" + name; }

    static void WriteFile(const std::string& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Stream buffer iterators read raw bytes and skip no whitespace. A file that can't be opened
    // gives an empty result.
    static Bytes ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Counts the entries directly in the folder, subfolders included but not their contents.
    size_t FileCount() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(mDir), {}));
    }

    std::string mDir;
};

TEST_F(ActionLogFileTest, SavedLogLoadsBackAndTheWriterKeepsIt) {
    ActionLogWriter writer;
    ASSERT_TRUE(writer.WriteSeed(4242));
    ASSERT_TRUE(writer.WriteRecord(1001, 1, 3));
    ASSERT_TRUE(writer.WriteRecord(1002, 0, 7));
    const Bytes written = WrittenBytes(writer);
    const std::string path = PathOf("game.log");
    WriteFile(path, {9, 9, 9});  // an old file is replaced whole

    RecordBlobStrategy save(path.c_str());
    ASSERT_TRUE(save.Save(&writer));
    EXPECT_EQ(ReadFile(path), written);
    EXPECT_EQ(WrittenBytes(writer), written) << "a second save must still hold the seed";
    EXPECT_EQ(FileCount(), 1u) << "no temporary file left beside the log";

    ActionLogReader reader;
    PlaybackBlobStrategy load(path.c_str());
    EXPECT_TRUE(load.IsValid());
    ASSERT_TRUE(load.Load(&reader));
    int32_t seed = 0;
    ASSERT_TRUE(reader.ReadSeed(seed));
    EXPECT_EQ(seed, 4242);
    ActionLogRecord record;
    ASSERT_TRUE(reader.ReadRecord(record));
    EXPECT_EQ(record.mOffset, 1);
    EXPECT_EQ(record.mTick, 3);
}

TEST_F(ActionLogFileTest, MissingCorruptOrOversizedFileLeavesTheReaderAsItWas) {
    Bytes oversized = SmallLog();
    // One record's length above the capacity, so the file can't fit into a log.
    oversized.resize(kActionLogCapacity + 4, 0);
    Bytes truncated = SmallLog();
    truncated.pop_back();
    WriteFile(PathOf("truncated.log"), truncated);
    WriteFile(PathOf("oversized.log"), oversized);
    WriteFile(PathOf("empty.log"), {});

    const Bytes good = SmallLog();
    for (const char* name : {"missing.log", "truncated.log", "oversized.log", "empty.log"}) {
        SCOPED_TRACE(name);
        ActionLogReader reader;
        ASSERT_TRUE(reader.Fill(good.data(), static_cast<int32_t>(good.size())));
        // The path string is a temporary that ends with this statement, so the strategy needs its
        // own copy for the later Load.
        PlaybackBlobStrategy load(PathOf(name).c_str());
        EXPECT_FALSE(load.Load(&reader));
        EXPECT_EQ(reader.GetSize(), static_cast<int32_t>(good.size()));
        int32_t seed = 0;
        ASSERT_TRUE(reader.ReadSeed(seed));
        // The seed can still be read, so the failed load neither replaced the bytes nor moved the
        // read position.
        EXPECT_EQ(seed, 77);
    }
    EXPECT_FALSE(std::filesystem::exists(PathOf("missing.log"))) << "loading must not create the file";
}

TEST_F(ActionLogFileTest, FailedSaveReportsFailureAndLeavesTheWriter) {
    ActionLogWriter writer;
    ASSERT_TRUE(writer.WriteSeed(1));
    // Three paths that can't be written as a file: one in a folder that doesn't exist, an empty
    // one, and the test folder itself.
    for (const std::string& path : {PathOf("no/such/folder/game.log"), std::string(), mDir + "/"}) {
        SCOPED_TRACE(path);
        RecordBlobStrategy save(path.c_str());
        EXPECT_FALSE(save.Save(&writer));
        EXPECT_EQ(writer.GetSize(), 4);
    }
    // A failed save may leave neither a partial file nor newly made folders behind.
    EXPECT_EQ(FileCount(), 0u);
}

// Kind 1 gives the blob strategies and kind 2 the network ones; 0 and the unknown kinds 3 and -1
// give null. A dynamic_cast of null is null and deleting null does nothing, so all five kinds can
// run through the same checks.
TEST(ActionLogStrategyTest, FactoriesMakeTheKindAsked) {
    struct Case {
        int32_t mKind;
        bool mBlob;
        bool mNetwork;
    };
    for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, false, false},
                          Case{-1, false, false}}) {
        SCOPED_TRACE(c.mKind);
        PlaybackStrategy* playback = CreatePlaybackStrategy(c.mKind, "a/b.log");
        RecordStrategy* record = CreateRecordStrategy(c.mKind, "a/b.log");
        EXPECT_EQ(dynamic_cast<PlaybackBlobStrategy*>(playback) != nullptr, c.mBlob);
        EXPECT_EQ(dynamic_cast<RecordBlobStrategy*>(record) != nullptr, c.mBlob);
        EXPECT_EQ(dynamic_cast<PlaybackNetworkStrategy*>(playback) != nullptr, c.mNetwork);
        EXPECT_EQ(dynamic_cast<RecordNetworkStrategy*>(record) != nullptr, c.mNetwork);
        EXPECT_EQ(playback == nullptr, !c.mBlob && !c.mNetwork);
        if (auto* blob = dynamic_cast<PlaybackBlobStrategy*>(playback)) {
            EXPECT_EQ(blob->GetPath(), "a/b.log");
        }
        // The factories hand ownership to the caller.
        delete playback;
        delete record;
    }
}

// ---- The game session's strategies ----

class SessionInState : public GameSession {
public:
    void SetState(int32_t state) { mState = state; }
};

TEST(ActionLogSessionTest, CreateStrategiesFollowsTheStateAndReplacesOldOnes) {
    SessionInState session;
    session.SetRecordTarget(kActionLogStrategyNetwork);
    session.SetPlaybackSource(kActionLogStrategyNetwork);
    ActionLogWriter* writer = session.GetRecordBuffer();
    // Puts four bytes in the buffer, so that the emptying at the start of a recording can be seen.
    ASSERT_TRUE(writer->WriteSeed(3));

    session.SetState(GameSession::kStateRecord);
    session.CreateStrategies(nullptr);
    EXPECT_NE(session.GetRecordStrategy(), nullptr);
    EXPECT_EQ(session.GetPlaybackStrategy(), nullptr);
    EXPECT_EQ(writer->GetSize(), 0) << "a new recording starts from an empty log";

    // Changing the state alone swaps nothing; the next CreateStrategies call drops the record
    // strategy and makes the playback one.
    session.SetState(GameSession::kStatePlayback);
    session.CreateStrategies(nullptr);
    EXPECT_EQ(session.GetRecordStrategy(), nullptr);
    EXPECT_NE(session.GetPlaybackStrategy(), nullptr);

    // The live state needs neither strategy, so the playback one left from the step before must go
    // too.
    session.SetState(GameSession::kStateLive);
    session.CreateStrategies(nullptr);
    EXPECT_EQ(session.GetRecordStrategy(), nullptr);
    EXPECT_EQ(session.GetPlaybackStrategy(), nullptr);

    // Kind none, the system's own, makes nothing even in the record state.
    session.SetRecordTarget(kActionLogStrategyNone);
    session.SetState(GameSession::kStateRecord);
    session.CreateStrategies(nullptr);
    EXPECT_EQ(session.GetRecordStrategy(), nullptr);
}

} // namespace
