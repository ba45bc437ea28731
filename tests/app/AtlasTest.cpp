/*
 * Covers the path of an atlas description from raw bytes to an image lookup, and the numbering of
 * font styles. The first group feeds hand-made bytes to the parser and checks what it accepts,
 * refuses or drops. The second fills descriptions in a small container and searches them through
 * Atlas, by atlas index or by layer. The third packs descriptions into resource packages and lets
 * Atlas load them through the current resource manager, a process-wide setting that its fixture
 * swaps and restores.
 */
#include "app/Atlas.h"
#include "app/FontManager.h"

#include "data/resources/CacheBasic.h"
#include "data/resources/DatabasePackedFile.h"
#include "data/resources/Manager.h"
#include "data/resources/PackTool.h"
#include "data/io/AppFolders.h"
#include "data/io/IStream.h"
#include "text/layout/TextStyle.h"
#include "support/PackedResourceScope.h"
#include "support/AtlasDescriptionBytes.h"
#include "support/KelvStrings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <climits>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace Zazi::RivoriApp;
using TestSupport::AtlasDescriptionBytes;
using TestSupport::AtlasRecord;

namespace {

using TestSupport::Std;


// Passes the size along with the data, because the bytes hold zeros and cannot be treated as a C
// string.
bool Parse(AtlasDescription& description, const std::string& bytes) {
    return Atlas::ParseDescription(description, bytes.data(), bytes.size());
}

TEST(AtlasDescriptionTest, FileOfExactlyItsCountsSizeLoads) {
    const std::vector<AtlasRecord> records = {
        {"mino_red.tga", "minos.png", 100, 50, 512, 256, 0.25f, 0.5f},
        {"mino_blue.tga", "ignored.png", 10, 20, 1, 1, 0.0f, 0.0f},
        {"mino_green.tga", "", 30, 40, 0, 0, 0.75f, 0.125f},
    };
    AtlasDescription description;
    ASSERT_TRUE(Parse(description, AtlasDescriptionBytes(records)));
    // After a 4-byte count each record takes 152 bytes: two 64-byte names, four 32-bit integers
    // and two floats. Three records make 460 bytes, and the parser wants exactly that.
    EXPECT_EQ(AtlasDescriptionBytes(records).size(), 4u + 152u * 3u);
    EXPECT_TRUE(description.IsLoaded());
    EXPECT_EQ(description.GetImageCount(), 3);
    // The texture comes from the first record only.
    EXPECT_EQ(Std(description.GetTextureFile()), "minos.png");
    EXPECT_EQ(description.GetTextureWidth(), 512);
    EXPECT_EQ(description.GetTextureHeight(), 256);
    const ImageDescription* blue = description.FindImage("mino_blue.tga");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->mWidth, 10);
    EXPECT_EQ(blue->mHeight, 20);
    // The back pointer is the address of this description, so it holds only while the object stays
    // where it is.
    EXPECT_EQ(blue->mAtlas, &description);
    const ImageDescription* green = description.FindImage("mino_green.tga");
    ASSERT_NE(green, nullptr);
    EXPECT_FLOAT_EQ(green->mU, 0.75f);
    EXPECT_FLOAT_EQ(green->mV, 0.125f);
    // Clearing has to drop the images and the texture size too, not just the loaded state.
    description.Clear();
    EXPECT_FALSE(description.IsLoaded());
    EXPECT_EQ(description.FindImage("mino_blue.tga"), nullptr);
    EXPECT_EQ(description.GetTextureWidth(), 0);
}

