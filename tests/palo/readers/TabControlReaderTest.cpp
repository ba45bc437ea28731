// The tab control readers: design elements to tables to a tab control with its tabs, each tab a
// header and a content panel. The design side and the table side have different defaults.
#include "ReaderTestFixtures.h"
#include "palo/loader/CSLoader.h"
#include "palo/readers/SceneXmlConverter.h"
#include "palo/readers/TabControlReader.h"
#include "palo/scene/Label.h"
#include "palo/scene/Sprite.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/TabControl.h"

#include <string>
#include <vector>

namespace PaloReaderTests {

namespace {

using palo2d::ui::Layout;
using palo2d::ui::TabControl;
using palo2d::ui::TabHeader;
using palostudio::TabControlReader;
using palostudio::TabHeaderReader;
using namespace palostudio::scenefile;

// The title also names the panel, so TabItem("B") gives a header titled B and a container called
// BPanel. Tests can therefore check that header and panel stay paired. The text goes into the XML
// as it stands and must need no escaping.
std::string TabItem(const std::string& title, const std::string& rest = "") {
    return R"(<I ctype="TabItemObjectData"><Header TitleText=")" + title + R"("/><Container Name=")" + title + R"(Panel"/>)" + rest +
           "</I>";
}

using TabControlReaderTest = ReaderTest;

TEST_F(TabControlReaderTest, DesignAttributesAndTheirAbsentValues) {
    if (IsSkipped()) return;
    struct Row {
        const char* what;
        const char* element;
        // The place is stored as a number: 0 for top, 1 for left, 2 for bottom and 3 for right. An
        // unknown word such as lower case top leaves the starting 0.
        int place;
        int width;
        int height;
        float zoom;
        int selected;
        // An absent attribute gives 1, but a present one gives 1 only for the exact word True.
        // Lower case true therefore turns the setting off, where leaving the attribute out keeps
        // it on.
        int ignore;
    };
    // A number that is present but does not parse is not the same as an absent one:
    // HeaderWidth="wide" gives 0, while no HeaderWidth gives 50.
    const Row rows[] = {
        {"nothing given", "<T/>", 0, 50, 20, 0.0f, 0, 1},
        {"everything given", R"(<T HeaderPlace="BOTTOM" HeaderWidth="80" HeaderHeight="30" SelectedTabZoom="0.25" SelectedTabIndex="2" IgnoreHeaderTextureSize="True"/>)",
         2, 80, 30, 0.25f, 2, 1},
        {"lower case top keeps the place", R"(<T HeaderPlace="top"/>)", 0, 50, 20, 0.0f, 0, 1},
        {"right", R"(<T HeaderPlace="RIGHT" IgnoreHeaderTextureSize="true"/>)", 3, 50, 20, 0.0f, 0, 0},
        {"left, and numbers that are none", R"(<T HeaderPlace="LEFT" HeaderWidth="wide" IgnoreHeaderTextureSize="False"/>)", 1, 0, 20,
         0.0f, 0, 0},
    };
    for (const Row& row : rows) {
        DesignTable table(TabControlReader::getInstance(), row.element);
        const auto* options = table.As<TabControlOptionsTable>();
        EXPECT_EQ(options->headerPlace(), row.place) << row.what;
        EXPECT_EQ(options->headerWidth(), row.width) << row.what;
        EXPECT_EQ(options->headerHeight(), row.height) << row.what;
        // The zooms compare exactly because 0 and 0.25 both have an exact binary form.
        EXPECT_EQ(options->selectedTabZoom(), row.zoom) << row.what;
        EXPECT_EQ(options->selectedTabIndex(), row.selected) << row.what;
        EXPECT_EQ(options->ignoreHeaderTextureSize(), row.ignore) << row.what;
        // The item list exists even when the element has no children, so it can be empty but not
        // null.
        ASSERT_NE(options->tabItems(), nullptr) << row.what;
    }
}

TEST_F(TabControlReaderTest, TabItemsEndAtAnotherClassAndSkipElementsWithoutOne) {
    if (IsSkipped()) return;
    // Reading goes A, then past Note, which has no ctype, then B, and ends at the button. C comes
    // after that end and D sits in a second Children element, so neither becomes a tab and the
    // count is 2.
    auto* control = FromDesign<TabControl>(
        TabControlReader::getInstance(),
        "<T><Children>" + TabItem("A") + "<Note/>" + TabItem("B") + R"(<X ctype="ButtonObjectData"/>)" + TabItem("C") +
            "</Children><Children>" + TabItem("D") + "</Children></T>");
    ASSERT_NE(control, nullptr);
    // The count is a fatal check because the lines below index tabs 0 and 1.
    ASSERT_EQ(control->getTabCount(), 2);
    EXPECT_EQ(control->getTabHeader(0)->getTitleText(), "A");
    EXPECT_EQ(control->getTabHeader(1)->getTitleText(), "B");
    EXPECT_EQ(control->getTabContainer(1)->getName(), "BPanel");
    EXPECT_EQ(control->getSelectedTabIndex(), 0);
}

TEST_F(TabControlReaderTest, TablesSelectTheStoredTabAndTakeTheirOwnDefaults) {
    if (IsSkipped()) return;
    struct Row {
        const char* what;
        const char* attributes;
        int selected;
    };
    // Three tabs have the indices 0 to 2, so 2 picks the last, while 7 is not pulled back to the
    // last tab but ends as -1.
    const Row rows[] = {{"the third tab", R"(SelectedTabIndex="2")", 2}, {"an index past the tabs selects none", R"(SelectedTabIndex="7")", -1}};
    for (const Row& row : rows) {
        auto* control = FromDesign<TabControl>(TabControlReader::getInstance(), std::string("<T ") + row.attributes + "><Children>" +
                                                                                   TabItem("A") + TabItem("B") + TabItem("C") +
                                                                                   "</Children></T>");
        ASSERT_NE(control, nullptr) << row.what;
        EXPECT_EQ(control->getTabCount(), 3) << row.what;
        EXPECT_EQ(control->getSelectedTabIndex(), row.selected) << row.what;
    }
    // A table with only the common part: width, height and zoom 0, headers at their image size.
    flatbuffers::FlatBufferBuilder builder;
    // The common options and the empty item vector have to be written before the table builder
    // opens, as nothing else may be built while a table is open.
    const uint32_t common = CommonOptions(&builder);
    const auto items = builder.CreateVector(std::vector<flatbuffers::Offset<TabItemTable>>());
    TabControlOptionsTableBuilder table(builder);
    table.add_nodeOptions(flatbuffers::Offset<NodeOptionsTable>(common));
    table.add_tabItems(items);
    auto* control = FromBuilt<TabControl>(TabControlReader::getInstance(), builder, table.Finish().o);
    ASSERT_NE(control, nullptr);
    // The element without attributes stored 50 by 20, but a table that lacks these fields reads as
    // 0, so a default changed on one side does not change the other.
    EXPECT_EQ(control->getHeaderWidth(), 0.0f);
    EXPECT_EQ(control->getHeaderHeight(), 0.0f);
    EXPECT_EQ(control->getHeaderSelectedZoom(), 0.0f);
    // The two sides also differ here: the conversion writes 1 for an absent attribute, and a table
    // without the field reads as false.
    EXPECT_FALSE(control->isIgnoreHeadersTextureSize());
    EXPECT_EQ(control->getTabCount(), 0);
}

TEST_F(TabControlReaderTest, HeadersTakeTheirTitleColourSizeAndCachedImages) {
    if (IsSkipped()) return;
    AddFrame("tab.png", 40, 20);
    struct Row {
        const char* what;
        const char* element;
        int fontSize;
        palo2d::Color4B color;
        bool background;
    };
    // In the second row R=300 is held to 255, G stays 5, the missing B is 255, and A=7 is ignored,
    // which leaves the colour opaque at (255, 5, 255, 255).
    const Row rows[] = {
        {"nothing given", "<H/>", 12, palo2d::Color4B(255, 255, 255, 255), false},
        {"a red held to a byte and no alpha", R"(<H FontSize="20"><TextColor R="300" G="5" A="7"/></H>)", 20,
         palo2d::Color4B(255, 5, 255, 255), false},
        {"a cached background", R"(<H><NormalBackFileData Type="MarkedSubImage" Path="tab.png" Plist="tabs.plist"/></H>)", 12,
         palo2d::Color4B(255, 255, 255, 255), true},
        {"a background that is no frame", R"(<H><NormalBackFileData Type="Normal" Path="sheet.png"/></H>)", 12,
         palo2d::Color4B(255, 255, 255, 255), false},
    };
    for (const Row& row : rows) {
        DesignTable table(TabHeaderReader::getInstance(), row.element);
        EXPECT_EQ(table.As<TabHeaderOptionsTable>()->fontSize(), row.fontSize) << row.what;
        // The header is made from the same table whose font size was just read, so a wrong size
        // can be placed in the conversion or in the applying.
        auto* header = dynamic_cast<TabHeader*>(TabHeaderReader::getInstance()->createNodeFromOptions(table.Table()));
        ASSERT_NE(header, nullptr) << row.what;
        EXPECT_EQ(header->getTitleFontSize(), static_cast<float>(row.fontSize)) << row.what;
        const palo2d::Color4B color = header->getTitleRenderer()->getTextColor();
        // The channels are bytes, which a failure would print as characters; as ints they print as
        // numbers.
        EXPECT_EQ(std::vector<int>({color.r, color.g, color.b, color.a}), std::vector<int>({row.color.r, row.color.g, row.color.b, row.color.a}))
            << row.what;
        // A background found in the cache has the frame's 40 by 20, and one that was not found
        // leaves its renderer at (0, 0).
        EXPECT_EQ(Show(header->getRendererBackground()->getContentSize()),
                  Show(row.background ? palo2d::Size(40, 20) : palo2d::Size(0, 0)))
            << row.what;
    }
    // Both resources are marked as frames with a sheet, but only the image's sheet is collected.
    DesignTable listed(TabHeaderReader::getInstance(), R"(<H><FontResource Type="MarkedSubImage" Path="f.ttf" Plist="font.plist"/>
        <NodeNormalFileData Type="MarkedSubImage" Path="x.png" Plist="cross.plist"/></H>)");
    EXPECT_EQ(listed.Sheets(), (kelvstl::vector<kelvstl::string>{"cross.plist"})) << "the font lists no sheet";

    // A header table without a font size sets size 0.
    flatbuffers::FlatBufferBuilder builder;
    const uint32_t common = CommonOptions(&builder);
    TabHeaderOptionsTableBuilder table(builder);
    table.add_nodeOptions(flatbuffers::Offset<NodeOptionsTable>(common));
    auto* header = FromBuilt<TabHeader>(TabHeaderReader::getInstance(), builder, table.Finish().o);
    ASSERT_NE(header, nullptr);
    // The conversion would have written 12 for a missing size; a table built by hand gets no such
    // help.
    EXPECT_EQ(header->getTitleFontSize(), 0.0f);
}

TEST_F(TabControlReaderTest, ADesignDocumentLoadsWithItsTabsAndTheirContent) {
    if (IsSkipped()) return;
    std::string bytes, error;
    // The first tab holds two headers, a panel and children of its own; the second holds a header
    // alone. This covers the last header winning, the children moving and the panel made for a tab
    // that has none.
    ASSERT_TRUE(palostudio::SceneXmlConverter::getInstance()->convertDocument(
        R"(<Scene><ObjectData Name="Root"><Children>
        <T ctype="TabControlObjectData" Name="Tabs" HeaderPlace="LEFT" SelectedTabIndex="1"><Size X="300" Y="200"/><Children>
          <I ctype="TabItemObjectData"><Header TitleText="One"/><Header TitleText="First"/><Container Name="FirstPanel"/>
            <Children><N ctype="TextObjectData" Name="Words" LabelText="HELLO"/></Children></I>
          <I ctype="TabItemObjectData"><Header TitleText="Second"/></I>
        </Children></T></Children></ObjectData></Scene>)",
        &bytes, &error))
        << error;
    palo2d::Data data;
    data.copy(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<ssize_t>(bytes.size()));
    int misses = 0;
    palo2d::CSLoader::setMissReporter([](const char*, const char*, void* count) { ++*static_cast<int*>(count); }, &misses);
    palo2d::Node* root = palo2d::CSLoader::createNodeFromData(data, nullptr);
    // The reporter points at a local counter, so it is taken away before the first fatal check,
    // which could leave the function with the pointer still set.
    palo2d::CSLoader::setMissReporter(nullptr, nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(misses, 0) << "the tab items written as children are no misses";
    auto* control = dynamic_cast<TabControl*>(root->getChildByName("Tabs"));
    ASSERT_NE(control, nullptr);
    // The tabs are not counted among the control's children, so the count stays 0 although two
    // tabs exist.
    EXPECT_EQ(control->getChildrenCount(), 0u) << "the tab items written as children build nothing";
    ASSERT_EQ(control->getTabCount(), 2);
    EXPECT_EQ(control->getHeaderDockPlace(), TabControl::Dock::LEFT);
    // Index 1 is the last of the two tabs, so the selection can hold only if it is applied once
    // the tabs are in place.
    EXPECT_EQ(control->getSelectedTabIndex(), 1);
    EXPECT_EQ(Show(control->getContentSize()), Show(palo2d::Size(300, 200)));
    EXPECT_EQ(control->getTabHeader(0)->getTitleText(), "First") << "the last header wins";
    Layout* first = control->getTabContainer(0);
    EXPECT_EQ(first->getName(), "FirstPanel");
    // In the document Words is a child of the tab item, beside the container and not inside it,
    // yet it is found under the panel.
    EXPECT_NE(first->getChildByName("Words"), nullptr) << "the tab's children move into its panel";
    EXPECT_NE(control->getTabContainer(1), nullptr) << "a tab without a panel gets an empty one";
}

} // namespace

} // namespace PaloReaderTests
