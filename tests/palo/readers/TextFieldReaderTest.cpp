// The text field reader over the four forms: password and length-limit combinations, the
// conversion's starting values, a localized text kept to its first line, the font file that wins
// over the font name only when it exists, and the legacy forms' own rules.
#include "ReaderTestFixtures.h"
#include "StringAssets.h"
#include "palo/readers/LocalizationManager.h"
#include "palo/readers/TextFieldReader.h"
#include "palo/widgets/TextField.h"

#include <functional>

namespace PaloReaderTests {

namespace {

using palo2d::Size;
using palo2d::ui::TextField;
using palostudio::TextFieldReader;
using namespace palostudio::scenefile;

using TextFieldReaderTest = ReaderTest;

// The defaults describe a plain field with every switch off, so each test sets only what it is
// about.
struct FieldOptions {
    const char* text = "";
    bool localized = false;
    bool password = false;
    const char* passwordStyle = "";
    bool maxLengthEnabled = false;
    int maxLength = 0;
    // This one is an owned string because the tests put the path together at run time; the plain
    // pointers have to refer to text that outlives the call.
    std::string fontPath;
    const char* fontName = "";
};

// Builds a table by hand, verifies it and lets the reader make the field. Going past the design
// conversion allows combinations to be stored exactly as given, such as a length with its switch
// off. The common part comes from the XML in the second argument. The result is null if the reader
// makes something that is no text field.
TextField* BuildField(const FieldOptions& o, const char* common = "<W/>") {
    flatbuffers::FlatBufferBuilder builder;
    tinyxml2::XMLDocument xml;
    xml.Parse(common);
    // The common options, the font and the strings are all written before the text field table,
    // which refers to them by offset.
    const uint32_t commonOptions = palostudio::WidgetReader::getInstance()->buildOptionsFromXml(xml.RootElement(), &builder);
    const uint32_t font = CreateResourceDataTableDirect(builder, o.fontPath.c_str(), "", 0).o;
    const uint32_t table = palostudio::createTextFieldOptions(
        &builder, commonOptions, font, builder.CreateString(o.fontName).o, 12, builder.CreateString(o.text).o, builder.CreateString("hint").o,
        o.password, builder.CreateString(o.passwordStyle).o, o.maxLengthEnabled, o.maxLength, 0, 0, false, o.localized);
    builder.Finish(flatbuffers::Offset<flatbuffers::Table>(table));
    flatbuffers::Verifier verifier(builder.GetBufferPointer(), builder.GetSize());
    const auto* root = flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer());
    // The check is not fatal because the function returns a value, so a table that fails it is
    // still read.
    EXPECT_TRUE(TextFieldReader::getInstance()->verifyOptions(verifier, root));
    // The buffer goes away with the builder on return, so the tests can read only what the field
    // holds itself.
    return dynamic_cast<TextField*>(TextFieldReader::getInstance()->createNodeFromOptions(root));
}

TEST_F(TextFieldReaderTest, PasswordAndLengthSwitchesDecideWhetherTheirValuesApply) {
    if (IsSkipped()) return;
    // A fresh field's own values, which a switched-off setting leaves.
    TextField* fresh = TextField::create();
    const int ownLength = fresh->getMaxLength();
    // The style is kept in a string of its own because two rows below point into it through c_str;
    // it has to live as long as they do.
    const std::string ownStyle = fresh->getPasswordStyleText().c_str();
    struct Row {
        bool password;
        bool maxLengthEnabled;
        int length;
        const char* style;
    };
    // Every row stores the style # and the length 5, and the switches alone decide. With only the
    // password on, the style is # but the length stays the field's own; with only the limit on, it
    // is the other way round.
    const Row rows[] = {{false, false, ownLength, ownStyle.c_str()}, {true, false, ownLength, "#"}, {false, true, 5, ownStyle.c_str()},
                        {true, true, 5, "#"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.password) + " " + std::to_string(row.maxLengthEnabled));
        FieldOptions options;
        options.password = row.password;
        options.passwordStyle = "#";
        options.maxLengthEnabled = row.maxLengthEnabled;
        options.maxLength = 5;
        TextField* field = BuildField(options);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->isPasswordEnabled(), row.password);
        EXPECT_EQ(field->isMaxLengthEnabled(), row.maxLengthEnabled);
        EXPECT_EQ(field->getMaxLength(), row.length);
        // The style is compared even with the password off, which shows that a stored style does
        // not reach the field then.
        EXPECT_EQ(field->getPasswordStyleText(), row.style);
        EXPECT_EQ(field->getPlaceHolder(), "hint");
        EXPECT_EQ(field->getFontSize(), 12);
    }
}

