/*
 * Checks fixed lookup tables against expected rows: draw layer to atlas, atlas index to
 * description file, language and style id to font, and bundle identifier to store region. The
 * atlas tests work on local containers, while the font and store fixtures undo shared settings in
 * TearDown so that one test can't change the next. Font styles belong to the current language, so
 * a test sets the language first and then looks styles up by id. The asset fixture goes further
 * and lays text out with real font files, comparing the family that each glyph ended up with.
 */
#include "board/FervoAtlasDescContainer.h"
#include "board/FervoFontManager.h"
#include "board/GameFontAliases.h"
#include "board/StoreRegion.h"

#include "app/RuntimeFeatureSet.h"
#include "app/TextConversion.h"
#include "data/io/AppFolders.h"
#include "text/fonts/Font.h"
#include "text/layout/LineLayout.h"
#include "text/layout/TextStyle.h"
#include "text/layout/Typesetter.h"
#include "support/SourceTree.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <string>

using namespace Zazi::RivoriApp;

namespace {

// Returns a std::u16string so that EXPECT_EQ compares the characters of a family name, not the
// addresses of two strings.
std::u16string Family(const Zazi::Text::TextStyle& style, int slot) { return style.mFamilies[slot]; }

// Several layers may share one atlas (23 and 100 both give 18, 13 and 46 both give 6), and -1
// means that a layer has none. The -1 rows cover a negative layer and 0 as well as gaps between
// mapped layers, such as 101 and 230.
TEST(FervoAtlasTableTest, LayersMapToTheirAtlases) {
    FervoAtlasDescContainer atlases;
    struct Row {
        int32_t layer;
        int32_t atlas;
    };
    const Row rows[] = {
        {23, 18}, {24, 19}, {0, -1},  {270, -1}, {-5, -1},  {1, 28},  {76, 0},  {13, 6},  {46, 6},
        {93, 9},  {97, 10}, {100, 18}, {75, 19}, {49, 20},  {79, 23}, {99, 26}, {231, 29}, {269, 30},
        {103, 32}, {86, 31}, {27, -1}, {101, -1}, {230, -1},
    };
    for (const Row& row : rows) EXPECT_EQ(atlases.GetAtlasForLayer(row.layer), row.atlas) << "layer " << row.layer;
}

// A valid index doesn't imply a name: 27 and 33 are inside the range 0 to 33 yet give UNKNOWN, the
// same answer as the invalid 34 and -1. Code that needs to tell these apart has to ask
// IsValidAtlasIndex.
TEST(FervoAtlasTableTest, NamesAndDescriptionFiles) {
    FervoAtlasDescContainer atlases;
    EXPECT_EQ(atlases.GetAtlasCount(), 34);
    EXPECT_TRUE(atlases.IsValidAtlasIndex(33));
    EXPECT_FALSE(atlases.IsValidAtlasIndex(34));
    EXPECT_FALSE(atlases.IsValidAtlasIndex(-1));
    struct Row {
        int32_t index;
        const char* name;
    };
    const Row rows[] = {{0, "GamePowerupsChargingRamsAdditive"}, {17, "GamePowerUpsCrusherAdditive"},
                        {18, "GameCommonAlpha"}, {27, "UNKNOWN"}, {32, "GameHolidayTournament"},
                        {33, "UNKNOWN"}, {34, "UNKNOWN"}, {-1, "UNKNOWN"}};
    for (const Row& row : rows) EXPECT_EQ(atlases.GetAtlasName(row.index), row.name) << row.index;
    EXPECT_STREQ(atlases.GetDescriptionFileName(18)->c_str(), "Atlas_GameCommonAlpha.atlasmapstring");
    EXPECT_STREQ(atlases.GetDescriptionFileName(27)->c_str(), "Atlas_UNKNOWN.atlasmapstring");
    // The plain table reports even the nameless 27 and 33 as used, unlike the retro table below.
    for (int32_t i = 0; i < 34; ++i) EXPECT_TRUE(atlases.IsAtlasUsed(i)) << i;
}

// The suffix goes between the atlas name and the extension, and only for some atlases: 4, 20 and
// 29 take it, while 6, 30 and 33 keep their plain file name.
TEST(FervoAtlasTableTest, SuffixRenamesOnlyAtlasesThatTakeIt) {
    FervoAtlasDescContainer atlases;
    atlases.SetDescriptionSuffix("_HD");
    EXPECT_STREQ(atlases.GetDescriptionFileName(4)->c_str(), "Atlas_GamePowerupsLaser_HD.atlasmapstring");
    EXPECT_STREQ(atlases.GetDescriptionFileName(20)->c_str(), "Atlas_GameCommonBannerAlpha_HD.atlasmapstring");
    EXPECT_STREQ(atlases.GetDescriptionFileName(29)->c_str(), "Atlas_GameBitmapFonts_HD.atlasmapstring");
    EXPECT_STREQ(atlases.GetDescriptionFileName(6)->c_str(), "Atlas_GamePowerupsMinoRain.atlasmapstring");
    EXPECT_STREQ(atlases.GetDescriptionFileName(30)->c_str(), "Atlas_MenuCommonAssets.atlasmapstring");
    EXPECT_STREQ(atlases.GetDescriptionFileName(33)->c_str(), "Atlas_UNKNOWN.atlasmapstring");
    atlases.SetDescriptionSuffix("");
    // A later suffix replaces the earlier one and isn't appended to it, so index 4 no longer
    // carries _HD.
    EXPECT_STREQ(atlases.GetDescriptionFileName(4)->c_str(), "Atlas_GamePowerupsLaser.atlasmapstring");
}

TEST(FervoAtlasTableTest, RetroUsesNineAtlasesAndRenamesOnlyThose) {
    FervoRetroAtlasDescContainer retro;
    std::string used;
    // Runs past both ends of the table (-2, -1, 34 and 35), so an index out of range must count as
    // unused.
    for (int32_t i = -2; i < 36; ++i)
        if (retro.IsAtlasUsed(i)) used += std::to_string(i) + " ";
    EXPECT_EQ(used, "4 5 6 18 19 28 29 30 31 ");
    retro.SetDescriptionSuffix("_Retro");
    EXPECT_STREQ(retro.GetDescriptionFileName(4)->c_str(), "Atlas_GamePowerupsLaser_Retro.atlasmapstring");
    EXPECT_STREQ(retro.GetDescriptionFileName(19)->c_str(), "Atlas_GameCommonAdditive_Retro.atlasmapstring");
    // Being used isn't enough to be renamed: 6 and 30 are in the list above and still keep their
    // plain names.
    EXPECT_STREQ(retro.GetDescriptionFileName(6)->c_str(), "Atlas_GamePowerupsMinoRain.atlasmapstring");
    EXPECT_STREQ(retro.GetDescriptionFileName(30)->c_str(), "Atlas_MenuCommonAssets.atlasmapstring");
    EXPECT_STREQ(retro.GetDescriptionFileName(20)->c_str(), "Atlas_GameCommonBannerAlpha.atlasmapstring")
        << "an unused atlas keeps its plain name";
    EXPECT_EQ(retro.GetAtlasForLayer(23), 18) << "the layer table is the game's";
}

class FervoFontManagerTest : public ::testing::Test {
protected:
    void TearDown() override { mFonts.RemoveCustomStyles(); }
    FervoFontManager mFonts;
};

// An id keeps its style name in every language, while size and families change: 105 is 9.25 in
// language 16 but 8.25 in language 12. The number inside a style name isn't its size, as
// style3_Bold38 is 14.3 or 10. Slot 0 holds the game's family and slot 1 the free one.
TEST_F(FervoFontManagerTest, StyleTablePerLanguage) {
    // The rows hold sizes before scaling; a style stores the size multiplied by this factor.
    const float ui = RuntimeFeatureSet::GetInstance()->mUiScale;
    const char16_t* kCjk = GameFontAliases::kCjkSans.mFamily;
    struct Row {
        int32_t language;
        uint32_t id;
        const char16_t* name;
        float size;
        const char16_t* family;
        const char16_t* freeFamily;
    };
    const Row rows[] = {
        {16, 105, u"style4_SemiBold27", 9.25f, u"Handset Condensed", u"DejaVu Sans"},
        {12, 105, u"style4_SemiBold27", 8.25f, u"HangulGothicMTC-Medium", kCjk},
        {1, 105, u"style4_SemiBold27", 10.0f, u"Trade Gothic Next LT Pro", u"DejaVu Sans"},
        {1, 101, u"styleDebug", 6.0f, u"Trade Gothic Next LT Pro", u"DejaVu Sans"},
        {28, 104, u"style3_Bold38", 14.3f, u"Handset Condensed", u"DejaVu Sans"},
        {16, 104, u"style3_Bold38", 14.3f, u"Handset Condensed", u"DejaVu Sans"},
        {20, 104, u"style3_Bold38", 10.0f, u"MYingHeiGB18030C-Bold", kCjk},
        {21, 103, u"style2_SemiBold31", 11.5f, u"MYingHeiGB18030C-Bold", kCjk},
        {23, 108, u"style7_SemiBold19", 6.25f, u"HeiseiKakuGothW5_JIS0213C", kCjk},
        {3, 102, u"style1_SemiBold53", 20.0f, u"Trade Gothic Next LT Pro", u"DejaVu Sans"},
        {12, 102, u"style1_SemiBold53", 18.0f, u"HangulGothicMTC-Medium", kCjk},
        {16, 107, u"style6_SemiBold45", 17.0f, u"Handset Condensed", u"DejaVu Sans"},
    };
    for (const Row& row : rows) {
        // Languages come back later in the rows (12 and 16), which shows that a switch leaves
        // nothing behind from the language before it.
        mFonts.SetLanguage(row.language);
        const Zazi::Text::TextStyle* style = mFonts.GetStyle(row.id);
        ASSERT_NE(style, nullptr) << row.language << "/" << row.id;
        EXPECT_EQ(std::u16string(style->mLanguageKey), row.name) << row.language << "/" << row.id;
        // Compared exactly, with no tolerance, so a size computed in another order or precision
        // can fail here.
        EXPECT_EQ(style->mSize, row.size * ui) << row.language << "/" << row.id;
        EXPECT_EQ(Family(*style, 0), row.family) << row.language << "/" << row.id;
        EXPECT_EQ(Family(*style, 1), row.freeFamily) << row.language << "/" << row.id;
        EXPECT_EQ(style->mSmooth, 1);
        EXPECT_EQ(style->mColor, 0xFFFFFFFFu) << "opaque white";
    }
    // After twelve language switches the last id is still 108: each rebuild reuses the same ids
    // and doesn't number onwards.
    EXPECT_EQ(mFonts.GetLastStyleId(), 108u);
    EXPECT_EQ(mFonts.GetStyle(109), nullptr);
}

TEST_F(FervoFontManagerTest, SizeFourteenPointThreeIsTheSinglePrecisionValue) {
    mFonts.SetLanguage(1);
    // Dividing the scale out gives back the same bits when the scale is a power of two; with
    // another factor, rounding could change the last bit.
    const float size = mFonts.GetStyle(104)->mSize / RuntimeFeatureSet::GetInstance()->mUiScale;
    uint32_t bits = 0;
    static_assert(sizeof(bits) == sizeof(size));
    __builtin_memcpy(&bits, &size, sizeof(bits));
    // The float nearest to 14.3: exponent bits 130 give 2^3, the fraction gives 1.7875, and 8 x
    // 1.7875 = 14.3.
    EXPECT_EQ(bits, 0x4164CCCDu);
}

TEST_F(FervoFontManagerTest, RebuildingKeepsOneSetAndIgnoresBadIndices) {
    mFonts.InitStyles();
    EXPECT_EQ(mFonts.GetLanguage(), 1);
    mFonts.SetLanguage(23);
    EXPECT_EQ(mFonts.GetLastStyleId(), 108u) << "the old set is removed first";
    // Ids 101 to 108 make eight styles, so 8 is the first index past the end. Neither it nor -1
    // may add a style, or the last id would move.
    mFonts.CreateStyle(8);
    mFonts.CreateStyle(-1);
    EXPECT_EQ(mFonts.GetLastStyleId(), 108u);
    // A family the game does not name gets no free faces after it.
    const uint32_t id = mFonts.AddNamedStyle(u"Other", u"custom", 10.0f, 0x80FF0000);
    const Zazi::Text::TextStyle* style = mFonts.GetStyle(id);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(Family(*style, 1), u"");
    EXPECT_EQ(style->mColor, 0x80FF0000u);
}

TEST(GameFontAliasesTest, EveryGameFamilyHasAFreeFaceAndFallback) {
    ASSERT_EQ(GameFontAliases::kGameFontCount, 5);
    for (const GameFontAliases::GameFont& font : GameFontAliases::kGameFonts) {
        // Compares addresses: the lookup has to return this very entry, so two entries with the
        // same family name would fail for the second.
        EXPECT_EQ(GameFontAliases::FindGameFamily(font.mGameFamily), &font);
        // A fallback equal to the face could supply no character that the face lacks.
        EXPECT_NE(font.mFace, font.mFallback) << font.mGameFileName;
    }
    EXPECT_EQ(GameFontAliases::FindGameFamily(u"Trade Gothic"), nullptr) << "a prefix is not the family";
    EXPECT_EQ(GameFontAliases::FindGameFamily(nullptr), nullptr);
}

// The generated asset folder through the real loader: the font manager registers the free
// faces the asset generator copied, and every style reaches its face and its fallback.
class GameFontAssetsTest : public ::testing::Test {
protected:
    // The resource folder must be set before Init, which registers the faces from it. If the
    // folder is refused, the assertion leaves SetUp before Init and the test body is skipped, but
    // TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(Zazi::IO::SetResourceFolderPath((TestSupport::SourceDir() + "/assets").c_str()));
        mFonts.Init(512);
    }
    void TearDown() override {
        mFonts.Shutdown();
        // The folder setting outlives the fixture, so it is cleared for the tests that follow.
        Zazi::IO::SetResourceFolderPath(nullptr);
    }
    // The family of the face each character of text was given in the style.
    std::vector<std::u16string> FacesOf(uint32_t styleId, const char16_t* text) {
        Zazi::Text::Typesetter typesetter;
        Zazi::Text::LineLayout layout;
        const Zazi::Text::TextStyle* style = mFonts.GetStyle(styleId);
        std::vector<std::u16string> faces;
        // An empty list can't pass for a result, since each expected row names at least one face.
        if (!style) return faces;
        const std::u16string s(text);
        typesetter.LayoutText(s.c_str(), static_cast<int32_t>(s.size()), 0, 0, 1000, 1000, *style, layout,
                              Zazi::Text::LineLayout::kAppendAll);
        // Gives one entry per glyph, which equals one per character for the short texts used here.
        for (int32_t i = 0; i < layout.GetGlyphCount(); ++i) {
            Zazi::Text::FontDescription d;
            Zazi::Text::Font* font = layout.mGlyphLayout[i].mFont;
            // A glyph without a font shows up as a readable mismatch and isn't dereferenced.
            faces.push_back(font && font->GetFontDescription(d) ? std::u16string(d.mFamily) : u"(none)");
        }
        return faces;
    }
    FervoFontManager mFonts;
};

