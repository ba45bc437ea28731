/*
 * Writes entries through IniFile into real files in a temporary folder and into caller-supplied
 * streams, then compares exact bytes as well as the values read back. A typical test puts down
 * starting contents, binds an IniFile to the path, writes, and checks the raw file plus a lookup.
 * The fixture owns the folder, so tests can also look for leftovers beside the settings file. Two
 * tests take write access away through mode bits or the Linux immutable flag; guard objects give
 * it back before the fixture deletes the folder, and these tests skip where access cannot be taken
 * away.
 */
#include "data/ini/IniFile.h"
#include "data/io/FileStream.h"
#include "data/io/MemoryStream.h"
#include "tests/support/EncodeText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace Zazi::IO;

using TestSupport::Enc;
using TestSupport::Encode;

// A negative result from ReadEntry becomes "<missing>", which keeps a failed lookup apart from an
// entry whose value is empty.
std::u16string ReadBack(IniFile& ini, const char16_t* section, const char16_t* key) {
    kelvstl::string16 out;
    return ini.ReadEntry(section, key, out) < 0 ? u"<missing>" : std::u16string(out.data(), out.size());
}

// Rewinds first because a write may leave the position anywhere, then trims the buffer to the
// count Read returns, so a short read gives a shorter string and not trailing NULs.
std::string ReadStream(IStream& stream) {
    std::string bytes(stream.GetSize(), '\0');
    stream.SetPosition(0, PositionBegin);
    bytes.resize(stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return bytes;
}

class IniWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset; otherwise the folder would be made directly under the
        // root.
        std::string pattern = std::string(root && *root ? root : "/tmp") + "/iniwrite-XXXXXX";
        // mkdtemp fills in the X characters in place, so the pattern needs a writable buffer and
        // holds the real name only after the call. If it fails, mDir stays empty and TearDown
        // removes nothing.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
        mPath = mDir + "/settings.ini";
    }
    void TearDown() override {
        // The error_code overload keeps a failed deletion from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(mDir, ignored);
    }

    // Replaces any earlier contents. The temporary stream closes at the end of the statement, so
    // the bytes are in the file before an IniFile opens it.
    void Put(const std::string& bytes) const { std::ofstream(mPath, std::ios::binary) << bytes; }
    // A file that cannot be opened gives an empty string, the same as an empty file. Binary mode
    // and raw buffer iterators leave line ends and blanks as they are.
    std::string Contents() const {
        std::ifstream in(mPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Everything in the folder besides the settings file: leftovers of a rewrite.
    std::vector<std::string> Strays() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mDir)) {
            if (entry.path() != mPath) names.push_back(entry.path().filename().string());
        }
        return names;
    }

    std::string mDir;
    std::string mPath;
};

TEST_F(IniWriteTest, NewFileThenReplace) {
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(mPath.c_str()));
    // No file exists yet, so this one call has to make the file, the section header and the entry.
    ASSERT_TRUE(ini.WriteEntry(u"S", u"a", u"1"));
    EXPECT_EQ(Contents(), "[S]\r\na = 1\r\n") << "UTF-8, no byte-order mark, CR LF";

    // The replaced line is rewritten whole in the new spelling, followed by one blank line.
    ASSERT_TRUE(ini.WriteEntry(u"s", u"A", u"2"));
    // Names match without regard to case, but the header keeps its old spelling while the key line
    // takes the caller's: "a = 1" becomes "A = 2" under an unchanged "[S]".
    EXPECT_EQ(Contents(), "[S]\r\nA = 2\r\n\r\n");
    EXPECT_EQ(ReadBack(ini, u"S", u"a"), u"2");
    EXPECT_TRUE(Strays().empty());
}