TEST_F(TextFieldReaderTest, LocalizedTextsKeepTheirFirstLineAndFontFilesWinOnlyWhenTheyExist) {
    if (IsSkipped()) return;
    const std::string file = mFolder + "fieldloc.bin";
    // TWO has a line break in the middle, LEAD begins with one, and ONE has none: the three cases
    // for cutting a text to its first line.
    TestSupport::EngineFolders::Write(file, AssetGen::LocalizationFileBytes({{"TWO", "first\nsecond"}, {"LEAD", "\nafter"}, {"ONE", "whole"}}));
    palostudio::ILocalizationManager* manager = palostudio::currentLocalizationManager();
    ASSERT_TRUE(manager->loadLanguageFile(file.c_str()));
    struct Row {
        const char* text;
        bool localized;
        const char* shown;
    };
    // The cut ends before the first line break, so LEAD, whose text is a break and then after,
    // shows nothing at all. A key that is not in the file shows itself, as NONE does, and without
    // the localized flag TWO is plain text.
    for (const Row& row : {Row{"TWO", true, "first"}, Row{"LEAD", true, ""}, Row{"ONE", true, "whole"}, Row{"TWO", false, "TWO"},
                           Row{"NONE", true, "NONE"}}) {
        FieldOptions options;
        options.text = row.text;
        options.localized = row.localized;
        TextField* field = BuildField(options);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->getString(), row.shown) << row.text;
    }
    // The manager is shared and reached from outside the test, so a file without the three keys is
    // loaded once the rows are done.
    TestSupport::EngineFolders::Write(file, AssetGen::LocalizationFileBytes({{"", ""}}));
    manager->loadLanguageFile(file.c_str());

    FieldOptions font;
    font.fontName = "Sans";
    font.fontPath = TestSupport::SourceDir() + "/assets/Assets/Fonts/DejaVuSans.ttf";
    // When the file exists, the font name becomes its whole path, not the name stored beside it.
    EXPECT_EQ(BuildField(font)->getFontName(), font.fontPath.c_str()) << "an existing font file wins";
    font.fontPath = mFolder + "no-such-font.ttf";
    EXPECT_EQ(BuildField(font)->getFontName(), "Sans") << "a missing file leaves the name";

    mDirector->setSceneScale(0.5f);
    // At scale 0.5 the stored 200 by 40 becomes 100 by 20, while the font size of 12 passes
    // through unchanged.
    TextField* sized = BuildField(FieldOptions(), R"(<W><Size X="200" Y="40"/></W>)");
    EXPECT_EQ(Show(sized->getContentSize()), Show(Size(100, 20)));
    EXPECT_EQ(sized->getFontSize(), 12) << "the font size is not scaled";
    EXPECT_FALSE(sized->isIgnoreContentAdaptWithSize());
}

