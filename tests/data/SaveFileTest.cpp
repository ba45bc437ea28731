/*
 * Exercises the save-file stream on real files in a temporary folder: trees are written, read
 * back, damaged or interrupted, and the outcome is compared with what a reader must then see.
 * Saving opens the stream in mode 3, reading in mode 1, and a save only counts once Close has also
 * succeeded. Trees are compared as text dumps, so a difference in name, type, value, order or
 * valid flag shows up. Edits meant to reach the checks behind the checksum get a recomputed CRC
 * first. The data key is shared by all streams, so the fixture resets it before and after each
 * test.
 */
#include "data/savegame/DataKeySettings.h"
#include "data/savegame/SGEntry.h"
#include "data/savegame/SGJsonFileStream.h"

#include "runtime/Crc32.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace save_file_test {
namespace {

using TestSupport::Wide;

using namespace Zazi::SGSystem;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Defaults for Save, used by tests that do not look at these header values.
constexpr int16_t kVersion = 1;
constexpr int16_t kRevision = 1;
constexpr uint16_t kTag = 0x8000;

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, the same as an empty file, so callers
    // check existence or size separately where that matters.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

uint32_t Le32(const Bytes& bytes, size_t at) {
    // The top byte is widened before its shift because a uint8_t promotes to int, and a value of
    // 0x80 or more shifted by 24 would not fit there. The caller must make sure that at + 3 is
    // inside the buffer.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

uint16_t Le16(const Bytes& bytes, size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); }

void PutLe32(Bytes& bytes, size_t at, uint32_t value) {
    // Lowest byte first: 0xAABBAABB is stored as BB AA BB AA, the magic bytes in swapped order,
    // which one header case relies on.
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

void PutLe16(Bytes& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The CRC word over the rest, as a writer would have left it.
void FixCrc(Bytes& bytes) {
    // Files cut below four bytes have no room for the CRC word and stay as they are.
    if (bytes.size() < 4) return;
    PutLe32(bytes, 0, Zazi::StdC::Crc32(bytes.data() + 4, bytes.size() - 4, 0xFFFFFFFFu, true));
}


// Flattens a tree to text, recursing through groups in entry order, so that two trees can be
// compared with one string comparison. A field comes out as name:type=value and a group as its
// entries between braces. Character units and bytes are written as numbers, so the blob 00 01 FE
// FF becomes "0,1,254,255,".
std::string Dump(SGEntry* entry) {
    std::string out = std::string(entry->GetName().begin(), entry->GetName().end()) + ":" +
                      std::to_string(static_cast<uint32_t>(entry->GetType())) + "=";
    // Only fields are looked at as fields.
    auto* field = entry->GetType() == SGEntryType::Group ? nullptr : static_cast<SGField*>(entry);
    switch (entry->GetType()) {
    case SGEntryType::Int: out += std::to_string(field->GetInt()); break;
    case SGEntryType::WideString:
        for (char16_t unit : field->GetWideString()) out += std::to_string(unit) + ",";
        break;
    case SGEntryType::Bool: out += field->GetBool() ? "1" : "0"; break;
    case SGEntryType::Bytes:
        for (uint32_t i = 0; i < field->GetSize(); ++i) out += std::to_string(field->GetBytes()[i]) + ",";
        break;
    case SGEntryType::Group: {
        auto* group = static_cast<SGFieldGroup*>(entry);
        // An invalid group opens with "({" instead of "{", which makes a lost valid flag visible
        // in the comparison.
        out += group->IsValid() ? "{" : "({";
        for (uint32_t i = 0; i < group->GetEntryCount(); ++i) out += Dump(group->GetEntry(i)) + ";";
        out += "}";
        break;
    }
    }
    return out;
}

// Builds a tree with all four field types, nested groups and both states of the valid flag. The
// marker is the only part that varies, so it alone tells two trees apart in a dump.
std::unique_ptr<SGFieldGroup> MakeTree(const char16_t* marker) {
    auto root = std::make_unique<SGFieldGroup>(u"ROOT", nullptr);
    root->AddField(u"Source", SGEntryType::WideString)->SetWideString(marker);
    root->AddField(u"Level", SGEntryType::Int)->SetInt(42);
    // The size is passed explicitly because the block starts with a zero byte, which would end a C
    // string at once.
    root->AddField(u"Blob", SGEntryType::Bytes)->SetBytes("\x00\x01\xFE\xFF", 4);
    SGFieldGroup* marathon = root->AddGroup(u"SavedGames")->AddGroup(u"Marathon");
    // Groups start out invalid, so this is the only valid one in the tree, while ROOT and
    // SavedGames cover the other state.
    marathon->SetValid(true);
    marathon->AddField(u"IsSoftDropping", SGEntryType::Bool)->SetBool(true);
    marathon->AddField(u"CurrentGameState", SGEntryType::Int)->SetInt(-3);
    return root;
}

// Holds what one read produced, copied out so that it outlives the stream. The defaults are what a
// failed open reports: both checks false and no tree.
struct ReadBack {
    bool mCrcValid = false;
    bool mHeaderValid = false;
    int32_t mVersion = 0;
    int32_t mRevision = 0;
    int32_t mKind = 0;
    uint16_t mTag = 0;
    std::string mSaveTime;
    std::unique_ptr<SGFieldGroup> mRoot;
};

// The manager's order: a kind-2 stream, open for reading, header, tree of the file's kind.
ReadBack Read(const std::string& path) {
    ReadBack result;
    // The kind given here does not limit what can be read: files of kinds 1 and 3 also come back
    // through this kind-2 stream, because the tree is read by the kind in the header.
    std::unique_ptr<SGJsonFileStream> stream(CreateSaveStream(2, Wide(path).c_str()));
    if (stream->Open(1) != 1) return result;
    result.mCrcValid = stream->IsCrcValid();
    result.mHeaderValid = stream->IsHeaderValid();
    result.mVersion = stream->GetFormatVersion();
    result.mRevision = stream->GetFormatRevision();
    result.mKind = stream->GetStreamKind();
    result.mTag = stream->GetFormatTag();
    result.mSaveTime.assign(stream->GetSaveTime().begin(), stream->GetSaveTime().end());
    // The caller owns the returned tree, and it stays usable after the stream is closed and
    // destroyed. Null means that the header or body was rejected.
    result.mRoot.reset(stream->ReadRootWithKind());
    // This has to be EXPECT, since the ASSERT macros contain a plain return and do not compile in
    // a function that returns a value.
    EXPECT_EQ(stream->Close(), 1);
    return result;
}

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/savefile-XXXXXX";
        // mkdtemp replaces the six X characters in place, so the string must be writable and only
        // holds the real folder name after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
        mPath = mDir + "/RivoriSave.sav1";
        DataKeySettings::Reset();
    }
    void TearDown() override {
        DataKeySettings::Reset();
        // Passing an error code keeps remove_all from throwing, so a cleanup problem cannot hide
        // the test's own result.
        std::error_code ignored;
        fs::remove_all(mDir, ignored);
    }

    int32_t Save(SGFieldGroup* root, int32_t kind = 2, int16_t version = kVersion, int16_t revision = kRevision,
                 uint16_t tag = kTag) {
        std::unique_ptr<SGJsonFileStream> stream(CreateSaveStream(kind, Wide(mPath).c_str()));
        if (stream->Open(3) != 1) return 0;
        // The kind goes into the header as well as into the stream's creation, and the two must
        // agree or WriteRoot refuses.
        const int32_t written = stream->WriteRoot(root, version, revision, static_cast<int16_t>(kind), tag);
        // A successful WriteRoot is not enough: the data sits in a .tmp file next to the save, and
        // the save itself is only replaced at Close.
        return stream->Close() == 1 ? written : 0;
    }

    std::string mDir;
    std::string mPath;
};

TEST_F(SaveFileTest, EveryStreamKindRoundTripsWithItsLayout) {
    const auto tree = MakeTree(u"primary \u00E9");
    const std::string expected = Dump(tree.get());
    for (const int32_t kind : {1, 2, 3}) {
        SCOPED_TRACE(kind);
        // Version, revision and tag get different values so that a swap between two header fields
        // cannot go unnoticed.
        ASSERT_EQ(Save(tree.get(), kind, 7, 5, 0x1234), 1);
        EXPECT_FALSE(fs::exists(mPath + ".tmp"));

        const Bytes bytes = ReadFile(mPath);
        // Fatal on purpose, because the reads below index up to byte 51 without checking.
        ASSERT_GE(bytes.size(), 52u);
        EXPECT_EQ(Le32(bytes, 0), Zazi::StdC::Crc32(bytes.data() + 4, bytes.size() - 4, 0xFFFFFFFFu, true));
        EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 8), (Bytes{0xAA, 0xBB, 0xAA, 0xBB}));
        EXPECT_EQ(Le16(bytes, 8), 7);
        EXPECT_EQ(Le16(bytes, 10), 5);
        EXPECT_EQ(Le16(bytes, 12), kind);
        EXPECT_EQ(Le16(bytes, 14), 0x1234);
        EXPECT_EQ(Le16(bytes, 16), kind == 1 ? 0 : kind == 2 ? 3 : 2);
        // The time follows at byte 20 with two bytes per character, so 14 characters take 28 bytes
        // and end at 48, where the body length begins.
        EXPECT_EQ(Le16(bytes, 18), 14);  // YYYYMMDDhhmmss
        // The length counts only the body: a file of 116 bytes has to hold 64 here.
        EXPECT_EQ(Le32(bytes, 48), bytes.size() - 52);
        const std::string body(bytes.begin() + 52, bytes.end());
        if (kind == 2) {
            EXPECT_EQ(Le32(bytes, 48) % 32, 0u);
            EXPECT_EQ(body.find("ROOT"), std::string::npos);  // encrypted
        } else if (kind == 3) {
            EXPECT_NE(body.find("\"N\" : \"ROOT\""), std::string::npos);
        } else {
            // Kind 1 stores text as two-byte units, low byte first. The length of 8 is needed
            // because the pattern contains zero bytes.
            EXPECT_NE(body.find(std::string("R\0O\0O\0T\0", 8)), std::string::npos);
        }

