// The layout reader over the four forms: background kind, colours, vector and opacity with the
// defaults each form has, the nine-slice background scaled only from binary tables, the layout
// type only from the JSON forms, and colours held to 0..255.
#include "ReaderTestFixtures.h"
#include "palo/readers/LayoutReader.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/ListView.h"
#include "palo/widgets/PageView.h"

#include <functional>

namespace PaloReaderTests {

namespace {

using palo2d::Color3B;
using palo2d::Rect;
using palo2d::Size;
using palo2d::Vec2;
using palo2d::ui::Layout;
using palostudio::LayoutReader;
using namespace palostudio::scenefile;
using Kind = Layout::BackGroundColorType;

using LayoutReaderTest = ReaderTest;

// Every design value differs from its neighbours, so a swapped argument or field shows up as a
// wrong number. The scene scale of 2 separates the scaled values from the unscaled ones.
TEST_F(LayoutReaderTest, BinaryTablesApplyTheBackgroundAndScaleTheNineSliceSize) {
    if (IsSkipped()) return;
    // The image is looked up as a sprite frame by name, so the frame has to be there before the
    // reader runs.
    AddFrame("panel.png");
    mDirector->setSceneScale(2.0f);
    flatbuffers::FlatBufferBuilder builder;
    // The common options carry a size of 30 by 40 and ask for it to be ignored. Both would give
    // another result than the 200 by 100 expected at the end.
    const uint32_t common = CommonOptions(&builder, R"(<L IgnoreSize="True"><Size X="30" Y="40"/></L>)");
    const uint32_t image = Resource(&builder, "panel.png");
    // The first value of a FlatColor is alpha, followed by red, green and blue. The solid colour's
    // alpha of 9 appears nowhere in the layout, since its opacity comes from the separate value
    // 128.
    const FlatColor solid(9, 10, 20, 30), start(255, 1, 2, 3), end(255, 4, 5, 6);
    const FlatColorVector vector(0.5f, 1);
    const FlatCapInsets insets(10, 10, 20, 20);
    const FlatSize size(100, 50);
    // The number 2 is the background kind and has to arrive as GRADIENT. The colours, vector,
    // insets and size are passed by address and have to live until this call has written them into
    // the table.
    auto* layout = FromBuilt<Layout>(LayoutReader::getInstance(), builder,
                                     palostudio::createLayoutOptions(&builder, common, image, true, &solid, &start, &end, 2, 128,
                                                                     &vector, &insets, &size, true));
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->isClippingEnabled());
    EXPECT_EQ(layout->getBackGroundColorType(), Kind::GRADIENT);
    EXPECT_EQ(layout->getBackGroundColor(), Color3B(10, 20, 30));
    EXPECT_EQ(layout->getBackGroundStartColor(), Color3B(1, 2, 3));
    EXPECT_EQ(layout->getBackGroundEndColor(), Color3B(4, 5, 6));
    EXPECT_EQ(layout->getBackGroundColorOpacity(), 128);
    EXPECT_TRUE(layout->getBackGroundColorVector().equals(Vec2(0.5f, 1)));
    EXPECT_EQ(layout->getBackGroundImageFileName(), "panel.png");
    // Both the origin and the extent of the insets are scaled: (10, 10, 20, 20) becomes (20, 20,
    // 40, 40) at scene scale 2.
    EXPECT_EQ(Show(layout->getBackGroundImageCapInsets()), Show(Rect(20, 20, 40, 40)));
    // The nine-slice size of 100 by 50 is doubled and replaces the common size, so it has to be
    // applied after the common options.
    EXPECT_EQ(Show(layout->getContentSize()), Show(Size(200, 100))) << "even though the widget ignores its size";
}

TEST_F(LayoutReaderTest, BinaryTablesWithoutKindOrOpacityAndWithoutNineSlice) {
    if (IsSkipped()) return;
    struct Row {
        const char* what;
        const char* common;
        const char* image;
        Size size;
    };
    // Both rows expect the common size at scale 1.5, so 30 by 40 becomes 45 by 60. The table also
    // carries a nine-slice size of 300 by 300, which would give 450 by 450 if it were used without
    // the nine-slice flag.
    const Row rows[] = {
        {"own size", R"(<L><Size X="30" Y="40"/></L>)", "", Size(45, 60)},
        {"an image file that is no frame", R"(<L><Size X="30" Y="40"/></L>)", "sheet.png", Size(45, 60)},
    };
    for (const Row& row : rows) {
        mDirector->setSceneScale(1.5f);
        flatbuffers::FlatBufferBuilder builder;
        const uint32_t common = CommonOptions(&builder, row.common);
        // Resource type 1 names a sprite frame. No frame called sheet.png is added in this test,
        // so the reader leaves the background image name empty although such a file can exist.
        const uint32_t image = Resource(&builder, row.image, 1);
        const FlatColor black(255, 0, 0, 0);
        const FlatColorVector vector(0, -0.5f);
        const FlatCapInsets insets(1, 1, 1, 1);
        const FlatSize size(300, 300);
        auto* layout = FromBuilt<Layout>(LayoutReader::getInstance(), builder,
                                         palostudio::createLayoutOptions(&builder, common, image, false, &black, &black, &black, 0,
                                                                         255, &vector, &insets, &size, false));
        ASSERT_NE(layout, nullptr) << row.what;
        // Kind 0 has to arrive as NONE. The three colours are still in the table, so their
        // presence alone must not switch a background on.
        EXPECT_EQ(layout->getBackGroundColorType(), Kind::NONE) << row.what;
        EXPECT_EQ(layout->getBackGroundColorOpacity(), 255) << row.what;
        EXPECT_EQ(layout->getBackGroundImageFileName(), "") << row.what;
        EXPECT_EQ(Show(layout->getContentSize()), Show(row.size)) << row.what;
    }
}

TEST_F(LayoutReaderTest, DesignElementsBecomeTablesByTheConversionRules) {
    if (IsSkipped()) return;
    struct Row {
        const char* element;
        const char* what;
        // Each row carries its own check on the finished table. No layout is created here, so a
        // failure points at the conversion and not at the reader's apply step.
        std::function<bool(const LayoutOptionsTable&)> holds;
    };
    // The Size child has two meanings. Without Scale9Enable a width of 70 goes into the common
    // options and the nine-slice width stays 0; with it, 70 by 20 becomes the nine-slice size.
    // Flags count only when spelled True, and missing colour channels become 0 while alpha becomes
    // 255.
    const Row rows[] = {
        {R"(<L ClipAble="true"/>)", "lower-case true is false", [](auto& t) { return !t.clipAble(); }},
        {R"(<L ClipAble="True"/>)", "True clips", [](auto& t) { return t.clipAble(); }},
        {R"(<L><Size X="70" Y="20"/></L>)", "without nine-slice the Size child is the node's",
         [](auto& t) { return t.scale9Size()->width() == 0 && t.commonOptions()->size()->width() == 70; }},
        {R"(<L Scale9Enable="True"><Size X="70" Y="20"/></L>)", "with nine-slice the Size child is the nine-slice size",
         [](auto& t) { return t.backGroundScale9Enable() && t.scale9Size()->width() == 70 && t.scale9Size()->height() == 20; }},
        {R"(<L BackColorAlpha="255"/>)", "opacity 255 writes no field",
         [](auto& t) {
             return t.bgColorOpacity() == 255 && !flatbuffers::GetRoot<flatbuffers::Table>(&t)->CheckField(LayoutOptionsTable::VT_BGCOLOROPACITY);
         }},
        {R"(<L BackColorAlpha="300"/>)", "opacity 300 is held at 255", [](auto& t) { return t.bgColorOpacity() == 255; }},
        {R"(<L><SingleColor R="10"/></L>)", "a channel not given is 0",
         [](auto& t) { return t.bgColor()->r() == 10 && t.bgColor()->g() == 0 && t.bgColor()->b() == 0 && t.bgColor()->a() == 255; }},
        {R"(<L><FirstColor R="300" G="-3" B="7" A="1"/></L>)", "channels are held to 0..255, alpha is 255",
         [](auto& t) {
             // Red 300 is held at 255, green -3 at 0, and blue 7 passes unchanged. The Alpha
             // attribute of 1 has no effect, as alpha is written as 255.
             return t.bgStartColor()->r() == 255 && t.bgStartColor()->g() == 0 && t.bgStartColor()->b() == 7 && t.bgStartColor()->a() == 255;
         }},
        {R"(<L/>)", "the vector defaults to (0, -0.5)", [](auto& t) { return t.colorVector()->vectorX() == 0 && t.colorVector()->vectorY() == -0.5f; }},
        {R"(<L ComboBoxIndex="2"><ColorVector ScaleX="1" ScaleY="0.25"/></L>)", "kind and vector",
         [](auto& t) { return t.colorType() == 2 && t.colorVector()->vectorX() == 1 && t.colorVector()->vectorY() == 0.25f; }},
    };
    for (const Row& row : rows) {
        DesignTable table(LayoutReader::getInstance(), row.element);
        EXPECT_TRUE(row.holds(*table.As<LayoutOptionsTable>())) << row.what;
    }
    // The two elements differ only in Type. A PlistSubImage needs its sheet, so ui.plist is
    // collected; a Normal file does not, so the same Plist attribute is passed over.
    DesignTable sheet(LayoutReader::getInstance(), R"(<L><FileData Type="PlistSubImage" Path="p.png" Plist="ui.plist"/></L>)");
    EXPECT_EQ(sheet.Sheets(), (kelvstl::vector<kelvstl::string>{"ui.plist"}));
    DesignTable plain(LayoutReader::getInstance(), R"(<L><FileData Type="Normal" Path="p.png" Plist="ui.plist"/></L>)");
    EXPECT_TRUE(plain.Sheets().empty());
}

TEST_F(LayoutReaderTest, LegacyJsonDefaultsDependOnTheLayoutsClass) {
    if (IsSkipped()) return;
    struct Row {
        const char* what;
        Layout* layout;
        Color3B solid, start, end;
    };
    // The solid and end colours depend on the class, the start colour is white for all three. For
    // the page view the end colour (255, 150, 100) also differs from its solid colour (150, 150,
    // 100), so the two defaults cannot be merged into one.
    const Row rows[] = {
        {"page view", palo2d::ui::PageView::create(), {150, 150, 100}, {255, 255, 255}, {255, 150, 100}},
        {"list view", palo2d::ui::ListView::create(), {150, 150, 255}, {255, 255, 255}, {150, 150, 255}},
        {"layout", Layout::create(), {150, 200, 255}, {255, 255, 255}, {150, 200, 255}},
    };
    for (const Row& row : rows) {
        ASSERT_NE(row.layout, nullptr) << row.what;
        // The classes may start with different layout types, so the type is compared with the one
        // the object had before reading and not with a fixed value.
        const Layout::Type before = row.layout->getLayoutType();
        FromJson(LayoutReader::getInstance(), row.layout, "{}");
        EXPECT_EQ(row.layout->getBackGroundColor(), row.solid) << row.what;
        EXPECT_EQ(row.layout->getBackGroundStartColor(), row.start) << row.what;
        EXPECT_EQ(row.layout->getBackGroundEndColor(), row.end) << row.what;
        // Empty JSON gives a solid background at opacity 100. The reader therefore writes these
        // values even without keys, and a missing key does not mean that the layout keeps what it
        // had.
        EXPECT_EQ(row.layout->getBackGroundColorType(), Kind::SOLID) << row.what;
        EXPECT_EQ(row.layout->getBackGroundColorOpacity(), 100) << row.what;
        EXPECT_TRUE(row.layout->getBackGroundColorVector().equals(Vec2(0, -0.5f))) << row.what;
        EXPECT_EQ(row.layout->getLayoutType(), before) << row.what << ": no layoutType leaves the type";
    }
}

TEST_F(LayoutReaderTest, TheLegacyFormsApplyTheirKeys) {
    if (IsSkipped()) return;
    // Two of the rows name panel.png with resource type 1, so the frame has to exist before the
    // loop reaches them.
    AddFrame("panel.png");
    struct Row {
        const char* what;
        bool binary;
        const char* json;
        // The check takes the layout after reading. Each row tests only the properties its keys
        // should touch, together with the defaults of its form.
        std::function<void(Layout*)> check;
    };
    // In the first row the window size wins over the given width 5 and height 6. A reader that
    // applied those two after adaptScreen would fail it.
    const Row rows[] = {
        {"JSON adaptScreen takes the window size", false, R"({"adaptScreen": true, "width": 5, "height": 6})",
         [this](Layout* l) { EXPECT_EQ(Show(l->getContentSize()), Show(mDirector->getWinSize())); }},
        {"JSON colours are held, not cut", false, R"({"bgColorR": 300, "bgColorG": -1, "bgColorB": 20, "bgColorOpacity": 256})",
         [](Layout* l) {
             // Cutting to one byte would turn 300 into 44, -1 into 255 and 256 into 0. Holding to
             // the range gives 255, 0 and 255 instead.
             EXPECT_EQ(l->getBackGroundColor(), Color3B(255, 0, 20));
             EXPECT_EQ(l->getBackGroundColorOpacity(), 255);
         }},
        {"JSON nine-slice image", false,
         R"({"backGroundScale9Enable": true, "backGroundImageData": {"resourceType": 1, "path": "panel.png"}, "capInsetsX": 3, "layoutType": 2})",
         [](Layout* l) {
             EXPECT_EQ(l->getBackGroundImageFileName(), "panel.png");
             // Only capInsetsX is given. The JSON form fills the missing inset y with 0 and the
             // missing width and height with 1.
             EXPECT_EQ(Show(l->getBackGroundImageCapInsets()), Show(Rect(3, 0, 1, 1)));
             EXPECT_EQ(l->getLayoutType(), Layout::Type::HORIZONTAL);
         }},
        {"binary JSON defaults", true, R"({"name": "p"})",
         [](Layout* l) {
             // Binary JSON starts the vector at (0, 0), whereas the JSON form without keys gives
             // (0, -0.5). The two forms need separate defaults.
             EXPECT_TRUE(l->getBackGroundColorVector().equals(Vec2(0, 0)));
             EXPECT_EQ(l->getBackGroundColor(), Color3B(0, 0, 0));
             EXPECT_EQ(l->getLayoutType(), Layout::Type::ABSOLUTE) << "the type is set without the key";
             EXPECT_EQ(l->getBackGroundColorOpacity(), 77) << "the opacity the layout had";
         }},
        {"binary JSON keys", true,
         R"({"colorType": 2, "bgStartColorR": 300, "bgEndColorB": 9, "vectorY": 1, "bgColorOpacity": 40, "layoutType": 1, "clipAble": 1,
             "colorR": 5, "backGroundScale9Enable": 1, "capInsetsWidth": 6,
             "backGroundImageData": {"path": "panel.png", "plistFile": "", "resourceType": 1}})",
         [](Layout* l) {
             EXPECT_EQ(l->getBackGroundColorType(), Kind::GRADIENT);
             // Red 300 is held at 255 here too. The missing green and blue become 0, not the class
             // defaults the JSON form would use.
             EXPECT_EQ(l->getBackGroundStartColor(), Color3B(255, 0, 0));
             EXPECT_EQ(l->getBackGroundEndColor(), Color3B(0, 0, 9));
             EXPECT_TRUE(l->getBackGroundColorVector().equals(Vec2(0, 1)));
             EXPECT_EQ(l->getBackGroundColorOpacity(), 40);
             EXPECT_EQ(l->getLayoutType(), Layout::Type::VERTICAL);
             EXPECT_TRUE(l->isClippingEnabled());
             // The image colour is a tint, so its missing channels stay at 255, while missing
             // background channels become 0. With only colorR given, the result is (5, 255, 255).
             EXPECT_EQ(l->getBackGroundImageColor(), Color3B(5, 255, 255));
             EXPECT_EQ(l->getBackGroundImageFileName(), "panel.png");
             // Missing insets are all 0 in this form, including the height, which the JSON form
             // would set to 1.
             EXPECT_EQ(Show(l->getBackGroundImageCapInsets()), Show(Rect(0, 0, 6, 0)));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Layout* layout = Layout::create();
        // 77 is neither the JSON default of 100 nor the full 255, so a check that finds it knows
        // the reader left the opacity alone.
        layout->setBackGroundColorOpacity(77);
        if (row.binary) FromBinaryJson(LayoutReader::getInstance(), layout, row.json);
        else FromJson(LayoutReader::getInstance(), layout, row.json);
        row.check(layout);
    }
}

// Both calls go through the same reader instance, so values kept in it from one layout could show
// up in another. Each call has to start again from the defaults.
TEST_F(LayoutReaderTest, OneLayoutsBinaryJsonValuesNeverReachTheNext) {
    if (IsSkipped()) return;
    Layout* first = Layout::create();
    FromBinaryJson(LayoutReader::getInstance(), first, R"({"adaptScreen": 1, "bgColorR": 10, "capInsetsX": 2, "width": 40})");
    EXPECT_EQ(Show(first->getContentSize()), Show(mDirector->getWinSize()));
    Layout* second = Layout::create();
    // Only the height is given. A leftover adaptScreen would give the window size, a leftover
    // width would give 40 instead of 0, and a leftover bgColorR would give a red of 10.
    FromBinaryJson(LayoutReader::getInstance(), second, R"({"height": 12})");
    EXPECT_EQ(Show(second->getContentSize()), Show(Size(0, 12)));
    EXPECT_EQ(second->getBackGroundColor(), Color3B(0, 0, 0));
}

} // namespace

} // namespace PaloReaderTests
