/*
 * Builds pack files in a temporary folder and checks what ZipManager answers when they are opened,
 * looked up, read and closed. Sound packs come from the real writer, while damaged ones are
 * assembled byte by byte, because the writer refuses some of the input they need. The usual path
 * is bytes to a file, the file's path to OpenPack, then a lookup or read by entry name. The
 * fixture gives each test its own folder and its own manager, so no open pack carries over from
 * one test to the next.
 */
#include "platform/AssetPackWriter.h"
#include "platform/ZipManager.h"
#include "platform/ZipReadFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Zazi::RivoriApp::AssetPackItem;
using Zazi::RivoriApp::ZipManager;
using Zazi::RivoriApp::ZipReadFile;
using Bytes = std::vector<uint8_t>;

Bytes Text(const char* text) { return Bytes(text, text + std::strlen(text)); }

// Writes the lowest byte first whatever the host's byte order: 37 goes out as 37, 0, 0, 0.
void Put32(Bytes* out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<uint8_t>(value >> shift));
}

// A directory entry written field by field, so damaged packs can be made on purpose.
struct RawEntry {
    // Written as given and never compared with mName, so a case must keep the two in step itself.
    // It counts the closing zero: "a.png" needs 6.
    uint32_t mLength;
    Bytes mName;
    // Counted from the start of the file, not from the end of the directory.
    uint32_t mOffset;
    uint32_t mSize;
};

// The count is a separate argument, not entries.size(), so a pack can claim more entries than it
// holds. The magic must have at least four characters, since exactly four are copied.
Bytes RawPack(const char* magic, uint32_t count, const std::vector<RawEntry>& entries, const Bytes& tail = {}) {
    Bytes out(magic, magic + 4);
    Put32(&out, count);
    for (const RawEntry& entry : entries) {
        Put32(&out, entry.mLength);
        out.insert(out.end(), entry.mName.begin(), entry.mName.end());
        Put32(&out, entry.mOffset);
        Put32(&out, entry.mSize);
    }
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// Adds the zero byte that the reader requires inside the declared length.
Bytes NameField(const char* name) {
    Bytes field = Text(name);
    field.push_back(0);
    return field;
}

class AssetPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vududa-packs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mFolder = pattern;
    }
    // Packs that a test left open are still registered here, because mManager is destroyed only
    // after TearDown.
    void TearDown() override { std::filesystem::remove_all(mFolder); }

    std::string Write(const char* name, const Bytes& bytes) {
        const std::string path = mFolder + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the path is returned. Writing the same name again replaces the old
        // content.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string WritePack(const char* name, const std::vector<AssetPackItem>& items) {
        const std::string path = mFolder + "/" + name;
        // An ASSERT would not compile here, since it needs a function that returns void. After a
        // failure the test goes on with the path.
        EXPECT_TRUE(Zazi::RivoriApp::WriteAssetPack(path.c_str(), items));
        return path;
    }
    std::string ReadWhole(const char* name) {
        ZipReadFile* file = mManager.CreateReadFile(name);
        // A marker instead of an empty string, so that a missing entry cannot be mistaken for an
        // entry of zero bytes.
        if (!file) return "<none>";
        std::string bytes(static_cast<size_t>(file->getSize()), '\0');
        file->read(bytes.data(), static_cast<uint32_t>(bytes.size()));
        file->drop();
        return bytes;
    }

    std::string mFolder;
    ZipManager mManager;
};

TEST_F(AssetPackTest, WriterLaysOutDirectoryThenData) {
    Bytes pack;
    ASSERT_TRUE(Zazi::RivoriApp::BuildAssetPack({{"ab", Text("xyz")}, {"c", Text("Q")}}, &pack));
    // The data starts after the whole directory: 8 bytes of header, 4+3+4+4 = 15 for "ab" and
    // 4+2+4+4 = 14 for "c" give 37. "xyz" fills 37 to 39, so "Q" lies at 40.
    const Bytes expected = {'F', 'R', 'V', '!', 2, 0, 0, 0,
                            3, 0, 0, 0, 'a', 'b', 0, 37, 0, 0, 0, 3, 0, 0, 0,
                            2, 0, 0, 0, 'c', 0, 40, 0, 0, 0, 1, 0, 0, 0,
                            'x', 'y', 'z', 'Q'};
    EXPECT_EQ(pack, expected);
    // A name needs at least one character, and with its zero byte it may take up to 1024 bytes:
    // 1023 letters pass, 1024 do not.
    EXPECT_FALSE(Zazi::RivoriApp::BuildAssetPack({{"", Text("x")}}, &pack));
    EXPECT_FALSE(Zazi::RivoriApp::BuildAssetPack({{std::string(1024, 'n'), Text("x")}}, &pack));
    EXPECT_TRUE(Zazi::RivoriApp::BuildAssetPack({{std::string(1023, 'n'), Text("x")}}, &pack));
}