TEST(AtlasDescriptionTest, FilesOfTheWrongSizeOrCountLoadNothing) {
    const std::vector<AtlasRecord> three = {{"a"}, {"b"}, {"c"}};
    const std::string good = AtlasDescriptionBytes(three);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The size must equal what the count asks for, in both directions. A count of 4 needs 612
    // bytes and a count of 2 needs 308, while three records give 460. A count of 0 is refused even
    // though its 4 bytes would match.
    const Case cases[] = {
        {"count above the records", AtlasDescriptionBytes(three, 4)},
        {"count below the records", AtlasDescriptionBytes(three, 2)},
        {"count 0", AtlasDescriptionBytes({}, 0)},
        {"negative count", AtlasDescriptionBytes(three, -1)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"one byte long", good + "x"},
        {"shorter than the count", good.substr(0, 3)},
        {"empty", ""},
        // 4 + 152 x (3 + 2^29) wraps to 4 + 152 x 3 in 32 bits.
        {"count that wraps in 32 bits", AtlasDescriptionBytes(three, 3 + (1 << 29))},
        {"count past the bound", AtlasDescriptionBytes(three, Atlas::kMaxImageCount + 1)},
    };
    // Checks the premise of the wrapping case: 152 x 2^29 is 19 x 2^32, which vanishes in 32 bits.
    // A size computed in 32 bits would therefore accept a count of 536870915 for three records.
    EXPECT_EQ(static_cast<uint32_t>(4u + 152u * (3u + (1u << 29))), 4u + 152u * 3u);
    for (const Case& c : cases) {
        // A new description for each row keeps the result of one row from hiding that of the next.
        AtlasDescription description;
        EXPECT_FALSE(Parse(description, c.bytes)) << c.what;
        EXPECT_FALSE(description.IsLoaded()) << c.what;
    }
    AtlasDescription description;
    // The claimed size of 4 is enough for the count, so only the check for null can stop the read.
    EXPECT_FALSE(Atlas::ParseDescription(description, nullptr, 4));
}

TEST(AtlasDescriptionTest, CountIsBoundedEvenWhenTheSizeMatches) {
    std::vector<AtlasRecord> records(Atlas::kMaxImageCount);
    // Distinct names keep the handling of duplicates out of this test.
    for (size_t i = 0; i < records.size(); ++i) records[i].mName = "image" + std::to_string(i);
    AtlasDescription largest;
    EXPECT_TRUE(Parse(largest, AtlasDescriptionBytes(records)));
    EXPECT_EQ(largest.GetImageCount(), Atlas::kMaxImageCount);
    // The bytes still match their count after this, so only the upper bound on the count can
    // refuse them.
    records.push_back(AtlasRecord{"one too many"});
    AtlasDescription tooMany;
    EXPECT_FALSE(Parse(tooMany, AtlasDescriptionBytes(records)));
    EXPECT_FALSE(tooMany.IsLoaded());
}

TEST(AtlasDescriptionTest, TextureSizesOutOfRangeRefuseTheFile) {
    // Each row but the last has one bad side, so both sides must be checked. In the last row the
    // product of two negative sides is positive, so a check of the area alone would miss it.
    const int32_t sizes[][2] = {{0, 256}, {512, 0}, {-512, 256}, {512, Atlas::kMaxTextureSide + 1},
                                {INT32_MIN, INT32_MIN}};
    for (const auto& size : sizes) {
        AtlasDescription description;
        EXPECT_FALSE(Parse(description, AtlasDescriptionBytes({{"a", "t.png", 1, 1, size[0], size[1]}})))
            << size[0] << "x" << size[1];
        EXPECT_FALSE(description.IsLoaded());
    }
    AtlasDescription largest;
    EXPECT_TRUE(Parse(largest, AtlasDescriptionBytes(
                                   {{"a", "t.png", 1, 1, Atlas::kMaxTextureSide, Atlas::kMaxTextureSide}})));
    // Init refuses them too, whoever calls it.
    AtlasDescription direct;
    EXPECT_FALSE(direct.Init("t.png", 0, 256, 1));
    EXPECT_FALSE(direct.Init("t.png", 512, Atlas::kMaxTextureSide + 1, 1));
    EXPECT_FALSE(direct.IsLoaded());
    // The same object takes valid values after two refusals, so a failed Init leaves it usable.
    EXPECT_TRUE(direct.Init("t.png", 512, 256, 1));
}

