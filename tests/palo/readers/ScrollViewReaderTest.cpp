// The scroll view reader over the four forms: the "_extended" name that makes the recycling view,
// the scroll settings with the defaults each form has, scroll bars left alone when switched off,
// and inner sizes scaled only from binary tables.
#include "ReaderTestFixtures.h"
#include "palo/readers/ListViewReader.h"
#include "palo/readers/ScrollViewReader.h"
#include "palo/widgets/ListView.h"
#include "palo/widgets/ScrollView.h"
#include "palo/widgets/ScrollViewBar.h"
#include "palo/widgets/UIScrollViewExtended.h"

#include <functional>

namespace PaloReaderTests {

namespace {

using palo2d::Size;
using palo2d::ui::ScrollView;
using palostudio::ScrollViewReader;
using namespace palostudio::scenefile;
using Direction = ScrollView::Direction;

using ScrollViewReaderTest = ReaderTest;

// A scroll view's table with the layout fields at their conversion values.
uint32_t ScrollTable(flatbuffers::FlatBufferBuilder* builder, uint32_t common, const FlatSize& inner, int direction, bool bounce,
                     bool bars, bool autoHide, float autoHideTime) {
    const FlatColor black(255, 0, 0, 0);
    const FlatColorVector vector(0, -0.5f);
    const FlatCapInsets insets(0, 0, 0, 0);
    const FlatSize size(0, 0);
    // The background arguments are fixed so that callers vary only the scroll settings and the
    // common options. The resource table is built as an argument, hence finished before the
    // options table is started; flatbuffers does not allow one table to be built while another is
    // open. The common options offset is finished even earlier, by the caller.
    return palostudio::createScrollViewOptions(builder, common, palostudio::scenefile::CreateResourceDataTableDirect(*builder, "", "", 0).o, false, &black, &black, &black, 0, 255,
                                               &vector, &insets, &size, false, &inner, direction, bounce, bars, autoHide, autoHideTime);
}

TEST_F(ScrollViewReaderTest, TheExtendedSuffixAnywhereInTheNameMakesTheRecyclingView) {
    if (IsSkipped()) return;
    struct Row {
        const char* name;
        bool extended;
    };
    // The match is a case-sensitive search for the whole of "_extended". The misses each break one
    // part of it: a capital E, no underscore, the last letter cut off.
    const Row rows[] = {{"shop_extended", true}, {"a_extended_b", true}, {"_extended", true},  {"_Extended", false},
                        {"extended", false},     {"_extende", false},    {"", false},          {"shop_list", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The name is pasted into the XML without escaping, so a new row must not contain a double
        // quote, an ampersand or a less-than sign.
        auto* view = FromDesign<ScrollView>(ScrollViewReader::getInstance(), std::string("<S Name=\"") + row.name + "\"/>");
        ASSERT_NE(view, nullptr);
        // Both kinds come back as a ScrollView pointer, so only the runtime type tells them apart.
        EXPECT_EQ(dynamic_cast<palo2d::ui::UIScrollViewExtended*>(view) != nullptr, row.extended);
        EXPECT_EQ(view->getName(), row.name) << "both classes take the options";
    }
    auto* list = FromDesign<palo2d::ui::ListView>(palostudio::ListViewReader::getInstance(), R"(<L Name="shop_extended"/>)");
    EXPECT_NE(list, nullptr) << "a list view is never made extended";
}

TEST_F(ScrollViewReaderTest, BinaryTablesApplyTheScrollSettingsWithTheirDefaults) {
    if (IsSkipped()) return;
    {
        // Fields 13 to 17 left out: no scrolling, no bounce, bars shown that hide after 0.2 s.
        mDirector->setSceneScale(2.0f);
        flatbuffers::FlatBufferBuilder builder;
        const FlatSize inner(300, 600);
        // The values passed here equal the schema defaults, and the builder drops such fields. The
        // view must still end up with them, which shows that the reader gets its values through
        // the defaults and not from stored fields.
        auto* view = FromBuilt<ScrollView>(ScrollViewReader::getInstance(), builder,
                                           ScrollTable(&builder, CommonOptions(&builder), inner, 0, false, true, true, 0.2f));
        ASSERT_NE(view, nullptr);
        // FromBuilt has finished the buffer by now, with the options as its root, so it can be
        // read again. The generic Table type is needed for CheckField: the typed getters return
        // the default for an absent field and so cannot show that it is absent.
        const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer());
        for (auto field : {ScrollViewOptionsTable::VT_DIRECTION, ScrollViewOptionsTable::VT_BOUNCEENABLED,
                           ScrollViewOptionsTable::VT_SCROLLBARENABLED, ScrollViewOptionsTable::VT_SCROLLBARAUTOHIDE,
                           ScrollViewOptionsTable::VT_SCROLLBARAUTOHIDETIME}) {
            EXPECT_FALSE(table->CheckField(field)) << "defaults write no field";
        }
        EXPECT_EQ(view->getDirection(), Direction::NONE);
        EXPECT_FALSE(view->isBounceEnabled());
        EXPECT_TRUE(view->isScrollBarEnabled());
        ASSERT_NE(view->getVerticalScrollBar(), nullptr);
        EXPECT_TRUE(view->getVerticalScrollBar()->isAutoHideEnabled());
        EXPECT_FLOAT_EQ(view->getVerticalScrollBar()->getAutoHideTime(), 0.2f);
        // With a scene scale of 2, the 300 by 600 in the table becomes 600 by 1200.
        EXPECT_EQ(Show(view->getInnerContainerSize()), Show(Size(600, 1200))) << "the inner size is scaled";
    }
    {
        flatbuffers::FlatBufferBuilder builder;
        const FlatSize inner(10, 10);
        // Direction, bounce, auto hide and its time all differ from their defaults, so a setting
        // the reader skipped would show. The bars stay on because the auto-hide values are applied
        // only then.
        auto* view = FromBuilt<ScrollView>(ScrollViewReader::getInstance(), builder,
                                           ScrollTable(&builder, CommonOptions(&builder), inner, 3, true, true, false, 1.5f));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getDirection(), Direction::BOTH);
        EXPECT_TRUE(view->isBounceEnabled());
        ASSERT_NE(view->getHorizontalScrollBar(), nullptr);
        EXPECT_FALSE(view->getHorizontalScrollBar()->isAutoHideEnabled());
        EXPECT_FLOAT_EQ(view->getHorizontalScrollBar()->getAutoHideTime(), 1.5f);
    }
    {
        // With the bars off, the auto-hide fields are not applied: the bars come back as they were.
        flatbuffers::FlatBufferBuilder builder;
        const FlatSize inner(10, 10);
        // The table carries auto hide off and 5 s, both unlike what a bar starts with. Had the
        // reader applied them despite the bars being off, the checks below would find them instead
        // of true and 0.2 s.
        auto* view = FromBuilt<ScrollView>(ScrollViewReader::getInstance(), builder,
                                           ScrollTable(&builder, CommonOptions(&builder), inner, 1, false, false, false, 5.0f));
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(view->isScrollBarEnabled());
        // The switch is turned on by hand, after the reader has run, so that the bar can be asked
        // for its auto-hide state.
        view->setScrollBarEnabled(true);
        ASSERT_NE(view->getVerticalScrollBar(), nullptr);
        EXPECT_TRUE(view->getVerticalScrollBar()->isAutoHideEnabled());
        EXPECT_FLOAT_EQ(view->getVerticalScrollBar()->getAutoHideTime(), 0.2f);
    }
}

TEST_F(ScrollViewReaderTest, DesignElementsBecomeTablesByTheConversionRules) {
    if (IsSkipped()) return;
    struct Row {
        const char* element;
        const char* what;
        // The rows' lambdas take auto&, which this signature resolves to a const table. Each joins
        // its conditions into one bool, so a failure names the row by its text but not the
        // condition that broke.
        std::function<bool(const ScrollViewOptionsTable&)> holds;
    };
    // Matching of attribute values is exact: "vertical" falls back to 0, and "true" turns the bars
    // off although leaving BarEnabled out keeps them on. Colour values are capped at 255, so an R
    // or BackColorAlpha of 300 comes out as 255 while a G of 4 passes unchanged. A Size child
    // reaches the nine-slice size only with the switch on, giving a width of 70, and otherwise
    // leaves it 0.
    const Row rows[] = {
        {R"(<S/>)", "no InnerNodeSize is (200, 300); bars on and hiding after 0.2 s",
         [](auto& t) {
             // The floats can be compared exactly because both sides are the same float value,
             // with no arithmetic in between. The cast to the generic table is there for
             // CheckField, which shows that bars left on are the default and take no field.
             return t.innerSize()->width() == 200 && t.innerSize()->height() == 300 && t.direction() == 0 && !t.bounceEnabled() &&
                    t.scrollBarEnabled() && t.scrollBarAutoHide() && t.scrollBarAutoHideTime() == 0.2f &&
                    !reinterpret_cast<const flatbuffers::Table*>(&t)->CheckField(ScrollViewOptionsTable::VT_SCROLLBARENABLED);
         }},
        {R"(<S><InnerNodeSize Width="480.5" Height="900"/></S>)", "InnerNodeSize unscaled",
         [](auto& t) { return t.innerSize()->width() == 480.5f && t.innerSize()->height() == 900; }},
        {R"(<S ScrollDirectionType="Vertical"/>)", "Vertical is 1", [](auto& t) { return t.direction() == 1; }},
        {R"(<S ScrollDirectionType="Horizontal"/>)", "Horizontal is 2", [](auto& t) { return t.direction() == 2; }},
        {R"(<S ScrollDirectionType="Vertical_Horizontal"/>)", "both is 3", [](auto& t) { return t.direction() == 3; }},
        {R"(<S ScrollDirectionType="vertical"/>)", "lower case is 0", [](auto& t) { return t.direction() == 0; }},
        {R"(<S BarEnabled="False"/>)", "False turns the bars off", [](auto& t) { return !t.scrollBarEnabled(); }},
        {R"(<S BarEnabled="true"/>)", "lower-case true turns them off too", [](auto& t) { return !t.scrollBarEnabled(); }},
        {R"(<S IsBounceEnabled="True" BarAutoHide="False" BarAutoHideTime="1.25"/>)", "bounce and auto hide",
         [](auto& t) { return t.bounceEnabled() && !t.scrollBarAutoHide() && t.scrollBarAutoHideTime() == 1.25f; }},
        {R"(<S Scale9Enable="True"><Size X="70" Y="20"/></S>)", "the nine-slice size with the switch on",
         [](auto& t) { return t.backGroundScale9Enable() && t.scale9Size()->width() == 70; }},
        {R"(<S Scale9Enable="False"><Size X="70" Y="20"/></S>)", "a Size child without the switch is the node's",
         [](auto& t) { return !t.backGroundScale9Enable() && t.scale9Size()->width() == 0; }},
        {R"(<S ClipAble="True" ComboBoxIndex="2" BackColorAlpha="300"><FirstColor R="300" G="4"/></S>)", "the layout's values",
         [](auto& t) { return t.clipAble() && t.colorType() == 2 && t.bgColorOpacity() == 255 && t.bgStartColor()->r() == 255 && t.bgStartColor()->g() == 4; }},
    };
    for (const Row& row : rows) {
        // The checks read the converted table itself, so a wrong value here points at the
        // conversion and not at the code that applies tables to a view.
        DesignTable table(ScrollViewReader::getInstance(), row.element);
        EXPECT_TRUE(row.holds(*table.As<ScrollViewOptionsTable>())) << row.what;
    }
}

TEST_F(ScrollViewReaderTest, TheLegacyFormsApplyUnscaledInnerSizesAndTheirDirectionDefaults) {
    if (IsSkipped()) return;
    // The scale is set away from 1 so that scaling would be visible: the 300 by 600 row would give
    // 600 by 1200, as binary tables do, if these forms scaled too.
    mDirector->setSceneScale(2.0f);
    struct Row {
        const char* what;
        bool binary;
        const char* json;
        Size inner;
        // Direction is where the two forms differ when the key is missing: plain JSON sets
        // VERTICAL, while binary JSON keeps the view's own HORIZONTAL. A value of 2.9 is cut to 2
        // and not rounded to 3, so it gives HORIZONTAL and not BOTH.
        Direction direction;
        bool bounce;
    };
    // Views start horizontal, so that a direction left alone shows.
    const Row rows[] = {
        {"JSON without keys", false, "{}", Size(200, 200), Direction::VERTICAL, false},
        {"JSON keys", false, R"({"innerWidth": 300, "innerHeight": 600, "direction": 2.9, "bounceEnable": true})", Size(300, 600),
         Direction::HORIZONTAL, true},
        {"binary JSON without keys", true, R"({"name": "s"})", Size(200, 200), Direction::HORIZONTAL, false},
        {"binary JSON keys", true, R"({"innerWidth": 300, "direction": 3, "bounceEnable": 1})", Size(300, 200), Direction::BOTH, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh view for each row keeps one row's settings from passing for the next row's
        // defaults.
        ScrollView* view = ScrollView::create();
        view->setDirection(Direction::HORIZONTAL);
        if (row.binary) FromBinaryJson(ScrollViewReader::getInstance(), view, row.json);
        else FromJson(ScrollViewReader::getInstance(), view, row.json);
        // Width and height default separately: the last row gives only a width of 300, and its
        // height comes out as 200.
        EXPECT_EQ(Show(view->getInnerContainerSize()), Show(row.inner));
        EXPECT_EQ(view->getDirection(), row.direction);
        // Bounce is off without its key in both forms, and binary JSON takes the number 1 as true.
        EXPECT_EQ(view->isBounceEnabled(), row.bounce);
    }
}

} // namespace

} // namespace PaloReaderTests
