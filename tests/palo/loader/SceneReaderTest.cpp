// The node and widget readers' rules, as tables: a design element written by a reader's
// buildOptionsFromXml and applied by its applyOptions (the road every scene file takes), and the
// widget reader's legacy JSON and binary JSON forms.
#include "BinaryJsonWriter.h"
#include "SceneLoaderFixtures.h"
#include "data/json/JsonDomDocument.h"
#include "data/json/JsonUtil.h"
#include "palo/loader/ComExtensionData.h"
#include "palo/loader/NodeReader.h"
#include "palo/loader/ProjectNodeReader.h"
#include "palo/loader/SingleNodeReader.h"
#include "palo/loader/WidgetReader.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "palo/widgets/LayoutComponent.h"

#include <tinyxml2.h>

#include <cstring>
#include <memory>

namespace {

using namespace palostudio::scenefile;
using palo2d::Color3B;
using palo2d::Node;
using palo2d::Size;
using palo2d::Vec2;
using palo2d::ui::LayoutComponent;
using palo2d::ui::Widget;

// One element written by a reader into a buffer of its own, read back in place.
class ReaderTable {
public:
    // The element must be well-formed XML with a root. A parse error is recorded as a failure but
    // does not stop the constructor, and the root element goes straight to the reader.
    ReaderTable(palostudio::NodeReaderProtocol* reader, const std::string& element) {
        EXPECT_EQ(mXml.Parse(element.c_str()), tinyxml2::XML_SUCCESS) << element;
        // The reader writes into mBuilder and returns a bare number. It has to be wrapped as a
        // table offset and passed to Finish before the buffer can be read, since FlatBuffers gives
        // out the buffer pointer only for a finished buffer.
        const uint32_t offset = reader->buildOptionsFromXml(mXml.RootElement(), &mBuilder);
        mBuilder.Finish(flatbuffers::Offset<flatbuffers::Table>(offset));
    }
    // The pointer leads into mBuilder's own memory, so it is good only as long as this ReaderTable
    // lives. That is why the tests keep the object in a local variable while they use the table.
    const flatbuffers::Table* Table() const { return flatbuffers::GetRoot<flatbuffers::Table>(mBuilder.GetBufferPointer()); }
    template <typename T>
    const T* As() const {
        // The cast is unchecked: T has to be the table type that the reader given to the
        // constructor writes. Verifies is the call that checks the bytes.
        return flatbuffers::GetRoot<T>(mBuilder.GetBufferPointer());
    }
    // The reader passed here need not be the one that wrote the table. Passing a different one
    // shows that its rules reject a foreign table, as the ends of two tests below do.
    bool Verifies(const palostudio::NodeReaderProtocol* reader) const {
        flatbuffers::Verifier verifier(mBuilder.GetBufferPointer(), mBuilder.GetSize());
        return reader->verifyOptions(verifier, Table());
    }

private:
    tinyxml2::XMLDocument mXml;
    flatbuffers::FlatBufferBuilder mBuilder;
};

using SceneReaderTest = SceneLoaderTests::SceneLoaderTest;

// Each row goes through buildOptionsFromXml only. Nothing is applied to a node here, so the
// expectations describe what the table stores, before any scale or default rule of applyOptions
// has its say.
TEST_F(SceneReaderTest, DesignTextsBecomeTableFieldsByTheConversionRules) {
    struct Row {
        const char* element;
        const char* what;
        // The rows' lambdas take auto&, which this signature turns into a const NodeOptionsTable&,
        // so a check can read the table but not change it.
        std::function<bool(const NodeOptionsTable&)> holds;
    };
    // For the integer row, " 12abc" gives 12 because the leading space is skipped and reading
    // stops at the first letter, while "x7" has no leading digits and gives 0. Flags are on only
    // for the exact text True, so "true" and "TRUE" both count as off.
    const Row rows[] = {
        {R"(<N VisibleForFrame="False"/>)", "VisibleForFrame False hides", [](auto& t) { return !t.visible(); }},
        {R"(<N Visible="False"/>)", "Visible alone is ignored", [](auto& t) { return t.visible(); }},
        {R"(<N FlipX="true" FlipY="True"/>)", "only True is true", [](auto& t) { return !t.flipX() && t.flipY(); }},
        {R"(<N TouchEnable="TRUE"/>)", "TRUE is false", [](auto& t) { return !t.touchEnabled(); }},
        {R"(<N Alpha="300"/>)", "opacity 300 is held at 255", [](auto& t) { return t.alpha() == 255; }},
        {R"(<N Alpha="-5"/>)", "negative opacity is held at 0", [](auto& t) { return t.alpha() == 0; }},
        {R"(<N Alpha="128"/>)", "opacity 128 stays", [](auto& t) { return t.alpha() == 128; }},
        {R"(<N><CColor A="9" R="300" G="-1" B="20"/></N>)", "colour channels are held to 0..255",
         [](auto& t) { return t.color()->a() == 9 && t.color()->r() == 255 && t.color()->g() == 0 && t.color()->b() == 20; }},
        {R"(<N/>)", "colour defaults to opaque white",
         [](auto& t) { return t.color()->a() == 255 && t.color()->r() == 255 && t.color()->b() == 255; }},
        {R"(<N ActionTag=" 12abc" Tag="x7" ZOrder="-3"/>)", "integers read the C library's way",
         [](auto& t) { return t.actionTag() == 12 && t.tag() == 0 && t.zOrder() == -3; }},
        {R"(<N/>)", "no AnchorPoint writes (0, 0)", [](auto& t) { return t.anchorPoint()->x() == 0 && t.anchorPoint()->y() == 0; }},
        {R"(<N/>)", "no Scale writes (1, 1)", [](auto& t) { return t.scale()->x() == 1 && t.scale()->y() == 1; }},
        {R"(<N><AnchorPoint ScaleX="0.25" X="9"/><Size X="10" Y="20"/><Position X="3" Y="4"/></N>)",
         "elements give anchor, size and position",
         [](auto& t) {
             // The anchor is read from ScaleX and ScaleY, so the X="9" in the element has no
             // effect and the missing ScaleY gives 0. The value 0.25 is exact in a float, which
             // makes the plain == reliable.
             return t.anchorPoint()->x() == 0.25f && t.anchorPoint()->y() == 0 && t.size()->width() == 10 &&
                    t.size()->height() == 20 && t.position()->x() == 3 && t.position()->y() == 4;
         }},
        {R"(<N UserData="note" FrameEvent="go" Name="n"/>)", "texts are kept",
         [](auto& t) {
             return t.customProperty()->str() == "note" && t.frameEvent()->str() == "go" && t.name()->str() == "n";
         }},
        {R"(<N CallBackType="Click" CallBackName="onGo"/>)", "a node table holds no callback",
         [](auto& t) { return !t.callBackType() && !t.callBackName(); }},
        {R"(<N HorizontalEdge="Left" VerticalEdge="TopEdge" LeftMargin="4.5"><PreSize X="0.5"/></N>)",
         "layout texts are kept as written",
         [](auto& t) {
             // The table stores the edge text without judging it. Its meaning is settled on
             // applying, where "Left" turns out to name no edge, as the layout test further down
             // shows. The Percent field comes from PreSize, not from Size.
             return t.layoutComponent()->horizontalEdge()->str() == "Left" && t.layoutComponent()->leftMargin() == 4.5f &&
                    t.layoutComponent()->sizeXPercent() == 0.5f;
         }},
    };
    for (const Row& row : rows) {
        // Every row gets a new ReaderTable, so no builder state passes from one element to the
        // next. Both checks are EXPECTs, so one failing row does not hide the others.
        ReaderTable table(palostudio::NodeReader::getInstance(), row.element);
        EXPECT_TRUE(table.Verifies(palostudio::NodeReader::getInstance())) << row.what;
        EXPECT_TRUE(row.holds(*table.As<NodeOptionsTable>())) << row.what;
    }
    // This is the same callback text as in the node row above, written by the other reader. There
    // both fields were missing from the table, and here both must be present.
    ReaderTable widget(palostudio::WidgetReader::getInstance(), R"(<W CallBackType="Click" CallBackName="onGo"/>)");
    EXPECT_EQ(widget.As<NodeOptionsTable>()->callBackType()->str(), "Click");
    EXPECT_EQ(widget.As<NodeOptionsTable>()->callBackName()->str(), "onGo");
    // A node's table lacks the callback texts a widget's table must hold.
    ReaderTable node(palostudio::NodeReader::getInstance(), "<N/>");
    EXPECT_FALSE(node.Verifies(palostudio::WidgetReader::getInstance()));
}

// The expected sizes fit a case-sensitive test on the start of the name. "Scene" and "SceneRoot"
// take the design area whatever the scale, while "MyScene", "scene" and the too short "Sce" take
// the stored size times the scale, for example 100 x 40 at 1.5 gives 150 x 60.
TEST_F(SceneReaderTest, TheNodeReaderSizesScreensByTheDesignAreaAndOthersByTheSceneScale) {
    struct Row {
        const char* name;
        float scale;
        Size expected;
    };
    // The fixture's design area is 480 x 320; the stored size is 100 x 40.
    const Row rows[] = {
        {"Scene", 1.5f, Size(480, 320)},  {"SceneRoot", 1.5f, Size(480, 320)}, {"MyScene", 1.5f, Size(150, 60)},
        {"scene", 1.5f, Size(150, 60)},   {"Sce", 2.0f, Size(200, 80)},         {"Panel", 1.0f, Size(100, 40)},
    };
    for (const Row& row : rows) {
        // The scale is held by the director and not passed to the reader, so it has to be set
        // before createNodeFromOptions runs.
        mDirector->setSceneScale(row.scale);
        ReaderTable table(palostudio::NodeReader::getInstance(),
                          std::string("<N Name=\"") + row.name + R"("><Size X="100" Y="40"/><Position X="10" Y="12"/></N>)");
        Node* node = palostudio::NodeReader::getInstance()->createNodeFromOptions(table.Table());
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getContentSize().width, row.expected.width) << row.name;
        EXPECT_EQ(node->getContentSize().height, row.expected.height) << row.name;
        // Positions are never scaled.
        EXPECT_EQ(node->getPosition().x, 10.0f) << row.name;
        EXPECT_EQ(node->getPosition().y, 12.0f) << row.name;
    }
    // The loop ends on a scale of 1 only because of the order of its rows. Setting it here keeps
    // that true when rows are added or moved.
    mDirector->setSceneScale(1.0f);
}

