/*
 * Runs a packed record database against real files on disk. The fixture makes a new folder and an
 * open read-write database for each test, and the tests go through the same cycle: open a record
 * by key, use its stream, close the record, release it. Put and Get wrap that cycle for whole
 * contents, while Info asks for sizes and the compression id without opening a record. Around this
 * the tests check who may hold a record open together, when bytes get compressed, how stream
 * positions clamp, when a growing record spills to a temporary file, and how codecs registered
 * with a manager are chosen.
 */
#include "data/io/AppFolders.h"
#include "data/io/IStream.h"
#include "data/resources/Compression.h"
#include "data/resources/DatabasePackedFile.h"
#include "data/resources/Manager.h"
#include "data/resources/Record.h"
#include "runtime/StartupPaths.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

namespace {

using TestSupport::Compressible;
using TestSupport::Incompressible;

using namespace Zazi::ResourceMan;
namespace IO = Zazi::IO;
namespace fs = std::filesystem;



// Reads from the stream's current position but expects its full size, so the stream must stand at
// its start. A failure comes back as a marker text, which then fails the caller's comparison and
// shows up in the test output.
std::string ReadAll(IO::IStream* stream) {
    std::string bytes(stream->GetSize(), '\0');
    uint32_t done = 0;
    while (done < bytes.size()) {
        const uint32_t got = stream->Read(bytes.data() + done, static_cast<uint32_t>(bytes.size() - done));
        // Zero has to end the loop as well as the error value: a stream that ends early would
        // otherwise keep it running forever.
        if (got == 0 || got == IO::StreamErrorValue) return "<read failed>";
        done += got;
    }
    return bytes;
}

const ResourceKey kKey{0x11, 0x22, 0x33};

// Points the program's temporary folder at a folder of the test's own, and back on leaving.
class TemporaryFolderOverride {
public:
    explicit TemporaryFolderOverride(const std::string& folder) {
        // The value is copied at once, because the setenv call below may invalidate the pointer
        // getenv returned.
        if (const char* value = std::getenv("TMPDIR")) mPrevious = value;
        setenv("TMPDIR", folder.c_str(), 1);
        // Has to follow the change of the variable, here and in the destructor, so that the
        // startup paths are set up from the new value.
        Zazi::StdC::InitStartupPaths();
    }
    ~TemporaryFolderOverride() {
        if (mPrevious) setenv("TMPDIR", mPrevious->c_str(), 1);
        else unsetenv("TMPDIR");
        Zazi::StdC::InitStartupPaths();
    }
    // A copy would put the variable back a second time, at whatever moment the copy was destroyed.
    TemporaryFolderOverride(const TemporaryFolderOverride&) = delete;
    TemporaryFolderOverride& operator=(const TemporaryFolderOverride&) = delete;

private:
    // Empty when TMPDIR was not set at all, which differs from set to an empty text: the
    // destructor then removes the variable instead of assigning it.
    std::optional<std::string> mPrevious;
};

// Owns one database in one private folder. A test may close and reopen the database, but has to
// release its records before TearDown shuts it down.
class PackedRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("TMPDIR");
        // An unset and an empty TMPDIR both fall back to /tmp. mkdtemp overwrites the six X
        // characters in place, so it needs this writable string and leaves the real folder name in
        // it.
        std::string pattern = std::string(root && *root ? root : "/tmp") + "/packedrecord-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
        mDatabase = DatabasePackedFile::Create();
        // This reference is the fixture's own and is given back by the Release in TearDown.
        mDatabase->AddRef();
        mDatabase->Init();
        const std::string path = mDir + "/records.db";
        // Widens unit by unit without decoding, which is right for ASCII folder names.
        const std::u16string location(path.begin(), path.end());
        ASSERT_TRUE(mDatabase->SetLocation(location.c_str()));
        ASSERT_TRUE(mDatabase->Open(IO::AccessReadWrite, IO::DefaultDisposition, false));
    }
    // The database lets go of its file before the folder is removed. The error code overload keeps
    // a failed removal from throwing out of the teardown.
    void TearDown() override {
        mDatabase->Shutdown();
        mDatabase->Release();
        std::error_code ignored;
        fs::remove_all(mDir, ignored);
    }

    // Succeeds when the open, the write and the close all succeed. The default disposition
    // replaces a present record, so a test can call it repeatedly on one key.
    bool Put(const ResourceKey& key, const std::string& bytes, int32_t disposition = IO::CreateAlways) {
        Record* record = nullptr;
        if (!mDatabase->OpenRecord(key, &record, IO::AccessReadWrite, disposition, kOpenDecode, nullptr)) return false;
        // Empty content skips the write and still leaves an entry. The result is kept rather than
        // returned at once, so that the record is closed and released even after a failed write; a
        // record left open would block later writers.
        const bool wrote =
            bytes.empty() || record->GetStream()->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        const bool closed = record->RecordClose();
        record->Release();
        return wrote && closed;
    }

    // An empty optional means the record could not be opened, while a failed read gives ReadAll's
    // marker text. Passing 0 as flags asks for the bytes as they are stored.
    std::optional<std::string> Get(const ResourceKey& key, uint32_t flags = kOpenDecode) {
        Record* record = nullptr;
        if (!mDatabase->OpenRecord(key, &record, IO::AccessRead, IO::OpenExisting, flags, nullptr)) return std::nullopt;
        std::string bytes = ReadAll(record->GetStream());
        record->RecordClose();
        record->Release();
        return bytes;
    }

    // With a null record pointer the call fills in the info and hands out no record, so there is
    // nothing to close or release here.
    RecordInfo Info(const ResourceKey& key) {
        RecordInfo info;
        EXPECT_TRUE(mDatabase->OpenRecord(key, nullptr, IO::AccessRead, IO::OpenExisting, 0, &info));
        return info;
    }

    std::string mDir;
    DatabasePackedFile* mDatabase = nullptr;
};