struct PackCase {
    const char* mLabel;
    Bytes mBytes;
    // Says only that the pack counts as open. A registered pack may still have no entries, as with
    // a wrong magic or a count of zero.
    bool mRegistered;
    const char* mName;      // a name to look up, or null
    const char* mExpected;  // its bytes when found, or null when it must not be found
};

TEST_F(AssetPackTest, OpensValidPacksAndRefusesDamagedOnes) {
    const Bytes data = Text("0123456789");
    // Header, name length, name with its zero, then offset and size: 26, the first byte after the
    // directory.
    const uint32_t dataAt = 8 + 4 + 6 + 8;  // one entry named "a.png"
    // With one "a.png" entry the data covers bytes 26 to 35, so size 10 just fits and size 11 is
    // refused. The duplicate case has two entries of 14 bytes, so its data starts at 8 + 28 = 36:
    // "abc" lies there and "XY" at 39. A wrong magic, a missing magic or a count of zero or less
    // gives an open pack without entries, while a broken directory keeps the pack from being
    // registered at all.
    const std::vector<PackCase> cases = {
        {"valid", RawPack("FRV!", 1, {{6, NameField("a.png"), dataAt, 10}}, data), true, "a.png", "0123456789"},
        {"empty entry", RawPack("FRV!", 1, {{6, NameField("a.png"), dataAt, 0}}), true, "a.png", ""},
        {"duplicate names keep the later", RawPack("FRV!", 2, {{2, NameField("d"), 36, 3}, {2, NameField("d"), 39, 2}},
                                                  Text("abcXY")), true, "d", "XY"},
        {"name ends at its first zero", RawPack("FRV!", 1, {{6, {'a', 0, 'z', 'z', 'z', 0}, dataAt, 2}}, data), true,
         "a", "01"},
        {"magic with a question mark", RawPack("FRV?", 1, {{6, NameField("a.png"), dataAt, 10}}, data), true, "a.png",
         nullptr},
        {"count zero", RawPack("FRV!", 0, {{6, NameField("a.png"), dataAt, 10}}, data), true, "a.png", nullptr},
        {"count negative", RawPack("FRV!", static_cast<uint32_t>(-5), {{6, NameField("a.png"), dataAt, 10}}, data),
         true, "a.png", nullptr},
        {"shorter than the magic", Text("FR"), true, nullptr, nullptr},
        {"directory cut short", RawPack("FRV!", 2, {{6, NameField("a.png"), dataAt, 10}}, Text("012")), false,
         "a.png", nullptr},
        {"count cannot fit the file", RawPack("FRV!", 0x7FFFFFFF, {{6, NameField("a.png"), dataAt, 10}}, data), false,
         "a.png", nullptr},
        {"name longer than its buffer", RawPack("FRV!", 1, {{1025, Bytes(1025, 'n'), 0, 0}}), false, nullptr, nullptr},
        {"name without a zero byte", RawPack("FRV!", 1, {{5, Text("a.png"), dataAt - 1, 10}}, data), false, "a.png",
         nullptr},
        {"zero name length", RawPack("FRV!", 1, {{0, {}, 20, 0}}, data), false, nullptr, nullptr},
        {"entry past the end", RawPack("FRV!", 1, {{6, NameField("a.png"), dataAt, 11}}, data), false, "a.png",
         nullptr},
        {"entry offset past the end", RawPack("FRV!", 1, {{6, NameField("a.png"), 4000, 1}}, data), false, "a.png",
         nullptr},
        {"negative size", RawPack("FRV!", 1, {{6, NameField("a.png"), dataAt, 0xFFFFFFFF}}, data), false, "a.png",
         nullptr},
        {"offset and size wrap", RawPack("FRV!", 1, {{6, NameField("a.png"), 0x7FFFFFFF, 0x7FFFFFFF}}, data), false,
         "a.png", nullptr},
    };
    for (const PackCase& c : cases) {
        SCOPED_TRACE(c.mLabel);
        // The cases share one path, so the close at the end of the loop is needed for the next
        // count to start from zero.
        const std::string path = Write("case.Zip", c.mBytes);
        mManager.OpenPack(path.c_str());
        EXPECT_EQ(mManager.GetPackCount(), c.mRegistered ? 1u : 0u);
        if (c.mName) {
            EXPECT_EQ(mManager.Contains(c.mName), c.mExpected != nullptr);
            if (c.mExpected) {
                EXPECT_EQ(ReadWhole(c.mName), c.mExpected);
            }
        }
        // For a refused pack this closes a path that is not registered, which must change nothing.
        mManager.ClosePack(path.c_str());
        EXPECT_EQ(mManager.GetPackCount(), 0u);
    }
}

