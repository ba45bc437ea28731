/*
 * Tests how the engine opens packed resources: GameKeyEncoder turns a file name into a resource
 * key, CResourceManReader looks that key up through the resource manager, and a
 * CResourceManFactory makes a resource from the record found. The archive tests build a package
 * with the pack tool and read it back along this path; the others call the encoder or a factory
 * directly. The current manager is global state, so code that sets one puts the previous one back.
 */
#include "data/io/MemoryStream.h"
#include "data/resources/CacheBasic.h"
#include "data/resources/DatabasePackedFile.h"
#include "data/resources/Manager.h"
#include "data/resources/Record.h"
#include "engine3d/device/EngineGlobals.h"
#include "engine3d/device/GameKeyEncoder.h"
#include "engine3d/io/CFileSystem.h"
#include "engine3d/io/ResourceManArchive.h"
#include "engine3d/io/ResourceManFactory.h"
#include "support/EngineFolders.h"
#include "support/EngineTestDoubles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace Zazi::Engine3D;
using Zazi::GameFoundation::GameKeyEncoder;
using Zazi::ResourceMan::ResourceKey;
namespace GF = Zazi::GameFoundation;
namespace RM = Zazi::ResourceMan;
using TestSupport::EngineFolders;

namespace {

using TestSupport::ReadAll;

// Case does not matter, and the whole text after the last dot has to match: board.tgax gives 0
// although it starts like tga, and a.b.png counts as png. A dot in a folder name makes no
// extension, while a bare .x still has its type. 0 stands for no known type.
TEST(GameKeyEncoderTest, FileTypeTable) {
    const struct {
        const char* mName;
        uint32_t mType;
    } cases[] = {
        {"board.tga", 0x2F7D0006u}, {"BOARD.TGA", 0x2F7D0006u}, {"board.tgax", 0},      {"board", 0},
        {"icon.bmp", 0x2F7D0005u},  {"mesh.x", 0x2F7D0008u},     {"mesh.X3G", 0x2F7D0009u},
        {"photo.jpg", 0x2F7D0002u}, {"intro.mov", 0},            {"logo.png", 0x2F7D0004u},
        {"light.vsh", 0x2F7D0010u}, {"light.fsh", 0x2F7D0012u},  {"notes.txt", 0},
        {"dir.v2/file", 0},         {"a.b.png", 0x2F7D0004u},    {".x", 0x2F7D0008u},
    };
    for (const auto& c : cases) EXPECT_EQ(GameKeyEncoder::GetTypeOfExtension(c.mName), c.mType) << c.mName;
}

// Owns the manager outright and deletes it at the end, while the cache, databases and factories
// are reference counted.
class ResourceArchiveTest : public ::testing::Test {
protected:
    ResourceArchiveTest() {
        mManager = new (0, nullptr, "test manager", 0) RM::Manager();
        mManager->Init();
        // As the loading manager sets it up: resources offered to a cache.
        auto* cache = new (0, nullptr, "test cache", 0) RM::CacheBasic();
        cache->AddRef();
        EXPECT_TRUE(mManager->AddCache(true, cache, 0));
        // From here the cache lives by the manager's reference; the fixture's own was needed just
        // to carry it through AddCache.
        cache->Release();
        mPrevious = RM::SetManager(mManager);
        for (uint32_t i = 0; i < 5; ++i) {
            static constexpr uint32_t kTypes[] = {GF::kResourceTypeTga, GF::kResourceTypeJpg, GF::kResourceTypeX,
                                                  GF::kResourceTypeX3g, GF::kResourceTypePng};
            mFactories[i] = new (0, nullptr, "test factory", 0) CResourceManFactory(kTypes[i]);
            // This reference is kept until the destructor, which must name the same objects to
            // unregister them.
            mFactories[i]->AddRef();
            EXPECT_TRUE(mManager->RegisterFactory(true, mFactories[i], 0));
        }
    }
    // The order matters. Factories are unregistered while the manager still runs, and the previous
    // manager becomes current before the delete, so the global pointer is not left on freed
    // memory.
    ~ResourceArchiveTest() override {
        for (CResourceManFactory* factory : mFactories) {
            mManager->RegisterFactory(false, factory, 0);
            factory->Release();
        }
        mManager->Shutdown();
        RM::SetManager(mPrevious);
        delete mManager;
    }