// Tries the access and disposition pairs against a present and a missing key. Refused opens must
// leave the content alone, which the reads after the table confirm.
TEST_F(PackedRecordTest, Dispositions) {
    ASSERT_TRUE(Put(kKey, "present"));
    const ResourceKey missing{0x99, 0x22, 0x33};
    struct Case {
        const char* mName;
        const ResourceKey* mKey;
        int32_t mAccess;
        int32_t mDisposition;
        bool mOpens;
    };
    const Case cases[] = {
        {"read a missing key", &missing, IO::AccessRead, IO::DefaultDisposition, false},
        {"open-existing a missing key", &missing, IO::AccessReadWrite, IO::OpenExisting, false},
        {"truncate-existing a missing key", &missing, IO::AccessReadWrite, IO::TruncateExisting, false},
        {"create-new a present key", &kKey, IO::AccessReadWrite, IO::CreateNew, false},
        {"read a present key", &kKey, IO::AccessRead, IO::DefaultDisposition, true},
        {"open-always a present key", &kKey, IO::AccessReadWrite, IO::OpenAlways, true},
    };
    for (const Case& c : cases) {
        // Starts as null for each case, so the content check and the cleanup run just for opens
        // that handed out a record.
        Record* record = nullptr;
        EXPECT_EQ(mDatabase->OpenRecord(*c.mKey, &record, c.mAccess, c.mDisposition, kOpenDecode, nullptr), c.mOpens)
            << c.mName;
        if (record) {
            EXPECT_EQ(ReadAll(record->GetStream()), "present") << c.mName << ": preloaded";
            record->RecordClose();
            record->Release();
        }
    }
    EXPECT_EQ(Get(kKey), "present") << "opening for writing without writing keeps the content";

    // A key created for writing has its entry before the record is closed.
    Record* created = nullptr;
    // The default disposition creates the missing key when writing is asked for, whereas the first
    // row of the table shows it failing for reading.
    ASSERT_TRUE(mDatabase->OpenRecord(missing, &created, IO::AccessReadWrite, IO::DefaultDisposition, kOpenDecode,
                                      nullptr));
    // This lookup succeeds although a writer holds the record, and as it hands out no record the
    // open count on the next line stays at 1.
    EXPECT_TRUE(mDatabase->OpenRecord(missing, nullptr, IO::AccessRead, IO::DefaultDisposition, 0, nullptr));
    EXPECT_EQ(mDatabase->GetOpenCount(missing), 1);
    created->RecordClose();
    created->Release();
    EXPECT_EQ(mDatabase->GetOpenCount(missing), 0);

    // The new text is shorter than the old one on purpose: without truncation the read would give
    // "newsent", the tail of "present" showing through.
    EXPECT_TRUE(Put(kKey, "new", IO::TruncateExisting));
    EXPECT_EQ(Get(kKey), "new");
}

