// The page view reader: a layout's settings on a page view, in the same bytes as a layout's
// table, with no pages of its own and scroll attributes ignored.
#include "ReaderTestFixtures.h"
#include "palo/loader/ObjectFactory.h"
#include "palo/readers/LayoutReader.h"
#include "palo/readers/PageViewReader.h"
#include "palo/widgets/PageView.h"

#include <cstring>

namespace PaloReaderTests {

namespace {

using palo2d::Size;
using palo2d::ui::PageView;
using palostudio::PageViewReader;
using namespace palostudio::scenefile;

using PageViewReaderTest = ReaderTest;


// The element uses layout attributes alone, and the finished page view is checked for what each of
// them sets.
TEST_F(PageViewReaderTest, TablesGiveAPageViewWithTheLayoutsSettingsAndNoPages) {
    if (IsSkipped()) return;
    EXPECT_EQ(palo2d::ObjectFactory::getInstance()->createObject("PageViewReader"), PageViewReader::getInstance());
    // The scale must be set before the view is built, as it multiplies the design size: 300 x 200
    // at 1.5 gives 450 x 300. The fixture's TearDown puts it back to 1.
    mDirector->setSceneScale(1.5f);
    DesignTable table(PageViewReader::getInstance(),
                      R"(<P Scale9Enable="True" ComboBoxIndex="1" ClipAble="True"><Size X="300" Y="200"/><SingleColor R="9"/></P>)");
    auto* view = dynamic_cast<PageView*>(PageViewReader::getInstance()->createNodeFromOptions(table.Table()));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Show(view->getContentSize()), Show(Size(450, 300)));
    EXPECT_TRUE(view->isClippingEnabled());
    EXPECT_EQ(view->getBackGroundColorType(), palo2d::ui::Layout::BackGroundColorType::SOLID);
    // The element gives just R, and the colour parts left out are 0.
    EXPECT_EQ(view->getBackGroundColor(), palo2d::Color3B(9, 0, 0));
    EXPECT_TRUE(view->getItems().empty()) << "the loader adds the pages, not the reader";
}

// Tables are compared as whole buffers, so a field added, dropped or written in another order
// would show.
TEST_F(PageViewReaderTest, ThePageTableIsTheLayoutTableAndIgnoresScrollAttributes) {
    if (IsSkipped()) return;
    const char* plain = R"(<P Name="pages" BackColorAlpha="40"><FirstColor R="1" G="2" B="3"/></P>)";
    const char* scrolled = R"(<P Name="pages" BackColorAlpha="40" ScrollDirectionType="Vertical" IsBounceEnabled="True"><FirstColor R="1" G="2" B="3"/><InnerNodeSize Width="9" Height="9"/></P>)";
    // Runs one reader on one element and returns the finished buffer as a string. The bytes are
    // copied because the builder that owns them ends with the call.
    const auto bytes = [](palostudio::NodeReaderProtocol* reader, const char* element) {
        tinyxml2::XMLDocument xml;
        xml.Parse(element);
        flatbuffers::FlatBufferBuilder builder;
        builder.Finish(flatbuffers::Offset<flatbuffers::Table>(reader->buildOptionsFromXml(xml.RootElement(), &builder)));
        return std::string(reinterpret_cast<const char*>(builder.GetBufferPointer()), builder.GetSize());
    };
    // The element sets a name, an alpha and a colour, so the two readers have actual values to
    // agree on and not merely an empty table.
    EXPECT_EQ(bytes(PageViewReader::getInstance(), plain), bytes(palostudio::LayoutReader::getInstance(), plain));
    // The scrolled element adds a direction, a bounce flag and an inner size, and none of them may
    // change a byte.
    EXPECT_EQ(bytes(PageViewReader::getInstance(), scrolled), bytes(PageViewReader::getInstance(), plain));
}

} // namespace

} // namespace PaloReaderTests