// Exact results of each way an entry can land, in a file written by someone else.
TEST_F(IniWriteTest, WhereEntriesLand) {
    struct Case {
        const char* mName;
        std::string mBefore;
        const char16_t* mSection;
        const char16_t* mKey;
        std::string mAfter;
    };
    // Old line ends stay as they were and new text uses CR LF: "[S]\nx = 1" first gets the missing
    // CR LF, then "new = v". A new key goes right in front of the next header, hence after ";
    // about T". A replacement also takes the blank lines that follow the old one: the two before
    // "[T]" shrink to one.
    const Case cases[] = {
        {"before the next header, after its comments", "[S]\r\nx = 1\r\n; about T\r\n[T]\r\ny = 2\r\n", u"S", u"new",
         "[S]\r\nx = 1\r\n; about T\r\nnew = v\r\n[T]\r\ny = 2\r\n"},
        {"at the end of the last section, after a missing line end", "[S]\nx = 1", u"s", u"new",
         "[S]\nx = 1\r\nnew = v\r\n"},
        {"a new section at the end", "[S]\nx = 1", u"Other", u"k", "[S]\nx = 1\r\n[Other]\r\nk = v\r\n"},
        {"a new section after a complete last line", "[S]\nx = 1\n", u"Other", u"k", "[S]\nx = 1\n[Other]\r\nk = v\r\n"},
        {"replacing keeps nothing of the old line", "[S]\n  X\t=   old  \n\n\n[T]\n", u"S", u"x",
         "[S]\nx = v\r\n\r\n[T]\n"},
        {"replacing the last line", "[S]\nx = old", u"S", u"X", "[S]\nX = v\r\n\r\n"},
        {"the first of two keys is replaced", "[S]\nk = 1\nk = 2\n", u"S", u"k", "[S]\nk = v\r\n\r\nk = 2\n"},
        {"comments and stray lines stay", "[S]\n;c\nnoise\nk = 1\n", u"S", u"k", "[S]\n;c\nnoise\nk = v\r\n\r\n"},
        {"an empty file", "", u"S", u"k", "[S]\r\nk = v\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        Put(c.mBefore);
        IniFile ini;
        ASSERT_TRUE(ini.SetPath(mPath.c_str()));
        ASSERT_TRUE(ini.WriteEntry(c.mSection, c.mKey, u"v"));
        EXPECT_EQ(Contents(), c.mAfter);
        // With two k entries this also shows that a lookup takes the first: it finds v although "k
        // = 2" is still there.
        EXPECT_EQ(ReadBack(ini, c.mSection, c.mKey), u"v");

        // The same in place in a caller's memory stream.
        MemoryStream memory(c.mBefore.data(), static_cast<uint32_t>(c.mBefore.size()));
        // Results can outgrow the starting text, as the empty file does in going from 0 to 12
        // bytes, so the stream must be allowed to grow.
        memory.SetOption(MemoryStream::OptionResizeEnabled, 1);
        IniFile inMemory(&memory);
        ASSERT_TRUE(inMemory.WriteEntry(c.mSection, c.mKey, u"v"));
        EXPECT_EQ(ReadStream(memory), c.mAfter);
        EXPECT_EQ(ReadBack(inMemory, c.mSection, c.mKey), u"v");
    }
}

// Writes keep the file's encoding and byte-order mark, and what is written reads back.
TEST_F(IniWriteTest, EncodingsRoundTrip) {
    const std::u16string before = u"[Gr\u00FC\u00DFe]\r\nold = x\r\n[Z]\r\nz = 1\r\n";
    // Traces all three writes: "old" is replaced and gains a blank line, "added" lands after that
    // blank line and in front of [Z], and [Neu] goes to the end.
    const std::u16string after =
        u"[Gr\u00FC\u00DFe]\r\nold = \u2603 neu\r\n\r\nadded = caf\u00E9\r\n[Z]\r\nz = 1\r\n[Neu]\r\nn = 1\r\n";
    struct Case {
        Enc mEnc;
        bool mBom;
    };
    // In the rows without a mark the object is told nothing but the path, so the encoding has to
    // be worked out from the bytes.
    const Case cases[] = {{Enc::Utf8, false},    {Enc::Utf8, true},     {Enc::Utf16LE, true}, {Enc::Utf16LE, false},
                          {Enc::Utf16BE, true},  {Enc::Utf16BE, false}, {Enc::Utf32LE, true}, {Enc::Utf32BE, true},
                          {Enc::Utf32LE, false}, {Enc::Utf32BE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "encoding " << static_cast<int>(c.mEnc) << (c.mBom ? " with mark" : ""));
        Put(Encode(before, c.mEnc, c.mBom));
        {
            // The writer lives in its own scope so that it is destroyed before the file is
            // compared and opened by a second object.
            IniFile ini;
            ASSERT_TRUE(ini.SetPath(mPath.c_str()));
            ASSERT_TRUE(ini.WriteEntry(u"gr\u00FC\u00DFe", u"old", u"\u2603 neu"));
            ASSERT_TRUE(ini.WriteEntry(u"GR\u00FC\u00DFE", u"added", u"caf\u00E9"));
            ASSERT_TRUE(ini.WriteEntry(u"Neu", u"n", u"1"));
        }
        EXPECT_EQ(Contents(), Encode(after, c.mEnc, c.mBom));

        IniFile reader;
        ASSERT_TRUE(reader.SetPath(mPath.c_str()));
        EXPECT_EQ(ReadBack(reader, u"Gr\u00FC\u00DFe", u"OLD"), u"\u2603 neu");
        EXPECT_EQ(ReadBack(reader, u"Gr\u00FC\u00DFe", u"added"), u"caf\u00E9");
        EXPECT_EQ(ReadBack(reader, u"neu", u"n"), u"1");
        EXPECT_EQ(ReadBack(reader, u"z", u"z"), u"1");
    }
}

// Many writes in a row on one object, with the index moving under them, kept open or not.
TEST_F(IniWriteTest, ManyWritesReadBack) {
    for (const int32_t keepOpen : {1, 0}) {
        SCOPED_TRACE(keepOpen ? "kept open" : "closed between calls");
        // The second pass must start without a file too. On the first pass there is none, which
        // remove accepts without an error.
        std::filesystem::remove(mPath);
        IniFile ini;
        ASSERT_TRUE(ini.SetPath(mPath.c_str()));
        ini.SetOption(IniFile::OptionKeepOpen, keepOpen);
        for (int round = 0; round < 2; ++round) {
            for (int s = 0; s < 4; ++s) {
                for (int k = 0; k < 6; ++k) {
                    const std::u16string section = u"Section" + std::u16string(1, char16_t(u'A' + s));
                    const std::u16string key = u"key" + std::u16string(1, char16_t(u'0' + k));
                    // Round 0 creates the 24 entries and round 1 replaces them. Section C, key3 (s
                    // = 2, k = 3) ends as "1-23".
                    ASSERT_TRUE(ini.WriteEntryFormatted(section.c_str(), key.c_str(), u"%d-%d", round, s * 10 + k));
                }
            }
        }
        if (!keepOpen) {
            EXPECT_EQ(ini.GetStream()->GetAccess(), 0);
        }
        IniFile reader;
        ASSERT_TRUE(reader.SetPath(mPath.c_str()));
        int32_t entries = 0;
        for (int s = 0; s < 4; ++s) {
            const std::u16string name = u"Section" + std::u16string(1, char16_t(u'A' + s));
            // Without a callback the call serves as a count: 6 entries for each of the 4 sections.
            entries += reader.EnumEntries(name.c_str(), nullptr, nullptr);
            for (int k = 0; k < 6; ++k) {
                // No write produces -1, so a field that was not parsed cannot pass the checks
                // below.
                int32_t round = -1;
                int32_t number = -1;
                const std::u16string key = u"KEY" + std::u16string(1, char16_t(u'0' + k));
                EXPECT_EQ(reader.ReadEntryFormatted(name.c_str(), key.c_str(), u"%d-%d", &round, &number), 2);
                EXPECT_EQ(round, 1);
                EXPECT_EQ(number, s * 10 + k);
            }
        }
        EXPECT_EQ(entries, 24) << "replacing never duplicates an entry";
        EXPECT_TRUE(Strays().empty());
    }
}

TEST_F(IniWriteTest, OtherWriteForms) {
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(mPath.c_str()));
    const uint8_t bytes[] = {0x0A, 0xFF, 0x00, 0x7C};
    ASSERT_TRUE(ini.WriteBinary(u"bin", u"blob", bytes, 4));
    // A length of zero still writes the key, with an empty value.
    ASSERT_TRUE(ini.WriteBinary(u"bin", u"none", bytes, 0));
    // Values are data, never formats; the caller's format is the only one.
    ASSERT_TRUE(ini.WriteEntry("Text", "Pct", "100%s %n"));
    // The format is expanded once: the "%d" inside the argument "50%d" stays text, giving
    // "50%d|7".
    ASSERT_TRUE(ini.WriteEntryFormatted("Text", "Fmt", "%s|%d", "50%d", 7));
    ASSERT_TRUE(ini.WriteEntry("Text", "Null", nullptr));
    EXPECT_EQ(Contents(),
              "[bin]\r\nblob = 0AFF007C\r\nnone = \r\n[Text]\r\nPct = 100%s %n\r\nFmt = 50%d|7\r\nNull = \r\n");

    uint8_t back[4] = {};
    // The result is the length of the stored text "0AFF007C", 8 characters, although 4 bytes are
    // filled in.
    EXPECT_EQ(ini.ReadBinary(u"BIN", u"blob", back, 4), 8);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 4), std::vector<uint8_t>(bytes, bytes + 4));
    kelvstl::string text;
    EXPECT_EQ(ini.ReadEntry("text", "pct", text), 8);
    EXPECT_EQ(std::string(text.c_str()), "100%s %n");
    // 0xC3 opens a two-byte UTF-8 sequence and "(" cannot continue it, so the value is not valid
    // UTF-8 and is refused.
    EXPECT_FALSE(ini.WriteEntry("Text", "bad", "\xC3("));
}