// A record may have one writer or several readers, not both. The first half holds a writer and
// tries the other operations; the second half holds two readers and tries a writer.
TEST_F(PackedRecordTest, AWriterExcludesEveryOtherOpen) {
    ASSERT_TRUE(Put(kKey, "content"));
    Record* writer = nullptr;
    ASSERT_TRUE(mDatabase->OpenRecord(kKey, &writer, IO::AccessReadWrite, IO::OpenExisting, kOpenDecode, nullptr));
    Record* other = nullptr;
    EXPECT_FALSE(mDatabase->OpenRecord(kKey, &other, IO::AccessReadWrite, IO::OpenExisting, kOpenDecode, nullptr));
    EXPECT_FALSE(mDatabase->OpenRecord(kKey, &other, IO::AccessRead, IO::OpenExisting, kOpenDecode, nullptr));
    EXPECT_FALSE(mDatabase->DeleteRecord(kKey));
    EXPECT_FALSE(mDatabase->Compact()) << "not while a record is open";
    // The writer has to be gone before the readers below can open the same key.
    writer->RecordClose();
    writer->Release();

    Record* first = nullptr;
    Record* second = nullptr;
    ASSERT_TRUE(mDatabase->OpenRecord(kKey, &first, IO::AccessRead, IO::OpenExisting, kOpenDecode, nullptr));
    ASSERT_TRUE(mDatabase->OpenRecord(kKey, &second, IO::AccessRead, IO::OpenExisting, kOpenDecode, nullptr));
    // Two opens of one key are counted separately, so both must be closed before a writer could
    // get in.
    EXPECT_EQ(mDatabase->GetOpenCount(kKey), 2);
    EXPECT_FALSE(mDatabase->OpenRecord(kKey, &other, IO::AccessReadWrite, IO::OpenExisting, kOpenDecode, nullptr));
    EXPECT_EQ(ReadAll(second->GetStream()), "content") << "shares the first reader's bytes";
    for (Record* record : {first, second}) {
        record->RecordClose();
        record->Release();
    }
}

// Checks both sides of the decision to compress: the size from which it is tried, and the gain it
// has to bring. Whatever is chosen, the decoded content and the memory size must equal the input.
TEST_F(PackedRecordTest, CompressionIsKeptOnlyWhenItPays) {
    struct Case {
        const char* mName;
        std::string mBytes;
        int32_t mSetting;
        bool mCompressed;
    };
    const Case cases[] = {
        {"49 bytes", std::string(49, 'a'), 2, false},
        {"50 repeated bytes", std::string(50, 'a'), 2, true},
        {"text", Compressible(5000), 2, true},
        {"noise", Incompressible(5000, 9), 2, false},
        {"text, compression off", Compressible(5000), 0, false},
        {"text at the large-record level", Compressible(300000), 2, true},
        {"text at level 1 always", Compressible(3000), 3, true},
    };
    // Gives each case a key of its own, 100 to 106, so no case can pass by finding the record of
    // the one before.
    uint32_t instance = 100;
    for (const Case& c : cases) {
        // Must come before Put, since the setting applies to the records written after it.
        mDatabase->SetCompression(c.mSetting);
        const ResourceKey key{instance++, 1, 1};
        ASSERT_TRUE(Put(key, c.mBytes)) << c.mName;
        const RecordInfo info = Info(key);
        EXPECT_EQ(info.mMemorySize, c.mBytes.size()) << c.mName;
        if (c.mCompressed) {
            EXPECT_EQ(info.mCompressionId, kCompressionIdRefpack) << c.mName;
            // The compressed form has to save more than 5 percent. For 5000 bytes the limit is
            // 4750; for the 50 byte case integer division gives 47, so 46 bytes or fewer must
            // remain.
            EXPECT_LT(info.mDiskSize, c.mBytes.size() * 95 / 100) << c.mName;
        } else {
            EXPECT_EQ(info.mCompressionId, kCompressionIdStored) << c.mName;
            EXPECT_EQ(info.mDiskSize, c.mBytes.size()) << c.mName;
        }
        EXPECT_EQ(Get(key), c.mBytes) << c.mName;
    }
}

