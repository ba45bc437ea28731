// The bitmap-font and atlas label readers over the four forms: the font file and the atlas
// properties applied from binary tables as from the legacy forms, the conversion's starting
// values, a localized text kept whole, and resource types other than a plain file set nothing.
#include "support/BitmapFontFiles.h"
#include "ReaderTestFixtures.h"
#include "StringAssets.h"
#include "palo/readers/LabelReaders.h"
#include "palo/readers/LocalizationManager.h"
#include "palo/scene/Label.h"
#include "palo/renderer/TextureCache.h"
#include "palo/widgets/TextAtlas.h"
#include "platform/AssetPackWriter.h"
#include "platform/ZipManager.h"
#include "support/TestFiles.h"

#include <filesystem>

#include <functional>

namespace PaloReaderTests {

namespace {

using palo2d::ui::TextAtlas;
using palo2d::ui::TextBMFont;
using palostudio::TextAtlasReader;
using palostudio::TextBMFontReader;
using namespace palostudio::scenefile;

// The fixture adds a bitmap font to the base fixture's folder. The font's page is sheet.png, which
// nothing in this class writes, so it has to be in the folder from the base setup before a label
// is drawn.
class LabelReadersTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        // A skip in the base setup returns only from that function, so the derived setup has to
        // ask for itself before it goes on to write into the folder.
        if (IsSkipped()) return;
        TestSupport::BitmapFontDescription font = TestSupport::SampleBitmapFont();
        // The page name is written into the font text, and the loader looks for it beside the font
        // file. It therefore has to name an image in the same folder as digits.fnt.
        font.page = "sheet.png";
        TestSupport::EngineFolders::Write(mFolder + "digits.fnt", TestSupport::BitmapFontText(font));
    }
    // Builds the options table by hand, without a design element, so that a test can choose the
    // localized flag freely. The result can be null, and callers that use the label further assert
    // on it first.
    static TextBMFont* BuildFont(const char* fontPath, const char* text, bool localized) {
        flatbuffers::FlatBufferBuilder builder;
        const uint32_t common = CommonOptions(&builder);
        // A flatbuffer cannot hold two unfinished tables or strings at once. The common options,
        // the resource and the text are therefore finished first, and the outer table takes only
        // their offsets.
        const uint32_t font = Resource(&builder, fontPath);
        return FromBuilt<TextBMFont>(TextBMFontReader::getInstance(), builder,
                                     palostudio::createTextBMFontOptions(&builder, common, font, builder.CreateString(text).o, localized));
    }
    // Reads the text from the renderer and not from the widget, so the checks see what is drawn
    // after any localization.
    static std::string Shown(TextBMFont* label) { return label->getLabelRenderer()->getString().c_str(); }
};

TEST_F(LabelReadersTest, BitmapFontTablesSetTheFontFileAndTheWholeLocalizedText) {
    if (IsSkipped()) return;
    TextBMFont* label = BuildFont("digits.fnt", "10", false);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFntFileName(), "digits.fnt") << "the binary path applies the font file";
    EXPECT_EQ(Shown(label), "10");
    EXPECT_GT(label->getContentSize().width, 0) << "the text is drawn with the font";
    EXPECT_TRUE(label->isIgnoreContentAdaptWithSize());

    const std::string file = mFolder + "labelloc.bin";
    // The language file maps the key TWO to a text with a line break. A reader that stopped at the
    // break would show "1" and fail the localized check.
    TestSupport::EngineFolders::Write(file, AssetGen::LocalizationFileBytes({{"TWO", "1\n2"}}));
    palostudio::ILocalizationManager* manager = palostudio::currentLocalizationManager();
    ASSERT_TRUE(manager->loadLanguageFile(file.c_str()));
    // The same key is built twice and only the flag differs. With it the label shows the text from
    // the language file, without it the key itself is shown although the file is still loaded.
    EXPECT_EQ(Shown(BuildFont("digits.fnt", "TWO", true)), "1\n2") << "both lines";
    EXPECT_EQ(Shown(BuildFont("digits.fnt", "TWO", false)), "TWO");
    // The manager comes from a free function and is not owned by this test. The file is rewritten
    // without TWO and loaded again once the localized checks are done; the checks below do not use
    // that key.
    TestSupport::EngineFolders::Write(file, AssetGen::LocalizationFileBytes({{"", ""}}));
    manager->loadLanguageFile(file.c_str());

    // An element with no attributes or children shows the conversion's starting values. The path
    // and sheet strings have to be present even when empty, because an absent string field reads
    // as a null pointer and c_str() could not be called on it.
    DesignTable empty(TextBMFontReader::getInstance(), "<F/>");
    const auto* options = empty.As<TextBMFontOptionsTable>();
    EXPECT_STREQ(options->text()->c_str(), "Fnt Text Label");
    EXPECT_STREQ(options->fileNameData()->path()->c_str(), "");
    EXPECT_STREQ(options->fileNameData()->plistFile()->c_str(), "");
    // MarkedSubImage converts to resource type 0, the plain file type, so the font is applied. The
    // Plist attribute is given, yet no sheet is collected for it.
    DesignTable filled(TextBMFontReader::getInstance(),
                       R"(<F LabelText="7" IsLocalized="true"><LabelBMFontFile_CNB Type="MarkedSubImage" Path="digits.fnt" Plist="p"/></F>)");
    EXPECT_FALSE(filled.As<TextBMFontOptionsTable>()->isLocalized()) << "only True is true";
    EXPECT_EQ(filled.As<TextBMFontOptionsTable>()->fileNameData()->resourceType(), 0);
    EXPECT_TRUE(filled.Sheets().empty());
    // The converted table goes through the same creation call a scene would use, which ties the
    // conversion and the reader together. With localization off, "7" is shown as written.
    auto* built = dynamic_cast<TextBMFont*>(TextBMFontReader::getInstance()->createNodeFromOptions(filled.Table()));
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->getFntFileName(), "digits.fnt");
    EXPECT_EQ(Shown(built), "7");
}

