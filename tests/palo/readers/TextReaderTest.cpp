// The text reader over the four forms: the font size scaled and cut to a whole number, the text
// box, the font file or name, the common colour as the text colour (never the node's), outline and
// shadow only with their colours, the custom size, and localized texts through the manager.
#include "ReaderTestFixtures.h"
#include "StringAssets.h"
#include "palo/readers/LocalizationManager.h"
#include "palo/readers/TextReader.h"
#include "palo/widgets/Text.h"

#include <functional>

namespace PaloReaderTests {

namespace {

using palo2d::Color3B;
using palo2d::Color4B;
using palo2d::Label;
using palo2d::Size;
using palo2d::ui::Text;
using palostudio::TextReader;
using namespace palostudio::scenefile;

// Feeds the text reader its four input forms and checks the label or table that comes out. Build
// packs an Options value into a binary table and runs the reader on it, while the design test goes
// from an XML element to a table, and the legacy test fills a ready label from JSON or binary
// JSON. The tests are driven by rows that pair an input with a check, so a new case is usually one
// more row. The director's scene scale and the localization manager are state outside the label:
// they must be set before the reader runs, since the finished label is what gets checked.
class TextReaderTest : public ReaderTest {
protected:
    // A text table with the given parts; the rest at the table's defaults.
    struct Options {
        int fontSize = 0;
        const char* text = "Hello";
        int areaWidth = 0;
        int areaHeight = 0;
        bool customSize = false;
        // The switch and its colour are separate settings, so a table can ask for an outline while
        // carrying no colour for it. The shadow pair below works the same way.
        bool outline = false;
        bool outlineColour = false;
        bool shadow = false;
        bool shadowColour = false;
        bool localized = false;
        std::string fontFile;
        // The expected numbers come from here: 40 by 10 becomes 80 by 20 at scale 2, and opaque
        // red must turn up as the text colour.
        const char* common = R"(<T><Size X="40" Y="10"/><CColor A="255" R="255" G="0" B="0"/></T>)";
    };
    // Goes through the binary form: it writes the common part, the font resource and the strings
    // first, then the table that refers to them by offset. FlatBuffers does not allow a string or
    // another table to be started while a table is still open, so this order has to stay.
    static Text* Build(const Options& o) {
        flatbuffers::FlatBufferBuilder builder;
        const uint32_t common = CommonOptions(&builder, o.common);
        const uint32_t font = Resource(&builder, o.fontFile.c_str());
        const auto fontName = builder.CreateString("Sans");
        const auto text = builder.CreateString(o.text);
        // The channels run alpha, red, green, blue, so the second colour is a half-transparent
        // blue.
        const FlatColor red(255, 255, 0, 0), blue(128, 0, 0, 255);
        // Alignments 1 and 2, touch scaling, outline size 3 and the shadow offset 2, -2 are the
        // same for each table built here, and the checks below count on them. A null colour
        // pointer stands for a table without that colour.
        return FromBuilt<Text>(TextReader::getInstance(), builder,
                               palostudio::createTextOptions(&builder, common, font, fontName.o, o.fontSize, text.o, o.areaWidth,
                                                             o.areaHeight, 1, 2, true, o.customSize, o.outline,
                                                             o.outlineColour ? &red : nullptr, 3, o.shadow,
                                                             o.shadowColour ? &blue : nullptr, 2, -2, 0, o.localized));
    }
};

// Each row sets the scene scale, builds a label from its options and hands it to the row's own
// check. The rows hold copies of the options, so the named values above the table serve only to
// fill it.
TEST_F(TextReaderTest, BinaryTablesGiveTheLabelItsState) {
    if (IsSkipped()) return;
    struct Row {
        const char* what;
        float scale;
        Options options;
        std::function<void(Text*)> check;
    };
    Options scaled;
    scaled.fontSize = 25;
    // Only the width is given, so the row shows that a zero height is kept as it is and that
    // neither side is scaled: 200 by 0 stays so at scale 2.
    Options box;
    box.areaWidth = 200;
    Options custom;
    custom.customSize = true;
    Options outline;
    outline.outline = true;
    outline.outlineColour = true;
    outline.fontFile = SansFont();
    // Both effects are switched on with a real font file, as in the rows that do get an effect, so
    // the missing colours are what makes the difference.
    Options noColour;
    noColour.outline = true;
    noColour.shadow = true;
    noColour.fontFile = SansFont();
    Options shadow;
    shadow.shadow = true;
    shadow.shadowColour = true;
    shadow.fontFile = SansFont();
    Options missingFont;
    missingFont.fontFile = "no-such-font.ttf";
    // In the first row 25 times 0.75 is 18.75, which is cut to 18; rounding would give 19. The
    // rows that use scale 2 make a wrongly scaled or unscaled value stand out.
    const Row rows[] = {
        {"font size 25 under 0.75 is 18", 0.75f, scaled, [](Text* t) { EXPECT_EQ(t->getFontSize(), 18); }},
        {"no box", 1.0f, Options(), [](Text* t) { EXPECT_EQ(Show(t->getTextAreaSize()), Show(Size(0, 0))); }},
        {"a 200 by 0 box, unscaled", 2.0f, box, [](Text* t) { EXPECT_EQ(Show(t->getTextAreaSize()), Show(Size(200, 0))); }},
        {"the common colour tints the text, not the node", 1.0f, Options(),
         [](Text* t) {
             // The table's red must end in the text colour while the node stays white. Were both
             // set, the node's tint would be multiplied into the text a second time.
             const Color4B colour = t->getTextColor();
             EXPECT_TRUE(colour.r == 255 && colour.g == 0 && colour.b == 0 && colour.a == 255);
             EXPECT_EQ(t->getColor(), Color3B(255, 255, 255));
             // Alignment numbers 1 and 2 from Build arrive here as centre and bottom.
             EXPECT_EQ(t->getTextHorizontalAlignment(), palo2d::TextHAlignment::CENTER);
             EXPECT_EQ(t->getTextVerticalAlignment(), palo2d::TextVAlignment::BOTTOM);
             EXPECT_TRUE(t->isTouchScaleChangeEnabled());
         }},
        {"not custom size ignores the common size", 2.0f, Options(), [](Text* t) { EXPECT_TRUE(t->isIgnoreContentAdaptWithSize()); }},
        {"custom size takes the scaled common size", 2.0f, custom,
         [](Text* t) {
             // Both halves matter: the label must stop sizing itself to its text, or the size from
             // the table would not hold.
             EXPECT_FALSE(t->isIgnoreContentAdaptWithSize());
             EXPECT_EQ(Show(t->getContentSize()), Show(Size(80, 20)));
         }},
        {"an outline with its colour", 1.0f, outline,
         [](Text* t) {
             EXPECT_EQ(t->getFontName(), SansFont().c_str());
             EXPECT_EQ(t->getLabelRenderer()->getLabelEffectType(), Label::LabelEffect::OUTLINE);
             EXPECT_EQ(t->getLabelRenderer()->getOutlineSize(), 3.0f);
         }},
        {"no outline or shadow without colours", 1.0f, noColour,
         [](Text* t) {
             EXPECT_EQ(t->getLabelRenderer()->getLabelEffectType(), Label::LabelEffect::NORMAL);
             EXPECT_FALSE(t->getLabelRenderer()->isShadowEnabled());
         }},
        {"a shadow with its colour", 1.0f, shadow,
         [](Text* t) {
             EXPECT_TRUE(t->getLabelRenderer()->isShadowEnabled());
             EXPECT_EQ(Show(t->getLabelRenderer()->getShadowOffset()), Show(Size(2, -2)));
         }},
        {"a missing font file falls back to the name", 1.0f, missingFont, [](Text* t) { EXPECT_EQ(t->getFontName(), "Sans"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The scale has to be in place before Build, because the reader applies it while it fills
        // the label.
        mDirector->setSceneScale(row.scale);
        Text* label = Build(row.options);
        ASSERT_NE(label, nullptr);
        row.check(label);
    }
}

// Loads a one-entry language file and builds labels with and without the localized switch. A known
// key is replaced by its text, an unknown one is shown as it stands, and without the switch even a
// known key is left alone.
TEST_F(TextReaderTest, LocalizedTextsPassThroughTheLoadedLanguage) {
    if (IsSkipped()) return;
    const std::string file = mFolder + "loc.bin";
    TestSupport::EngineFolders::Write(file, AssetGen::LocalizationFileBytes({{"GREETING", "Good day"}}));
    palostudio::ILocalizationManager* manager = palostudio::currentLocalizationManager();
    ASSERT_TRUE(manager->loadLanguageFile(file.c_str()));
    struct Row {
        const char* text;
        bool localized;
        const char* shown;
    };
    const Row rows[] = {
        {"GREETING", true, "Good day"},
        {"GREETING", false, "GREETING"},
        {"UNKNOWN_KEY", true, "UNKNOWN_KEY"},
    };
    for (const Row& row : rows) {
        Options options;
        options.text = row.text;
        options.localized = row.localized;
        Text* label = Build(options);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), row.shown) << row.text << " " << row.localized;
        // The label keeps the shown text here, not the key the table held: for the first row that
        // is "Good day", not "GREETING".
        EXPECT_EQ(label->getLocalizationKey(), row.shown) << "the text stays a string-table key";
    }
    // The manager is shared: leave it without a language for the tests after this one.
    TestSupport::EngineFolders::Write(file, AssetGen::LocalizationFileBytes({{"", ""}}));
    manager->loadLanguageFile(file.c_str());
}

// Checks the table made from a design element before a label is involved, so a failure here points
// at the conversion and not at the reading of the table. One element at the end goes the whole way
// to a label.
TEST_F(TextReaderTest, DesignElementsBecomeTablesByTheConversionRules) {
    if (IsSkipped()) return;
    struct Row {
        const char* element;
        const char* what;
        std::function<bool(const TextOptionsTable&)> holds;
    };
    // An accessor returns the default for a field that is not stored, so it cannot tell an absent
    // field from a stored default. Looking the field up in the table's own index can.
    const auto field = [](const TextOptionsTable& t, int vt) { return reinterpret_cast<const flatbuffers::Table*>(&t)->CheckField(vt); };
    // Flag values are matched by case: "True" switches localization on, while "true" leaves the
    // custom size off. An alignment word that is not known gives 0, and the one beside it is still
    // read.
    const Row rows[] = {
        {R"(<T/>)", "defaults",
         [&](auto& t) {
             // Colours, font name and font resource are present even for an empty element, whereas
             // the outline size and the shadow offsets are not written at all.
             return t.text()->str() == "Text Label" && t.fontSize() == 20 && !field(t, TextOptionsTable::VT_OUTLINESIZE) &&
                    !field(t, TextOptionsTable::VT_SHADOWOFFSETX) && !field(t, TextOptionsTable::VT_SHADOWOFFSETY) &&
                    t.outlineColor()->a() == 255 && t.outlineColor()->r() == 0 && t.shadowColor()->a() == 255 &&
                    t.fontName()->str().empty() && t.fontResource()->path()->str().empty();
         }},
        {R"(<T VerticalAlignmentType="VT_Middle" HorizontalAlignmentType="HT_Right"/>)", "an unknown alignment leaves 0",
         [](auto& t) { return t.vAlignment() == 0 && t.hAlignment() == 2; }},
        {R"(<T IsLocalized="True" LabelText="KEY" FontSize="31" IsCustomSize="true"/>)", "texts and flags",
         [](auto& t) { return t.isLocalized() && t.text()->str() == "KEY" && t.fontSize() == 31 && !t.isCustomSize(); }},
        {R"(<T><OutlineColor R="300" G="-2"/><ShadowColor A="7" B="9"/></T>)", "colours held to 0..255, missing channels kept",
         [](auto& t) {
             // Red 300 is held at 255 and green -2 at 0. Alpha is not named in the outline element
             // and stays 255.
             return t.outlineColor()->r() == 255 && t.outlineColor()->g() == 0 && t.outlineColor()->a() == 255 &&
                    t.shadowColor()->a() == 7 && t.shadowColor()->b() == 9;
         }},
        {R"(<T><FontResource Type="MarkedSubImage" Path="f.ttf" Plist="p.plist"/></T>)", "a font reference has no type",
         [](auto& t) { return t.fontResource()->path()->str() == "f.ttf" && t.fontResource()->resourceType() == 0; }},
    };
    for (const Row& row : rows) {
        DesignTable table(TextReader::getInstance(), row.element);
        EXPECT_TRUE(row.holds(*table.As<TextOptionsTable>())) << row.what;
        // Covers the font row in particular: its Plist attribute must not add a sheet to the list.
        EXPECT_TRUE(table.Sheets().empty()) << row.what;
    }
    Text* label = FromDesign<Text>(TextReader::getInstance(), R"(<T LabelText="Plain" FontSize="10"/>)");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Plain");
    EXPECT_EQ(label->getFontSize(), 10);
}

// The scene scale is 2 throughout, so a font size or text box that went through the scale would
// show up doubled.
TEST_F(TextReaderTest, TheLegacyFormsApplyTheirKeys) {
    if (IsSkipped()) return;
    mDirector->setSceneScale(2.0f);
    struct Row {
        const char* what;
        bool binary;
        const char* json;
        std::function<void(Text*)> check;
    };
    // The two forms treat a lone box key differently: JSON with only a width of 50 sets no box,
    // while binary JSON with only a height of 9 gives 0 by 9.
    const Row rows[] = {
        {"JSON defaults", false, "{}",
         [](Text* t) {
             EXPECT_EQ(t->getString(), "Text Label");
             EXPECT_EQ(t->getFontSize(), 20);
             EXPECT_EQ(Show(t->getTextAreaSize()), Show(Size(0, 0)));
         }},
        {"JSON box needs both keys", false, R"({"areaWidth": 50})", [](Text* t) { EXPECT_EQ(Show(t->getTextAreaSize()), Show(Size(0, 0))); }},
        {"JSON keys", false, R"({"text": "Hi", "fontSize": 12, "areaWidth": 50, "areaHeight": 20, "hAlignment": 2, "touchScaleEnable": true})",
         [](Text* t) {
             EXPECT_EQ(t->getString(), "Hi");
             EXPECT_EQ(t->getFontSize(), 12) << "never scaled";
             EXPECT_EQ(Show(t->getTextAreaSize()), Show(Size(50, 20)));
             EXPECT_EQ(t->getTextHorizontalAlignment(), palo2d::TextHAlignment::RIGHT);
             EXPECT_TRUE(t->isTouchScaleChangeEnabled());
         }},
        {"binary JSON keys", true, R"({"text": "Yo", "fontSize": 14, "areaHeight": 9, "vAlignment": 1, "colorG": 300})",
         [](Text* t) {
             EXPECT_EQ(t->getString(), "Yo");
             EXPECT_EQ(t->getFontSize(), 14);
             EXPECT_EQ(Show(t->getTextAreaSize()), Show(Size(0, 9)));
             EXPECT_EQ(t->getTextVerticalAlignment(), palo2d::TextVAlignment::CENTER);
             // Green 300 is held at 255; cut to eight bits it would be 44.
             EXPECT_EQ(t->getColor(), Color3B(255, 255, 255)) << "colour held, not cut";
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The legacy forms fill a label that exists already, so each row gets a fresh one and no
        // key carries over from the row before.
        Text* label = Text::create();
        if (row.binary) FromBinaryJson(TextReader::getInstance(), label, row.json);
        else FromJson(TextReader::getInstance(), label, row.json);
        row.check(label);
    }
}

} // namespace

} // namespace PaloReaderTests