// Opening without the decode flag behaves differently by access: a reader gets the compressed
// bytes, a writer gets decoded content if the record is compressed and is refused if it is stored
// plainly.
TEST_F(PackedRecordTest, UndecodedOpensGiveTheStoredBytes) {
    const std::string text = Compressible(4000);
    ASSERT_TRUE(Put(kKey, text));
    const RecordInfo info = Info(kKey);
    ASSERT_EQ(info.mCompressionId, kCompressionIdRefpack);

    const std::optional<std::string> stored = Get(kKey, 0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), info.mDiskSize);
    // The cast matters where char is signed: 0xFB would otherwise compare as -5.
    EXPECT_EQ(static_cast<uint8_t>((*stored)[1]), 0xFB) << "a RefPack stream";

    // A compressed record opened for writing starts from its decoded content.
    Record* record = nullptr;
    ASSERT_TRUE(mDatabase->OpenRecord(kKey, &record, IO::AccessReadWrite, IO::OpenExisting, 0, nullptr));
    EXPECT_EQ(ReadAll(record->GetStream()), text);
    // ReadAll has left the position at the end, so these four bytes are appended instead of
    // overwriting the start.
    ASSERT_TRUE(record->GetStream()->Write("tail", 4));
    EXPECT_TRUE(record->RecordClose());
    record->Release();
    EXPECT_EQ(Get(kKey), text + "tail");

    // A stored record has no compressor to decode it for writing without the decode flag.
    const ResourceKey plain{0x12, 0x22, 0x33};
    ASSERT_TRUE(Put(plain, "plain bytes"));
    EXPECT_FALSE(mDatabase->OpenRecord(plain, &record, IO::AccessReadWrite, IO::OpenExisting, 0, nullptr));
}

// Follows one read stream through seeks past both ends. Such a seek succeeds and clamps to the
// nearest end rather than failing.
TEST_F(PackedRecordTest, FileStreamingReadPositions) {
    // Noise does not shrink, so the record is stored as it is, and its size on disk equals the
    // 1000 bytes of content.
    const std::string noise = Incompressible(1000, 3);
    ASSERT_TRUE(Put(kKey, noise));
    Record* record = nullptr;
    ASSERT_TRUE(mDatabase->OpenRecord(kKey, &record, IO::AccessRead, IO::OpenExisting, kOpenDecode, nullptr));
    IO::IStream* stream = record->GetStream();
    ASSERT_EQ(stream->GetSize(), 1000u);

    // Asks for 1010 and lands on 1000, the end.
    EXPECT_TRUE(stream->SetPosition(10, IO::PositionEnd));
    EXPECT_EQ(stream->GetPosition(IO::PositionBegin), 1000);
    // Lands on 990. Positions asked for relative to the end are reported as negative distances,
    // hence -10 below.
    EXPECT_TRUE(stream->SetPosition(-10, IO::PositionEnd));
    EXPECT_EQ(stream->GetPosition(IO::PositionEnd), -10);
    char tail[32];
    // The buffer has room for 32 bytes but 10 remain: a short read returns what there is and is no
    // error.
    EXPECT_EQ(stream->Read(tail, sizeof(tail)), 10u);
    EXPECT_EQ(std::string(tail, 10), noise.substr(990));
    // The read moved the position to 1000, so this asks for -4000 and clamps to 0.
    EXPECT_TRUE(stream->SetPosition(-5000, IO::PositionCurrent));
    EXPECT_EQ(stream->GetPosition(), 0);
    EXPECT_TRUE(stream->SetPosition(5000, IO::PositionBegin));
    EXPECT_EQ(stream->GetRemaining(), 0u);
    EXPECT_FALSE(stream->Write("x", 1));

    EXPECT_TRUE(record->RecordClose());
    // Closing detaches the stream from the record, but the pointer fetched earlier may still be
    // used until Release. That is why the test keeps it in a variable and releases last.
    EXPECT_EQ(record->GetStream(), nullptr);
    EXPECT_EQ(stream->Read(tail, 1), IO::StreamErrorValue) << "a detached record reads nothing";
    EXPECT_FALSE(stream->SetPosition(0));
    record->Release();
}

// Closing a database opened for reading leaves its records registered but without data. Reads then
// return 0, unlike the error value from a record that was itself closed.
TEST_F(PackedRecordTest, RecordsOfAClosedReadOnlyFileReadNothing) {
    ASSERT_TRUE(Put(kKey, Incompressible(800, 5)));
    ASSERT_TRUE(mDatabase->Close());
    ASSERT_TRUE(mDatabase->Open(IO::AccessRead, IO::DefaultDisposition, false));
    Record* record = nullptr;
    ASSERT_TRUE(mDatabase->OpenRecord(kKey, &record, IO::AccessRead, IO::OpenExisting, kOpenDecode, nullptr));
    ASSERT_TRUE(mDatabase->Close());
    char byte;
    EXPECT_EQ(record->GetStream()->Read(&byte, 1), 0u);
    EXPECT_EQ(mDatabase->GetOpenCount(kKey), 1) << "still registered";
    // The file being closed does not end the record's own registration, so the usual close and
    // release are still due.
    record->RecordClose();
    record->Release();
}