TEST(AtlasDescriptionTest, ImagesOutsideTheirTextureAreDroppedAndTheRestStays) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        AtlasRecord record; // in a 512 x 256 texture
        bool kept;
    };
    // The edges are worked out in pixels. In a texture 512 wide, u 0.75 starts at 384, so a width
    // of 128 ends exactly at 512 and is kept, while 130 ends at 514 and is dropped. In the height
    // of 256, v 0.75 starts at 192, so 64 fits and 66 does not. Comparisons with NaN are false, so
    // a test that only looks for values too low or too high would let it through.
    const Case cases[] = {
        {"the whole texture", {"x", "", 512, 256, 0, 0, 0.0f, 0.0f}, true},
        {"touching the far corner", {"x", "", 128, 64, 0, 0, 0.75f, 0.75f}, true},
        {"empty image", {"x", "", 0, 0, 0, 0, 1.0f, 1.0f}, true},
        {"wider than the texture", {"x", "", 513, 1, 0, 0, 0.0f, 0.0f}, false},
        {"taller than the texture", {"x", "", 1, 257, 0, 0, 0.0f, 0.0f}, false},
        {"negative width", {"x", "", -1, 1, 0, 0, 0.0f, 0.0f}, false},
        {"negative height", {"x", "", 1, INT32_MIN, 0, 0, 0.0f, 0.0f}, false},
        {"past the right edge", {"x", "", 130, 1, 0, 0, 0.75f, 0.0f}, false},
        {"past the bottom edge", {"x", "", 1, 66, 0, 0, 0.0f, 0.75f}, false},
        {"u below 0", {"x", "", 1, 1, 0, 0, -0.01f, 0.0f}, false},
        {"v above 1", {"x", "", 1, 1, 0, 0, 0.0f, 1.01f}, false},
        {"u huge", {"x", "", 1, 1, 0, 0, 1e30f, 0.0f}, false},
        {"u not a number", {"x", "", 1, 1, 0, 0, nan, 0.0f}, false},
        {"v infinite", {"x", "", 1, 1, 0, 0, 0.0f, infinity}, false},
    };
    for (const Case& c : cases) {
        AtlasDescription description;
        // The tested record sits in the middle because the first one supplies the texture size.
        // Finding "last" shows that parsing goes on after a dropped image.
        ASSERT_TRUE(Parse(description, AtlasDescriptionBytes({{"first", "t.png", 16, 16, 512, 256}, c.record,
                                                              {"last", "", 16, 16, 0, 0, 0.5f, 0.5f}})))
            << c.what;
        EXPECT_EQ(description.FindImage("x") != nullptr, c.kept) << c.what;
        EXPECT_NE(description.FindImage("first"), nullptr) << c.what;
        EXPECT_NE(description.FindImage("last"), nullptr) << c.what;
    }
}

TEST(AtlasDescriptionTest, NamesFillingTheirFieldAreReadAsSixtyFourCharacters) {
    const std::string longName(70, 'n');
    AtlasDescription description;
    // A 64-character name leaves no room for a terminating zero, so the reader must stop at the
    // end of the field. Without that limit the name would run on into the texture name behind it.
    ASSERT_TRUE(Parse(description, AtlasDescriptionBytes({{longName, std::string(64, 't')}})));
    EXPECT_NE(description.FindImage(std::string(64, 'n').c_str()), nullptr);
    EXPECT_EQ(Std(description.GetTextureFile()), std::string(64, 't'));
}

