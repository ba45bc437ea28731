/*
 * Tests the packed database from both ends: through whole files, streams and memory images, and
 * through its free-space map and index alone. Most fixture tests drive a PackedFile wrapper, store
 * records with Put, flush or close, then read them back with Get, often through a second wrapper
 * so that the bytes on disk are what is checked. MakePackage supplies a known good package, which
 * the header and damage tests patch at fixed offsets before opening it again. Those offsets, the
 * key layout and the exact sizes are tied to the file format, so a change of format has to be
 * followed here.
 */
#include "data/io/IStream.h"
#include "data/io/MemoryStream.h"
#include "data/resources/DatabasePackedFile.h"
#include "data/resources/PFFreeSpaceMap.h"
#include "data/resources/PFIndex.h"
#include "data/resources/Record.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using TestSupport::Compressible;
using TestSupport::Incompressible;
using TestSupport::Wide;

using namespace Zazi::ResourceMan;
namespace IO = Zazi::IO;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;




// Copies with memcpy because the offset need not be aligned for a uint32_t. The value comes out in
// the machine's own byte order, and nothing checks that at + 4 lies within the vector, so callers
// pass offsets known to exist.
uint32_t Load32(const Bytes& bytes, size_t at) {
    uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

void Store32(Bytes& bytes, size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

// A database made the way the application makes one, released on scope exit.
struct PackedFile {
    DatabasePackedFile* mDatabase;

    // The reference is taken before Init and given back after Shutdown, so the object is held for
    // the whole of its use. Tests that call Shutdown themselves cause a second call from the
    // destructor.
    PackedFile() : mDatabase(DatabasePackedFile::Create()) {
        mDatabase->AddRef();
        mDatabase->Init();
    }
    ~PackedFile() {
        mDatabase->Shutdown();
        mDatabase->Release();
    }
    // A copy would shut down and release the same database twice while holding only one reference.
    PackedFile(const PackedFile&) = delete;
    PackedFile& operator=(const PackedFile&) = delete;
    DatabasePackedFile* operator->() const { return mDatabase; }

    // The location is set first, and a refused location skips Open. The last argument of Open is
    // false, so the file stays open on return; RememberedOpenReopensWhenNeeded covers true.
    bool OpenAt(const std::string& path, int32_t access, int32_t disposition = IO::DefaultDisposition) {
        const std::u16string location = Wide(path);
        return mDatabase->SetLocation(location.c_str()) && mDatabase->Open(access, disposition, false);
    }
    // Only the pointer and size are passed on, so callers keep the image alive for as long as the
    // database may read it.
    bool OpenImage(const Bytes& image) {
        return mDatabase->SetMemoryImage(image.data(), static_cast<uint32_t>(image.size())) &&
               mDatabase->Open(IO::AccessRead, IO::DefaultDisposition, false);
    }
};

// Creates or replaces one record and reports success only if both the write and the close succeed.
// The close counts because a record's commit can fail there even after its bytes were accepted.
bool Put(Database* database, const ResourceKey& key, const std::string& bytes) {
    Record* record = nullptr;
    if (!database->OpenRecord(key, &record, IO::AccessReadWrite, IO::CreateAlways, kOpenDecode, nullptr)) return false;
    // An empty record gets no Write call at all; opening with CreateAlways and closing is enough
    // to make it exist.
    const bool wrote = bytes.empty() || record->GetStream()->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Closed even after a failed write, and before Release, so that the record is finished on both
    // paths.
    const bool closed = record->RecordClose();
    record->Release();
    return wrote && closed;
}

// Returns nullopt when the record can't be opened or read in full, and an empty string for a
// record that exists with no bytes. Tests rely on the difference to tell a deleted record from an
// empty one.
std::optional<std::string> Get(Database* database, const ResourceKey& key, uint32_t flags = kOpenDecode) {
    Record* record = nullptr;
    if (!database->OpenRecord(key, &record, IO::AccessRead, IO::OpenExisting, flags, nullptr)) return std::nullopt;
    IO::IStream* stream = record->GetStream();
    std::string bytes(stream->GetSize(), '\0');
    uint32_t done = 0;
    bool ok = true;
    // Read may deliver less than was asked for, so the loop goes on from where the last call
    // stopped. A result of 0 before the end, or the error value, ends it as a failure; without the
    // check for 0 a short stream would loop forever.
    while (ok && done < bytes.size()) {
        const uint32_t got = stream->Read(bytes.data() + done, static_cast<uint32_t>(bytes.size() - done));
        ok = got != 0 && got != IO::StreamErrorValue;
        done += ok ? got : 0;
    }
    record->RecordClose();
    record->Release();
    if (!ok) return std::nullopt;
    return bytes;
}

// A file that can't be opened gives an empty vector rather than an error, so callers check the
// size or contents of what comes back.
Bytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The fields are instance, type and group, as the index test shows. These four keys share neither
// one type nor one group, so the index MakePackage produces has to store both in each entry.
const ResourceKey kSmall{1, 0x100, 7};
const ResourceKey kText{2, 0x100, 7};
const ResourceKey kNoise{3, 0x200, 7};
const ResourceKey kEmpty{4, 0x200, 8};

class PackedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp. mkdtemp overwrites the six X characters in
        // place, which is why the pattern is a mutable string and is copied to mDir only after
        // success.
        std::string pattern = std::string(root && *root ? root : "/tmp") + "/packedfile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
    }
    void TearDown() override {
        // Locals of the test body are destroyed before this runs, so their databases have already
        // shut down. The error_code form keeps a failed removal from throwing out of the teardown.
        std::error_code ignored;
        fs::remove_all(mDir, ignored);
    }

    std::string PathOf(const std::string& name) const { return mDir + "/" + name; }

    // A package with a small, a compressed, an incompressible and an empty record.
    Bytes MakePackage() {
        const std::string path = PathOf("sample.db");
        {
            // EXPECT is used here because ASSERT returns from the function without a value and so
            // only compiles in void functions. The scope ends before the file is read, so the
            // bytes returned are those of a closed database.
            PackedFile file;
            EXPECT_TRUE(file.OpenAt(path, IO::AccessReadWrite));
            EXPECT_TRUE(Put(file.mDatabase, kSmall, "tiny"));
            EXPECT_TRUE(Put(file.mDatabase, kText, Compressible(3000)));
            EXPECT_TRUE(Put(file.mDatabase, kNoise, Incompressible(700, 1)));
            EXPECT_TRUE(Put(file.mDatabase, kEmpty, ""));
            EXPECT_TRUE(file->Close());
        }
        return FileBytes(path);
    }

    std::string mDir;
};