// Texts that would read back as something else, or not at all, are refused and nothing changes.
TEST_F(IniWriteTest, RefusedTexts) {
    Put("[S]\r\nk = 1\r\n");
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(mPath.c_str()));
    struct Case {
        const char16_t* mSection;
        const char16_t* mKey;
        const char16_t* mValue;
    };
    // Each text would break the line format. The first value would add a section [Evil], "a]b"
    // would end the header early, "a=b" would split at the wrong sign, "[k" would look like a
    // header and ";k" like a comment, and outer blanks would be trimmed off. Empty or null names
    // are refused as well.
    const Case cases[] = {
        {u"S", u"k", u"1\r\n[Evil]\r\nx = 2"}, {u"S", u"k", u"a\nb"},   {u"S\n", u"k", u"1"}, {u"a]b", u"k", u"1"},
        {u"S", u"a=b", u"1"},                  {u"S", u"[k", u"1"},     {u"S", u";k", u"1"},  {u"S", u" k", u"1"},
        {u"S", u"k\t", u"1"},                  {u"", u"k", u"1"},       {u"S", u"", u"1"},    {nullptr, u"k", u"1"},
    };
    for (const Case& c : cases) EXPECT_FALSE(ini.WriteEntry(c.mSection, c.mKey, c.mValue));
    // One comparison after the loop is enough, since any write that got through would have left
    // its mark in the file.
    EXPECT_EQ(Contents(), "[S]\r\nk = 1\r\n");

    IniFile unbound;
    EXPECT_FALSE(unbound.WriteEntry(u"S", u"k", u"1"));
}

