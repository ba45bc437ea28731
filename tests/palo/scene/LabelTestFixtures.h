#pragma once
// Fixture of the label tests, on the shared 64 x 64 pbuffer: a folder of the test's own font
// files on the file layer's search path, an orthographic projection of the pbuffer, and every
// font cache emptied afterwards. The bitmap font has made-up, fixed metrics so that layouts can
// be computed by hand: every glyph is an 8 x 16 box, drawn 1 right of and 2 below the pen, and
// advances 10; lines are 20 apart; its page is opaque white, so glyphs show in the label's colour.
#include "SceneGlFixture.h"
#include "StringAssets.h"
#include "data/resources/CacheBasic.h"
#include "data/resources/DatabasePackedFile.h"
#include "data/resources/Manager.h"
#include "data/strings/StringManager.h"
#include "palo/renderer/FontAtlasCache.h"
#include "palo/renderer/FontFNT.h"
#include "palo/renderer/FontFreeType.h"
#include "palo/renderer/Renderer.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/Label.h"
#include "support/BitmapFontFiles.h"
#include "support/EngineFolders.h"
#include "support/ImageFileWriters.h"
#include "support/PngShot.h"
#include "support/SourceTree.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace PaloSceneTests {

using LabelRgb = Rgb;

// The game's English string table, packed as the asset generator packs it and loaded into a
// string manager of the test's own.
class LoadedStrings {
public:
    explicit LoadedStrings(const std::string& folder) {
        mManager = new (0, nullptr, "ResourceMan/Manager", 0) Zazi::ResourceMan::Manager();
        mManager->Init();
        mManager->AddCache(true, new (0, nullptr, "ResourceMan/CacheBasic", 0) Zazi::ResourceMan::CacheBasic(), 0);
        const std::string package = folder + "/strings.db";
        std::string messages;
        if (!AssetGen::WriteStringDatabase(AssetGen::StringSourceFolder(), package, &messages)) return;
        auto* database = Zazi::ResourceMan::DatabasePackedFile::Create();
        database->AddRef();
        database->Init();
        const std::u16string location(package.begin(), package.end());
        if (database->SetLocation(location.c_str()) &&
            database->Open(Zazi::IO::AccessRead, Zazi::IO::DefaultDisposition, false)) {
            mManager->AddDatabase(true, database, 0);
        }
        database->Release();
        mLoaded = mStrings.LoadTableFile(1, mManager, u"StringDefines_ENG_US.str");
    }
    ~LoadedStrings() {
        mStrings.ClearTables();
        mManager->Shutdown();
        delete mManager;
    }
    LoadedStrings(const LoadedStrings&) = delete;
    LoadedStrings& operator=(const LoadedStrings&) = delete;
    bool IsLoaded() const { return mLoaded; }

private:
    Zazi::ResourceMan::Manager* mManager = nullptr;
    Zazi::StringPackager::StringManager mStrings;
    bool mLoaded = false;
};

class LabelGlTest : public SceneGlTest {
protected:
    static constexpr int kGlyphWidth = 8;
    static constexpr int kGlyphHeight = 16;
    static constexpr int kAdvance = 10;
    static constexpr int kLineHeight = 20;

    void SetUp() override {
        SceneGlTest::SetUp();
        if (IsSkipped()) return;
        mFolder = mFolders.Root() + "/labels/";
        std::filesystem::create_directories(mFolder);
        // The packaged fonts are found through the search paths, as the game sets them up.
        palo2d::FileUtils::getInstance()->setSearchPaths(
            {mFolder.c_str(), (TestSupport::SourceDir() + "/assets/Assets/Fonts/").c_str()});
        palo2d::Configuration::getInstance()->gatherGPUInfo();
    }
    void TearDown() override {
        if (mDirector) {
            palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
            palo2d::FontAtlasCache::purgeCachedData();
            palo2d::FontFNT::purgeCachedData();
            palo2d::FontFreeType::shutdownFreeType();
            palo2d::FileUtils::destroyInstance();
        }
        SceneGlTest::TearDown();
    }

    // The packaged sans face the asset generator copies (a full path, as the file layer takes it).
    static std::string SansFont() { return TestSupport::SourceDir() + "/assets/Assets/Fonts/DejaVuSans.ttf"; }

    // "grid.fnt" over "grid.png": the letters a to z, A to Z, the digits, the space (no box),
    // two CJK characters, five katakana (a, i, u, e and the long vowel mark) and the slash, all
    // with the fixed metrics; the page opaque white.
    std::string WriteGridFont() {
        TestSupport::BitmapFontDescription font;
        font.size = 20;
        font.lineHeight = kLineHeight;
        font.page = "grid.png";
        std::vector<uint32_t> ids;
        for (uint32_t c = 'a'; c <= 'z'; ++c) ids.push_back(c);
        for (uint32_t c = 'A'; c <= 'Z'; ++c) ids.push_back(c);
        for (uint32_t c = '0'; c <= '9'; ++c) ids.push_back(c);
        ids.push_back(0x4E00);
        ids.push_back(0x4E8C);
        for (uint32_t id : {0x30A2u, 0x30A4u, 0x30A6u, 0x30A8u, 0x30FCu}) ids.push_back(id);
        ids.push_back('/');
        int slot = 0;
        for (uint32_t id : ids) {
            TestSupport::BitmapFontGlyph glyph;
            glyph.id = id;
            glyph.x = (slot % 16) * 10;
            glyph.y = (slot / 16) * 20;
            glyph.width = kGlyphWidth;
            glyph.height = kGlyphHeight;
            glyph.xoffset = 1;
            glyph.yoffset = 2;
            glyph.xadvance = kAdvance;
            font.glyphs.push_back(glyph);
            ++slot;
        }
        TestSupport::BitmapFontGlyph space;
        space.id = ' ';
        space.xadvance = kAdvance;
        font.glyphs.push_back(space);
        const TestSupport::ImageBytes png =
            TestSupport::PngFile(256, 256, std::vector<uint8_t>(static_cast<size_t>(256) * 256 * 4, 255));
        TestSupport::EngineFolders::Write(mFolder + "grid.png", std::string(png.begin(), png.end()));
        TestSupport::EngineFolders::Write(mFolder + "grid.fnt", TestSupport::BitmapFontText(font));
        return "grid.fnt";
    }
    kelvstl::string GridFont() { return WriteGridFont().c_str(); }

    // A bitmap-font label of the grid font showing the text (raw).
    palo2d::Label* GridLabel(const std::string& text) {
        palo2d::Label* label = palo2d::Label::create();
        if (!label->setBMFontFilePath(GridFont())) return nullptr;
        label->setString(text.c_str(), true);
        return label;
    }

    // The picture goes to test-screenshots/palo_label_<name>.png.
    void Draw(palo2d::Node* root, const char* shotName) { DrawAndShoot(root, std::string("palo_label_") + shotName); }

    // The colour at (x, y), y counted up from the bottom as GL reads, within a few steps.
    ::testing::AssertionResult ColourAt(int x, int y, LabelRgb expected, int tolerance = 8) const {
        return ColourWithin(x, y, expected, tolerance);
    }

    TestSupport::EngineFolders mFolders;
    std::string mFolder;
};

} // namespace PaloSceneTests