        const ReadBack back = Read(mPath);
        EXPECT_TRUE(back.mHeaderValid);
        EXPECT_EQ(back.mVersion, 7);
        EXPECT_EQ(back.mRevision, 5);
        EXPECT_EQ(back.mKind, kind);
        EXPECT_EQ(back.mTag, 0x1234);
        ASSERT_EQ(back.mSaveTime.size(), 14u);
        EXPECT_EQ(back.mSaveTime.find_first_not_of("0123456789"), std::string::npos);
        ASSERT_NE(back.mRoot, nullptr);
        EXPECT_EQ(Dump(back.mRoot.get()), expected);
    }
}

// Damages one good file in different ways and checks the two verdicts separately. Without a new
// CRC both must fail; with one, the CRC passes and the header has to be rejected on its own
// content.
TEST_F(SaveFileTest, HeaderChecksCoverCrcSizeMagicKindAndTime) {
    const auto tree = MakeTree(u"p");
    ASSERT_EQ(Save(tree.get()), 1);
    const Bytes good = ReadFile(mPath);
    struct Case {
        const char* mName;
        std::function<void(Bytes&)> mEdit;
        bool mCrcValid;
        bool mHeaderValid;
    };
    // The size cases pin the header's lower limit: 48 bytes are too few even with a matching CRC,
    // while 49 bytes with a time length of 0 form a valid header. That file still gives no tree,
    // as its body length is cut off.
    const Case cases[] = {
        {"untouched", [](Bytes&) {}, true, true},
        {"magic byte", [](Bytes& b) { b[4] ^= 1; }, false, false},
        {"version byte", [](Bytes& b) { b[8] ^= 0x40; }, false, false},
        {"time byte", [](Bytes& b) { b[25] ^= 1; }, false, false},
        {"body byte", [](Bytes& b) { b[60] ^= 0x80; }, false, false},
        {"last byte", [](Bytes& b) { b.back() ^= 1; }, false, false},
        {"crc word", [](Bytes& b) { b[2] ^= 1; }, false, false},
        {"truncated", [](Bytes& b) { b.resize(b.size() / 2); }, false, false},
        {"magic swapped", [](Bytes& b) { PutLe32(b, 4, 0xAABBAABBu); FixCrc(b); }, true, false},
        {"unknown kind", [](Bytes& b) { PutLe16(b, 12, 7); FixCrc(b); }, true, false},
        {"time past the end", [](Bytes& b) { PutLe16(b, 18, 0xFFFF); FixCrc(b); }, true, false},
        {"48 bytes", [](Bytes& b) { b.resize(48); FixCrc(b); }, true, false},
        {"49 bytes, no time", [](Bytes& b) { b.resize(49); PutLe16(b, 18, 0); FixCrc(b); }, true, true},
        {"3 bytes", [](Bytes& b) { b.resize(3); }, false, false},
        {"empty", [](Bytes& b) { b.clear(); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // Each case edits a fresh copy, so damage does not add up from one case to the next.
        Bytes bytes = good;
        c.mEdit(bytes);
        WriteFile(mPath, bytes);
        const ReadBack back = Read(mPath);
        EXPECT_EQ(back.mCrcValid, c.mCrcValid);
        EXPECT_EQ(back.mHeaderValid, c.mHeaderValid);
        // A tree is only expected if the header is valid and nothing was cut off; the second
        // condition is there for the 49-byte case.
        EXPECT_EQ(back.mRoot != nullptr, c.mHeaderValid && bytes.size() == good.size());
    }
}

// Past the header, the body's length and content are checked too, and the body only decodes
// with the shared data key.
TEST_F(SaveFileTest, BodyFaultsGiveNoTree) {
    const auto tree = MakeTree(u"p");
    ASSERT_EQ(Save(tree.get()), 1);
    const Bytes good = ReadFile(mPath);
    struct Case {
        const char* mName;
        std::function<void(Bytes&)> mEdit;
    };
    // The CRC is recomputed for all of these, so it cannot be what rejects them. The huge length
    // matters because 0xFFFFFFF0 + 52 wraps to 36 in 32 bits, which would look as if it fitted
    // into the file. Cutting to 50 bytes leaves half of the length word, and 16 bytes are half of
    // the 32-byte unit that encrypted bodies come in.
    const Case cases[] = {
        {"length past the end", [](Bytes& b) { PutLe32(b, 48, Le32(b, 48) + 1); }},
        {"huge length", [](Bytes& b) { PutLe32(b, 48, 0xFFFFFFF0u); }},
        {"zero length", [](Bytes& b) { PutLe32(b, 48, 0); }},
        {"no length", [](Bytes& b) { b.resize(50); }},
        {"cipher block changed", [](Bytes& b) { b[52 + 40] ^= 0x10; }},
        {"body cut to 16 bytes", [](Bytes& b) { b.resize(52 + 16); PutLe32(b, 48, 16); }},
        {"stored as kind 1", [](Bytes& b) { PutLe16(b, 12, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        Bytes bytes = good;
        c.mEdit(bytes);
        FixCrc(bytes);
        WriteFile(mPath, bytes);
        const ReadBack back = Read(mPath);
        EXPECT_TRUE(back.mCrcValid);
        EXPECT_EQ(back.mRoot, nullptr);
    }

    WriteFile(mPath, good);
    uint8_t otherKey[DataKeySettings::kSize];
    DataKeySettings::GetKey(otherKey);
    // One changed key byte has to be enough to make the body unreadable.
    otherKey[0] ^= 0x55;
    DataKeySettings::SetKey(otherKey);
    EXPECT_EQ(Read(mPath).mRoot, nullptr);
    DataKeySettings::Reset();
    // Reading the same file again after the reset shows that the key, not the file, caused the
    // failure above.
    EXPECT_NE(Read(mPath).mRoot, nullptr);
}

TEST_F(SaveFileTest, CopyFileToMakesAnExactCopy) {
    const auto tree = MakeTree(u"p");
    ASSERT_EQ(Save(tree.get()), 1);
    const std::string backup = mDir + "/RivoriSave.sav.vubk";
    // The old backup is longer than the save, so a copy that wrote over it without shortening it
    // would leave a tail and fail the comparison.
    WriteFile(backup, Bytes(100000, 0x5A));  // an earlier, larger backup

    std::unique_ptr<SGJsonFileStream> stream(CreateSaveStream(2, Wide(mPath).c_str()));
    ASSERT_EQ(stream->Open(1), 1);
    EXPECT_TRUE(stream->CopyFileTo(Wide(backup).c_str()));  // closes the open file first
    EXPECT_FALSE(stream->IsOpen());
    EXPECT_EQ(ReadFile(backup), ReadFile(mPath));
    EXPECT_FALSE(fs::exists(backup + ".tmp"));

    std::unique_ptr<SGJsonFileStream> missing(CreateSaveStream(2, Wide(mDir + "/none").c_str()));
    EXPECT_FALSE(missing->CopyFileTo(Wide(mDir + "/none.vubk").c_str()));
    // A missing source must not leave an empty backup behind, which could pass for a real one.
    EXPECT_FALSE(fs::exists(mDir + "/none.vubk"));
    // The source exists this time, so the failure can only come from the target folder.
    EXPECT_FALSE(stream->CopyFileTo(Wide(mDir + "/no/such/folder/copy").c_str()));
}

TEST_F(SaveFileTest, OpenFailuresAndUnknownKinds) {
    EXPECT_EQ(CreateSaveStream(0, u"x"), nullptr);
    EXPECT_EQ(CreateSaveStream(4, u"x"), nullptr);

    std::unique_ptr<SGJsonFileStream> missing(CreateSaveStream(2, Wide(mDir + "/missing").c_str()));
    EXPECT_FALSE(missing->FileExists());
    EXPECT_EQ(missing->Open(1), 0);
    EXPECT_FALSE(missing->IsOpen());
    EXPECT_FALSE(missing->IsHeaderValid());
    EXPECT_EQ(missing->ReadRootWithKind(), nullptr);
    // Closing a stream whose open for reading failed counts as success, unlike the failed save
    // below, where Close returns 0. Code that looks only at Close therefore still learns that
    // nothing was saved.
    EXPECT_EQ(missing->Close(), 1);

    std::unique_ptr<SGJsonFileStream> noFolder(CreateSaveStream(2, Wide(mDir + "/no/such/save").c_str()));
    EXPECT_EQ(noFolder->Open(3), 0);
    EXPECT_EQ(noFolder->WriteRoot(MakeTree(u"p").get(), 1, 1, 2, kTag), 0);
    EXPECT_EQ(noFolder->Close(), 0);  // no save was made
    EXPECT_FALSE(fs::exists(mDir + "/no"));
}

// --- Saving never damages the previous save ---------------------------------------------------

class SaveFileAtomicTest : public SaveFileTest {
protected:
    void SetUp() override {
        // The base part must run first, since it creates the folder and sets the path that Save
        // uses.
        SaveFileTest::SetUp();
        mOld = MakeTree(u"old");
        mNew = MakeTree(u"new");
        ASSERT_EQ(Save(mOld.get()), 1);
        mOldBytes = ReadFile(mPath);
    }

    // Checks the bytes and also reads the file, so it shows both that the save is untouched and
    // that it can still be loaded.
    void ExpectOldSaveIntact() {
        EXPECT_EQ(ReadFile(mPath), mOldBytes);
        const ReadBack back = Read(mPath);
        ASSERT_NE(back.mRoot, nullptr);
        EXPECT_EQ(Dump(back.mRoot.get()), Dump(mOld.get()));
    }

    // Runs body in a child process and returns its exit code.
    static int InChild(const std::function<int()>& body) {
        const pid_t child = fork();
        // _exit ends the child without running destructors, exit handlers or the rest of the test
        // run, which the child would otherwise repeat as a copy of the parent.
        if (child == 0) _exit(body());
        int status = 0;
        waitpid(child, &status, 0);
        // A child killed by a signal gives -1, which no exit code can equal, as those lie between
        // 0 and 255.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::unique_ptr<SGFieldGroup> mOld;
    std::unique_ptr<SGFieldGroup> mNew;
    Bytes mOldBytes;
};

TEST_F(SaveFileAtomicTest, ACrashBeforeCloseLeavesTheOldSave) {
    const int code = InChild([&] {
        // A raw pointer on purpose: a unique_ptr would run the destructor when the lambda returns,
        // and that discards the unfinished save instead of leaving the .tmp file a crash would
        // leave.
        SGJsonFileStream* stream = CreateSaveStream(2, Wide(mPath).c_str());
        if (stream->Open(3) != 1 || stream->WriteRoot(mNew.get(), 1, 1, 2, kTag) != 1) return 1;
        return 0;  // the process ends here, the stream never closed
    });
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(fs::exists(mPath + ".tmp"));
    ExpectOldSaveIntact();

    // The next save goes through over the leftover.
    ASSERT_EQ(Save(mNew.get()), 1);
    EXPECT_FALSE(fs::exists(mPath + ".tmp"));
    const ReadBack back = Read(mPath);
    ASSERT_NE(back.mRoot, nullptr);
    EXPECT_EQ(Dump(back.mRoot.get()), Dump(mNew.get()));
}

TEST_F(SaveFileAtomicTest, AnAbandonedSaveIsDiscarded) {
    {
        // The stream goes out of scope without Close, so its destructor has to drop the .tmp file
        // and leave the save alone.
        std::unique_ptr<SGJsonFileStream> stream(CreateSaveStream(2, Wide(mPath).c_str()));
        ASSERT_EQ(stream->Open(3), 1);
        ASSERT_EQ(stream->WriteRoot(mNew.get(), 1, 1, 2, kTag), 1);
    }
    EXPECT_FALSE(fs::exists(mPath + ".tmp"));
    ExpectOldSaveIntact();
}

TEST_F(SaveFileAtomicTest, AHeaderNamingAnotherChainIsRefused) {
    std::unique_ptr<SGJsonFileStream> stream(CreateSaveStream(2, Wide(mPath).c_str()));
    ASSERT_EQ(stream->Open(3), 1);
    // The stream was created for kind 2, so a header that says 3 would describe a body encoded
    // differently from the one that follows.
    EXPECT_EQ(stream->WriteRoot(mNew.get(), 1, 1, 3, kTag), 0);
    EXPECT_EQ(stream->WriteRoot(nullptr, 1, 1, 2, kTag), 0);
    EXPECT_EQ(stream->Close(), 0);
    EXPECT_FALSE(fs::exists(mPath + ".tmp"));
    ExpectOldSaveIntact();
}

TEST_F(SaveFileAtomicTest, AFailedWriteIsReportedAndKeepsTheOldSave) {
    // The child may write only a few bytes per file: the save's writes fail part-way.
    const int code = InChild([&] {
        // Going over the file size limit raises SIGXFSZ, which would kill the child. With the
        // signal ignored, the write call fails and the stream has to report it.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        // The limit applies to the whole process and an ordinary process cannot raise its hard
        // part again, so it is set in a child.
        setrlimit(RLIMIT_FSIZE, &limit);
        SGJsonFileStream* stream = CreateSaveStream(2, Wide(mPath).c_str());
        if (stream->Open(3) != 1) return 3;
        const int32_t written = stream->WriteRoot(mNew.get(), 1, 1, 2, kTag);
        const int32_t closed = stream->Close();
        // 1 means that only Close claimed success and 2 that only WriteRoot did, so any missed
        // failure gives a nonzero code.
        return written * 2 + closed;  // 0: both reported the failure
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(fs::exists(mPath + ".tmp"));
    ExpectOldSaveIntact();
}

// --- Save files from outside ------------------------------------------------------------------

// Random edits of generated save files, most with a CRC that matches again so that the header
// and body readers see them. Every file gives a tree or none; the sanitizer build checks that
// nothing is read out of bounds.
TEST_F(SaveFileTest, MutatedFilesAreReadSafely) {
    const auto tree = MakeTree(u"mutations");
    // The fixed seed makes a failing round come up again in the same build.
    std::mt19937 random(77u);
    int readable = 0;
    int rounds = 0;
    for (const int32_t kind : {1, 2, 3}) {
        ASSERT_EQ(Save(tree.get(), kind), 1);
        const Bytes good = ReadFile(mPath);
        for (int round = 0; round < 700; ++round, ++rounds) {
            Bytes bytes = good;
            const int edits = 1 + static_cast<int>(random() % 3);
            for (int e = 0; e < edits && bytes.size() > 4; ++e) {
                // Positions start behind the CRC word, and the size check in the loop condition
                // keeps the divisor above zero. With 116 bytes the result lies between 4 and 115.
                const size_t at = 4 + random() % (bytes.size() - 4);
                switch (random() % 6) {
                case 0: bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
                case 1: bytes[at] = static_cast<uint8_t>(random()); break;
                case 2: bytes.resize(at); break;
                case 3: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(random())); break;
                case 4:  // a header word or the time length
                    // Picks one of the six words at offsets 8 to 18.
                    if (bytes.size() >= 20) PutLe16(bytes, 8 + 2 * (random() % 6), static_cast<uint16_t>(random()));
                    break;
                case 5:  // the body length
                    // The random shift spreads the lengths over all magnitudes; unshifted values
                    // would nearly all be far larger than the file.
                    if (bytes.size() >= 52) PutLe32(bytes, 48, static_cast<uint32_t>(random()) >> (random() % 32));
                    break;
                }
            }
            // About one file in eight keeps its old CRC, so the checksum's own rejection is
            // covered too.
            if (random() % 8 != 0) FixCrc(bytes);
            // A new file each round: rewriting one in place makes the file system flush it.
            const std::string path = mDir + "/mutated" + std::to_string(rounds);
            WriteFile(path, bytes);
            if (Read(path).mRoot) ++readable;
            fs::remove(path);
        }
    }
    // Both bounds guard the test itself: if no file or every file were readable, the edits would
    // not be reaching the readers in a useful way.
    EXPECT_GT(readable, 0);
    EXPECT_LT(readable, rounds);
}

} // namespace
} // namespace save_file_test