// --- life cycle of a file ----------------------------------------------------------------

TEST_F(PackedFileTest, CreateWriteReadDeleteAndReopen) {
    const std::string path = PathOf("life.db");
    {
        PackedFile file;
        ASSERT_TRUE(file.OpenAt(path, IO::AccessReadWrite));
        EXPECT_TRUE(Put(file.mDatabase, kSmall, "tiny"));
        EXPECT_TRUE(Put(file.mDatabase, kText, Compressible(3000)));
        EXPECT_TRUE(Put(file.mDatabase, kNoise, Incompressible(700, 2)));
        // Readable before anything was flushed.
        EXPECT_EQ(Get(file.mDatabase, kText), Compressible(3000));
        ASSERT_TRUE(file->Close());
    }
    {
        PackedFile file;
        ASSERT_TRUE(file.OpenAt(path, IO::AccessRead));
        ResourceKeyList keys;
        EXPECT_EQ(file->GetKeyList(&keys, nullptr), 3u);
        EXPECT_EQ(Get(file.mDatabase, kSmall), "tiny");
        EXPECT_EQ(Get(file.mDatabase, kText), Compressible(3000));
        EXPECT_EQ(Get(file.mDatabase, kNoise), Incompressible(700, 2));
        // The key exists, so the refusal comes from the access mode; the same delete succeeds once
        // the file is open for writing.
        EXPECT_FALSE(file->DeleteRecord(kSmall)) << "read-only";
    }
    {
        PackedFile file;
        ASSERT_TRUE(file.OpenAt(path, IO::AccessReadWrite));
        EXPECT_TRUE(file->DeleteRecord(kSmall));
        // The record is already gone, so a second delete reports false instead of passing
        // silently.
        EXPECT_FALSE(file->DeleteRecord(kSmall));
        EXPECT_TRUE(Put(file.mDatabase, kText, "replaced"));
        EXPECT_TRUE(Put(file.mDatabase, kEmpty, ""));
        ASSERT_TRUE(file->Close());
    }
    PackedFile file;
    ASSERT_TRUE(file.OpenAt(path, IO::AccessRead));
    // Must be nullopt, while kEmpty below must be an empty string: one was deleted, the other
    // stored without bytes.
    EXPECT_FALSE(Get(file.mDatabase, kSmall));
    EXPECT_EQ(Get(file.mDatabase, kText), "replaced");
    EXPECT_EQ(Get(file.mDatabase, kNoise), Incompressible(700, 2));
    EXPECT_EQ(Get(file.mDatabase, kEmpty), "");
}