// Both halves start from the same prepared values and the same element, so any difference in the
// outcome comes from the reader's applyOptions and not from the input.
TEST_F(SceneReaderTest, TheNodeReaderAppliesOnlyWhatDiffersFromTheDefaultsAndTheWidgetReaderEverything) {
    // What a node held before the table came, so that "left alone" shows.
    const auto prepared = [](Node* node) {
        // Each value differs from what the table will carry, so a property that was skipped can be
        // told from one that was written. The y scale is left out here because the element sets it
        // to 2, which is applied in any case.
        node->setScaleX(3.0f);
        node->setAnchorPoint(Vec2(0.2f, 0.3f));
        node->setOpacity(100);
        node->setTag(77);
        node->setLocalZOrder(5);
    };
    // The element mixes values equal to the defaults (scale x 1, anchor 0.5 twice) with others
    // (scale y 2, a colour). It has no Alpha, so the opacity in the table is 255, and A="0" would
    // show up as opacity 0 if it were used for that.
    const char* const element =
        R"(<N><Scale ScaleX="1" ScaleY="2"/><AnchorPoint ScaleX="0.5" ScaleY="0.5"/><CColor A="0" R="10" G="20" B="30"/></N>)";
    ReaderTable table(palostudio::NodeReader::getInstance(), element);
    Node* node = Node::create();
    prepared(node);
    palostudio::NodeReader::getInstance()->applyOptions(node, table.Table());
    EXPECT_EQ(node->getScaleX(), 3.0f) << "scale x 1 leaves the node's own";
    EXPECT_EQ(node->getScaleY(), 2.0f);
    EXPECT_TRUE(node->getAnchorPoint().equals(Vec2(0.2f, 0.3f))) << "anchor (0.5, 0.5) is not applied";
    EXPECT_EQ(node->getOpacity(), 100) << "alpha 255 leaves the opacity";
    // The tag is not among the values skipped at their default: the prepared 77 is overwritten
    // although the element has no Tag.
    EXPECT_EQ(node->getTag(), 0) << "an absent tag is 0";
    EXPECT_EQ(node->getLocalZOrder(), 5) << "z order 0 is not applied";
    EXPECT_EQ(node->getColor(), Color3B(10, 20, 30)) << "the colour's a byte is not used";

    Widget* widget = Widget::create();
    prepared(widget);
    ReaderTable widgetTable(palostudio::WidgetReader::getInstance(), element);
    // The widget reader writes default values too. The prepared scale 3 becomes 1, opacity 100
    // becomes 255 and z order 5 becomes 0, where the node above kept all three.
    palostudio::WidgetReader::getInstance()->applyOptions(widget, widgetTable.Table());
    EXPECT_EQ(widget->getScaleX(), 1.0f);
    EXPECT_TRUE(widget->getAnchorPoint().equals(Vec2(0.5f, 0.5f)));
    EXPECT_EQ(widget->getOpacity(), 255);
    EXPECT_EQ(widget->getLocalZOrder(), 0);
    EXPECT_EQ(widget->getColor(), Color3B(10, 20, 30));

    // An opacity of 0 is applied by both.
    ReaderTable clear(palostudio::NodeReader::getInstance(), R"(<N Alpha="0"/>)");
    Node* hidden = Node::create();
    palostudio::NodeReader::getInstance()->applyOptions(hidden, clear.Table());
    EXPECT_EQ(hidden->getOpacity(), 0);
    ReaderTable shown(palostudio::NodeReader::getInstance(), R"(<N><AnchorPoint ScaleX="0.5" ScaleY="0.4"/></N>)");
    // The anchor is judged as a pair: x is the default 0.5, but y is 0.4, so both parts are
    // applied. With (0.5, 0.5) the node above kept its own anchor.
    palostudio::NodeReader::getInstance()->applyOptions(hidden, shown.Table());
    EXPECT_TRUE(hidden->getAnchorPoint().equals(Vec2(0.5f, 0.4f)));
}