    // Packs the files with the vududa-pack tool, keyed the way the engine's encoder keys names.
    std::string BuildPackage() {
        const std::string folder = mFolders.Root() + "/source";
        EngineFolders::Write(folder + "/model.x", "xof 0303txt 0032 mesh bytes");
        EngineFolders::Write(folder + "/model.x3g", "side file");
        EngineFolders::Write(folder + "/logo.png", std::string("\x89PNG\r\n", 6));
        EngineFolders::Write(folder + "/notes.txt", "not an engine file");
        const std::string package = mFolders.Root() + "/meshes.db";
        std::string command = EngineFolders::PackTool();
        // The group and type numbers must equal those the encoder produces, or a lookup by name
        // would miss: 0x2F7D0008 for x, 0x2F7D0009 for x3g and 0x2F7D0004 for png. No type is
        // named for txt.
        command += " build --group 0x4F5EE58D --type-name 0x2F7D0008=x --type-name 0x2F7D0009=x3g";
        command += " --type-name 0x2F7D0004=png ";
        command += folder;
        command += " ";
        command += package;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return package;
    }

    // The location is set before Open, and the manager gets the database already open. Each byte
    // of the path becomes one UTF-16 unit, which suits ASCII paths.
    void AddDatabase(const std::string& path) {
        RM::DatabasePackedFile* database = RM::DatabasePackedFile::Create();
        database->AddRef();
        database->Init();
        const std::u16string wide(path.begin(), path.end());
        database->SetLocation(wide.c_str());
        EXPECT_TRUE(database->Open(Zazi::IO::AccessRead, Zazi::IO::DefaultDisposition, false));
        EXPECT_TRUE(mManager->AddDatabase(true, database, 0));
        database->Release();
    }

    EngineFolders mFolders;
    RM::Manager* mManager = nullptr;
    RM::Manager* mPrevious = nullptr;
    CResourceManFactory* mFactories[5] = {};
};

TEST_F(ResourceArchiveTest, APackedFileOpensAsEngineFiles) {
    AddDatabase(BuildPackage());
    auto* reader = new CResourceManReader(mManager, new GameKeyEncoder());
    EXPECT_EQ(static_cast<uint32_t>(reader->getType()), 0x46504244u);
    // The reader lists no files and opens none by index, so callers have to ask by name.
    EXPECT_EQ(reader->getFileList()->getFileCount(), 0u);
    EXPECT_EQ(reader->createAndOpenFile(0u), nullptr);

    // Folder and case play no part in the key, so all three names reach one resource. The opened
    // file still reports the name it was asked for.
    const char* sameResource[] = {"model.x", "Meshes/model.x", "dir/sub/MODEL.X"};
    for (const char* name : sameResource) {
        irr::io::IReadFile* file = reader->createAndOpenFile(name);
        ASSERT_NE(file, nullptr) << name;
        EXPECT_EQ(ReadAll(file), "xof 0303txt 0032 mesh bytes") << name;
        EXPECT_EQ(std::string(file->getFileName().c_str()), name);
        EXPECT_NE(reader->findFile(name, false), -1) << name;
        file->drop();
    }
    irr::io::IReadFile* side = reader->createAndOpenFile("model.x3g");
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(ReadAll(side), "side file");
    side->drop();

    // No factory serves type 0 and no record holds a missing name.
    EXPECT_EQ(reader->createAndOpenFile("notes.txt"), nullptr);
    EXPECT_EQ(reader->createAndOpenFile("absent.x"), nullptr);
    EXPECT_EQ(reader->findFile("absent.x", false), -1);
    EXPECT_EQ(reader->findFile("notes.txt", false), -1);
    reader->drop();
}

// The manager has a cache, so two opens of one name may meet the same resource. Dropping the first
// file before reading the second shows that neither relies on the other's buffer.
TEST_F(ResourceArchiveTest, EachFileOwnsItsBytes) {
    AddDatabase(BuildPackage());
    auto* reader = new CResourceManReader(mManager, new GameKeyEncoder());
    irr::io::IReadFile* first = reader->createAndOpenFile("logo.png");
    irr::io::IReadFile* second = reader->createAndOpenFile("logo.png");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->drop();
    // The second file's bytes must not be the ones the first just freed.
    EXPECT_EQ(ReadAll(second), std::string("\x89PNG\r\n", 6));
    second->drop();
    reader->drop();
}

TEST_F(ResourceArchiveTest, TheEngineFileSystemLooksInTheArchiveFirst) {
    AddDatabase(BuildPackage());
    IrrInitZaziBrasqInterface(nullptr, nullptr, nullptr, mFolders.EngineAssets().c_str(), nullptr);
    // Same name but other content, so the text read back tells which source won.
    EngineFolders::Write(mFolders.EngineAssets() + "/model.x", "loose file");
    auto* files = new CFileSystem();
    files->addFileArchive(new CResourceManReader(mManager, new GameKeyEncoder()));
    irr::io::IReadFile* file = files->createAndOpenFile("model.x");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "xof 0303txt 0032 mesh bytes");
    file->drop();
    // No loose model.x3g is written, so the yes comes from the archive, which ignores the folder.
    EXPECT_TRUE(files->existFile("somewhere/model.x3g"));
    files->drop();
    IrrUninitZaziBrasqInterface();
}

