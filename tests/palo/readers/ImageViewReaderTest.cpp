// The image view reader over the four forms: nine-slice sizes and cap insets scaled only from
// binary tables, images loaded only as frames of the cache, and the defaults of each form.
#include "ReaderTestFixtures.h"
#include "palo/readers/ImageViewReader.h"
#include "palo/widgets/ImageView.h"

#include <functional>

namespace PaloReaderTests {

namespace {

using palo2d::Rect;
using palo2d::Size;
using palo2d::ui::ImageView;
using palostudio::ImageViewReader;
using namespace palostudio::scenefile;

using ImageViewReaderTest = ReaderTest;

// The tables are built directly, without the design conversion, so the nine-slice size of 100 by
// 40 and the insets stay the same in each row while the scale, the flag and the file name change.
TEST_F(ImageViewReaderTest, BinaryTablesScaleTheNineSliceSizeAndLoadOnlyCachedFrames) {
    if (IsSkipped()) return;
    AddFrame("hero.png");
    struct Row {
        const char* what;
        float scale;
        bool scale9;
        const char* path;
        // Goes into the common options and decides the size only without nine-slice. Under scale
        // 1.5 a plain 64 by 32 becomes 96 by 48, while the nine-slice row ignores it and doubles
        // 100 by 40 to 200 by 80.
        Size commonSize;
        Size contentSize;
        // Compared only in nine-slice rows, where insets of 5, 5, 10, 10 under scale 2 become 10,
        // 10, 20, 20. In the other rows the empty Rect is just a filler.
        Rect insets;
        const char* texture;
    };
    const Row rows[] = {
        {"nine-slice under scale 2", 2.0f, true, "hero.png", Size(64, 32), Size(200, 80), Rect(10, 10, 20, 20), "hero.png"},
        {"plain takes the common size", 1.0f, false, "hero.png", Size(64, 32), Size(64, 32), Rect(), "hero.png"},
        {"plain size is scaled too", 1.5f, false, "", Size(64, 32), Size(96, 48), Rect(), ""},
        {"a file that is no frame loads nothing", 1.0f, false, "sheet.png", Size(64, 32), Size(64, 32), Rect(), ""},
    };
    for (const Row& row : rows) {
        // Set anew for each row, because the director keeps the scale from the row before.
        mDirector->setSceneScale(row.scale);
        flatbuffers::FlatBufferBuilder builder;
        const std::string common = "<W IgnoreSize=\"True\"><Size X=\"" + std::to_string(row.commonSize.width) + "\" Y=\"" +
                                   std::to_string(row.commonSize.height) + "\"/></W>";
        // The common options and the file reference are finished before createImageViewOptions
        // starts its own table, since FlatBuffers does not allow one table to be built inside
        // another.
        const uint32_t commonOptions = CommonOptions(&builder, common);
        const uint32_t file = Resource(&builder, row.path);
        // Insets and size are FlatBuffers structs, stored inline in the table, so they are passed
        // by address and not as offsets like the two tables above.
        const FlatCapInsets insets(5, 5, 10, 10);
        const FlatSize size(100, 40);
        auto* view = FromBuilt<ImageView>(ImageViewReader::getInstance(), builder,
                                          palostudio::createImageViewOptions(&builder, commonOptions, file, &insets, &size, row.scale9));
        ASSERT_NE(view, nullptr) << row.what;
        EXPECT_EQ(view->isScale9Enabled(), row.scale9) << row.what;
        EXPECT_EQ(Show(view->getContentSize()), Show(row.contentSize)) << row.what;
        if (row.scale9) EXPECT_EQ(Show(view->getCapInsets()), Show(row.insets)) << row.what;
        EXPECT_EQ(view->getTextureFile(), row.texture) << row.what;
    }
}

// Zero offsets and null pointers leave their fields out of the table, so the reader meets no
// common options, file, insets or size. It must still create the view, and the nine-slice flag
// must still take effect.
TEST_F(ImageViewReaderTest, ATableWithoutItsOptionalPartsStillBuildsAView) {
    if (IsSkipped()) return;
    flatbuffers::FlatBufferBuilder builder;
    auto* view = FromBuilt<ImageView>(ImageViewReader::getInstance(), builder,
                                      palostudio::createImageViewOptions(&builder, 0, 0, nullptr, nullptr, true));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isScale9Enabled());
    EXPECT_EQ(view->getTextureFile(), "");
}

TEST_F(ImageViewReaderTest, DesignElementsBecomeTablesByTheConversionRules) {
    if (IsSkipped()) return;
    struct Row {
        const char* element;
        const char* what;
        // A predicate over the converted table, so each row can check several fields at once; a
        // failure names the row through what.
        std::function<bool(const ImageViewOptionsTable&)> holds;
    };
    // The first two rows share one Size child. With nine-slice it becomes scale9Size; without, it
    // goes to the common options and scale9Size stays at zero.
    const Row rows[] = {
        {R"(<I Scale9Enable="True"><Size X="120" Y="30"/></I>)", "nine-slice takes the Size child",
         [](auto& t) { return t.scale9Enabled() && t.scale9Size()->width() == 120 && t.scale9Size()->height() == 30; }},
        {R"(<I><Size X="120" Y="30"/></I>)", "without nine-slice the Size child is the node's",
         [](auto& t) { return !t.scale9Enabled() && t.scale9Size()->width() == 0 && t.commonOptions()->size()->width() == 120; }},
        {R"(<I Scale9Enable="true"/>)", "only True is true", [](auto& t) { return !t.scale9Enabled(); }},
        {R"(<I Scale9OriginX="3" Scale9OriginY="4" Scale9Width="5.5" Scale9Height="6"/>)", "the cap insets",
         [](auto& t) {
             // Exact comparison is sound here, because 3, 4, 5.5 and 6 can all be held by a float
             // without rounding.
             return t.capInsets()->x() == 3 && t.capInsets()->y() == 4 && t.capInsets()->width() == 5.5f && t.capInsets()->height() == 6;
         }},
        {R"(<I><FileData Type="MarkedSubImage" Path="a.png" Plist="s.plist"/></I>)", "a frame reference",
         [](auto& t) { return t.fileNameData()->resourceType() == 1 && t.fileNameData()->path()->str() == "a.png"; }},
        {R"(<I/>)", "no FileData gives empty strings and no type",
         [](auto& t) {
             // The insets and the size are tested as pointers: the conversion writes both structs
             // even when the element gives no value for them.
             return t.fileNameData()->path()->str().empty() && t.fileNameData()->plistFile()->str().empty() &&
                    t.fileNameData()->resourceType() == 0 && t.capInsets() && t.scale9Size();
         }},
    };
    for (const Row& row : rows) {
        DesignTable table(ImageViewReader::getInstance(), row.element);
        EXPECT_TRUE(row.holds(*table.As<ImageViewOptionsTable>())) << row.what;
    }
    // The element above (with the scale of 2 ignored by the design side) also builds a view.
    mDirector->setSceneScale(2.0f);
    AddFrame("a.png");
    auto* view = FromDesign<ImageView>(ImageViewReader::getInstance(),
                                       R"(<I Scale9Enable="True"><Size X="120" Y="30"/><FileData Type="Normal" Path="a.png"/></I>)");
    ASSERT_NE(view, nullptr);
    // The table holds 120 by 30 as designed; the reader multiplies by the scene scale of 2 when it
    // builds the view.
    EXPECT_EQ(Show(view->getContentSize()), Show(Size(240, 60)));
    EXPECT_EQ(view->getTextureFile(), "a.png") << "a frame is found whatever type the reference says";
}

// The scene scale is set to 2 for all rows just to show that it has no effect: a given size of 50
// by 20 stays 50 by 20, and the insets stay as written.
TEST_F(ImageViewReaderTest, TheLegacyFormsTakeTheirOwnDefaultsAndNeverScale) {
    if (IsSkipped()) return;
    mDirector->setSceneScale(2.0f);
    AddFrame("hero.png");
    struct Row {
        const char* what;
        bool binary;
        const char* json;
        bool scale9;
        Size size;
        Rect insets;
        const char* texture;
    };
    // The forms take their size from different keys. JSON nine-slice reads scale9Width and
    // scale9Height, or 80 by 80 when they are missing, while the binary form reads width and
    // height. The plain JSON row gives 10 by 12 but no ignoreSize, and ends at the frame's 128 by
    // 64. In the binary form an inset left out is 0, so 4 and 8 alone give Rect(4, 0, 8, 0).
    const Row rows[] = {
        {"JSON nine-slice defaults", false, R"({"scale9Enable": true, "fileNameData": {"resourceType": 1, "path": "hero.png"}})", true, Size(80, 80), Rect(0, 0, 1, 1), "hero.png"},
        {"JSON frame", false, R"({"fileNameData": {"resourceType": 1, "path": "hero.png"}, "width": 10, "height": 12})", false,
         Size(128, 64), Rect(), "hero.png"},
        {"JSON nine-slice given", false,
         R"({"scale9Enable": true, "scale9Width": 50, "scale9Height": 20, "capInsetsX": 2, "capInsetsY": 3, "capInsetsWidth": 4, "capInsetsHeight": 5,
             "fileNameData": {"resourceType": 1, "path": "hero.png"}})",
         true, Size(50, 20), Rect(2, 3, 4, 5), "hero.png"},
        {"binary JSON insets without nine-slice", true, R"({"capInsetsX": 4, "ignoreSize": 0, "width": 7, "height": 9})", false,
         Size(7, 9), Rect(), ""},
        {"binary JSON nine-slice", true,
         R"({"scale9Enable": 1, "ignoreSize": 0, "width": 60, "height": 30, "capInsetsX": 4, "capInsetsWidth": 8,
             "fileNameData": {"path": "hero.png", "plistFile": "", "resourceType": 1}})",
         true, Size(60, 30), Rect(4, 0, 8, 0), "hero.png"},
    };
    for (const Row& row : rows) {
        // A new view for each row, as the legacy readers fill an existing one and values from the
        // row before would otherwise remain.
        ImageView* view = ImageView::create();
        if (row.binary) FromBinaryJson(ImageViewReader::getInstance(), view, row.json);
        else FromJson(ImageViewReader::getInstance(), view, row.json);
        EXPECT_EQ(view->isScale9Enabled(), row.scale9) << row.what;
        EXPECT_EQ(Show(view->getContentSize()), Show(row.size)) << row.what;
        // Checked for plain rows too, unlike in the binary table test: capInsetsX of 4 without
        // nine-slice must leave the insets empty.
        EXPECT_EQ(Show(view->getCapInsets()), Show(row.insets)) << row.what;
        EXPECT_EQ(view->getTextureFile(), row.texture) << row.what;
    }
}

} // namespace

} // namespace PaloReaderTests