TEST_F(SceneReaderTest, TheWidgetReaderScalesSizesTurnsIgnoreSizeOffAndReplacesCallbackTexts) {
    mDirector->setSceneScale(2.0f);
    ReaderTable table(palostudio::WidgetReader::getInstance(), R"(<W Name="Scene"><Size X="50" Y="20"/><Position X="10" Y="10"/></W>)");
    Widget* widget = Widget::create();
    // The flag and both callback texts are set to the opposite of what is expected at the end. The
    // element mentions none of them, so they change only if the reader writes them even when the
    // attributes are absent.
    widget->ignoreContentAdaptWithSize(true);
    widget->setCallbackType("Touch");
    widget->setCallbackName("old");
    palostudio::WidgetReader::getInstance()->applyOptions(widget, table.Table());
    // The size was worked out during applyOptions, so the scale can go back to 1 before the
    // checks, and 50 x 20 at scale 2 still reads as 100 x 40.
    mDirector->setSceneScale(1.0f);
    EXPECT_EQ(widget->getContentSize().width, 100.0f) << "a widget named Scene is scaled too";
    EXPECT_EQ(widget->getContentSize().height, 40.0f);
    EXPECT_TRUE(widget->getPosition().equals(Vec2(10, 10)));
    EXPECT_FALSE(widget->isIgnoreContentAdaptWithSize());
    EXPECT_TRUE(widget->getCallbackType().empty());
    EXPECT_TRUE(widget->getCallbackName().empty());
}