TEST_F(IniWriteTest, HandedInStreams) {
    Put("[S]\r\nk = 1\r\n");
    {
        FileStream readOnly(mPath.c_str());
        ASSERT_TRUE(readOnly.Open(AccessRead, OpenExisting));
        IniFile ini(&readOnly);
        // The object has to work with the access the caller opened: writing fails, while reading
        // through the same stream still works.
        EXPECT_FALSE(ini.WriteEntry(u"S", u"k", u"2"));
        EXPECT_EQ(ReadBack(ini, u"S", u"k"), u"1");
    }
    EXPECT_EQ(Contents(), "[S]\r\nk = 1\r\n");

    // A caller's file stream opened for writing is edited where it stands and stays open.
    {
        FileStream stream(mPath.c_str());
        ASSERT_TRUE(stream.Open(AccessReadWrite, OpenExisting));
        // The IniFile uses the stream through a pointer, so the stream is declared first and
        // outlives it.
        IniFile ini(&stream);
        ASSERT_TRUE(ini.WriteEntry(u"S", u"k", u"22"));
        // The new text is one byte shorter than "k = 22", so editing in place must also shorten
        // the file or an old byte would trail at the end. The blank line from the first write is
        // replaced, not doubled.
        ASSERT_TRUE(ini.WriteEntry(u"S", u"k", u"3"));
        EXPECT_TRUE(stream.IsOpen());
    }
    EXPECT_EQ(Contents(), "[S]\r\nk = 3\r\n\r\n");

    // A fixed-size memory stream cannot take a longer text: the failure is reported.
    const std::string text = "[S]\nk = 1\n";
    // OptionResizeEnabled is not set here, which leaves the stream at its 10 bytes.
    MemoryStream fixed(text.data(), static_cast<uint32_t>(text.size()));
    IniFile ini(&fixed);
    EXPECT_FALSE(ini.WriteEntry(u"S", u"k", u"a much longer value"));
}