TEST_F(TextFieldReaderTest, DesignElementsBecomeTablesByTheConversionRules) {
    if (IsSkipped()) return;
    struct Row {
        const char* element;
        const char* what;
        // Each row brings its own condition on the table, because the rows look at different
        // fields; the text in what is all a failure shows.
        std::function<bool(const TextFieldOptionsTable&)> holds;
    };
    const Row rows[] = {
        {"<T/>", "starting values",
         [](auto& t) {
             // These are the values for an element with no attributes. The length of 10 is stored
             // although its switch is off, and the font table is there with an empty path. The
             // texts are made into strings so that characters are compared and not pointers.
             return std::string(t.placeHolder()->c_str()) == "Text Field" && std::string(t.passwordStyleText()->c_str()) == "*" &&
                    t.fontSize() == 20 && t.maxLength() == 10 && !t.maxLengthEnabled() && !t.passwordEnabled() && t.text()->size() == 0 &&
                    t.fontResource() && t.fontResource()->path()->size() == 0;
         }},
        {R"(<T PasswordEnable="true"/>)", "lower-case true is false", [](auto& t) { return !t.passwordEnabled(); }},
        {R"(<T PasswordEnable="1"/>)", "1 is false", [](auto& t) { return !t.passwordEnabled(); }},
        {R"(<T PasswordEnable="True" PasswordStyleText="#"/>)", "True", [](auto& t) { return t.passwordEnabled() && std::string(t.passwordStyleText()->c_str()) == "#"; }},
        {R"(<T MaxLengthEnable="True" MaxLengthText="12ab"/>)", "leading digits", [](auto& t) { return t.maxLengthEnabled() && t.maxLength() == 12; }},
        {R"(<T MaxLengthText="ab"/>)", "letters alone are 0", [](auto& t) { return t.maxLength() == 0; }},
        {R"(<T IsCustomSize="True" IsLocalized="True" LabelText="KEY" FontName="F" FontSize="9" PlaceHolderText="type"/>)", "texts and flags",
         [](auto& t) {
             // The key is stored as plain text beside its localized flag; it is looked up only
             // when a field is made from the table.
             return t.isCustomSize() && t.isLocalized() && std::string(t.text()->c_str()) == "KEY" && std::string(t.fontName()->c_str()) == "F" &&
                    t.fontSize() == 9 && std::string(t.placeHolder()->c_str()) == "type" && t.areaWidth() == 0;
         }},
        {R"(<T><FontResource Type="MarkedSubImage" Path="f.ttf" Plist="x.plist"/></T>)", "a font is never a frame",
         [](auto& t) { return std::string(t.fontResource()->path()->c_str()) == "f.ttf" && t.fontResource()->resourceType() == 0; }},
    };
    // An absent length starts at 10, but a present one is parsed: 12ab gives 12 from its leading
    // digits, and ab gives 0 instead of falling back to 10.
    for (const Row& row : rows) {
        DesignTable table(TextFieldReader::getInstance(), row.element);
        EXPECT_TRUE(row.holds(*table.As<TextFieldOptionsTable>())) << row.what;
        // No row lists a sheet, not even the one whose font names x.plist.
        EXPECT_TRUE(table.Sheets().empty()) << row.what;
    }
}

TEST_F(TextFieldReaderTest, TheLegacyFormsApplyTheirOwnRules) {
    if (IsSkipped()) return;
    struct Row {
        const char* what;
        bool binary;
        const char* json;
        std::function<void(TextField*)> check;
    };
    const Row rows[] = {
        {"JSON without keys", false, "{}",
         [](TextField* f) {
             // A missing key and a null value differ: with no key the field keeps the place-holder
             // it had, while a null in the next row brings in the reader's own text.
             EXPECT_EQ(f->getPlaceHolder(), "mine") << "no key leaves the place-holder";
             // The expected text has to match the reader's own default letter for letter, spelling
             // included.
             EXPECT_EQ(f->getString(), "Text Tield");
             EXPECT_EQ(f->getFontSize(), 20);
             EXPECT_FALSE(f->isMaxLengthEnabled());
             EXPECT_EQ(Show(f->getTouchSize()), Show(Size(7, 8)));
         }},
        {"JSON null place-holder and one touch key", false, R"({"placeHolder": null, "touchSizeWidth": 50})",
         [](TextField* f) {
             EXPECT_EQ(f->getPlaceHolder(), "input words here");
             // Plain JSON needs both touch keys before it changes the size, so a width of 50 alone
             // leaves 7 by 8.
             EXPECT_EQ(Show(f->getTouchSize()), Show(Size(7, 8))) << "one touch key changes nothing";
         }},
        {"JSON switches", false,
         R"({"maxLengthEnable": true, "passwordEnable": true, "touchSizeWidth": 50, "touchSizeHeight": 60})",
         [](TextField* f) {
             // The switches are on but no values are given, so the length of 10 and the style *
             // are the reader's defaults.
             EXPECT_EQ(f->getMaxLength(), 10);
             EXPECT_EQ(f->getPasswordStyleText(), "*");
             EXPECT_EQ(Show(f->getTouchSize()), Show(Size(50, 60)));
         }},
        {"binary JSON values apply whatever the switches", true,
         R"({"maxLength": 4, "passwordStyleText": "#", "touchSizeHeight": 30, "text": "hi", "placeHolder": "p"})",
         [](TextField* f) {
             // The switch stays off and yet the length of 4 is set, as is the style; plain JSON
             // and the tables apply these values only with their switches.
             EXPECT_FALSE(f->isMaxLengthEnabled());
             EXPECT_EQ(f->getMaxLength(), 4);
             EXPECT_EQ(f->getPasswordStyleText(), "#");
             // Binary JSON takes each touch key by itself: the height becomes 30 and the width
             // keeps the 7 set before the reader ran.
             EXPECT_EQ(Show(f->getTouchSize()), Show(Size(7, 30)));
             EXPECT_EQ(f->getString(), "hi");
             EXPECT_EQ(f->getPlaceHolder(), "p");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TextField* field = TextField::create();
        // The place-holder and the touch size get values that no row's JSON holds, so a check can
        // tell a setting the reader left alone from one it wrote.
        field->setPlaceHolder("mine");
        field->setTouchSize(Size(7, 8));
        if (row.binary) FromBinaryJson(TextFieldReader::getInstance(), field, row.json);
        else FromJson(TextFieldReader::getInstance(), field, row.json);
        row.check(field);
    }
}

} // namespace

} // namespace PaloReaderTests