// The font file and the text are set independently here: a resource type that sets no font still
// lets the text through, as the JSON frame row shows with an empty font and the text "12".
TEST_F(LabelReadersTest, BitmapFontLegacyFormsSetOnlyPlainFontFiles) {
    if (IsSkipped()) return;
    struct Row {
        const char* what;
        bool binary;
        const char* json;
        const char* font;
        const char* text;
    };
    // The two legacy forms differ when the text is missing: JSON falls back to "Text Label",
    // binary JSON leaves an empty string. The row with the two-character path "ab" ends with no
    // font file, although its resource type is 0.
    const Row rows[] = {
        {"JSON plain file", false, R"({"fileNameData": {"resourceType": 0, "path": "digits.fnt"}, "text": "12"})", "digits.fnt", "12"},
        {"JSON frame type sets no font", false, R"({"fileNameData": {"resourceType": 1, "path": "digits.fnt"}, "text": "12"})", "", "12"},
        {"JSON without text", false, "{}", "", "Text Label"},
        {"binary JSON plain file", true, R"({"fileNameData": {"path": "digits.fnt", "plistFile": "", "resourceType": 0}, "text": "3"})",
         "digits.fnt", "3"},
        {"binary JSON short path", true, R"({"fileNameData": {"path": "ab", "plistFile": "", "resourceType": 0}})", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row gets its own label, so a font or text set by one row cannot satisfy the next.
        TextBMFont* label = TextBMFont::create();
        if (row.binary) FromBinaryJson(TextBMFontReader::getInstance(), label, row.json);
        else FromJson(TextBMFontReader::getInstance(), label, row.json);
        EXPECT_EQ(label->getFntFileName(), row.font);
        EXPECT_EQ(label->getString(), row.text);
    }
}

TEST_F(LabelReadersTest, AtlasTablesAndLegacyFormsSetTheAtlasProperties) {
    if (IsSkipped()) return;
    {
        // CharWidth is "16ab" on purpose: the conversion takes the leading digits and stops at the
        // first letter, which gives 16.
        DesignTable table(TextAtlasReader::getInstance(), R"(<A LabelText="42" StartChar="0" CharWidth="16ab" CharHeight="20">
            <LabelAtlasFileImage_CNB Type="MarkedSubImage" Path="sheet.png" Plist="p.plist"/></A>)");
        EXPECT_TRUE(table.Sheets().empty());
        EXPECT_EQ(table.As<TextAtlasOptionsTable>()->itemWidth(), 16);
        auto* label = dynamic_cast<TextAtlas*>(TextAtlasReader::getInstance()->createNodeFromOptions(table.Table()));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "42") << "the binary path applies the atlas properties";
        EXPECT_EQ(label->getCharMapFileName(), "sheet.png");
        // The width follows from the cell width and not from the picture: "42" has two characters
        // of 16 each, so 32.
        EXPECT_FLOAT_EQ(label->getLabelRenderer()->getContentSize().width, 32);
        EXPECT_TRUE(label->isIgnoreContentAdaptWithSize());
    }
    {
        // CharHeight is a text with no digits and CharWidth is missing altogether. Both come to
        // the default, and the builder leaves such fields out of the table.
        DesignTable empty(TextAtlasReader::getInstance(), R"(<A CharHeight="x"/>)");
        const auto* options = empty.As<TextAtlasOptionsTable>();
        EXPECT_STREQ(options->stringValue()->c_str(), "0123456789");
        EXPECT_STREQ(options->startCharMap()->c_str(), "");
        EXPECT_STREQ(options->charMapFileData()->path()->c_str(), "");
        // CheckField asks whether the field was stored at all. Reading the value would give the
        // same answer for a stored default and for an absent field.
        EXPECT_FALSE(empty.Table()->CheckField(TextAtlasOptionsTable::VT_ITEMWIDTH));
        EXPECT_FALSE(empty.Table()->CheckField(TextAtlasOptionsTable::VT_ITEMHEIGHT));
        auto* label = dynamic_cast<TextAtlas*>(TextAtlasReader::getInstance()->createNodeFromOptions(empty.Table()));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getCharMapFileName(), "") << "no image, no properties";
    }
    struct Row {
        const char* what;
        bool binary;
        const char* json;
        const char* image;
        const char* text;
        float width;
    };
    // Without a stringValue, JSON uses "12345678" and a cell width of 24, so 8 * 24 = 192. The
    // binary row cuts 12.9 to 12, so two characters are 24 wide; a kept fraction would give 25.8.
    // With resource type 1 even the text stays empty, unlike the font reader, because all atlas
    // properties are applied together with the image.
    const Row rows[] = {
        {"JSON defaults", false, R"({"charMapFileData": {"resourceType": 0, "path": "sheet.png"}, "startCharMap": "0"})", "sheet.png",
         "12345678", 8 * 24},
        {"JSON frame type", false, R"({"charMapFileData": {"resourceType": 1, "path": "sheet.png"}, "stringValue": "1"})", "", "", 0},
        {"binary JSON truncates the width", true,
         R"({"charMapFileData": {"path": "sheet.png", "plistFile": "", "resourceType": 0}, "stringValue": "12", "itemWidth": 12.9, "itemHeight": 16, "startCharMap": "0"})",
         "sheet.png", "12", 24},
        {"binary JSON frame type", true,
         R"({"charMapFileData": {"path": "sheet.png", "plistFile": "", "resourceType": 1}, "stringValue": "12", "itemWidth": 12})", "", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TextAtlas* label = TextAtlas::create();
        if (row.binary) FromBinaryJson(TextAtlasReader::getInstance(), label, row.json);
        else FromJson(TextAtlasReader::getInstance(), label, row.json);
        EXPECT_EQ(label->getCharMapFileName(), row.image);
        EXPECT_EQ(label->getString(), row.text);
        // The width is the only check on the cell size and the character count together, so a
        // wrong default for either shows up here.
        EXPECT_FLOAT_EQ(label->getLabelRenderer()->getContentSize().width, row.width);
    }
}