TEST_F(AssetPackTest, NamesAreExactButTheLastBackslashBecomesASlash) {
    const std::string path =
        WritePack("p.Zip", {{"x\\y\\z.png", Text("Z")}, {"Menu.png", Text("M")}, {"menu.png", Text("m")}});
    mManager.OpenPack(path.c_str());
    // The entry was packed as x\y\z.png. Only the separator before the file name is changed, and
    // the name asked for is not converted, so the original spelling no longer matches.
    EXPECT_TRUE(mManager.Contains("x\\y/z.png"));
    EXPECT_FALSE(mManager.Contains("x/y/z.png"));
    EXPECT_FALSE(mManager.Contains("x\\y\\z.png"));
    EXPECT_EQ(ReadWhole("Menu.png"), "M");
    EXPECT_EQ(ReadWhole("menu.png"), "m");
    EXPECT_FALSE(mManager.Contains("MENU.png"));
    EXPECT_EQ(mManager.CreateReadFile("absent.png"), nullptr);
    EXPECT_EQ(mManager.ReadEntry("absent.png"), nullptr);
}

TEST_F(AssetPackTest, OlderPacksWinUntilReopened) {
    const std::string a = WritePack("A.Zip", {{"a.png", Text("from A")}});
    const std::string b = WritePack("B.Zip", {{"a.png", Text("from B")}, {"b.png", Text("only B")}});
    EXPECT_FALSE(mManager.Contains("a.png"));
    mManager.OpenPack(a.c_str());
    mManager.OpenPack(b.c_str());
    EXPECT_EQ(ReadWhole("a.png"), "from A");
    // Different answers show that the two names come from different packs; after the reopening
    // below they must agree.
    EXPECT_NE(mManager.FindPackFile("a.png"), mManager.FindPackFile("b.png"));
    // Opening a path that is already open does not add a second pack. It moves A behind B in the
    // search order, so the count stays 2 and "a.png" now comes from B.
    mManager.OpenPack(a.c_str());
    EXPECT_EQ(mManager.GetPackCount(), 2u);
    EXPECT_EQ(ReadWhole("a.png"), "from B");
    EXPECT_EQ(mManager.FindPackFile("a.png"), mManager.FindPackFile("b.png"));
}

TEST_F(AssetPackTest, ClosePackMatchesTheWholePath) {
    const std::string p1 = WritePack("pack1.Zip", {{"one", Text("1")}});
    const std::string p2 = WritePack("pack2.Zip", {{"two", Text("2")}});
    mManager.OpenPack(p1.c_str());
    mManager.OpenPack(p2.c_str());
    // A common beginning of both paths, an empty path and an unknown path must each close nothing.
    mManager.ClosePack((mFolder + "/pa").c_str());
    mManager.ClosePack("");
    mManager.ClosePack((mFolder + "/nothing.Zip").c_str());
    EXPECT_EQ(mManager.GetPackCount(), 2u);
    mManager.ClosePack(p1.c_str());
    EXPECT_FALSE(mManager.Contains("one"));
    EXPECT_TRUE(mManager.Contains("two"));

    // A pack whose path merely begins with the new one stays open.
    const std::string bak = WritePack("p.Zip.bak", {{"old", Text("o")}});
    const std::string fresh = WritePack("p.Zip", {{"new", Text("n")}});
    mManager.OpenPack(bak.c_str());
    // The .bak pack has to be open already, since opening p.Zip replaces an earlier pack of that
    // path and could take this one with it.
    mManager.OpenPack(fresh.c_str());
    EXPECT_TRUE(mManager.Contains("old"));
    EXPECT_TRUE(mManager.Contains("new"));
}