// A record over bytes in memory.
class MemoryRecord : public RM::Record {
public:
    explicit MemoryRecord(const std::string& bytes)
        : mStream(bytes.data(), static_cast<uint32_t>(bytes.size()), false, false) {
        // The stream is a member, not a heap object. This reference keeps its count above zero
        // when a reader pairs its own AddRef and Release.
        mStream.AddRef();
    }
    const ResourceKey& GetKey() const override { return mKey; }
    void SetKey(const ResourceKey& key) override { mKey = key; }
    Zazi::IO::IStream* GetStream() override { return &mStream; }
    RM::Database* GetDatabase() const override { return nullptr; }
    // Counts the calls and leaves the stream alone, so a test can tell whether the factory closed
    // the record, and how often.
    bool RecordClose() override {
        ++mCloses;
        return true;
    }
    uint32_t GetPendingOperations() const override { return 0; }
    void Detach() override {}
    uint32_t GetRecordType() const override { return kTypeRead; }

    int mCloses = 0;

private:
    Zazi::IO::MemoryStream mStream;
    // The factory test expects the resource to carry this same key.
    ResourceKey mKey{1, GF::kResourceTypeX, GF::kEngineResourceGroup};
};

TEST(ResourceManFactoryTest, HeaderOptionChecksAndDropsTheFirstWord) {
    auto* factory = new (0, nullptr, "test factory", 0) CResourceManFactory(GF::kResourceTypeX);
    factory->AddRef();
    const uint8_t withHeader = 1;
    // The option is the address of a flag byte passed as an integer, so the byte must outlive the
    // calls. 0 is a null address and asks for no header check.
    const intptr_t headerOption = reinterpret_cast<intptr_t>(&withHeader);
    struct Case {
        std::string mBytes;
        intptr_t mOption;
        bool mRead;
        std::string mData;
    };
    // With the option, a zero first word is cut off, leaving 8 - 4 = 4 bytes; a non-zero or
    // incomplete word fails the read. Without it the bytes pass through whole, even when there are
    // none. Lengths are given because the data holds zero bytes, and the literals are split
    // because "b" is a hex digit and would join the \xFF before it.
    const Case cases[] = {
        {std::string("\0\0\0\0body", 8), headerOption, true, "body"},
        {std::string("\xFF\xFF\xFF\xFF" "body", 8), headerOption, false, ""},
        {std::string("ab", 2), headerOption, false, ""},  // shorter than its header word
        {std::string("\xFF\xFF\xFF\xFF" "body", 8), 0, true, std::string("\xFF\xFF\xFF\xFF" "body", 8)},
        {std::string(), 0, true, std::string()},
    };
    for (const Case& c : cases) {
        MemoryRecord record(c.mBytes);
        RM::Resource* resource = nullptr;
        EXPECT_EQ(factory->CreateResource(&record, &resource, c.mOption, GF::kResourceTypeX), c.mRead)
            << c.mBytes.size() << " bytes, option " << c.mOption;
        // Holds for failed reads too: once the factory accepts the type, it closes the record
        // either way.
        EXPECT_EQ(record.mCloses, 1);
        if (!c.mRead) {
            EXPECT_EQ(resource, nullptr);
            continue;
        }
        ASSERT_NE(resource, nullptr);
        auto* bytes = static_cast<CResourceManResource*>(resource->AsInterface(CResourceManResource::kIID));
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::string(static_cast<const char*>(bytes->GetData()), bytes->GetSize()), c.mData);
        EXPECT_EQ(bytes->GetKey(), ResourceKey(1, GF::kResourceTypeX, GF::kEngineResourceGroup));
        // One Release serves both resource and bytes, which refer to the same object.
        resource->Release();
    }

    // Another type is left to the caller; no out pointer closes the record.
    MemoryRecord record("x");
    RM::Resource* resource = nullptr;
    EXPECT_FALSE(factory->CreateResource(&record, &resource, 0, GF::kResourceTypePng));
    EXPECT_EQ(record.mCloses, 0);
    EXPECT_FALSE(factory->CreateResource(&record, nullptr, 0, GF::kResourceTypeX));
    EXPECT_EQ(record.mCloses, 1);
    // Without a record: an empty resource.
    EXPECT_TRUE(factory->CreateResource(nullptr, &resource, 0, GF::kResourceTypeX));
    ASSERT_NE(resource, nullptr);
    resource->Release();

    uint32_t types[2] = {};
    // The second argument is the room in the array. The factory has one type, so room for 2
    // returns 1 and room for 0 returns 0.
    EXPECT_EQ(factory->GetTypeList(types, 2), 1u);
    EXPECT_EQ(types[0], GF::kResourceTypeX);
    EXPECT_EQ(factory->GetTypeList(types, 0), 0u);
    EXPECT_EQ(factory->GetFactoryType(), 0x0C102C1Du);
    factory->Release();
}

