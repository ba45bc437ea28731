#pragma once
// The game's texts laid out as the game lays them out, for the board's text tests: the game's own
// font styles over the free faces straight from their Debian packages, and the texts of a string
// package that the asset generator writes from a folder of tables, registered as the application
// registers its own and read back through the string manager (which the board's texts ask).
#include "StringAssets.h"
#include "app/LanguageConfig.h"
#include "board/FervoFontManager.h"
#include "board/GameFontAliases.h"
#include "data/resources/CacheBasic.h"
#include "data/resources/DatabasePackedFile.h"
#include "data/resources/Manager.h"
#include "data/strings/StringManager.h"
#include "support/PackedResourceScope.h"
#include "support/KelvStrings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport {

class ShippedFonts : public Zazi::RivoriApp::FervoFontManager {
public:
    void LoadFonts() override {
        for (const Zazi::RivoriApp::GameFontAliases::FreeFont* font : Zazi::RivoriApp::GameFontAliases::kFreeFonts)
            GetTextService().OpenAssetStream(font->mPackagePath);
    }
};

class ShippedTexts {
public:
    ShippedTexts() {
        const char* root = std::getenv("TMPDIR");
        std::string pattern = std::string(root && *root ? root : "/tmp") + "/texts-XXXXXX";
        if (mkdtemp(pattern.data())) mDir = pattern;
        mManager = new (0, nullptr, "ResourceMan/Manager", 0) Zazi::ResourceMan::Manager();
        mManager->Init();
        mManager->AddCache(true, new (0, nullptr, "ResourceMan/CacheBasic", 0) Zazi::ResourceMan::CacheBasic(), 0);
    }
    ~ShippedTexts() {
        mStrings.ClearTables();
        mManager->Shutdown();
        delete mManager;
        std::error_code ignored;
        if (!mDir.empty()) std::filesystem::remove_all(mDir, ignored);
    }
    ShippedTexts(const ShippedTexts&) = delete;
    ShippedTexts& operator=(const ShippedTexts&) = delete;

    const std::string& Folder() const { return mDir; }

    // Packs the tables of the folder and registers the package.
    void AddStrings(const std::string& sourceFolder) {
        ASSERT_FALSE(mDir.empty()) << "no temporary folder";
        const std::string package = mDir + "/strings-" + std::to_string(++mPackages) + ".db";
        std::string messages;
        ASSERT_TRUE(AssetGen::WriteStringDatabase(sourceFolder, package, &messages)) << messages;
        EXPECT_TRUE(AddPackageTo(*mManager, package, 0)) << package;
    }

    // The language's table becomes the one read, and the fonts take its styles.
    void UseLanguage(int32_t language, Zazi::RivoriApp::FervoFontManager* fonts) {
        mStrings.ClearTables();
        const kelvstl::string16 table = Zazi::RivoriApp::GetStringTableFileName(language);
        ASSERT_TRUE(mStrings.LoadTableFile(static_cast<uint32_t>(language), mManager, table.c_str())) << language;
        if (fonts) fonts->SetLanguage(language);
    }

    // English and each language whose table the game ships.
    static std::vector<int32_t> Languages() {
        std::vector<int32_t> languages;
        for (int32_t language = 0; language < 64; ++language) {
            const kelvstl::string16 table = Zazi::RivoriApp::GetStringTableFileName(language);
            if (table.empty()) continue;
            const std::string stem = Std(table.substr(0, table.rfind(u'.')));
            if (language == Zazi::RivoriApp::kLanguageEnglish ||
                std::filesystem::exists(AssetGen::StringSourceFolder() + "/" + stem + ".txt"))
                languages.push_back(language);
        }
        return languages;
    }

    Zazi::StringPackager::StringManager& Strings() { return mStrings; }

private:
    std::string mDir;
    int mPackages = 0;
    Zazi::ResourceMan::Manager* mManager = nullptr;
    Zazi::StringPackager::StringManager mStrings;
};

} // namespace TestSupport