// Rewrites keep what the old file was: its permissions and, through a link, the link.
TEST_F(IniWriteTest, RewriteKeepsModeAndLinks) {
    Put("[S]\nk = 1\n");
    ASSERT_EQ(::chmod(mPath.c_str(), 0640), 0);
    const std::string link = mDir + "/link.ini";
    ASSERT_EQ(::symlink(mPath.c_str(), link.c_str()), 0);

    IniFile ini;
    ASSERT_TRUE(ini.SetPath(link.c_str()));
    ASSERT_TRUE(ini.WriteEntry(u"S", u"k", u"2"));
    // Writing through the link must change the file it points to. Renaming a new file over
    // link.ini would have put a plain file in the link's place and left mPath with the old text.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Contents(), "[S]\nk = 2\r\n\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(mPath.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A folder that takes no new files: the write reports failure and the old file stays whole.
// Root ignores permission bits, so there the folder is made immutable instead.
class UnwritableFolder {
public:
    // Tries mode bits first and tests them with a real file creation. If that still succeeds, it
    // sets the immutable flag and tests again, so Ready() reports what the folder actually does
    // and not which calls succeeded.
    explicit UnwritableFolder(const std::string& dir) : mDir(dir) {
        ::chmod(dir.c_str(), 0555);
        if (!CanCreate()) {
            mReady = true;
            return;
        }
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            int flags = 0;
            // Reads the flags before setting them, so the folder's other flags are kept.
            if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags |= FS_IMMUTABLE_FL;
                mImmutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
            }
            ::close(fd);
        }
        mReady = mImmutable && !CanCreate();
    }
    // The flag is cleared before the mode is restored, because an immutable folder refuses mode
    // changes too. Without both steps the fixture could not delete the contents.
    ~UnwritableFolder() {
        if (mImmutable) {
            const int fd = ::open(mDir.c_str(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0) ::close(fd);
        }
        ::chmod(mDir.c_str(), 0755);
    }
    bool Ready() const { return mReady; }

private:
    // Creating a file is the reliable question, as root passes permission checks whatever the mode
    // says. The probe is unlinked again so that it does not show up in Strays().
    bool CanCreate() const {
        const std::string probe = mDir + "/probe";
        const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0) return false;
        ::close(fd);
        ::unlink(probe.c_str());
        return true;
    }

    std::string mDir;
    // Set only when this object put the flag on, so the destructor does not touch flags otherwise.
    bool mImmutable = false;
    bool mReady = false;
};

