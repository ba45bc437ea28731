// The button reader over the four forms: state images only as cached frames, the title (maybe
// localized) with its colour, scaled font size and font file, the display state, outline and
// shadow only with their colours, and the nine-slice size and insets scaled from binary tables.
#include "ReaderTestFixtures.h"
#include "StringAssets.h"
#include "palo/readers/ButtonReader.h"
#include "palo/readers/LocalizationManager.h"
#include "palo/scene/Label.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Scale9Sprite.h"

#include <functional>

namespace PaloReaderTests {

namespace {

using palo2d::Color3B;
using palo2d::Label;
using palo2d::Rect;
using palo2d::Size;
using palo2d::ui::Button;
using palostudio::ButtonReader;
using namespace palostudio::scenefile;

// Writes button tables straight from values instead of from a design element, which lets a test
// switch an effect on while leaving its colour out of the table.
class ButtonReaderTest : public ReaderTest {
protected:
    // The defaults describe a plain button, so a test changes just the fields it is about. The
    // switch and the colour of an effect are separate flags because the reader needs both before
    // it shows the effect.
    struct Options {
        const char* common = R"(<B><Size X="120" Y="40"/></B>)";
        const char* normal = "up.png";
        const char* text = "PLAY";
        int fontSize = 15;
        // When this is empty the font resource has an empty path, and the title keeps the font
        // name "Sans" that Build writes.
        std::string fontFile;
        bool scale9 = false;
        bool displayState = true;
        bool outline = false;
        bool outlineColour = false;
        bool shadow = false;
        bool shadowColour = false;
        bool localized = false;
    };
    // FlatBuffers does not allow a string or table to be created while another table is being
    // built. All the parts are therefore written first, and createButtonOptions gets only their
    // offsets.
    static Button* Build(const Options& o) {
        flatbuffers::FlatBufferBuilder builder;
        const uint32_t common = CommonOptions(&builder, o.common);
        const uint32_t normal = Resource(&builder, o.normal);
        const uint32_t pressed = Resource(&builder, "down.png");
        // No frame of this name is added in these tests, so the disabled state shows what happens
        // to an image that is not among the cached frames.
        const uint32_t disabled = Resource(&builder, "sheet.png");
        const uint32_t font = Resource(&builder, o.fontFile.c_str());
        const auto text = builder.CreateString(o.text);
        const auto fontName = builder.CreateString("Sans");
        // The alpha comes first in these colours: the title is red 10, green 20, blue 30 with an
        // alpha of 0, and the tests expect Color3B(10, 20, 30) from it.
        const FlatColor title(0, 10, 20, 30), red(255, 255, 0, 0);
        // The insets and the nine-slice size are written for every button, also with scale9 off. A
        // button that is not nine-sliced has to ignore them.
        const FlatCapInsets insets(10, 10, 20, 20);
        const FlatSize size(200, 60);
        // A null colour leaves the field out of the table, which is different from writing black.
        // The outline size is 1 and the shadow offset is (2, -2) in every table, so only the flags
        // decide whether they appear.
        return FromBuilt<Button>(ButtonReader::getInstance(), builder,
                                 palostudio::createButtonOptions(&builder, common, normal, pressed, disabled, font, text.o, fontName.o,
                                                                 o.fontSize, &title, &insets, &size, o.scale9, o.displayState, o.outline,
                                                                 o.outlineColour ? &red : nullptr, 1, o.shadow,
                                                                 o.shadowColour ? &red : nullptr, 2, -2, 0, o.localized));
    }
};

TEST_F(ButtonReaderTest, BinaryTablesGiveTheButtonItsState) {
    if (IsSkipped()) return;
    AddFrame("up.png");
    // The pressed frame has a size of its own, so a reader that mixed up the button's states would
    // give a wrong size in the checks.
    AddFrame("down.png", 64, 32);
    struct Row {
        const char* what;
        float scale;
        Options options;
        std::function<void(Button*)> check;
    };
    Options plain;
    Options nine;
    nine.scale9 = true;
    Options dim;
    dim.displayState = false;
    // The common options ask for touch, yet the button is expected to end up disabled, so the
    // display state has to prevail over them.
    dim.common = R"(<B TouchEnable="True"><Size X="120" Y="40"/></B>)";
    Options outlined;
    outlined.outline = true;
    outlined.outlineColour = true;
    outlined.shadow = true;
    outlined.shadowColour = true;
    outlined.fontFile = SansFont();
    // This differs from the previous set only in having no colours. It uses the same font file and
    // the same switches, so the missing effects can be put down to the colours.
    Options bare;
    bare.outline = true;
    bare.shadow = true;
    bare.fontFile = SansFont();
    Options noFrame;
    noFrame.normal = "sheet.png";
    // The font size is a whole number after scaling and its fraction is dropped: 15 times 1.5 is
    // 22.5, which becomes 22 and not 23.
    const Row rows[] = {
        {"font size 15 under 1.5 is 22", 1.5f, plain, [](Button* b) { EXPECT_EQ(b->getTitleFontSize(), 22); }},
        {"font size 15 under 1", 1.0f, plain, [](Button* b) { EXPECT_EQ(b->getTitleFontSize(), 15); }},
        {"the title and its colour", 1.0f, plain,
         [](Button* b) {
             EXPECT_EQ(b->getTitleText(), "PLAY");
             EXPECT_EQ(b->getTitleColor(), Color3B(10, 20, 30));
             EXPECT_EQ(b->getTitleFontName(), "Sans");
         }},
        {"frames load, a plain file does not", 1.0f, plain,
         [](Button* b) {
             EXPECT_EQ(Show(b->getNormalTextureSize()), Show(Size(128, 64)));
             EXPECT_EQ(Show(b->getRendererClicked()->getOriginalSize()), Show(Size(64, 32)));
             EXPECT_EQ(Show(b->getRendererDisabled()->getOriginalSize()), Show(Size(0, 0)));
         }},
        {"no frame, no normal image", 1.0f, noFrame, [](Button* b) { EXPECT_EQ(Show(b->getNormalTextureSize()), Show(Size(0, 0))); }},
        {"not nine-sliced takes the scaled common size", 2.0f, plain,
         [](Button* b) {
             EXPECT_FALSE(b->isScale9Enabled());
             // The 120 x 40 of the common options times 2. The nine-slice size in the same table
             // would have given 400 x 120.
             EXPECT_EQ(Show(b->getContentSize()), Show(Size(240, 80)));
         }},
        {"nine-sliced takes the scaled nine-slice size and insets", 0.5f, nine,
         [](Button* b) {
             EXPECT_TRUE(b->isScale9Enabled());
             // The nine-slice size 200 x 60 times 0.5, where the common size would have given 60 x
             // 20. The insets are scaled by the same factor, from (10, 10, 20, 20) to (5, 5, 10,
             // 10).
             EXPECT_EQ(Show(b->getContentSize()), Show(Size(100, 30)));
             EXPECT_EQ(Show(b->getCapInsetsNormalRenderer()), Show(Rect(5, 5, 10, 10)));
         }},
        {"display state off dims and disables", 1.0f, dim,
         [](Button* b) {
             EXPECT_FALSE(b->isBright());
             EXPECT_FALSE(b->isEnabled());
         }},
        {"outline and shadow with their colours", 1.0f, outlined,
         [](Button* b) {
             EXPECT_EQ(b->getTitleFontName(), SansFont().c_str()) << "the font file wins over the name";
             EXPECT_EQ(b->getTitleRenderer()->getOutlineSize(), 1.0f);
             EXPECT_TRUE(b->getTitleRenderer()->isShadowEnabled());
             EXPECT_EQ(Show(b->getTitleRenderer()->getShadowOffset()), Show(Size(2, -2)));
         }},
        {"no outline or shadow without colours", 1.0f, bare,
         [](Button* b) {
             EXPECT_EQ(b->getTitleRenderer()->getLabelEffectType(), Label::LabelEffect::NORMAL);
             EXPECT_FALSE(b->getTitleRenderer()->isShadowEnabled());
         }},
    };
    for (const Row& row : rows) {
        // The checks run inside lambdas, where a failure reports only the lambda's own line. The
        // trace adds the name of the row.
        SCOPED_TRACE(row.what);
        // The scale has to be set before Build, because sizes are scaled while the table is
        // applied. The last row uses 1, so the loop ends with an unscaled director.
        mDirector->setSceneScale(row.scale);
        Button* button = Build(row.options);
        ASSERT_NE(button, nullptr);
        row.check(button);
    }
}

TEST_F(ButtonReaderTest, LocalizedTitlesPassThroughTheLoadedLanguage) {
    if (IsSkipped()) return;
    const std::string file = mFolder + "loc.bin";
    TestSupport::EngineFolders::Write(file, AssetGen::LocalizationFileBytes({{"PLAY", "Play now"}}));
    palostudio::ILocalizationManager* manager = palostudio::currentLocalizationManager();
    // Without the loaded table the first row could not pass, so the test stops here if loading
    // fails.
    ASSERT_TRUE(manager->loadLanguageFile(file.c_str()));
    struct Row {
        const char* text;
        bool localized;
        const char* shown;
    };
    // The title's text is the key to look up. It is replaced only when the flag is on and the key
    // is found: with the flag off "PLAY" stays as it is, and an unknown key is shown itself
    // instead of an empty title.
    const Row rows[] = {{"PLAY", true, "Play now"}, {"PLAY", false, "PLAY"}, {"MISSING", true, "MISSING"}};
    for (const Row& row : rows) {
        Options options;
        options.text = row.text;
        options.localized = row.localized;
        Button* button = Build(options);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getTitleText(), row.shown) << row.text << " " << row.localized;
    }
    // The manager comes from a global function and not from this test, so what it loads can
    // outlive the test. The file is therefore rewritten without the PLAY entry and loaded once
    // more.
    TestSupport::EngineFolders::Write(file, AssetGen::LocalizationFileBytes({{"", ""}}));
    manager->loadLanguageFile(file.c_str());
}

TEST_F(ButtonReaderTest, DesignElementsBecomeTablesByTheConversionRules) {
    if (IsSkipped()) return;
    struct Row {
        const char* element;
        const char* what;
        std::function<bool(const ButtonOptionsTable&)> holds;
    };
    // A missing DisplayState means on, but one that is present must read exactly True, so "true"
    // switches it off. The Size element always goes to the common options and is copied to the
    // nine-slice size only when Scale9Enable is True. The A of a TextColor is ignored, and the
    // alpha stays 255.
    const Row rows[] = {
        {R"(<B/>)", "defaults",
         [](auto& t) {
             // The title defaults to white and the outline to black, both opaque. The text and the
             // image path are read without null tests, so the reader must write empty strings and
             // an empty resource for what the element leaves out.
             return t.fontSize() == 14 && t.displayState() && t.textColor()->r() == 255 && t.textColor()->a() == 255 &&
                    t.outlineColor()->a() == 255 && t.outlineColor()->r() == 0 && t.text()->str().empty() &&
                    t.normalData()->path()->str().empty() && t.scale9Size()->width() == 0;
         }},
        {R"(<B DisplayState="true"/>)", "lower-case true turns the display state off", [](auto& t) { return !t.displayState(); }},
        {R"(<B><Size X="90" Y="30"/></B>)", "Size without nine-slice is the node's",
         [](auto& t) { return t.scale9Size()->width() == 0 && t.commonOptions()->size()->width() == 90; }},
        {R"(<B Scale9Enable="True" Scale9Width="30"><Size X="90" Y="30"/></B>)", "Scale9Width is the insets' width",
         [](auto& t) { return t.capInsets()->width() == 30 && t.scale9Size()->width() == 90 && t.scale9Size()->height() == 30; }},
        {R"(<B><TextColor A="0" R="300" G="-5" B="7"/></B>)", "title colour held to 0..255, alpha 255",
         [](auto& t) { return t.textColor()->a() == 255 && t.textColor()->r() == 255 && t.textColor()->g() == 0 && t.textColor()->b() == 7; }},
        {R"(<B ButtonText="GO" FontName="F" FontSize="18" IsLocalized="True" OutlineEnabled="True" OutlineSize="3"/>)", "attributes",
         [](auto& t) {
             return t.text()->str() == "GO" && t.fontName()->str() == "F" && t.fontSize() == 18 && t.isLocalized() && t.outlineEnabled() &&
                    t.outlineSize() == 3;
         }},
    };
    for (const Row& row : rows) {
        DesignTable table(ButtonReader::getInstance(), row.element);
        EXPECT_TRUE(row.holds(*table.As<ButtonOptionsTable>())) << row.what;
    }
    DesignTable sheets(ButtonReader::getInstance(), R"(<B><FontResource Type="MarkedSubImage" Path="f.ttf" Plist="font.plist"/>
        <PressedFileData Type="MarkedSubImage" Path="p.png" Plist="b.plist"/><NormalFileData Type="MarkedSubImage" Path="n.png" Plist="a.plist"/></B>)");
    // The font is stored as type 1 like the images, but its plist is left out of the sheet list.
    // The pressed image stands before the normal one in the element, so b.plist comes first.
    EXPECT_EQ(sheets.As<ButtonOptionsTable>()->fontResource()->resourceType(), 1);
    EXPECT_EQ(sheets.Sheets(), (kelvstl::vector<kelvstl::string>{"b.plist", "a.plist"})) << "in document order, the font's not among them";
}

TEST_F(ButtonReaderTest, TheLegacyFormsApplyTheirKeys) {
    if (IsSkipped()) return;
    // Both image rows name this frame with resource type 1. The size of 128 x 64 they expect is
    // that of the added frame, so it shows that the image was found in the cache.
    AddFrame("up.png");
    struct Row {
        const char* what;
        bool binary;
        const char* json;
        std::function<void(Button*)> check;
    };
    const Row rows[] = {
        {"JSON defaults", false, R"({"capInsetsX": 5})",
         [](Button* b) {
             EXPECT_EQ(b->getTitleFontSize(), 14);
             EXPECT_EQ(b->getTitleColor(), Color3B(255, 255, 255));
             // The capInsetsX of 5 is dropped because the JSON does not switch nine-slice on.
             EXPECT_EQ(Show(b->getCapInsetsNormalRenderer()), Show(Rect())) << "insets need nine-slice";
         }},
        {"JSON keys", false,
         R"({"normalData": {"resourceType": 1, "path": "up.png"}, "scale9Enable": true, "scale9Width": 70, "scale9Height": 20,
             "capInsetsX": 4, "capInsetsWidth": 8, "text": "Hi", "textColorR": 300, "textColorG": 1, "textColorB": 2, "fontSize": 11})",
         [](Button* b) {
             EXPECT_EQ(Show(b->getNormalTextureSize()), Show(Size(128, 64)));
             EXPECT_EQ(Show(b->getContentSize()), Show(Size(70, 20)));
             // Insets that are missing count as 0, so only x and width are set.
             EXPECT_EQ(Show(b->getCapInsetsNormalRenderer()), Show(Rect(4, 0, 8, 0)));
             EXPECT_EQ(b->getTitleText(), "Hi");
             EXPECT_EQ(b->getTitleColor(), Color3B(255, 1, 2)) << "held, not cut";
             EXPECT_EQ(b->getTitleFontSize(), 11);
         }},
        {"binary JSON nine-slice without sizes", true, R"({"scale9Enable": "1", "ignoreSize": 0, "width": 30, "height": 30})",
         [](Button* b) {
             // Nine-slice is on through the text "1", so the size comes from the scale9 keys. As
             // those are missing it is 0 x 0, and the width and height of 30 are not used instead.
             EXPECT_EQ(Show(b->getContentSize()), Show(Size(0, 0)));
             EXPECT_EQ(b->getTitleColor(), Color3B(255, 255, 255));
         }},
        {"binary JSON keys", true,
         R"({"normalData": {"path": "up.png", "plistFile": "", "resourceType": 1}, "text": "Yo", "fontSize": 13, "textColorB": 9})",
         [](Button* b) {
             EXPECT_EQ(Show(b->getNormalTextureSize()), Show(Size(128, 64)));
             EXPECT_EQ(b->getTitleText(), "Yo");
             EXPECT_EQ(b->getTitleFontSize(), 13);
             // A missing red or green counts as 255, so a single colour key changes that one
             // channel of white.
             EXPECT_EQ(b->getTitleColor(), Color3B(255, 255, 9));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The legacy forms are applied to a button that already exists, unlike the binary tables
        // above, whose reader provides the button. Each row starts with a new one so that no key
        // carries over.
        Button* button = Button::create();
        if (row.binary) FromBinaryJson(ButtonReader::getInstance(), button, row.json);
        else FromJson(ButtonReader::getInstance(), button, row.json);
        row.check(button);
    }
}

} // namespace

} // namespace PaloReaderTests