// The element asks for percent width and stretch width at once, and gives one edge text that is
// recognised and one that is not. The node already holds an extension component, so the reader has
// to replace one rather than add the first.
TEST_F(SceneReaderTest, EveryNodeEndsWithOneExtensionComponentAndTheLayoutSwitchesAsTheComponentRulesLeaveThem) {
    ReaderTable table(palostudio::NodeReader::getInstance(),
                      R"(<N UserData="second" ActionTag="9" PercentWidthEnabled="True" StretchWidthEnable="True" HorizontalEdge="Left" VerticalEdge="TopEdge"/>)");
    Node* node = Node::create();
    palostudio::ComExtensionData* first = palostudio::ComExtensionData::create();
    first->setCustomProperty("first");
    node->addComponent(first);
    palostudio::NodeReader::getInstance()->applyOptions(node, table.Table());
    auto* extension = dynamic_cast<palostudio::ComExtensionData*>(node->getComponent(palostudio::ComExtensionData::COMPONENT_NAME));
    ASSERT_NE(extension, nullptr);
    // The old component is compared by address only and never read after applyOptions, because the
    // node no longer holds it under that name.
    EXPECT_NE(extension, first);
    // The custom property comes from the UserData attribute. It reads "second" and not a mix of
    // both texts, so the values of the earlier component are not carried over.
    EXPECT_EQ(extension->getCustomProperty(), "second");
    EXPECT_EQ(extension->getActionTag(), 9);
    auto* layout = dynamic_cast<LayoutComponent*>(node->getComponent("__ui_layout"));
    ASSERT_NE(layout, nullptr);
    // Percent and stretch width exclude each other. With both set to True in the element, stretch
    // is the one left on, so a change in the order in which the reader sets them can change this
    // result.
    EXPECT_TRUE(layout->isStretchWidthEnabled());
    EXPECT_FALSE(layout->isPercentWidthEnabled());
    EXPECT_EQ(layout->getHorizontalEdge(), LayoutComponent::HorizontalEdge::None) << "Left is not LeftEdge";
    EXPECT_EQ(layout->getVerticalEdge(), LayoutComponent::VerticalEdge::Top);
}

