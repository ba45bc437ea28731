// The list view reader over the four forms: direction and gravity from the three design texts,
// the item margin unscaled, no scroll bar settings from a list's table, and the horizontal list
// every legacy form gives without a direction.
#include "ReaderTestFixtures.h"
#include "palo/readers/ListViewReader.h"
#include "palo/widgets/ListView.h"

namespace PaloReaderTests {

namespace {

using palo2d::Size;
using palo2d::ui::ListView;
using palostudio::ListViewReader;
using namespace palostudio::scenefile;
using Direction = palo2d::ui::ScrollView::Direction;
using Gravity = ListView::Gravity;

using ListViewReaderTest = ReaderTest;

// The direction text decides which of the other two is read: a vertical list takes its gravity
// from the horizontal alignment, a horizontal list from the vertical one. The alignment text for
// the other axis has no effect.
TEST_F(ListViewReaderTest, DirectionAndGravityComeFromTheThreeDesignTexts) {
    if (IsSkipped()) return;
    // A fresh list's own direction and gravity: what a text that sets nothing leaves.
    ListView* fresh = ListView::create();
    // These are read from a new list and not written as constants, so the rows that set nothing
    // hold whatever the widget starts with.
    const Direction ownDirection = fresh->getDirection();
    const Gravity ownGravity = fresh->getGravity();
    struct Row {
        const char* attributes;
        Direction direction;
        Gravity gravity;
    };
    // An absent text and an unmatched text differ. Without HorizontalType a vertical list gets
    // LEFT, but the written Align_Left matches no case and leaves the list's own gravity. Likewise
    // no DirectionType gives a horizontal list, while the word Horizontal sets neither direction
    // nor gravity. Matching is case-sensitive, as align_bottom and vertical show.
    const Row rows[] = {
        {R"(DirectionType="Vertical")", Direction::VERTICAL, Gravity::LEFT},
        {R"(DirectionType="Vertical" HorizontalType="Align_Right")", Direction::VERTICAL, Gravity::RIGHT},
        {R"(DirectionType="Vertical" HorizontalType="Align_HorizontalCenter")", Direction::VERTICAL, Gravity::CENTER_HORIZONTAL},
        {R"(DirectionType="Vertical" HorizontalType="Align_Left")", Direction::VERTICAL, ownGravity},
        {R"(DirectionType="Vertical" VerticalType="Align_Bottom")", Direction::VERTICAL, Gravity::LEFT},
        {R"()", Direction::HORIZONTAL, Gravity::TOP},
        {R"(VerticalType="Align_Bottom")", Direction::HORIZONTAL, Gravity::BOTTOM},
        {R"(VerticalType="Align_VerticalCenter" HorizontalType="Align_Right")", Direction::HORIZONTAL, Gravity::CENTER_VERTICAL},
        {R"(VerticalType="align_bottom")", Direction::HORIZONTAL, ownGravity},
        {R"(DirectionType="Horizontal" VerticalType="Align_Bottom")", ownDirection, ownGravity},
        {R"(DirectionType="vertical" HorizontalType="Align_Right")", ownDirection, ownGravity},
    };
    for (const Row& row : rows) {
        const std::string element = std::string("<L ") + row.attributes + "/>";
        SCOPED_TRACE(element);
        DesignTable table(ListViewReader::getInstance(), element);
        const auto* options = table.As<ListViewOptionsTable>();
        // The reader tells an absent attribute by an empty text, so the conversion has to write
        // all three strings even when the element has none of them.
        EXPECT_NE(options->directionType(), nullptr) << "the three texts are always written";
        EXPECT_NE(options->horizontalType(), nullptr);
        EXPECT_NE(options->verticalType(), nullptr);
        // The list is created by the reader itself, so a property the reader does not set keeps
        // the value of a new list, which is what the comparison with the fresh list relies on.
        auto* list = dynamic_cast<ListView*>(ListViewReader::getInstance()->createNodeFromOptions(table.Table()));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getDirection(), row.direction);
        EXPECT_EQ(list->getGravity(), row.gravity);
    }
}

TEST_F(ListViewReaderTest, BinaryTablesApplyMarginInnerSizeAndBounceButNoScrollBars) {
    if (IsSkipped()) return;
    // A scale of 2 makes scaled and unscaled values easy to tell apart: the inner size of 100 by
    // 400 doubles, while the margin has to stay at 12 and not become 24.
    mDirector->setSceneScale(2.0f);
    DesignTable table(ListViewReader::getInstance(),
                      R"(<L ItemMargin="12.5" IsBounceEnabled="True" ScrollDirectionType="Vertical" BarEnabled="False"
                            DirectionType="Vertical"><InnerNodeSize Width="100" Height="400"/></L>)");
    const auto* options = table.As<ListViewOptionsTable>();
    // The table holds a whole number, so the fraction is lost in the conversion: 12.5 is stored as
    // 12.
    EXPECT_EQ(options->itemMargin(), 12);
    // ScrollDirectionType belongs to plain scroll views. A list takes its direction from
    // DirectionType, so the numeric scroll direction stays 0 here.
    EXPECT_EQ(options->direction(), 0) << "the scroll direction attribute is not a list's";
    auto* list = dynamic_cast<ListView*>(ListViewReader::getInstance()->createNodeFromOptions(table.Table()));
    ASSERT_NE(list, nullptr);
    EXPECT_FLOAT_EQ(list->getItemsMargin(), 12.0f) << "the margin is not scaled";
    EXPECT_TRUE(list->isBounceEnabled());
    EXPECT_EQ(Show(list->getInnerContainerSize()), Show(Size(200, 800)));
    // The element says BarEnabled="False", so a reader that applied it would switch the bars off.
    // Comparing with a new list shows that the attribute is passed over.
    EXPECT_EQ(list->isScrollBarEnabled(), ListView::create()->isScrollBarEnabled()) << "the list keeps its own scroll bars";
    DesignTable plain(ListViewReader::getInstance(), "<L/>");
    // An element without InnerNodeSize still gets an inner size, with a height of 300 before
    // scaling.
    EXPECT_EQ(plain.As<ListViewOptionsTable>()->innerSize()->height(), 300);
    EXPECT_FALSE(plain.As<ListViewOptionsTable>()->bounceEnabled());
}

TEST_F(ListViewReaderTest, TheLegacyFormsGiveAHorizontalTopListWithoutKeys) {
    if (IsSkipped()) return;
    struct Row {
        const char* what;
        bool binary;
        const char* json;
        Direction direction;
        Gravity gravity;
        float margin;
    };
    // The legacy forms give direction and gravity as numbers: direction 1 is vertical and 2
    // horizontal, gravity 2 is CENTER_HORIZONTAL and 5 is CENTER_VERTICAL. The JSON margin of 7.5
    // keeps its fraction, unlike the table form, which stores whole numbers.
    const Row rows[] = {
        {"JSON without keys", false, "{}", Direction::HORIZONTAL, Gravity::TOP, 0},
        {"JSON keys", false, R"({"direction": 1, "gravity": 2, "itemMargin": 7.5})", Direction::VERTICAL, Gravity::CENTER_HORIZONTAL, 7.5f},
        {"binary JSON keys", true, R"({"direction": 2, "gravity": 5, "itemMargin": 3})", Direction::HORIZONTAL, Gravity::CENTER_VERTICAL, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ListView* list = ListView::create();
        if (row.binary) FromBinaryJson(ListViewReader::getInstance(), list, row.json);
        else FromJson(ListViewReader::getInstance(), list, row.json);
        EXPECT_EQ(list->getDirection(), row.direction);
        EXPECT_EQ(list->getGravity(), row.gravity);
        EXPECT_FLOAT_EQ(list->getItemsMargin(), row.margin);
    }
    // Binary JSON without the keys leaves the list as it was.
    ListView* list = ListView::create();
    list->setDirection(Direction::HORIZONTAL);
    // BOTTOM is not the TOP that JSON without keys would set, so the check below fails if binary
    // JSON ever starts to write a default gravity.
    list->setGravity(Gravity::BOTTOM);
    // The name key alone gives the reader something to parse without touching any list property.
    FromBinaryJson(ListViewReader::getInstance(), list, R"({"name": "l"})");
    EXPECT_EQ(list->getDirection(), Direction::HORIZONTAL);
    EXPECT_EQ(list->getGravity(), Gravity::BOTTOM);
}

} // namespace

} // namespace PaloReaderTests