// The encoder works through the current manager, so one is set first. The instance comes from the
// name without folder or extension: model.txt and model.x3g share it and differ in type. An
// unknown extension still returns true with type 0, so a caller has to look at the type, not the
// result.
TEST(GameKeyEncoderTest, KeysComeFromTheBaseNameWithTheEngineGroup) {
    auto* manager = new (0, nullptr, "test manager", 0) RM::Manager();
    manager->Init();
    RM::Manager* previous = RM::SetManager(manager);
    GameKeyEncoder encoder;
    ResourceKey nested, plain, other, unknown;
    EXPECT_TRUE(encoder.GetTypeFromFileName("dir/sub/model.x3g", nested));
    EXPECT_TRUE(encoder.GetTypeFromFileName("model.x3g", plain));
    EXPECT_TRUE(encoder.GetTypeFromFileName("other.x3g", other));
    EXPECT_TRUE(encoder.GetTypeFromFileName("model.txt", unknown));
    EXPECT_EQ(nested, plain);
    EXPECT_EQ(nested.mType, 0x2F7D0009u);
    EXPECT_EQ(nested.mGroup, 0x4F5EE58Du);
    EXPECT_NE(other.mInstance, plain.mInstance);
    EXPECT_EQ(unknown.mType, 0u);
    EXPECT_EQ(unknown.mInstance, plain.mInstance);
    // Put back before the delete, so the encoder cannot reach a freed manager. The last check
    // counts on there being no manager at this point.
    RM::SetManager(previous);
    manager->Shutdown();
    delete manager;

    // Without a manager the key stays as it was, and the answer is still yes.
    ResourceKey untouched(7, 8, 9);
    EXPECT_TRUE(encoder.GetTypeFromFileName("model.x", untouched));
    EXPECT_EQ(untouched, ResourceKey(7, 8, 9));
}

} // namespace