TEST_F(AssetPackTest, ReadFileKeepsItsBytesAfterThePackCloses) {
    const std::string path = WritePack("p.Zip", {{"ten", Text("0123456789")}});
    mManager.OpenPack(path.c_str());
    uint8_t* entry = mManager.ReadEntry("ten");
    ASSERT_NE(entry, nullptr);
    int32_t prefix = 0;
    // The entry's size sits in the four bytes before the returned pointer. The pointer is
    // therefore not the start of the block and has to go back through FreeEntry.
    std::memcpy(&prefix, entry - 4, 4);
    EXPECT_EQ(prefix, 10);
    EXPECT_EQ(std::memcmp(entry, "0123456789", 10), 0);
    ZipManager::FreeEntry(entry);

    irr::io::IReadFile* file = mManager.CreateReadFile("ten");
    ASSERT_NE(file, nullptr);
    // Closed before the first read, so the bytes must come from the file object and not from the
    // pack.
    mManager.ClosePack(path.c_str());
    EXPECT_EQ(file->getFileName(), irr::io::path("ten"));
    // The caller holds the only reference, so the one drop below ends the object.
    EXPECT_EQ(file->getReferenceCount(), 1);
    char buffer[16] = {};
    EXPECT_EQ(file->read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "012");
    file->drop();
}

TEST_F(AssetPackTest, ReadAndSeekStayInsideTheEntry) {
    const std::string path = WritePack("p.Zip", {{"ten", Text("0123456789")}, {"empty", {}}});
    mManager.OpenPack(path.c_str());
    ZipReadFile* file = mManager.CreateReadFile("ten");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getSize(), 10);
    EXPECT_EQ(file->getPos(), 0);
    // The position may stand at the end, 10, but not beyond it. A refused seek leaves it where it
    // was.
    EXPECT_TRUE(file->seek(10, false));
    EXPECT_FALSE(file->seek(11, false));
    EXPECT_FALSE(file->seek(-1, false));
    EXPECT_EQ(file->getPos(), 10);
    EXPECT_TRUE(file->seek(4, false));
    char buffer[100] = {};
    // Six bytes remain after position 4, and the read returns that number instead of failing.
    EXPECT_EQ(file->read(buffer, 100), 6);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(file->getPos(), 10);
    EXPECT_EQ(file->read(buffer, 100), 0);
    EXPECT_TRUE(file->seek(-2, true));
    EXPECT_EQ(file->getPos(), 8);
    // Relative seeks obey the same limits: from 8, a step of -9 would give -1 and a step of 3
    // would give 11.
    EXPECT_FALSE(file->seek(-9, true));
    EXPECT_FALSE(file->seek(3, true));
    // Adding this to 8 would overflow a signed 64-bit value, so it must be refused without relying
    // on the sum.
    EXPECT_FALSE(file->seek(0x7FFFFFFFFFFFFFFFL, true));
    EXPECT_EQ(file->getPos(), 8);

    // A count near the top of 32 bits must not wrap position + count below the size.
    EXPECT_TRUE(file->seek(4, false));
    // In 32 bits 4 + 0xFFFFFFFF wraps to 3, which looks smaller than the size of 10. The buffer
    // holds 100 bytes, so the cut to 6 also protects it.
    EXPECT_EQ(file->read(buffer, 0xFFFFFFFFu), 6);
    EXPECT_EQ(file->getPos(), 10);
    file->drop();

    ZipReadFile* empty = mManager.CreateReadFile("empty");
    // An entry of zero bytes still gives a file object; null is kept for names that are not found.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getSize(), 0);
    EXPECT_EQ(empty->read(buffer, 10), 0);
    EXPECT_TRUE(empty->seek(0, false));
    empty->drop();
}

} // namespace