TEST_F(PackedFileTest, EmptyFileOpensOnlyForWriting) {
    const std::string path = PathOf("empty.db");
    WriteBytes(path, {});
    {
        PackedFile file;
        EXPECT_FALSE(file.OpenAt(path, IO::AccessRead));
    }
    {
        PackedFile file;
        ASSERT_TRUE(file.OpenAt(path, IO::AccessReadWrite));
        EXPECT_TRUE(file->Close());
    }
    const Bytes bytes = FileBytes(path);
    // Opening for writing and closing with no records still turns the 0 byte file into a bare
    // header of 96 bytes. Offset 4 holds the major version, 8 the minor version and 60 the index
    // format.
    ASSERT_EQ(bytes.size(), 96u);
    EXPECT_EQ(std::memcmp(bytes.data(), "DBPF", 4), 0);
    EXPECT_EQ(Load32(bytes, 4), 2u);
    EXPECT_EQ(Load32(bytes, 8), 1u);
    EXPECT_EQ(Load32(bytes, 60), 3u);
    PackedFile file;
    EXPECT_TRUE(file.OpenAt(path, IO::AccessRead));
}

TEST_F(PackedFileTest, RememberedOpenReopensWhenNeeded) {
    // Called only for the file it leaves behind as sample.db; the returned bytes aren't needed.
    MakePackage();
    const std::string path = PathOf("sample.db");
    PackedFile file;
    const std::u16string location = Wide(path);
    ASSERT_TRUE(file->SetLocation(location.c_str()));
    // With true as the last argument, Open remembers the flags and lets the file go. The first Get
    // then opens it, and it stays open until Close.
    ASSERT_TRUE(file->Open(IO::AccessRead, IO::DefaultDisposition, true));
    EXPECT_EQ(file->GetAccessFlags(), 0) << "the file is let go at once";
    EXPECT_EQ(Get(file.mDatabase, kSmall), "tiny");
    EXPECT_EQ(file->GetAccessFlags(), IO::AccessRead);
    ASSERT_TRUE(file->Close());
    EXPECT_EQ(Get(file.mDatabase, kText), Compressible(3000)) << "opened again with the remembered flags";
    EXPECT_FALSE(Put(file.mDatabase, kSmall, "no")) << "the remembered access is read-only";
    ASSERT_TRUE(file->Close());
    fs::remove(path);
    EXPECT_FALSE(Get(file.mDatabase, kText)) << "a lazy open never creates the file";
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(PackedFileTest, LocationChangesOnlyWhileClosed) {
    PackedFile file;
    ASSERT_TRUE(file.OpenAt(PathOf("a.db"), IO::AccessReadWrite));
    EXPECT_FALSE(file->SetLocation(u"elsewhere.db"));
    EXPECT_EQ(std::u16string(file->GetLocation()), Wide(PathOf("a.db")));
}

TEST_F(PackedFileTest, CompactionShrinksTheFileAndReplacesItWhole) {
    const std::string path = PathOf("compact.db");
    {
        PackedFile file;
        ASSERT_TRUE(file.OpenAt(path, IO::AccessReadWrite));
        for (uint32_t i = 0; i < 8; ++i) ASSERT_TRUE(Put(file.mDatabase, ResourceKey{i, 1, 1}, Incompressible(4000, i)));
        ASSERT_TRUE(file->Close());
    }
    const auto fullSize = fs::file_size(path);
    {
        // Holes in the middle of the file; they become free space at the flush.
        PackedFile file;
        ASSERT_TRUE(file.OpenAt(path, IO::AccessReadWrite));
        // Records 0 and 7 stay, one on each side of the holes, so cutting off the tail can't
        // shrink the file; record 7 has to move. About 24000 of 32000 record bytes become free.
        for (uint32_t i = 1; i < 7; ++i) ASSERT_TRUE(file->DeleteRecord(ResourceKey{i, 1, 1}));
        ASSERT_TRUE(file->Flush());
        EXPECT_TRUE(file->IsCompactionDue());
        ASSERT_TRUE(file->Compact());
        EXPECT_FALSE(file->IsCompactionDue());
        // Still open for writing afterwards.
        EXPECT_TRUE(Put(file.mDatabase, ResourceKey{9, 1, 1}, "after"));
        ASSERT_TRUE(file->Close());
    }
    EXPECT_LT(fs::file_size(path), fullSize / 2);
    for (const auto& entry : fs::directory_iterator(mDir)) {
        // rfind with position 0 can only match at the start of the name, so npos means the name
        // doesn't begin with the prefix.
        EXPECT_EQ(entry.path().filename().string().rfind("TempDBPF_", 0), std::string::npos)
            << "left behind: " << entry.path();
    }
    PackedFile file;
    ASSERT_TRUE(file.OpenAt(path, IO::AccessRead));
    EXPECT_EQ(Get(file.mDatabase, ResourceKey{0, 1, 1}), Incompressible(4000, 0));
    // Reading record 7 whole shows that the index followed it to its new offset.
    EXPECT_EQ(Get(file.mDatabase, ResourceKey{7, 1, 1}), Incompressible(4000, 7));
    EXPECT_EQ(Get(file.mDatabase, ResourceKey{9, 1, 1}), "after");
    EXPECT_FALSE(Get(file.mDatabase, ResourceKey{3, 1, 1}));
}

TEST_F(PackedFileTest, FlushCompactsOnItsOwnPastTheThreshold) {
    const std::string path = PathOf("auto.db");
    {
        PackedFile file;
        ASSERT_TRUE(file.OpenAt(path, IO::AccessReadWrite));
        for (uint32_t i = 0; i < 6; ++i) ASSERT_TRUE(Put(file.mDatabase, ResourceKey{i, 1, 1}, Incompressible(3000, i)));
        ASSERT_TRUE(file->Flush());
        // The four middle records go, leaving 0 and 5 with 12000 free bytes between them. No
        // Compact call follows; only the flushes below can bring the file down.
        for (uint32_t i = 1; i < 5; ++i) ASSERT_TRUE(file->DeleteRecord(ResourceKey{i, 1, 1}));
        ASSERT_TRUE(file->Flush());  // frees the space of the deleted records
        ASSERT_TRUE(Put(file.mDatabase, ResourceKey{10, 1, 1}, "x"));
        ASSERT_TRUE(file->Flush());  // compacts first
        EXPECT_FALSE(file->IsCompactionDue());
    }
    // The live records are 3000 + 3000 + 1 bytes, with 3399 left over for header and index. With
    // record 5 still behind the holes the file would be over 18000 bytes.
    EXPECT_LT(fs::file_size(path), 3u * 3000 + 400);
    PackedFile file;
    ASSERT_TRUE(file.OpenAt(path, IO::AccessRead));
    EXPECT_EQ(Get(file.mDatabase, ResourceKey{5, 1, 1}), Incompressible(3000, 5));
    EXPECT_EQ(Get(file.mDatabase, ResourceKey{10, 1, 1}), "x");
}

TEST_F(PackedFileTest, DeletingEveryRecordLeavesAHeaderOnlyFile) {
    const std::string path = PathOf("drain.db");
    PackedFile file;
    ASSERT_TRUE(file.OpenAt(path, IO::AccessReadWrite));
    ASSERT_TRUE(Put(file.mDatabase, kNoise, Incompressible(2000, 3)));
    ASSERT_TRUE(file->Flush());
    ASSERT_TRUE(file->DeleteRecord(kNoise));
    // The size is checked only after the second flush. The first one frees the deleted record's
    // space, and the test claims nothing about the length in between.
    ASSERT_TRUE(file->Flush());
    ASSERT_TRUE(file->Flush());
    EXPECT_EQ(fs::file_size(path), 96u);
}

// --- failures are reported ---------------------------------------------------------------

// A memory stream that refuses writes while armed, standing in for a full disk.
class RefusingStream : public IO::MemoryStream {
public:
    // Resizing is switched on so that the stream can grow as the database writes records into it.
    RefusingStream() { SetOption(OptionResizeEnabled, 1.0f); }
    bool Write(const void* buffer, uint32_t count) override {
        // A refused write never reaches the base class, so the bytes already stored are untouched.
        // Reads aren't overridden and go on working while armed.
        return !mRefuse && IO::MemoryStream::Write(buffer, count);
    }
    bool mRefuse = false;
};

TEST_F(PackedFileTest, FailedWritesAreReportedAndKeepTheOldContent) {
    RefusingStream stream;
    // The stream lives on the stack. This reference belongs to the test, so the database giving up
    // its own doesn't bring the count to zero.
    stream.AddRef();
    PackedFile file;
    ASSERT_TRUE(file->SetStream(&stream));
    ASSERT_TRUE(file->Open(IO::AccessReadWrite, IO::DefaultDisposition, false));
    ASSERT_TRUE(Put(file.mDatabase, kText, "old content"));
    ASSERT_TRUE(file->Flush());

    stream.mRefuse = true;
    EXPECT_FALSE(Put(file.mDatabase, kText, Incompressible(900, 4))) << "a failed commit must not look like success";
    EXPECT_FALSE(Put(file.mDatabase, kSmall, "new"));
    EXPECT_FALSE(file->Flush());
    stream.mRefuse = false;

    // The failed replacement must leave the index pointing at the old record and the old bytes
    // intact. The flush that follows shows the database is still usable once writes work again.
    EXPECT_EQ(Get(file.mDatabase, kText), "old content");
    EXPECT_TRUE(file->Flush());
    file->Shutdown();
}

// --- header checks ------------------------------------------------------------------------

TEST_F(PackedFileTest, HeaderChecks) {
    const Bytes good = MakePackage();
    ASSERT_GT(good.size(), 96u);
    // Offset 64 holds the index offset and 40 its legacy counterpart, 36 the entry count, 44 the
    // index size in bytes and 68 the high word of the offset. The patches below change these
    // words.
    const uint32_t indexOffset = Load32(good, 64);
    ASSERT_NE(indexOffset, 0u);

    struct Case {
        const char* mName;
        // A plain function pointer takes only lambdas without captures, so the index offset is
        // passed in as a parameter.
        void (*mPatch)(Bytes&, uint32_t indexOffset);
        bool mOpens;
    };
    // The index ends exactly at the end of the file and its size matches the count, so raising
    // either by one is enough to be refused. The legacy offset may be 0, equal to the one at 64,
    // or stand alone with 64 cleared.
    const Case cases[] = {
        {"unchanged", [](Bytes&, uint32_t) {}, true},
        {"bad magic", [](Bytes& b, uint32_t) { b[0] = 'X'; }, false},
        {"major version 3", [](Bytes& b, uint32_t) { Store32(b, 4, 3); }, false},
        {"index format 0", [](Bytes& b, uint32_t) { Store32(b, 60, 0); }, false},
        {"count too large", [](Bytes& b, uint32_t) { Store32(b, 36, 0x7FFFFFF); }, false},
        {"count off by one", [](Bytes& b, uint32_t) { Store32(b, 36, Load32(b, 36) + 1); }, false},
        {"offsets disagree", [](Bytes& b, uint32_t at) { Store32(b, 40, at + 4); }, false},
        {"offsets agree", [](Bytes& b, uint32_t at) { Store32(b, 40, at); }, true},
        {"legacy offset only", [](Bytes& b, uint32_t at) { Store32(b, 40, at); Store32(b, 64, 0); }, true},
        {"high word with legacy", [](Bytes& b, uint32_t at) { Store32(b, 40, at); Store32(b, 68, 1); }, false},
        {"index past the end", [](Bytes& b, uint32_t) { Store32(b, 44, Load32(b, 44) + 1); }, false},
        {"index inside the header", [](Bytes& b, uint32_t) { Store32(b, 64, 8); }, false},
        {"no instance-high flag", [](Bytes& b, uint32_t at) { b[at] &= static_cast<uint8_t>(~4); }, false},
        {"instance-high not zero",
         [](Bytes& b, uint32_t at) {
             const uint32_t flags = Load32(b, at);
             // Bits 0 and 1 mark a shared type and group, each stored as a word between the flags
             // and the instance-high word. This package has flags 4, so nothing is skipped and the
             // word is at + 4; flags of 7 would put it at + 12.
             const uint32_t shared = (flags & 1) + ((flags >> 1) & 1);
             Store32(b, at + 4 + 4 * shared, 1);
         },
         false},
    };
    for (const Case& c : cases) {
        // Each case patches a fresh copy, so no damage carries over to the next.
        Bytes image = good;
        c.mPatch(image, indexOffset);
        PackedFile file;
        EXPECT_EQ(file.OpenImage(image), c.mOpens) << c.mName;
        if (c.mOpens) {
            EXPECT_EQ(Get(file.mDatabase, kText), Compressible(3000)) << c.mName;
        }
    }
}

// The header words the format gives no meaning: those at 12, 16 and 32 go from the file read
// into the header written, the one at 24 is written as 0, and a new file gets none of them,
// even from an object that had another file open before.
TEST_F(PackedFileTest, HeaderWordsWithoutMeaningAreCarriedOnlyWithinTheirFile) {
    Bytes image = MakePackage();
    const uint32_t words[][2] = {{12, 0x11111111u}, {16, 0x22222222u}, {24, 0x33333333u}, {32, 0x44444444u}};
    for (const auto& [at, value] : words) Store32(image, at, value);
    const std::string carried = PathOf("carried.db");
    WriteBytes(carried, image);

    PackedFile file;
    ASSERT_TRUE(file.OpenAt(carried, IO::AccessReadWrite));
    // Gives the database something to write, so that Close produces a new header from the one it
    // read.
    EXPECT_TRUE(Put(file.mDatabase, kSmall, "rewritten"));
    ASSERT_TRUE(file->Close());
    const Bytes rewritten = FileBytes(carried);
    EXPECT_EQ(Load32(rewritten, 12), 0x11111111u);
    EXPECT_EQ(Load32(rewritten, 16), 0x22222222u);
    EXPECT_EQ(Load32(rewritten, 24), 0u);
    EXPECT_EQ(Load32(rewritten, 32), 0x44444444u);

    // The same object is used on purpose: the words it read from carried.db must not leak into a
    // new file. Its location can change because it was closed above.
    ASSERT_TRUE(file.OpenAt(PathOf("new.db"), IO::AccessReadWrite));
    EXPECT_TRUE(Put(file.mDatabase, kSmall, "new"));
    ASSERT_TRUE(file->Close());
    const Bytes fresh = FileBytes(PathOf("new.db"));
    for (uint32_t at : {12u, 16u, 24u, 32u}) EXPECT_EQ(Load32(fresh, at), 0u) << "word at " << at;
}

TEST_F(PackedFileTest, VersionTwoZeroReadsDefaultCompressionAsRefPack) {
    Bytes image = MakePackage();
    // An identifier no compressor has.
    image[80] = 0x34;
    // Together the two bytes form the 16-bit value 0x1234, low byte first, in the header's default
    // compression field.
    image[81] = 0x12;
    {
        PackedFile file;
        ASSERT_TRUE(file.OpenImage(image));
        EXPECT_FALSE(Get(file.mDatabase, kText)) << "2.1 takes the header's default";
        EXPECT_EQ(Get(file.mDatabase, kSmall), "tiny");
    }
    // Clears the minor version, making the package 2.0, where the header's default is ignored and
    // RefPack is used. The record bytes stay the same, so only the version decides whether kText
    // can be decoded.
    Store32(image, 8, 0);
    PackedFile file;
    ASSERT_TRUE(file.OpenImage(image));
    EXPECT_EQ(Get(file.mDatabase, kText), Compressible(3000));
}

TEST_F(PackedFileTest, PackageAppendedBehindTheMarkerOpens) {
    const Bytes package = MakePackage();
    const uint8_t marker[16] = {0x7F, 0x9D, 0x88, 0xEC, 0x8F, 0x24, 0x03, 0x6C,
                                0xC9, 0xA6, 0x31, 0x56, 0x5B, 0xCF, 0x77, 0x20};
    Bytes image(1234 + sizeof(marker) + package.size(), 0x5A);
    std::memcpy(image.data() + 1234, marker, sizeof(marker));
    std::memcpy(image.data() + 1234 + sizeof(marker), package.data(), package.size());
    PackedFile file;
    ASSERT_TRUE(file.OpenImage(image));
    // 1234 bytes of filler plus the 16 byte marker give 1250. As 1234 isn't a multiple of 4, a
    // search at aligned positions only would miss the marker. The package's own offsets are
    // unchanged, so reads have to add this base.
    EXPECT_EQ(file->GetBaseOffset(), 1250u);
    EXPECT_EQ(Get(file.mDatabase, kNoise), Incompressible(700, 1));
    EXPECT_EQ(Get(file.mDatabase, kText), Compressible(3000));

    // Without the marker the same bytes are no package.
    image[1234] ^= 0xFF;
    PackedFile unmarked;
    EXPECT_FALSE(unmarked.OpenImage(image));
}

TEST_F(PackedFileTest, RepairStartsAnUnreadableFileAfresh) {
    const std::string path = PathOf("broken.db");
    WriteBytes(path, Bytes(500, 0x11));
    {
        PackedFile file;
        EXPECT_FALSE(file.OpenAt(path, IO::AccessReadWrite));
    }
    EXPECT_EQ(fs::file_size(path), 500u) << "a refused file is left alone";
    PackedFile file;
    // Has to be set before Open, which is where an unreadable file is either refused or started
    // anew.
    file->SetRepair(true);
    ASSERT_TRUE(file.OpenAt(path, IO::AccessReadWrite));
    EXPECT_TRUE(Put(file.mDatabase, kSmall, "fresh"));
    EXPECT_TRUE(file->Close());
    PackedFile reread;
    ASSERT_TRUE(reread.OpenAt(path, IO::AccessRead));
    EXPECT_EQ(Get(reread.mDatabase, kSmall), "fresh");
}

// Every byte of header and index flipped, every record byte flipped, every truncation: the
// reader must refuse or serve what it can, never read or write out of bounds or hang.
TEST_F(PackedFileTest, DamagedFilesNeverCrashTheReader) {
    const Bytes good = MakePackage();
    const uint32_t indexOffset = Load32(good, 64);
    const uint32_t indexSize = Load32(good, 44);
    // The truncation loop depends on this: with the index last in the file, cutting even one byte
    // damages it, so every shorter length must be refused.
    ASSERT_EQ(indexOffset + indexSize, good.size());

    // Opens the bytes and runs reads, and for a writable stream also writes, deletes and a flush.
    // Results of the single steps are ignored because damaged content may fail in many valid ways;
    // only whether it opened is returned.
    auto exercise = [](const Bytes& bytes, bool writable) {
        // Exactly sized, so that any read past the end shows under the address sanitizer.
        std::unique_ptr<uint8_t[]> image(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
        // An empty vector may have a null data pointer, which memcpy must not be given even for 0
        // bytes.
        if (!bytes.empty()) std::memcpy(image.get(), bytes.data(), bytes.size());
        PackedFile file;
        bool opened;
        IO::MemoryStream stream;
        if (writable) {
            stream.SetOption(IO::MemoryStream::OptionResizeEnabled, 1.0f);
            stream.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
            stream.AddRef();
            file->SetStream(&stream);
            opened = file->Open(IO::AccessReadWrite, IO::OpenExisting, false);
        } else {
            file->SetMemoryImage(image.get(), static_cast<uint32_t>(bytes.size()));
            opened = file->Open(IO::AccessRead, IO::DefaultDisposition, false);
        }
        if (opened) {
            ResourceKeyList keys;
            file->GetKeyList(&keys, nullptr);
            for (const ResourceKey& key : keys) {
                // Three ways through the reader: decoded, without decoding, and with the
                // stream-from-file flag.
                Get(file.mDatabase, key);
                Get(file.mDatabase, key, 0);
                Get(file.mDatabase, key, kOpenStreamFromFile);
            }
            if (writable) {
                Put(file.mDatabase, ResourceKey{77, 1, 1}, Compressible(400));
                // The keys were collected beforehand in a separate list, so deleting doesn't
                // disturb the loop. Offsets and sizes from the damaged index reach the free-space
                // handling this way.
                for (const ResourceKey& key : keys) file->DeleteRecord(key);
                file->Flush();
            }
        }
        // stream is declared after file and is therefore destroyed first. Shutting down here, not
        // just in the destructor, happens while the stream still exists.
        file->Shutdown();
        return opened;
    };

    // The undamaged package must open both ways, or the refusals below would prove nothing.
    EXPECT_TRUE(exercise(good, false));
    EXPECT_TRUE(exercise(good, true));
    for (size_t length = 0; length < good.size(); ++length) {
        EXPECT_FALSE(exercise(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)), false))
            << "truncated to " << length;
    }
    std::vector<size_t> positions;
    for (size_t i = 0; i < 96; ++i) positions.push_back(i);
    for (size_t i = indexOffset; i < good.size(); ++i) positions.push_back(i);
    for (size_t position : positions) {
        // Flips the lowest bit, the highest bit and all bits of a byte. The return value isn't
        // checked, since some header words carry no meaning and the file may rightly still open.
        for (uint8_t flip : {0x01, 0x80, 0xFF}) {
            Bytes damaged = good;
            damaged[position] ^= flip;
            exercise(damaged, false);
            if (flip == 0xFF) exercise(damaged, true);
        }
    }
    for (size_t position = 96; position < indexOffset; ++position) {
        Bytes damaged = good;
        damaged[position] ^= 0x55;
        exercise(damaged, false);
    }
}