// Closing a writable database closes its open writers too and keeps what they wrote.
TEST_F(PackedRecordTest, ClosingTheFileCommitsOpenWriters) {
    Record* record = nullptr;
    ASSERT_TRUE(mDatabase->OpenRecord(kKey, &record, IO::AccessReadWrite, IO::CreateAlways, kOpenDecode, nullptr));
    ASSERT_TRUE(record->GetStream()->Write("pending", 7));
    ASSERT_TRUE(mDatabase->Close());
    // The null stream shows that the record was closed along with the file, so no RecordClose
    // follows; the caller's reference still has to be released.
    EXPECT_EQ(record->GetStream(), nullptr);
    record->Release();
    // Reopening makes the read go back to the file, so the text must really have been written out.
    ASSERT_TRUE(mDatabase->Open(IO::AccessRead, IO::DefaultDisposition, false));
    EXPECT_EQ(Get(kKey), "pending");
}

// Pins the size at which a record under construction leaves memory, and the lifetime of the file
// it moves to: there while the writer is open, gone once it closes.
TEST_F(PackedRecordTest, LargeWritesMoveToATemporaryFile) {
    mDatabase->SetCompression(0);
    const ResourceKey key{0x5EC0DE01, 0x7A11CE00, 1};
    // The spill files are counted in a temporary folder of this test's own: in the shared one,
    // another run of the same test (another build, another checkout) adds files of its own.
    const std::string ownTemporary = mDir + "/tmp";
    ASSERT_TRUE(fs::create_directory(ownTemporary));
    // Destroyed when the test body ends, so TMPDIR is back before TearDown removes the folder
    // beneath it.
    TemporaryFolderOverride override(ownTemporary);
    kelvstl::string temporary;
    ASSERT_TRUE(IO::GetTemporaryFolderPath(temporary));
    ASSERT_EQ(std::string(temporary.c_str()), ownTemporary + "/");
    auto spillFiles = [&] {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(temporary.c_str())) {
            // Searching backwards from position 0 matches at the very start or nowhere, which
            // makes this a prefix test. The name holds the second key field before the first, in
            // lower case hex: 7a11ce00, then 5ec0de01. The comparison adds 0 or 1 to the count.
            count += entry.path().filename().string().rfind("Record_7a11ce00_5ec0de01_", 0) == 0;
        }
        return count;
    };

    Record* record = nullptr;
    ASSERT_TRUE(mDatabase->OpenRecord(key, &record, IO::AccessReadWrite, IO::CreateAlways, kOpenDecode, nullptr));
    IO::IStream* stream = record->GetStream();
    const std::string piece = Incompressible(100000, 11);
    for (int i = 0; i < 19; ++i) ASSERT_TRUE(stream->Write(piece.data(), static_cast<uint32_t>(piece.size())));
    EXPECT_EQ(spillFiles(), 0) << "1,900,000 bytes stay in memory";
    ASSERT_TRUE(stream->Write(piece.data(), static_cast<uint32_t>(piece.size())));
    EXPECT_EQ(spillFiles(), 1) << "the piece reaching 2,000,000 bytes moves them to a file";
    ASSERT_TRUE(stream->Write("end", 3));
    // Twenty pieces of 100,000 bytes and the 3 of "end", so the size carries on correctly across
    // the move to the file.
    EXPECT_EQ(stream->GetSize(), 2000003u);
    EXPECT_TRUE(record->RecordClose());
    record->Release();
    EXPECT_EQ(spillFiles(), 0) << "removed when the record closes";

    std::string expected;
    for (int i = 0; i < 20; ++i) expected += piece;
    expected += "end";
    EXPECT_EQ(Get(key), expected);

    // Opening it again for writing starts in a file at once.
    ASSERT_TRUE(mDatabase->OpenRecord(key, &record, IO::AccessReadWrite, IO::OpenExisting, kOpenDecode, nullptr));
    EXPECT_EQ(spillFiles(), 1);
    EXPECT_EQ(ReadAll(record->GetStream()), expected);
    EXPECT_TRUE(record->RecordClose());
    record->Release();
    EXPECT_EQ(spillFiles(), 0);
}

