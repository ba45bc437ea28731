// The slider reader over its four forms: the percent and display state of design elements and
// binary tables with their different defaults, images only from cached frames, and the legacy
// forms' bar length.
#include "ReaderTestFixtures.h"
#include "palo/readers/SliderReader.h"
#include "palo/scene/Sprite.h"
#include "palo/widgets/Slider.h"

namespace PaloReaderTests {

namespace {

using palo2d::Size;
using palo2d::ui::Slider;
using palostudio::SliderReader;
using namespace palostudio::scenefile;

// Each test starts with two cached frames of different sizes, 100 by 10 and 20 by 20, so the size
// a renderer reports tells which image it took, and (0, 0) tells that it took none.
class SliderReaderTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so the flag is asked
        // here before any frame is added.
        if (IsSkipped()) return;
        AddFrame("bar.png", 100, 10);
        AddFrame("ball.png", 20, 20);
    }
    // The normal ball's image shows only in its renderer: the content size is the frame's when one
    // was found and (0, 0) otherwise.
    static Size BallSize(const Slider* slider) { return slider->getSlidBallNormalRenderer()->getContentSize(); }
};

TEST_F(SliderReaderTest, DesignElementsGiveThePercentStateAndImages) {
    if (IsSkipped()) return;
    struct Row {
        const char* what;
        const char* element;
        int percent;
        // One expected value serves both the bright and the enabled flag, because DisplayState
        // drives the two together.
        bool bright;
        Size bar;
        Size ball;
    };
    // Only the exact word True, or no DisplayState at all, gives a bright slider. A percent that
    // does not parse becomes 0, the same as an absent one. An image name that is not in the cache
    // empties its own renderer and leaves the other image alone.
    const Row rows[] = {
        {"no percent writes 0, not 50", "<S/>", 0, true, Size(0, 0), Size(0, 0)},
        {"a percent and True", R"(<S PercentInfo="70" DisplayState="True"/>)", 70, true, Size(0, 0), Size(0, 0)},
        {"lower case true is false", R"(<S DisplayState="true"/>)", 0, false, Size(0, 0), Size(0, 0)},
        {"upper case TRUE is false", R"(<S DisplayState="TRUE"/>)", 0, false, Size(0, 0), Size(0, 0)},
        {"a percent that is no number", R"(<S PercentInfo="x"/>)", 0, true, Size(0, 0), Size(0, 0)},
        {"both images from frames", R"(<S PercentInfo="30"><BackGroundData Type="MarkedSubImage" Path="bar.png" Plist="ui.plist"/>
            <BallNormalData Type="Normal" Path="ball.png"/></S>)",
         30, true, Size(100, 10), Size(20, 20)},
        {"an image that is no frame leaves that one empty", R"(<S><BackGroundData Type="Normal" Path="nothing.png"/>
            <BallNormalData Type="Normal" Path="ball.png"/></S>)",
         0, true, Size(0, 0), Size(20, 20)},
    };
    for (const Row& row : rows) {
        auto* slider = FromDesign<Slider>(SliderReader::getInstance(), row.element);
        ASSERT_NE(slider, nullptr) << row.what;
        EXPECT_EQ(slider->getPercent(), row.percent) << row.what;
        EXPECT_EQ(slider->isBright(), row.bright) << row.what;
        EXPECT_EQ(slider->isEnabled(), row.bright) << row.what;
        EXPECT_EQ(Show(slider->getVirtualRendererSize()), Show(row.bar)) << row.what;
        EXPECT_EQ(Show(BallSize(slider)), Show(row.ball)) << row.what;
    }
}

TEST_F(SliderReaderTest, BinaryTablesWithoutScalarsTakeTheirDefaults) {
    if (IsSkipped()) return;
    flatbuffers::FlatBufferBuilder builder;
    // Five zero offsets stand for five absent image tables, which the reader has to accept.
    const uint32_t none[5] = {0, 0, 0, 0, 0};
    // 50 and true are the defaults, so the builder leaves both out of the buffer.
    auto* slider = FromBuilt<Slider>(SliderReader::getInstance(), builder,
                                     palostudio::createSliderOptions(&builder, CommonOptions(&builder), none, 50, true));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPercent(), 50);
    EXPECT_TRUE(slider->isBright());
    EXPECT_TRUE(slider->isEnabled());

    flatbuffers::FlatBufferBuilder dull;
    // The first and last of the five slots are filled and the three between stay 0. The image
    // tables are built before the slider table because a flatbuffer cannot nest one table inside
    // another that is still open.
    const uint32_t images[5] = {Resource(&dull, "bar.png"), 0, 0, 0, Resource(&dull, "bar.png", 1)};
    // The common part is 0 here, so a slider without common options is covered too. Unlike 50 and
    // true above, 20 and false differ from the defaults and are therefore really stored in the
    // buffer.
    slider = FromBuilt<Slider>(SliderReader::getInstance(), dull, palostudio::createSliderOptions(&dull, 0, images, 20, false));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPercent(), 20);
    EXPECT_FALSE(slider->isBright());
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_EQ(Show(slider->getVirtualRendererSize()), Show(Size(100, 10)));
}