TEST_F(GameFontAssetsTest, GeneratedFilesAreThereWithTheirLicences) {
    for (const GameFontAliases::FreeFont* font : GameFontAliases::kFreeFonts) {
        const std::filesystem::path folder = std::filesystem::path(TestSupport::SourceDir()) / "assets/Assets/Fonts";
        // file_size throws when the file is missing, so absence fails the test as an exception and
        // an empty file fails the comparison.
        EXPECT_GT(std::filesystem::file_size(folder / font->mFileName), 0u) << font->mFileName;
        EXPECT_GT(std::filesystem::file_size(folder / font->mLicenceFileName), 0u) << font->mLicenceFileName;
    }
}

TEST_F(GameFontAssetsTest, EveryLanguageReachesAFaceAndFallsBackPredictably) {
    struct Row {
        int32_t language;
        const char16_t* text;
        std::vector<std::u16string> faces;
    };
    const std::u16string sans = GameFontAliases::kSans.mFamily;
    const std::u16string cjk = GameFontAliases::kCjkSans.mFamily;
    const Row rows[] = {
        {1, u"A\u4E2D", {sans, cjk}},                   // Latin style: Chinese falls to the CJK face
        {16, u"\u0416", {sans}},                          // Cyrillic in the sans
        {12, u"A\uD55C", {cjk, cjk}},                    // Korean style: its face has Latin too
        {20, u"\u4E2D", {cjk}},
        {23, u"\u3042", {cjk}},
    };
    for (const Row& row : rows) {
        mFonts.SetLanguage(row.language);
        // FacesOf looks the style up by id on each call, so it sees the set built for the language
        // just chosen.
        EXPECT_EQ(FacesOf(105, row.text), row.faces) << "language " << row.language;
    }
}