// The game's atlas table in small: twenty atlases, some unused, layers 0 to 9 mapped.
class TestContainer : public IAtlasDescriptionContainer {
public:
    static constexpr int32_t kCount = 20;
    TestContainer() : IAtlasDescriptionContainer(kCount) {
        for (int32_t i = 0; i < kCount; ++i) {
            // The pointer returned gives write access to the stored file name. The loading tests
            // pack their files under these same names, so the two must stay in step.
            const std::string name = "Atlas_" + std::to_string(i) + ".atlasmapstring";
            *GetDescriptionFileName(i) = name.c_str();
        }
    }
    int32_t GetAtlasCount() const override { return kCount; }
    bool IsValidAtlasIndex(int32_t index) const override { return index >= 0 && index < kCount; }
    // Gives each layer from 0 to 9 the atlas of the same number, with two exceptions the lookup
    // tests rely on: layer 7 has no atlas, and layer 8 shares atlas 5, which those tests leave
    // empty. Other layers answer -1.
    int32_t GetAtlasForLayer(int32_t layer) const override {
        if (layer == 7) return -1;
        if (layer == 8) return 5;
        return layer >= 0 && layer < 10 ? layer : -1;
    }
    kelvstl::string GetAtlasName(int32_t index) const override {
        return kelvstl::string(("atlas" + std::to_string(index)).c_str());
    }
    // An index outside the table counts as used here; refusing it is the work of
    // IsValidAtlasIndex.
    bool IsAtlasUsed(int32_t index) const override { return mUnused.count(index) == 0; }
    void SetDescriptionSuffix(const kelvstl::string&) override {}

    // The highest index is the unused one, so a search that ignored the flag would let atlas 19
    // win over the others.
    std::set<int32_t> mUnused{19};
};

class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        mAtlas.Init(mContainer);
        mFolder = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    }
    // Parses straight into the container's description, so the lookup tests need neither files nor
    // a resource manager. A failed ASSERT leaves only this helper, not the test that called it.
    void Fill(int32_t index, const std::vector<AtlasRecord>& records) {
        AtlasDescription* description = mContainer->GetDescription(index);
        ASSERT_NE(description, nullptr);
        ASSERT_TRUE(Parse(*description, AtlasDescriptionBytes(records)));
    }
    static irr::io::SNamedPath Named(const char* name) { return irr::io::SNamedPath(name); }

    // Kept as a pointer beside the atlas so that a test can fill the very descriptions the atlas
    // will search.
    TestContainer* mContainer = new TestContainer();
    Atlas mAtlas;
    std::string mFolder;
};