TEST_F(LabelReadersTest, LabelFilesFoundOnlyInTheAssetPacksLoad) {
    if (IsSkipped()) return;
    // Pack entries take raw bytes, while the font text and the picture are held as strings, so
    // each is copied byte for byte.
    const auto bytes = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    TestSupport::BitmapFontDescription font = TestSupport::SampleBitmapFont();
    // The page is named without its folder. The texture key checked below is packed/page.png, so
    // the page is looked up relative to the font description.
    font.page = "page.png";
    const std::string picture = TestSupport::ReadFile(mFolder + "sheet.png");
    const std::string pack = mFolder + "labels.zip";
    // The one picture goes in under two names, so the font page and the atlas image have separate
    // texture keys and neither check can pass because of the other.
    ASSERT_TRUE(Zazi::RivoriApp::WriteAssetPack(pack.c_str(), {{"packed/digits.fnt", bytes(TestSupport::BitmapFontText(font))},
                                                               {"packed/page.png", bytes(picture)},
                                                               {"packed/chars.png", bytes(picture)}}));
    // A loose copy on disk could satisfy the loads below without the pack, so its absence is a
    // precondition of the whole test.
    ASSERT_FALSE(std::filesystem::exists(mFolder + "packed")) << "the files are in the pack alone";
    Zazi::RivoriApp::ZipManager::GetInstance()->OpenPack(pack.c_str());

    TextBMFont* label = BuildFont("packed/digits.fnt", "10", false);
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->getContentSize().width, 0) << "the packed description and its packed page draw the text";
    // The file name on a label shows only what was asked for. A texture under this key shows that
    // the page was really read.
    EXPECT_NE(mDirector->getTextureCache()->getTextureForKey("packed/page.png"), nullptr);

    // The image child has no Type attribute here, and the image is still applied, so a missing
    // type counts as a plain file.
    DesignTable table(TextAtlasReader::getInstance(),
                      R"(<A LabelText="12" StartChar="0" CharWidth="12" CharHeight="16"><LabelAtlasFileImage_CNB Path="packed/chars.png"/></A>)");
    auto* atlas = dynamic_cast<TextAtlas*>(TextAtlasReader::getInstance()->createNodeFromOptions(table.Table()));
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getCharMapFileName(), "packed/chars.png");
    EXPECT_NE(mDirector->getTextureCache()->getTextureForKey("packed/chars.png"), nullptr);

    // The pack manager is shared by the whole process. The pack is closed and the instance dropped
    // so that later tests do not find these files.
    Zazi::RivoriApp::ZipManager::GetInstance()->ClosePack(pack.c_str());
    Zazi::RivoriApp::ZipManager::DestroyInstance();
}

} // namespace

} // namespace PaloReaderTests
