/*
 * Exercises name lookup in CFileSystem and the reader factory behind createReadFile against real
 * files in temporary engine folders. Names go through the added archives first, then the path as
 * given, then the assets folder, and anything that leads out of the engine folders is refused. The
 * engine globals and the process's current directory are shared by the whole process, so the
 * fixture sets both up before a test and undoes them afterwards. The last two tests install the
 * globals themselves, to follow a reader from the factory to its release.
 */
#include "EngineLogCapture.h"

#include "engine3d/device/EngineGlobals.h"
#include "engine3d/io/CFileSystem.h"
#include "engine3d/io/CReadFile.h"
#include "engine3d/io/FileReaderFactory.h"
#include "engine3d/io/MemoryReadFile.h"
#include "support/EngineFolders.h"
#include "support/EngineTestDoubles.h"

#include <IFileArchive.h>
#include <IFileList.h>
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

using namespace Zazi::Engine3D;
using TestSupport::EngineFolders;

namespace {

using TestSupport::ReadAll;

// Serves one name from memory and lists it.
class OneFileArchive : public irr::io::IFileArchive, public irr::io::IFileList {
public:
    OneFileArchive(const char* name, const char* bytes) : mName(name), mBytes(bytes) {}
    irr::io::IReadFile* createAndOpenFile(const irr::io::path& filename) override {
        if (filename != mName) return nullptr;
        return new MemoryReadFile(mBytes.data(), static_cast<long>(mBytes.size()), filename, nullptr);
    }
    irr::io::IReadFile* createAndOpenFile(irr::u32) override { return nullptr; }
    // The archive is its own list and hands itself out without an extra reference, so the list is
    // valid only while the archive lives.
    const irr::io::IFileList* getFileList() const override { return this; }
    irr::u32 getFileCount() const override { return 1; }
    const irr::io::path& getFileName(irr::u32) const override { return mName; }
    const irr::io::path& getFullFileName(irr::u32) const override { return mName; }
    irr::u32 getFileSize(irr::u32) const override { return static_cast<irr::u32>(mBytes.size()); }
    irr::u32 getFileOffset(irr::u32) const override { return 0; }
    irr::u32 getID(irr::u32) const override { return 0; }
    bool isDirectory(irr::u32) const override { return false; }
    // Compares the whole name, folders included, and answers index 0 or -1, in step with the count
    // of 1.
    irr::s32 findFile(const irr::io::path& filename, bool) const override { return filename == mName ? 0 : -1; }
    const irr::io::path& getPath() const override { return mPath; }
    irr::u32 addItem(const irr::io::path&, irr::u32, irr::u32, bool, irr::u32) override { return 0; }
    void sort() override {}

private:
    irr::io::path mName;
    std::string mBytes;
    irr::io::path mPath = "one/";
};

class FileSystemTest : public ::testing::Test {
protected:
    FileSystemTest() {
        // The assets path has to be in place before any lookup falls back to it. The null last
        // argument leaves the choice of reader factory to the engine.
        IrrInitZaziBrasqInterface(nullptr, nullptr, nullptr, mFolders.EngineAssets().c_str(), nullptr);
        mFiles = new CFileSystem();
        char cwd[4096];
        // If getcwd fails, mOldDirectory stays empty and the destructor skips the way back.
        if (getcwd(cwd, sizeof(cwd))) mOldDirectory = cwd;
        // Names relative to the process's directory resolve from inside the package.
        EXPECT_EQ(chdir(mFolders.Package().c_str()), 0);
    }
    ~FileSystemTest() override {
        // The process must leave the package folder, or later tests in this process would start
        // from this test's directory.
        if (!mOldDirectory.empty()) {
            EXPECT_EQ(chdir(mOldDirectory.c_str()), 0);
        }
        // Undoes the constructor in reverse: the file system goes while the engine globals are
        // still set.
        mFiles->drop();
        IrrUninitZaziBrasqInterface();
    }