// Both records are valid, so the width tells which one answers: 2 belongs to the later record.
TEST_F(AtlasTest, DuplicateNamesFindTheLastRecord) {
    Fill(2, {{"same.tga", "t.png", 1, 1}, {"same.tga", "t.png", 2, 2}});
    ImageDescription* image = mAtlas.LookUpImage(2, Named("same.tga"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mWidth, 2);
}

TEST_F(AtlasTest, LeadingSlashIsDroppedFromTheKeyButKeptInTheName) {
    // Just one slash is taken off the stored name: "//double.tga" gets the key "/double.tga".
    // Nothing is taken off a request, which is why asking for "/icons/coin.tga" misses while
    // "icons/coin.tga" hits.
    Fill(2, {{"/icons/coin.tga"}, {"//double.tga"}});
    ImageDescription* image = mAtlas.LookUpImage(2, Named("icons/coin.tga"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Std(image->mName), "/icons/coin.tga");
    EXPECT_EQ(mAtlas.LookUpImage(2, Named("/icons/coin.tga")), nullptr);
    EXPECT_NE(mAtlas.LookUpImage(2, Named("/double.tga")), nullptr);
    // Back-slashes of a request are forward slashes of the key.
    EXPECT_NE(mAtlas.LookUpImage(2, Named("icons\\coin.tga")), nullptr);
}

TEST_F(AtlasTest, RequestsMatchLowerCaseNamesInAnyCase) {
    // The request is turned to lower case but the stored name is not. A record with a capital
    // letter, such as "Button_Stop.tga", therefore cannot be found by any spelling, not even its
    // own.
    Fill(2, {{"button_play.tga"}, {"Button_Stop.tga"}});
    for (const char* request : {"button_play.tga", "BUTTON_PLAY.TGA", "Button_Play.tga"})
        EXPECT_NE(mAtlas.LookUpImage(2, Named(request)), nullptr) << request;
    for (const char* request : {"Button_Stop.tga", "button_stop.tga", "BUTTON_STOP.TGA"})
        EXPECT_EQ(mAtlas.LookUpImage(2, Named(request)), nullptr) << request;
}

TEST_F(AtlasTest, FoundImageGivesItsRectangleAndTexturePath) {
    ASSERT_TRUE(Zazi::IO::SetResourceFolderPath("/opt/game/package"));
    Fill(3, {{"logo.tga", "ui.png", 100, 64, 512, 256, 0.5f, 0.25f}});
    float u = -1, v = -1, uSize = -1, vSize = -1;
    irr::core::stringc path;
    ASSERT_TRUE(mAtlas.FindImageInAtlas(3, Named("logo.tga"), &u, &v, &uSize, &vSize, &path));
    EXPECT_FLOAT_EQ(u, 0.5f);
    EXPECT_FLOAT_EQ(v, 0.25f);
    // The sizes are fractions of the texture: 100 / 512 is 0.1953125 and 64 / 256 is 0.25. Both
    // divisors are powers of two, so the results are exact and can be compared without a
    // tolerance.
    EXPECT_EQ(uSize, 0.1953125f);
    EXPECT_EQ(vSize, 0.25f);
    EXPECT_STREQ(path.c_str(), "/opt/game/package/Assets/images/ui.png");
    // Every output may be left out.
    EXPECT_TRUE(mAtlas.FindImageInAtlas(3, Named("logo.tga"), nullptr, nullptr, nullptr, nullptr, nullptr));
    // The resource folder is shared by the whole process, so it is cleared for the tests that
    // follow.
    Zazi::IO::SetResourceFolderPath(nullptr);
}

TEST_F(AtlasTest, LayerLookupFallsBackToEveryUsedAtlasAndTheHighestWins) {
    Fill(3, {{"shared.tga", "three.png"}});
    Fill(18, {{"shared.tga", "eighteen.png"}});
    Fill(19, {{"shared.tga", "unused.png"}});  // not used: never searched
    Fill(4, {{"only4.tga", "four.png"}});
    irr::core::stringc path;
    // Layer 8 maps to atlas 5, which lacks the name.
    ASSERT_TRUE(mAtlas.FindImage(Named("shared.tga"), 8, nullptr, nullptr, nullptr, nullptr, &path));
    EXPECT_NE(std::string(path.c_str()).find("eighteen.png"), std::string::npos);
    // Layer 3 maps to atlas 3, which has it.
    ASSERT_TRUE(mAtlas.FindImage(Named("shared.tga"), 3, nullptr, nullptr, nullptr, nullptr, &path));
    EXPECT_NE(std::string(path.c_str()).find("three.png"), std::string::npos);
    // A layer without an atlas searches them all.
    EXPECT_TRUE(mAtlas.FindImage(Named("only4.tga"), 7, nullptr, nullptr, nullptr, nullptr, nullptr));
    // The marker value shows that a miss leaves the outputs untouched, so a caller may preset its
    // own defaults.
    float u = 42.0f;
    EXPECT_FALSE(mAtlas.FindImage(Named("missing.tga"), 7, &u, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FLOAT_EQ(u, 42.0f);
    // Atlas indices outside the table find nothing.
    EXPECT_EQ(mAtlas.LookUpImage(-1, Named("shared.tga")), nullptr);
    // The table has 20 entries, so -1 and 20 are the nearest indices on either side of it.
    EXPECT_EQ(mAtlas.LookUpImage(20, Named("shared.tga")), nullptr);
}

TEST_F(AtlasTest, NothingIsFoundBeforeInitOrAfterRelease) {
    Atlas fresh;
    EXPECT_FALSE(fresh.IsReady());
    EXPECT_FALSE(fresh.FindImage(Named("x.tga"), 3, nullptr, nullptr, nullptr, nullptr, nullptr));
    // Without a container both calls must return quietly, as there is no table to look the index
    // up in.
    fresh.LoadAtlas(3);
    fresh.UnloadAtlas(3);
    Fill(3, {{"x.tga"}});
    EXPECT_TRUE(mAtlas.FindImage(Named("x.tga"), 3, nullptr, nullptr, nullptr, nullptr, nullptr));
    mAtlas.Release();
    EXPECT_FALSE(mAtlas.IsReady());
    EXPECT_FALSE(mAtlas.FindImage(Named("x.tga"), 3, nullptr, nullptr, nullptr, nullptr, nullptr));
}

// Atlas descriptions fetched from a packed resource file through the current resource manager.
class AtlasLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset; otherwise the folder would be created in the root
        // directory.
        std::string pattern = std::string(root && *root ? root : "/tmp") + "/atlas-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mDir = pattern;
        mManager = new (0, nullptr, "ResourceMan/Manager", 0) Zazi::ResourceMan::Manager();
        mManager->Init();
        auto* cache = new (0, nullptr, "ResourceMan/CacheBasic", 0) Zazi::ResourceMan::CacheBasic();
        ASSERT_TRUE(mManager->AddCache(true, cache, 0));
        // SetManager returns the manager it replaces, which is kept so that TearDown can put it
        // back.
        mPrevious = Zazi::ResourceMan::SetManager(mManager);
        mAtlas.Init(mContainer);
    }
    // The order matters: the atlas lets go first, then the former manager becomes current again,
    // and only then is this one shut down and deleted. The process-wide pointer thus never refers
    // to a deleted manager.
    void TearDown() override {
        mAtlas.Release();
        Zazi::ResourceMan::SetManager(mPrevious);
        mManager->Shutdown();
        delete mManager;
        std::error_code ignored;
        std::filesystem::remove_all(mDir, ignored);
    }

    // Packs the files (name -> bytes) and adds the package to the manager.
    void AddPackage(const std::vector<std::pair<std::string, std::string>>& files) {
        // Each package gets its own numbered source folder, so files of an earlier package are not
        // packed again. The first call uses src0 and atlases0.db and raises the counter to 1
        // before the package is added.
        const std::string source = mDir + "/src" + std::to_string(mPackages);
        std::filesystem::create_directories(source);
        // Each stream is a temporary that closes at the end of the statement, so the files are
        // complete before packing. Binary mode keeps the bytes as they are.
        for (const auto& [name, bytes] : files) std::ofstream(source + "/" + name, std::ios::binary) << bytes;
        Zazi::ResourceMan::PackTool::BuildOptions options;
        // Group and type come from Atlas itself, since the packed entries must carry the
        // identifiers it asks for. The type is tied to the file extension used in the names.
        options.mDefaultGroup = Atlas::kDescriptionGroup;
        options.mTypeNames.push_back({Atlas::kDescriptionType, kelvstl::string16(u"atlasmapstring")});
        const std::string package = mDir + "/atlases" + std::to_string(mPackages++) + ".db";
        kelvstl::string messages;
        ASSERT_TRUE(Zazi::ResourceMan::PackTool::BuildPackage(source.c_str(), package.c_str(), options, &messages))
            << Std(messages);
        EXPECT_TRUE(TestSupport::AddPackageTo(*mManager, package, mPackages)) << package;
    }

    std::string mDir;
    int mPackages = 0;
    Zazi::ResourceMan::Manager* mManager = nullptr;
    Zazi::ResourceMan::Manager* mPrevious = nullptr;
    TestContainer* mContainer = new TestContainer();
    Atlas mAtlas;
};

TEST_F(AtlasLoadingTest, LoadedDescriptionIsKeptUntilUnloaded) {
    AddPackage({{"Atlas_4.atlasmapstring", AtlasDescriptionBytes({{"coin.tga", "coins.png"}})},
                {"Atlas_6.atlasmapstring", AtlasDescriptionBytes({{"a"}, {"b"}}, 3)}});
    const irr::io::SNamedPath coin("coin.tga");
    mAtlas.LoadAtlas(4);
    EXPECT_TRUE(mContainer->GetDescription(4)->IsLoaded());
    EXPECT_TRUE(mAtlas.FindImageInAtlas(4, coin, nullptr, nullptr, nullptr, nullptr, nullptr));

    // A second package holding another version: a loaded atlas is not read again...
    AddPackage({{"Atlas_4.atlasmapstring", AtlasDescriptionBytes({{"gem.tga", "gems.png"}})}});
    // Empties the caches so that the old image can only come from the description kept in the
    // container, not from cached resource bytes.
    mManager->PurgeCaches(nullptr, nullptr);
    mAtlas.LoadAtlas(4);
    EXPECT_TRUE(mAtlas.FindImageInAtlas(4, coin, nullptr, nullptr, nullptr, nullptr, nullptr));
    // ...until it was unloaded.
    mAtlas.UnloadAtlas(4);
    EXPECT_FALSE(mContainer->GetDescription(4)->IsLoaded());
    EXPECT_FALSE(mAtlas.FindImageInAtlas(4, coin, nullptr, nullptr, nullptr, nullptr, nullptr));
    // Both packages hold Atlas_4 by now, and the one added later answers: the gem is found.
    mAtlas.LoadAtlas(4);
    EXPECT_TRUE(mContainer->GetDescription(4)->IsLoaded());
    const bool readAgain = mAtlas.FindImageInAtlas(4, irr::io::SNamedPath("gem.tga"), nullptr, nullptr, nullptr,
                                                   nullptr, nullptr);
    EXPECT_TRUE(readAgain);

    // A description whose size does not match its count, and a missing one, stay unloaded.
    mAtlas.LoadAtlas(6);
    // Atlas 6 was packed with a count of 3 over two records, so its file is found but the parser
    // refuses it. Atlas 8 has no file at all. Both must end up in the same unloaded state.
    EXPECT_FALSE(mContainer->GetDescription(6)->IsLoaded());
    mAtlas.LoadAtlas(8);
    EXPECT_FALSE(mContainer->GetDescription(8)->IsLoaded());
    // Unused atlases are never loaded.
    mAtlas.LoadAtlas(19);
    EXPECT_FALSE(mContainer->GetDescription(19)->IsLoaded());
}

// The least font manager: no fonts, no styles of its own.
class TestFontManager : public FontManager {
public:
    void SetLanguage(const int32_t& language) override { mLanguage = language; }
    void ApplyLanguage(const int32_t& language) override { mLanguage = language; }
    void BuildStyles() override {}
    void LoadFonts() override {}
    void InitStyles() override {}
    int32_t mLanguage = -1;
};

// Custom styles start right after id 100, which is also the last id when there are none. Numbers
// are used again after a removal, so an id kept from before it would name a different style.
TEST(FontManagerTest, AddedStylesCountOnFrom101AndRestartAfterRemoval) {
    TestFontManager fonts;
    Zazi::Text::TextStyle style;
    style.mSize = 20.0f;
    EXPECT_EQ(fonts.AddStyle(style), 101u);
    style.mSize = 30.0f;
    EXPECT_EQ(fonts.AddStyle(style), 102u);
    ASSERT_NE(fonts.GetStyle(102), nullptr);
    EXPECT_FLOAT_EQ(fonts.GetStyle(102)->mSize, 30.0f);
    EXPECT_EQ(fonts.GetStyle(103), nullptr);
    fonts.RemoveCustomStyles();
    EXPECT_EQ(fonts.GetLastStyleId(), 100u);
    EXPECT_EQ(fonts.GetStyle(101), nullptr);
    EXPECT_EQ(fonts.AddStyle(style), 101u);
    // Resets do nothing while the glyph cache has no page.
    fonts.ResetGlyphPage();
    fonts.ResetSmallGlyphPage();
}

} // namespace