TEST_F(IniWriteTest, UnwritableFolderKeepsOldFile) {
    const std::string before = "[S]\r\nk = 1\r\n[T]\r\nt = 2\r\n";
    Put(before);
    ::chmod(mPath.c_str(), 0644);
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(mPath.c_str()));
    EXPECT_EQ(ReadBack(ini, u"S", u"k"), u"1");
    {
        UnwritableFolder folder(mDir);
        // The skip returns from the test body, and the guard's destructor still reopens the folder
        // on the way out.
        if (!folder.Ready()) GTEST_SKIP() << "this file system cannot refuse new files here";
        // Covers the three kinds of edit: replacing a line, adding to a section and adding a
        // section.
        EXPECT_FALSE(ini.WriteEntry(u"S", u"k", u"changed"));
        EXPECT_FALSE(ini.WriteEntry(u"S", u"new", u"x"));
        EXPECT_FALSE(ini.WriteEntry(u"New", u"k", u"x"));
        EXPECT_EQ(Contents(), before);
        EXPECT_EQ(ReadBack(ini, u"S", u"k"), u"1");
    }
    EXPECT_TRUE(Strays().empty());

    // The object stays usable once the folder takes files again.
    ASSERT_TRUE(ini.WriteEntry(u"S", u"k", u"changed"));
    EXPECT_EQ(ReadBack(ini, u"S", u"k"), u"changed");
}

// Makes a file that cannot be opened for writing (immutable for root, read-only otherwise)
// and lets it go again.
bool SetFileLocked(const std::string& path, bool locked) {
    ::chmod(path.c_str(), locked ? 0444 : 0644);
    const int probe = ::open(path.c_str(), O_RDWR);
    // A failed open means the file is locked: success when locking, failure when unlocking. If it
    // opens despite mode 0444, as for root, the immutable flag is needed.
    if (probe < 0) return locked;
    ::close(probe);
    if (!locked) return true;
    const int fd = ::open(path.c_str(), O_RDONLY);
    int flags = 0;
    bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags |= FS_IMMUTABLE_FL;
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0) ::close(fd);
    return ok;
}

// Undoes either kind of lock. The immutable flag has to go first, since the chmod in SetFileLocked
// fails while it is set. Calling it on an unlocked file does no harm.
void UnlockFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0) ::close(fd);
    SetFileLocked(path, false);
}

// A file that exists but cannot be opened for writing is retried until the lock timeout is
// used up; without one the write fails and the file is untouched.
TEST_F(IniWriteTest, LockedFileIsRetried) {
    const std::string before = "[S]\r\nk = 1\r\n";
    Put(before);
    if (!SetFileLocked(mPath, true)) GTEST_SKIP() << "cannot lock a file here";
    // Unlocks on every way out of the test, including a failed ASSERT, so that TearDown can delete
    // the file. A second unlock after the thread's own changes nothing.
    struct Unlock {
        std::string mPath;
        ~Unlock() { UnlockFile(mPath); }
    } unlockAtEnd{mPath};

    IniFile ini;
    ASSERT_TRUE(ini.SetPath(mPath.c_str()));
    EXPECT_EQ(ReadBack(ini, u"S", u"k"), u"1");
    EXPECT_FALSE(ini.WriteEntry(u"S", u"k", u"2"));
    EXPECT_EQ(Contents(), before);
    EXPECT_EQ(ReadBack(ini, u"S", u"k"), u"1");

    // The timeout is far beyond the moment the file is let go, so this does not race.
    ini.SetOption(IniFile::OptionLockTimeout, 60000);
    // Lets the file go while WriteEntry below is still retrying on the main thread.
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        UnlockFile(mPath);
    });
    const bool written = ini.WriteEntry(u"S", u"k", u"2");
    // Joins before the result is checked, because destroying a joinable thread ends the program.
    release.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(ReadBack(ini, u"S", u"k"), u"2");
}

TEST_F(IniWriteTest, MissingFolderFails) {
    IniFile ini;
    // Setting the path succeeds even though its folder does not exist; the failure shows up at the
    // write.
    ASSERT_TRUE(ini.SetPath((mDir + "/no/such/folder/settings.ini").c_str()));
    EXPECT_FALSE(ini.WriteEntry(u"S", u"k", u"1"));
    ASSERT_TRUE(std::filesystem::create_directory(mPath));
    IniFile onFolder;
    ASSERT_TRUE(onFolder.SetPath(mPath.c_str()));
    EXPECT_FALSE(onFolder.WriteEntry(u"S", u"k", u"1")) << "the path names a folder";
}

} // namespace
