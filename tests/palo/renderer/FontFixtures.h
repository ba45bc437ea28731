#pragma once
// Fixture of the font tests: the UI engine's GL driver over the scripted recording GL (the page
// uploads are recorded), a folder of the test's own files on the file layer's search path, the
// packaged sans face the asset generator copies, and every font cache emptied afterwards.
#include "TextureFixtures.h"
#include "palo/renderer/FontAtlas.h"
#include "palo/renderer/FontAtlasCache.h"
#include "palo/renderer/FontFNT.h"
#include "palo/renderer/FontFreeType.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/StringUtils.h"
#include "support/EngineFolders.h"
#include "support/SourceTree.h"

#include <filesystem>
#include <string>
#include <vector>

namespace PaloRendererTests {

class FontTest : public TextureRecordingTest {
protected:
    void SetUp() override {
        TextureRecordingTest::SetUp();
        mFolder = mFolders.Root() + "/fonts/";
        std::filesystem::create_directories(mFolder);
        palo2d::FileUtils::getInstance()->setSearchPaths({mFolder.c_str()});
    }
    void TearDown() override {
        palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
        palo2d::FontAtlasCache::purgeCachedData();
        palo2d::FontFNT::purgeCachedData();
        palo2d::FontFreeType::shutdownFreeType();
        palo2d::FileUtils::destroyInstance();
        TextureRecordingTest::TearDown();
    }

    // The packaged sans face (as the file layer is given it: a full path).
    static std::string SansFont() { return TestSupport::SourceDir() + "/assets/Assets/Fonts/DejaVuSans.ttf"; }

    void Write(const std::string& name, const std::string& bytes) const {
        TestSupport::EngineFolders::Write(mFolder + name, bytes);
    }
    void WritePng(const std::string& name, int width, int height) const {
        const TestSupport::ImageBytes png =
            TestSupport::PngFile(width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 200));
        Write(name, std::string(png.begin(), png.end()));
    }

    TestSupport::EngineFolders mFolders;
    std::string mFolder;
};

inline kelvstl::string16 Utf16(const std::string& utf8) {
    kelvstl::string16 out;
    palo2d::StringUtils::UTF8ToUTF16(utf8.c_str(), out);
    return out;
}

} // namespace PaloRendererTests