// The reader of nested files turns a design path into the name of its binary file while it writes
// the table, so the stored name already has the .csb ending and is checked here without loading
// anything.
TEST_F(SceneReaderTest, NestedFileAndSingleNodeTablesWrapTheCommonOptions) {
    struct Row {
        const char* element;
        const char* fileName;
        float speed;
    };
    // The path is cut at its first dot, wherever that is, and .csb is added: "dir.v2/file" becomes
    // "dir.csb" although the dot belongs to a folder. An empty Path still gets the ending, but an
    // element without FileData keeps an empty name. With two FileData elements the later one wins.
    // A missing speed is 1, while a written 0 stays 0.
    const Row rows[] = {
        {R"(<P><FileData Path="ui/popup.csd"/></P>)", "ui/popup.csb", 1.0f},
        {R"(<P InnerActionSpeed="0.5"><FileData Path="noext"/></P>)", "noext.csb", 0.5f},
        {R"(<P><FileData Path="dir.v2/file"/></P>)", "dir.csb", 1.0f},
        {R"(<P><FileData Path=""/></P>)", ".csb", 1.0f},
        {R"(<P><FileData Path="a.csd"/><FileData Path="b.csd"/></P>)", "b.csb", 1.0f},
        {R"(<P InnerActionSpeed="0"/>)", "", 0.0f},
    };
    for (const Row& row : rows) {
        ReaderTable table(palostudio::ProjectNodeReader::getInstance(), row.element);
        const auto* options = table.As<ProjectNodeOptionsTable>();
        // The name is read without a null test, which holds because the reader writes a string
        // even when there is no FileData, as in the last row.
        EXPECT_EQ(options->fileName()->str(), row.fileName) << row.element;
        EXPECT_EQ(options->innerActionSpeed(), row.speed) << row.element;
        EXPECT_TRUE(table.Verifies(palostudio::ProjectNodeReader::getInstance())) << row.element;
    }
    // The common options sit one level down in a single node's table, so the name and position
    // arriving on the node show that the reader unwraps them before applying.
    ReaderTable single(palostudio::SingleNodeReader::getInstance(), R"(<S Name="one"><Position X="4" Y="5"/></S>)");
    Node* node = palostudio::SingleNodeReader::getInstance()->createNodeFromOptions(single.Table());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getName(), "one");
    EXPECT_TRUE(node->getPosition().equals(Vec2(4, 5)));
    // A plain node table is not a single node's table.
    ReaderTable plain(palostudio::NodeReader::getInstance(), "<N/>");
    EXPECT_FALSE(plain.Verifies(palostudio::SingleNodeReader::getInstance()));
}