    // As a member it is built before the constructor's body uses it and destroyed after the
    // destructor's body has left its folder.
    EngineFolders mFolders;
    CFileSystem* mFiles = nullptr;
    std::string mOldDirectory;
};

// Each file's contents name the place it was written to, so the bytes read back show which step of
// the lookup answered. Only local.txt exists in two places.
TEST_F(FileSystemTest, LookupOrderArchivesThenThePathThenTheAssetsFolder) {
    EngineFolders::Write(mFolders.EngineAssets() + "/Meshes/x.x", "under assets");
    EngineFolders::Write(mFolders.Package() + "/local.txt", "beside the process");
    EngineFolders::Write(mFolders.EngineAssets() + "/local.txt", "under assets too");
    EngineFolders::Write(mFolders.Documents() + "/saved.db", "in documents");

    // The doubled slash is folded: "Meshes//x.x" is absent beside the process, so it becomes the
    // assets folder plus "/Meshes/x.x".
    EXPECT_EQ(std::string(mFiles->getAbsolutePath("Meshes//x.x").c_str()), mFolders.EngineAssets() + "/Meshes/x.x");
    // Found relative to the process's directory, the name comes back as given, not made absolute,
    // and the copy under the assets is not considered.
    EXPECT_EQ(std::string(mFiles->getAbsolutePath("local.txt").c_str()), "local.txt");
    const std::string saved = mFolders.Documents() + "/saved.db";
    EXPECT_EQ(std::string(mFiles->getAbsolutePath(saved.c_str()).c_str()), saved);
    // A name found nowhere also comes back unchanged, so the result alone does not prove that a
    // file exists.
    EXPECT_EQ(std::string(mFiles->getAbsolutePath("missing.x").c_str()), "missing.x");

    irr::io::IReadFile* file = mFiles->createAndOpenFile("Meshes//x.x");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "under assets");
    file->drop();
    file = mFiles->createAndOpenFile("local.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "beside the process");
    file->drop();

    // An archive comes before both.
    mFiles->addFileArchive(new OneFileArchive("local.txt", "from the archive"));
    EXPECT_EQ(mFiles->getFileArchiveCount(), 1u);
    file = mFiles->createAndOpenFile("local.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "from the archive");
    file->drop();
    // Removal is by index: the first call empties the list, so index 0 is out of range for the
    // second.
    EXPECT_TRUE(mFiles->removeFileArchive(0u));
    EXPECT_FALSE(mFiles->removeFileArchive(0u));
}

TEST_F(FileSystemTest, ANameFoundNowhereGivesNoFile) {
    EngineFolders::Write(mFolders.EngineAssets() + "/empty.bin", "");
    EngineLogCapture log;
    EXPECT_EQ(mFiles->createAndOpenFile("nowhere/at/all.x"), nullptr);
    EXPECT_EQ(mFiles->createAndOpenFile("empty.bin"), nullptr);
    EXPECT_EQ(createReadFile("/no/such/file"), nullptr);

    // Read directly, such a file reads nothing and stays at 0.
    CReadFile* missing = new CReadFile("/no/such/file");
    EXPECT_FALSE(missing->isOpen());
    char byte = 0;
    EXPECT_EQ(missing->read(&byte, 1), 0);
    EXPECT_FALSE(missing->seek(0, false));
    EXPECT_EQ(missing->getPos(), 0);
    missing->drop();
}

TEST_F(FileSystemTest, PathsFromDataStayInsideTheEngineFolders) {
    EngineFolders::Write(mFolders.Root() + "/outside.txt", "secret");
    const std::string outside = mFolders.Root() + "/outside.txt";
    // A relative name is tried from the process's directory and from the assets folder, which lie
    // at different depths, so climbing out is tried with one and with three levels.
    EXPECT_EQ(mFiles->createAndOpenFile("../outside.txt"), nullptr);
    EXPECT_EQ(mFiles->createAndOpenFile("../../../outside.txt"), nullptr);
    EXPECT_EQ(mFiles->createAndOpenFile(outside.c_str()), nullptr);
    // The file does exist on disk, so false here means the path was refused.
    EXPECT_FALSE(mFiles->existFile(outside.c_str()));
    EXPECT_FALSE(mFiles->existFile("../outside.txt"));
    EXPECT_EQ(std::string(mFiles->getAbsolutePath("../outside.txt").c_str()), "../outside.txt");

    // A link inside the package that points out of it is refused too.
    ASSERT_EQ(symlink(outside.c_str(), (mFolders.EngineAssets() + "/link.txt").c_str()), 0);
    EXPECT_EQ(mFiles->createAndOpenFile("link.txt"), nullptr);
}

// Unlike createAndOpenFile, existFile does not fall back to the assets folder, so false from it
// does not mean that opening the name fails.
TEST_F(FileSystemTest, ExistFileLooksInArchivesAndAtTheNameAsGiven) {
    EngineFolders::Write(mFolders.EngineAssets() + "/only-in-assets.x", "x");
    EngineFolders::Write(mFolders.Package() + "/here.x", "x");
    EXPECT_FALSE(mFiles->existFile("only-in-assets.x"));
    EXPECT_TRUE(mFiles->existFile("here.x"));
    EXPECT_FALSE(mFiles->existFile("archived.x"));
    mFiles->addFileArchive(new OneFileArchive("archived.x", "a"));
    EXPECT_TRUE(mFiles->existFile("archived.x"));
}

TEST_F(FileSystemTest, WorkingDirectoryAndListsNeverTouchTheProcess) {
    const std::string expected = mFolders.Package() + "/";
    EXPECT_EQ(std::string(mFiles->getWorkingDirectory().c_str()), expected);
    EXPECT_FALSE(mFiles->changeWorkingDirectoryTo("/tmp"));
    EXPECT_EQ(std::string(mFiles->getWorkingDirectory().c_str()), expected);
    EXPECT_EQ(mFiles->createFileList(), nullptr);

    // The setter returns the previous mode, which shows that native is the default. In native mode
    // directory changes are refused and there is no list; virtual mode allows both.
    EXPECT_EQ(mFiles->setFileListSystem(irr::io::FILESYSTEM_VIRTUAL), irr::io::FILESYSTEM_NATIVE);
    EXPECT_TRUE(mFiles->changeWorkingDirectoryTo("one/"));
    mFiles->addFileArchive(new OneFileArchive("one/entry.x", "e"));
    mFiles->addFileArchive(new OneFileArchive("two/other.x", "o"));
    irr::io::IFileList* list = mFiles->createFileList();
    ASSERT_NE(list, nullptr);
    // Only one/entry.x matches the working directory "one/", so the other two of the three entries
    // are not files from the archives.
    EXPECT_EQ(list->getFileCount(), 3u);
    EXPECT_NE(list->findFile("one/entry.x"), -1);
    EXPECT_EQ(list->findFile("two/other.x"), -1);
    list->drop();
    EXPECT_EQ(mFiles->setFileListSystem(irr::io::FILESYSTEM_NATIVE), irr::io::FILESYSTEM_VIRTUAL);
}

// A factory whose readers count how they end.
class CountingFactory : public IFileReaderFactory {
public:
    irr::io::IReadFile* createFileReader(const char* fileName) override {
        ++mMade;
        mLast = new MemoryReadFile("abc", 3, fileName, nullptr);
        return mLast;
    }
    bool releaseFileReader(irr::io::IReadFile* reader) override {
        ++mReleased;
        // The base class does the actual release; this override only counts it.
        return IFileReaderFactory::releaseFileReader(reader);
    }
    int mMade = 0;
    int mReleased = 0;
    // Borrowed: once the reader has been released it must not be used. The test reads it only
    // after a leak has kept the reader alive.
    irr::io::IReadFile* mLast = nullptr;
};

TEST(EngineGlobalsTest, ReadFilesGoThroughTheInstalledFactory) {
    auto* factory = new CountingFactory();
    IrrInitZaziBrasqInterface(nullptr, nullptr, nullptr, nullptr, factory);
    ASSERT_NE(g_strAssetsPath, nullptr);
    EXPECT_STREQ(g_strAssetsPath, "");
    // One reference is the test's own from new, the other is held by the engine globals.
    EXPECT_EQ(factory->getReferenceCount(), 2);
    irr::io::IReadFile* file = createReadFile("any name");
    ASSERT_NE(file, nullptr);
    // No such file is on disk; the size 3 is that of the factory's "abc", so the file is reading
    // through the factory's reader.
    EXPECT_EQ(file->getSize(), 3);
    EXPECT_EQ(std::string(file->getFileName().c_str()), "any name");
    file->drop();
    EXPECT_EQ(factory->mMade, 1);
    EXPECT_EQ(factory->mReleased, 1);

    // A file that outlives the factory's registration leaks its reader rather than freeing it
    // through something else, and says so once.
    file = createReadFile("late");
    // Uninstalls the factory while a file made through it is still open, and gives back the
    // globals' reference, so the count falls from 2 to 1.
    IrrUninitZaziBrasqInterface();
    EXPECT_EQ(g_FileReader, nullptr);
    EXPECT_EQ(g_strAssetsPath, nullptr);
    EXPECT_EQ(factory->getReferenceCount(), 1);
    {
        EngineLogCapture log;
        file->drop();
        EXPECT_EQ(log.Count("CReadFile::~CReadFile - Error: the g_FileReader was reseted prior to the destruction "
                            "of the file. Memory Leak!"),
                  1u);
    }
    EXPECT_EQ(factory->mReleased, 1);
    // The leaked reader still has its creation reference, which the test drops itself through the
    // pointer the factory kept.
    EXPECT_EQ(factory->mLast->getReferenceCount(), 1);
    factory->mLast->drop();
    IrrUninitZaziBrasqInterface();  // a second time does nothing
    factory->drop();
}

TEST(EngineGlobalsTest, DefaultsForMissingArguments) {
    IrrInitZaziBrasqInterface(nullptr, nullptr, nullptr, "/assets/Irrlicht", nullptr);
    EXPECT_NE(g_Allocator, nullptr);
    EXPECT_STREQ(g_strAssetsPath, "/assets/Irrlicht");
    // A dynamic_cast of null gives null, so this checks both that a factory was installed and that
    // it is the default one.
    EXPECT_NE(dynamic_cast<DefaultFileReaderFactory*>(g_FileReader), nullptr);
    IrrUninitZaziBrasqInterface();
    EXPECT_EQ(g_Allocator, nullptr);
}

} // namespace