// A codec for runs of one byte: 7 bytes whatever the length.
class RunCodec : public Compression {
public:
    // Returns the packed length, or -1 when two bytes differ. With a null destination it measures
    // without writing. The form is 'R', 'N', the repeated byte and the length as four bytes, 3 + 4
    // = 7.
    int32_t Compress(const void* source, int32_t length, void* destination, int32_t, uint32_t) override {
        const auto* bytes = static_cast<const uint8_t*>(source);
        for (int32_t i = 1; i < length; ++i) {
            if (bytes[i] != bytes[0]) return -1;
        }
        if (destination) {
            auto* out = static_cast<uint8_t*>(destination);
            out[0] = 'R';
            out[1] = 'N';
            out[2] = bytes[0];
            // memcpy is used because offset 3 is not aligned for an int32. The length is kept in
            // the machine's byte order, and Decompress reads it back the same way.
            std::memcpy(out + 3, &length, 4);
        }
        return 7;
    }
    // A null destination gives the decoded size without decoding, so a caller can size its buffer
    // first.
    int32_t Decompress(const void* source, int32_t length, void* destination, int32_t capacity) override {
        if (!IsValid(source, length)) return -1;
        int32_t size;
        std::memcpy(&size, static_cast<const uint8_t*>(source) + 3, 4);
        if (destination) {
            // Has to come before the memset, which trusts this size.
            if (size > capacity) return -1;
            std::memset(destination, static_cast<const uint8_t*>(source)[2], static_cast<size_t>(size));
        }
        return size;
    }
    bool IsValid(const void* source, int32_t length) const override {
        const auto* bytes = static_cast<const uint8_t*>(source);
        // The length is tested first, so a shorter buffer is not read at all.
        return length == 7 && bytes[0] == 'R' && bytes[1] == 'N';
    }
    const char* GetName() const override { return "Run"; }
    Compression* SetAllocator(Zazi::Allocator::ICoreAllocator*) override { return this; }
};

// Measures large and cannot decode; never worth choosing.
class BulkyCodec : public RunCodec {
public:
    // Claims a gain of one byte and writes nothing. If it were chosen, the stored bytes would be
    // meaningless and reading the record back would fail.
    int32_t Compress(const void*, int32_t length, void*, int32_t, uint32_t) override { return length - 1; }
};

// Runs one compressible content through the manager's modes with two codecs attached, and tells
// from the stored compression id which codec won.
TEST_F(PackedRecordTest, CompressorsOfTheManager) {
    Manager manager;
    manager.Init();
    RunCodec run;
    BulkyCodec bulky;
    // Registered before the better codec on purpose: a choice that simply took the first one would
    // give 0x0101 and fail the checks below.
    ASSERT_TRUE(manager.RegisterCompressor(true, &bulky, 0x0101));
    ASSERT_TRUE(manager.RegisterCompressor(true, &run, 0x0202));
    ASSERT_TRUE(mDatabase->Attach(true, &manager, true));

    const std::string run1000(1000, 'z');
    ASSERT_TRUE(Put(kKey, run1000));
    // The run codec measures 7 bytes against 999 from the bulky one.
    EXPECT_EQ(Info(kKey).mCompressionId, 0x0202) << "mode 2 takes the smallest";
    EXPECT_EQ(Info(kKey).mDiskSize, 7u);
    EXPECT_EQ(Get(kKey), run1000) << "decoded by the registered codec";

    // With a threshold of 0.5 the bulky codec's 999 of 1000 is passed over although it comes
    // first, and the run codec's 7 of 1000 qualifies.
    manager.SetCompressionMode(1, 0.5f);
    const ResourceKey second{0x44, 0x22, 0x33};
    ASSERT_TRUE(Put(second, run1000));
    EXPECT_EQ(Info(second).mCompressionId, 0x0202) << "mode 1: the first below the threshold";

    manager.SetCompressionMode(3, 0.0f);
    const ResourceKey third{0x45, 0x22, 0x33};
    ASSERT_TRUE(Put(third, run1000));
    EXPECT_EQ(Info(third).mCompressionId, kCompressionIdStored) << "other modes measure and store";

    // Without the codec the record cannot be decoded, only read as stored.
    ASSERT_TRUE(mDatabase->Attach(false, &manager, true));
    EXPECT_FALSE(Get(kKey));
    // The length 1000 is 0x3E8, stored as E8 03 00 00 on a little-endian machine. The explicit
    // count of 4 keeps the two zero bytes, at which a plain C string would end.
    EXPECT_EQ(Get(kKey, 0).value_or(""), std::string("RN") + 'z' + std::string("\xe8\x03\0\0", 4));
}

} // namespace