// The type depends on the Type text alone. "Normal", "Default" and a missing Type give 0, and
// other texts, even "normal" in lower case, give 1. A Plist does not make an element a sheet
// frame: b.png has one and is still 0.
TEST_F(SceneReaderTest, AResourceElementNamesAFileOrASheetFrameAndListsTheSheet) {
    struct Row {
        const char* element;
        const char* path;
        const char* plist;
        int type;
    };
    const Row rows[] = {
        {R"(<FileData Path="a.png" Type="Normal"/>)", "a.png", "", 0},
        {R"(<FileData Path="b.png" Plist="s.plist" Type="Default"/>)", "b.png", "s.plist", 0},
        {R"(<FileData Path="c.png"/>)", "c.png", "", 0},
        {R"(<FileData Path="d.png" Plist="s.plist" Type="MarkedSubImage"/>)", "d.png", "s.plist", 1},
        {R"(<FileData Path="e.png" Type="normal"/>)", "e.png", "", 1},
    };
    // The list is shared by all the rows and only grows, so the check after the loop sees what the
    // whole run added, in row order.
    kelvstl::vector<kelvstl::string> sheets;
    for (const Row& row : rows) {
        tinyxml2::XMLDocument xml;
        ASSERT_EQ(xml.Parse(row.element), tinyxml2::XML_SUCCESS);
        flatbuffers::FlatBufferBuilder builder;
        // The builder function returns a bare offset, which is given its table type here so that
        // the resource can be the root of its own buffer.
        builder.Finish(flatbuffers::Offset<ResourceDataTable>(
            palostudio::WidgetReader::buildResourceDataFromXml(xml.RootElement(), &builder, &sheets)));
        const auto* table = flatbuffers::GetRoot<ResourceDataTable>(builder.GetBufferPointer());
        EXPECT_EQ(table->path()->str(), row.path) << row.element;
        EXPECT_EQ(table->plistFile()->str(), row.plist) << row.element;
        EXPECT_EQ(table->resourceType(), row.type) << row.element;
    }
    // One entry per sheet frame, an empty one when the element names no plist.
    EXPECT_EQ(sheets, (kelvstl::vector<kelvstl::string>{"s.plist", ""}));
}

// Turns JSON text into the document tree that the legacy readers take. The tree belongs to
// mDocument, so a node from Root must not be used after this object is gone.
struct ReaderJsonDocument {
    explicit ReaderJsonDocument(const std::string& text) {
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&mDocument, text.data(), text.size(), true);
    }
    // The parsed text's top value is the document's first element. at() throws when the document
    // is empty, so a text that did not parse stops the test here.
    const Zazi::Json::JsonDomNode& Root() const { return *mDocument.mElements.at(0); }
    Zazi::Json::JsonDomDocument mDocument;
};

TEST_F(SceneReaderTest, LegacyColourAndOpacityAreHeldTo255NotCutToTheirLowByte) {
    struct Row {
        const char* json;
        Color3B color;
        uint8_t opacity;
    };
    // The values tell holding from cutting: 300 cut to its low byte would be 44, 256 would be 0
    // and -1 would be 255, but the expected results are 255, 255 and 0. A colour channel that is
    // missing counts as 255.
    const Row rows[] = {
        {R"({"opacity": 300, "colorR": 300})", Color3B(255, 255, 255), 255},
        {R"({"colorG": 0, "colorB": 0})", Color3B(255, 0, 0), 200},
        {R"({"opacity": -4, "colorR": -1, "colorG": 256, "colorB": 7})", Color3B(0, 255, 7), 0},
    };
    for (const Row& row : rows) {
        ReaderJsonDocument document(row.json);
        Widget* widget = Widget::create();
        // The value 200 marks an opacity that was left alone. The second row has no opacity key
        // and expects to find it again, so a missing key does not mean 255 as it does for the
        // colours.
        widget->setOpacity(200);
        palostudio::WidgetReader::getInstance()->applyJsonColorProperties(widget, document.Root());
        EXPECT_EQ(widget->getColor(), row.color) << row.json;
        EXPECT_EQ(widget->getOpacity(), row.opacity) << row.json;
    }
}