// --- pieces ---------------------------------------------------------------------------------

TEST(PFFreeSpaceMapTest, BestFitMergingAndTheUsedEnd) {
    PFFreeSpaceMap map;
    map.Reset(0);
    ASSERT_TRUE(map.Reserve(0, 96));
    ASSERT_TRUE(map.Reserve(200, 50));   // hole [96, 200)
    ASSERT_TRUE(map.Reserve(300, 100));  // hole [250, 300)
    EXPECT_EQ(map.GetUsedEnd(), 400u);
    // 200 - 96 = 104 for the first hole and 300 - 250 = 50 for the second.
    EXPECT_EQ(map.GetTotalFree(), 104u + 50u);
    EXPECT_FALSE(map.Reserve(210, 10)) << "inside used space";
    EXPECT_FALSE(map.Reserve(90, 20)) << "straddles a hole";

    uint32_t offset = 0;
    // Taken from the front of [250, 300), which leaves [290, 300) free. That remainder is what the
    // merge further down joins with.
    ASSERT_TRUE(map.Allocate(40, &offset));
    EXPECT_EQ(offset, 250u) << "the smaller hole fits best";
    ASSERT_TRUE(map.Allocate(104, &offset));
    EXPECT_EQ(offset, 96u) << "an exact fit";
    ASSERT_TRUE(map.Allocate(20, &offset));
    EXPECT_EQ(offset, 400u) << "no hole left that fits: at the end";
    EXPECT_EQ(map.GetUsedEnd(), 420u);

    map.Free(400, 20, false);
    EXPECT_EQ(map.GetUsedEnd(), 400u) << "a hole at the end gives the space back";
    // [300, 400) joins [290, 300) and the result touches the used end, so the end drops to 290
    // instead of a hole being kept.
    map.Free(300, 100, false);
    EXPECT_EQ(map.GetUsedEnd(), 290u) << "merged with the 10 bytes left free before it";
    map.Free(300, 10, false);
    EXPECT_EQ(map.GetUsedEnd(), 290u) << "space not in use is ignored";
    // [96, 200) has used space on both sides, so this time the hole stays and is counted.
    map.Free(96, 104, true);
    EXPECT_EQ(map.GetHoleCount(), 1u);
    uint32_t limitOffset = 0;
    EXPECT_FALSE(map.Allocate(PFFreeSpaceMap::kLimit, &limitOffset));
}