class StoreRegionTest : public ::testing::Test {
protected:
    // The identifiers are shared state, so each test has to clear its own.
    void TearDown() override { Layout::SetStoreBundleIdentifiers(nullptr, nullptr); }
    const char* Running() { return GetInfoPlistString(kBundleIdentifierKey); }
};

// The answer is false only when the running identifier differs from the first identifier and
// equals the second. A match with neither counts as North America, and so does a match with both.
TEST_F(StoreRegionTest, RegionTable) {
    const std::string running = Running();
    struct Row {
        std::string na;
        std::string row;
        bool northAmerica;
        const char16_t* key;
    };
    const Row rows[] = {
        {running, "x.row", true, u"productId_iosNA"},
        {"x.na", running, false, u"productId_iosROW"},
        {"x.na", "x.row", true, u"productId_iosNA"},          // a development build
        {running, running, true, u"productId_iosNA"},         // NA is compared first
        {running + "X", "x.row", true, u"productId_iosNA"},   // exact, not a prefix
    };
    for (const Row& r : rows) {
        // The strings belong to rows, which outlives both queries, so the pointers stay valid
        // while they are in use.
        Layout::SetStoreBundleIdentifiers(r.na.c_str(), r.row.c_str());
        EXPECT_EQ(Layout::IsNorthAmericaBundle(), r.northAmerica) << r.na << " / " << r.row;
        EXPECT_EQ(std::u16string(Layout::GetStoreProductIdKey().c_str()), r.key) << r.na << " / " << r.row;
    }
}

// A comparison that ignored case would match the second identifier and return false. The test
// needs at least one lower-case letter in the running identifier; without one, upper would equal
// it.
TEST_F(StoreRegionTest, CaseMatters) {
    std::string upper = Running();
    // toupper is undefined for negative values other than EOF, which a plain char may hold, hence
    // the cast to unsigned char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Layout::SetStoreBundleIdentifiers("x.na", upper.c_str());
    EXPECT_TRUE(Layout::IsNorthAmericaBundle());
}

} // namespace