// Both widgets are read through the one reader that getInstance returns. The second JSON leaves
// out the size, percent and position keys, so values kept in the reader from the first pass would
// show up on the second widget.
TEST_F(SceneReaderTest, TheBinaryJsonPassOfOneWidgetLeavesNothingToTheNext) {
    const auto read = [](const std::string& json, Widget* widget) {
        ReaderJsonDocument document(json);
        const std::string bytes = AssetGen::BinaryJsonBytes(document.Root(), false);
        palostudio::BinaryJsonLoader loader;
        // The assertion leaves only this lambda, not the whole test, and it needs the lambda to
        // return nothing. If the bytes cannot be read, the widget stays untouched and the checks
        // after the call fail.
        ASSERT_TRUE(loader.readBuffer(bytes.data(), bytes.size()));
        palostudio::WidgetReader::getInstance()->applyBinaryJsonProperties(widget, &loader, loader.getRootNode());
    };
    // Both widgets take the size they are given, which a plain widget does not by default.
    Widget* first = Widget::create();
    first->ignoreContentAdaptWithSize(false);
    read(R"({"width": 100, "height": 30, "sizePercentX": 0.5, "positionPercentX": 0.25, "x": 7, "visible": 1})", first);
    EXPECT_EQ(first->getContentSize().width, 100.0f);
    EXPECT_EQ(first->getPosition().x, 7.0f);
    Widget* second = Widget::create();
    second->ignoreContentAdaptWithSize(false);
    read(R"({"name": "", "visible": "true"})", second);
    // A width of 100 here would mean that the first pass had left its size in the reader.
    EXPECT_EQ(second->getContentSize().width, 0.0f) << "the first widget's width stays with it";
    EXPECT_EQ(second->getSizePercent().x, 0.0f);
    EXPECT_EQ(second->getPositionPercent().x, 0.0f);
    // The name key is present but empty, and the widget ends up with the name "default" instead of
    // an empty one.
    EXPECT_EQ(second->getName(), "default");
    EXPECT_FALSE(second->isVisible()) << "the text true is not 1";
}

} // namespace

namespace {

// One document covers the keys that the previous test leaves out. The missing colorB counts as
// 255, the colorG of -4 is held at 0, and a flip is on for the number 1 but not for the text
// "true".
TEST_F(SceneReaderTest, TheBinaryJsonPassAppliesOpacityColourFlipsAndAnchor) {
    ReaderJsonDocument document(R"({"opacity": 300, "colorR": 10, "colorG": -4, "flipX": 1, "flipY": "true",
                                    "anchorPointX": 0.25, "anchorPointY": 0.75})");
    const std::string bytes = AssetGen::BinaryJsonBytes(document.Root(), false);
    palostudio::BinaryJsonLoader loader;
    ASSERT_TRUE(loader.readBuffer(bytes.data(), bytes.size()));
    Widget* widget = Widget::create();
    palostudio::WidgetReader::getInstance()->applyBinaryJsonProperties(widget, &loader, loader.getRootNode());
    EXPECT_EQ(widget->getOpacity(), 255) << "held, not cut to 44";
    EXPECT_EQ(widget->getColor(), Color3B(10, 0, 255));
    EXPECT_TRUE(widget->isFlippedX());
    EXPECT_FALSE(widget->isFlippedY());
    EXPECT_TRUE(widget->getAnchorPoint().equals(Vec2(0.25f, 0.75f)));
}

} // namespace