TEST(PFIndexTest, ImageRoundTripAndRefusals) {
    PFIndexModifiable index;
    // The entry fields are offset, disk size, memory size, compression id and committed flag. Both
    // keys share type 5 and group 9, which lets the index store those once.
    index.SetEntry(ResourceKey{1, 5, 9}, PFIndexEntry{100, 10, 10, 0, 0});
    index.SetEntry(ResourceKey{2, 5, 9}, PFIndexEntry{110, 20, 50, 0xFFFF, 0});
    void* image = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(index.WriteImage(&image, &size, true));
    // Type and group are shared: 4 header words and 5 words per entry.
    ASSERT_EQ(size, 4u * 4 + 2u * 4 * 5);
    Bytes bytes(static_cast<uint8_t*>(image), static_cast<uint8_t*>(image) + size);
    // The image belongs to the caller and goes back to the default allocator, after its bytes were
    // copied out above.
    Zazi::Allocator::GetDefaultAllocator()->Free(image, 0);
    // 7 is 1 + 2 + 4: shared type, shared group and a common instance-high word.
    EXPECT_EQ(Load32(bytes, 0), 7u);

    PFIndexModifiable copy;
    uint32_t read = 0;
    ASSERT_TRUE(copy.ReadImage(bytes.data(), size, false, &read));
    EXPECT_EQ(read, 2u);
    const PFIndexEntry* entry = copy.FindEntry(ResourceKey{2, 5, 9});
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mOffset, 110u);
    EXPECT_EQ(entry->mDiskSize, 20u);
    EXPECT_EQ(entry->mMemorySize, 50u);
    EXPECT_EQ(entry->mCompressionId, 0xFFFF);
    EXPECT_EQ(entry->mCommitted, 1) << "written committed";
    // The second entry ends at 110 + 20 = 130, so 130 is the smallest limit that holds it.
    EXPECT_TRUE(copy.CheckBounds(0, 130));
    EXPECT_FALSE(copy.CheckBounds(0, 129));

    PFIndexModifiable partial;
    EXPECT_FALSE(partial.ReadImage(bytes.data(), size - 4, false, &read)) << "the last entry is cut";
    // The first entry was complete, yet it isn't kept either: a failed read leaves the index
    // empty.
    EXPECT_TRUE(partial.IsEmpty());

    // Entries without the compression word, the same key twice: the first wins.
    Bytes legacy(4 * 2);
    // Flags of 4 mean that neither type nor group is shared, so every entry below starts with
    // both. The second word, the instance-high one, stays 0 from the vector's initialisation.
    Store32(legacy, 0, 4);
    for (uint32_t offset : {200u, 300u}) {
        // Type, group, instance, offset, disk size and memory size. Both rounds write the key {3,
        // 5, 9} and differ only in the offset.
        const uint32_t words[] = {5, 9, 3, offset, 8, 16};
        for (uint32_t word : words) {
            legacy.resize(legacy.size() + 4);
            Store32(legacy, legacy.size() - 4, word);
        }
    }
    PFIndexModifiable old;
    ASSERT_TRUE(old.ReadImage(legacy.data(), static_cast<uint32_t>(legacy.size()), true, &read));
    // Counts the entries read from the image, duplicates included, while GetCount gives the
    // distinct keys kept.
    EXPECT_EQ(read, 2u);
    ASSERT_EQ(old.GetCount(), 1u);
    EXPECT_EQ(old.FindEntry(ResourceKey{3, 5, 9})->mOffset, 200u);
    EXPECT_EQ(old.FindEntry(ResourceKey{3, 5, 9})->mCompressionId, 0xFFFF) << "sizes differ: RefPack";
}

} // namespace