TEST_F(SliderReaderTest, EveryFrameImageListsItsSheetEvenWithoutAPlist) {
    if (IsSkipped()) return;
    DesignTable table(SliderReader::getInstance(), R"(<S><BackGroundData Type="MarkedSubImage" Path="a.png"/>
        <ProgressBarData Type="Normal" Path="b.png" Plist="never.plist"/>
        <BallPressedData Type="PlistSubImage" Path="c.png" Plist="first.plist"/>
        <BallPressedData Type="PlistSubImage" Path="d.png" Plist="second.plist"/></S>)");
    // The background is a frame without a Plist, so it lists an empty name. The Normal progress
    // bar lists nothing although it names never.plist. Both pressed-ball elements list their
    // sheets, though only the second one's path ends up in the table.
    EXPECT_EQ(table.Sheets(), (kelvstl::vector<kelvstl::string>{"", "first.plist", "second.plist"}));
    const auto* options = table.As<SliderOptionsTable>();
    EXPECT_EQ(options->ballPressedData()->path()->str(), "d.png") << "the later element wins";
    ASSERT_NE(options->ballDisabledData(), nullptr) << "an image without its element is written all the same";
    EXPECT_TRUE(options->ballDisabledData()->path()->str().empty());
    EXPECT_EQ(options->ballDisabledData()->resourceType(), 0);
}

TEST_F(SliderReaderTest, TheLegacyFormsSetTheBarLengthAndKeepTheirOwnPercentDefaults) {
    if (IsSkipped()) return;
    struct Row {
        const char* what;
        bool binary;
        const char* json;
        // A start of 40 separates a percent the reader left alone from one it wrote: plain JSON
        // without the key ends at 0, binary JSON without it stays at 40.
        int startPercent;
        int percent;
        float width;
    };
    // The length counts only with nine-slice on: 150 gives a width of 150 with it, and the frame's
    // own 100 without it. In the last row the length of 120 is replaced by the common width of 90.
    const Row rows[] = {
        {"JSON nine-slice without a length is 290 wide", false,
         R"({"scale9Enable": true, "barFileNameData": {"resourceType": 1, "path": "bar.png"}})", 40, 0, 290},
        {"JSON with a length and a percent", false,
         R"({"scale9Enable": true, "length": 150, "percent": 60, "barFileNameData": {"resourceType": 1, "path": "bar.png"}})", 40,
         60, 150},
        {"JSON without nine-slice keeps the bar's width", false, R"({"length": 150, "barFileNameData": {"resourceType": 1, "path": "bar.png"}})",
         40, 0, 100},
        {"binary JSON without a percent keeps the slider's", true, R"({"ignoreSize": 1})", 40, 40, 0},
        {"binary JSON: the common size, applied last, wins over the length", true,
         R"({"scale9Enable": 1, "percent": 75, "length": 120, "width": 90, "height": 12,
             "barFileNameData": {"path": "bar.png", "plistFile": "", "resourceType": 1}})",
         40, 75, 90},
    };
    for (const Row& row : rows) {
        Slider* slider = Slider::create();
        // The legacy forms write into a slider that already exists, so the start percent has to be
        // set before the reader runs.
        slider->setPercent(row.startPercent);
        if (row.binary) FromBinaryJson(SliderReader::getInstance(), slider, row.json);
        else FromJson(SliderReader::getInstance(), slider, row.json);
        EXPECT_EQ(slider->getPercent(), row.percent) << row.what;
        EXPECT_EQ(slider->getContentSize().width, row.width) << row.what;
    }
}

} // namespace

} // namespace PaloReaderTests
