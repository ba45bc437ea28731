// JSON UI files read through the JSON UI reader, on the readers' drawing fixture so that widgets
// are made as the game makes them. The files are written by the tests' legacy UI writer.
#include "palo/legacy/ActionManagerEx.h"
#include "palo/legacy/ActionFrame.h"
#include "palo/legacy/ActionNode.h"
#include "palo/legacy/ActionObject.h"
#include "palo/legacy/GUIReader.h"
#include "palo/legacy/LegacyUiTypes.h"
#include "palo/loader/CSLoader.h"
#include "palo/legacy/WidgetPropertiesReader.h"
#include "palo/loader/ObjectFactory.h"
#include "palo/scene/JsonValueHelper.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/CheckButton.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/ListView.h"
#include "palo/widgets/LoadingBar.h"
#include "palo/widgets/PageView.h"
#include "palo/widgets/ScrollView.h"
#include "palo/widgets/Text.h"
#include "support/LegacyUiDocuments.h"
#include "tests/palo/readers/ReaderTestFixtures.h"

#include "tests/palo/legacy/LegacyTestText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <typeinfo>

namespace {

using LegacyUiTests::Show;

using palo2d::ui::Widget;
using palostudio::GUIReader;

// Everything the two formats set on a widget, one line per widget, depth first.
void Describe(Widget* widget, int depth, std::ostringstream& out) {
    // The line starts with two spaces per level, so two trees with the same widgets nested
    // differently do not compare equal. The dynamic type name tells a subclass from its base, and
    // the byte-sized opacity and colour parts are cast to int because a stream would print them as
    // characters.
    out << std::string(depth * 2, ' ') << typeid(*widget).name() << " '" << widget->getName() << "' tag " << widget->getTag()
        << " action " << widget->getActionTag() << " at " << widget->getPosition().x << "," << widget->getPosition().y << " size "
        << widget->getContentSize().width << "x" << widget->getContentSize().height << " anchor " << widget->getAnchorPoint().x
        << "," << widget->getAnchorPoint().y << " scale " << widget->getScaleX() << "," << widget->getScaleY() << " rotation "
        << widget->getRotation() << " visible " << widget->isVisible() << " z " << widget->getLocalZOrder() << " opacity "
        << int(widget->getOpacity()) << " colour " << int(widget->getColor().r) << "," << int(widget->getColor().g) << ","
        << int(widget->getColor().b);
    // Fields of particular widget classes are added by dynamic type, so a subclass such as a
    // game's own button still shows its title.
    if (auto* text = dynamic_cast<const palo2d::ui::Text*>(widget)) out << " text '" << text->getString() << "'";
    if (auto* button = dynamic_cast<const palo2d::ui::Button*>(widget)) {
        out << " title '" << button->getTitleText() << "' " << int(button->getTitleColor().r) << "," << int(button->getTitleColor().g)
            << "," << int(button->getTitleColor().b);
    }
    if (auto* bar = dynamic_cast<const palo2d::ui::LoadingBar*>(widget)) out << " percent " << bar->getPercent();
    if (auto* box = dynamic_cast<const palo2d::ui::CheckBox*>(widget)) out << " selected " << box->isSelected();
    out << "\n";
    // A child that is not a widget is passed over together with whatever hangs below it. Children
    // are written in their stored order, so the order counts in a comparison too.
    for (palo2d::Node* child : widget->getChildren()) {
        if (auto* childWidget = dynamic_cast<Widget*>(child)) Describe(childWidget, depth + 1, out);
    }
}

// A missing widget gives a text of its own, so that comparing it with a real tree fails with a
// readable message instead of crashing.
std::string Describe(Widget* widget) {
    if (!widget) return "no widget";
    std::ostringstream out;
    Describe(widget, 0, out);
    return out.str();
}

// The animations kept under a file name, with every frame of every track.
std::string DescribeAnimations(const kelvstl::string& fileName) {
    // The lookup can give null for a file name with nothing kept under it. That reads "no list",
    // while a list without animations gives an empty text, so the two cases stay apart.
    const auto* list = palostudio::ActionManagerEx::getInstance()->getActionList(fileName);
    if (!list) return "no list";
    std::ostringstream out;
    for (const palostudio::ActionObject* object : *list) {
        out << object->getName() << " loop " << object->getLoop() << " unit " << object->getUnitTime() << " total "
            << object->getTotalTime() << "\n";
        for (const palostudio::ActionNode* track : object->getActionNodes()) {
            // The two comparisons print as 0 or 1. A track that found no widget therefore reads
            // "bound 0", which the tree test below searches for.
            out << "  tag " << track->getActionTag() << " bound " << (track->getTargetNode() != nullptr) << " spawn "
                << (track->getSpawn() != nullptr) << "\n";
            // Frames are kept per channel, so each frame line starts with its channel number: the
            // same frame filed under another channel changes the text.
            for (int channel = 0; channel < palostudio::ActionNode::kChannelCount; ++channel) {
                for (const palostudio::ActionFrame* frame : track->getFrames(channel)) {
                    out << "    " << channel << ": " << frame->getFrameId() << " ease " << frame->getTweenType() << "\n";
                }
            }
        }
    }
    return out.str();
}

// Gives each test an empty folder of animations and helpers that write a file below mFolder and
// read it back by its relative name. The action manager is one shared instance, so its lists are
// released before and after a test; otherwise animations of an earlier file could answer for a
// later one.
class GUIReaderTest : public PaloReaderTests::ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        // The base fixture may skip the test during its own set-up. mReader then stays null, which
        // does no harm because the body of a skipped test does not run.
        if (IsSkipped()) return;
        mReader = GUIReader::getInstance();
        palostudio::ActionManagerEx::getInstance()->releaseActions();
    }
    // The animations go first, while the base fixture's surroundings are still up, and the base is
    // taken down after them.
    void TearDown() override {
        palostudio::ActionManagerEx::getInstance()->releaseActions();
        ReaderTest::TearDown();
    }
    void Put(const std::string& name, const std::string& bytes) { TestSupport::EngineFolders::Write(mFolder + name, bytes); }
    // Writes the text and reads it at once. Using the same name again replaces the file, as the
    // version cases below do; null means that no widget was built.
    Widget* FromJson(const std::string& name, const std::string& text) {
        Put(name, text);
        return mReader->createWidgetFromJsonFile(name.c_str());
    }

    GUIReader* mReader = nullptr;
};

// One description is written in four forms: the older JSON, the newer JSON, and two binary files
// made from the newer JSON text that differ only in the flag given to the writer. The trees are
// compared as text, then the older one is checked against fixed values, since four equally wrong
// trees would also be equal.
TEST_F(GUIReaderTest, TheOlderTheNewerAndTheBinaryFormBuildEqualTrees) {
    std::filesystem::create_directories(mFolder + "ui");
    const TestSupport::LegacyUiDoc doc = TestSupport::PausePanelUi();
    const std::string newer = TestSupport::LegacyUiJson0300(doc);
    Put("ui/older.json", TestSupport::LegacyUiJson0250(doc));
    Put("ui/newer.json", newer);
    Put("ui/newer.csb", TestSupport::LegacyUiBinaryOf(newer, false));
    Put("ui/packed.csb", TestSupport::LegacyUiBinaryOf(newer, true));

    Widget* older = mReader->createWidgetFromJsonFile("ui/older.json");
    // Checked right after the first read, because the later reads go through the same shared
    // setting. The directory keeps its trailing slash, so a name can be appended to it directly.
    EXPECT_EQ(palostudio::WidgetReader::getJsonFileDirectory(), "ui/") << "the widget readers complete names from the file's folder";
    Widget* text = mReader->createWidgetFromJsonFile("ui/newer.json");
    Widget* binary = mReader->createWidgetFromBinaryFile("ui/newer.csb");
    Widget* packed = mReader->createWidgetFromBinaryFile("ui/packed.csb");
    ASSERT_NE(older, nullptr);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(binary, nullptr);
    ASSERT_NE(packed, nullptr);

    const std::string expected = Describe(older);
    EXPECT_EQ(Describe(text), expected);
    EXPECT_EQ(Describe(binary), expected);
    EXPECT_EQ(Describe(packed), expected);

    // And what the description says, through the older format.
    auto* root = dynamic_cast<palo2d::ui::Layout*>(older);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Show(root->getContentSize()), Show(palo2d::Size(480, 320))) << "an empty root panel takes the design size";
    ASSERT_EQ(root->getChildrenCount(), 4u);
    auto* title = dynamic_cast<palo2d::ui::Text*>(root->getChildByName("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(Show(title->getPosition()), Show(palo2d::Vec2(240, 280)));
    EXPECT_EQ(title->getColor(), palo2d::Color3B(250, 220, 30));
    auto* box = dynamic_cast<palo2d::ui::Layout*>(root->getChildByName("box"));
    ASSERT_NE(box, nullptr);
    // The bar is looked up inside the box and not in the root, which checks the nesting as well as
    // the values.
    auto* progress = dynamic_cast<palo2d::ui::LoadingBar*>(box->getChildByName("progress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_FLOAT_EQ(progress->getPercent(), 40.0f);
    EXPECT_EQ(progress->getOpacity(), 128);
    EXPECT_FALSE(box->getChildByName("sound")->isVisible());

    // The animations of the three files, kept under each file's name, are the same too.
    const std::string animations = DescribeAnimations("older.json");
    // The lists are kept under the bare file name: the file was read as "ui/older.json" but is
    // asked for as "older.json". Two files of the same name in different folders would therefore
    // share a key.
    EXPECT_NE(animations.find("show loop 0 unit 0.1 total 3"), std::string::npos) << animations;
    EXPECT_NE(animations.find("pulse loop 1 unit 0.05 total 0.4"), std::string::npos) << animations;
    EXPECT_EQ(animations.find("bound 0"), std::string::npos) << "every track finds its widget\n" << animations;
    EXPECT_EQ(DescribeAnimations("newer.json"), animations);
    EXPECT_EQ(DescribeAnimations("newer.csb"), animations);
}

TEST_F(GUIReaderTest, TheVersionTextChoosesTheFormat) {
    struct Case {
        const char* version;
        int32_t number;
    } const kCases[] = {{"1.0.0.0", 1000}, {"0.2.5.0", 250}, {"0.2.4.9", 249}, {"1.6.0.0", 1600},
                        {"0.10.0.0", 1000}, {"1.6", 0},     {"", 0},          {"abcdefg", 0}};
    for (const Case& c : kCases) EXPECT_EQ(GUIReader::versionToInteger(c.version), c.number) << c.version;

    // The older format adds the children of any widget where they stand, the newer one places
    // the children of plain widgets from their parent's anchor point: the child shows which ran.
    const std::string tree = R"("widgetTree":{"classname":"ImageView","options":{"ignoreSize":false,"width":100,"height":40,
        "anchorPointX":0.5,"anchorPointY":0.5},"children":[{"classname":"ImageView","options":{"x":10,"y":10}}]})";
    // The limit lies at 250: 249 still goes to the older format and 250 to the newer. A file
    // without a version and one with "1.6", which counts as 0, are read as older too. In the newer
    // format the child at (10, 10) moves by half of the 100 x 40 parent, to (10 + 50, 10 + 20) =
    // (60, 30).
    struct Placed {
        const char* header;
        palo2d::Vec2 position;
    } const kPlaced[] = {{"", palo2d::Vec2(10, 10)},
                         {"\"version\":\"0.2.4.9\",", palo2d::Vec2(10, 10)},
                         {"\"version\":\"0.2.5.0\",", palo2d::Vec2(60, 30)},
                         {"\"version\":\"1.6\",", palo2d::Vec2(10, 10)}};
    for (const Placed& c : kPlaced) {
        // The tree is the same in each case and only the header before it changes, so a different
        // position can come only from the version.
        Widget* root = FromJson("versioned.json", std::string("{") + c.header + tree + "}");
        ASSERT_NE(root, nullptr) << c.header;
        ASSERT_EQ(root->getChildrenCount(), 1u) << c.header;
        EXPECT_EQ(Show(root->getChildren().at(0)->getPosition()), Show(c.position)) << c.header;
    }
}

TEST_F(GUIReaderTest, ChildrenOfPlainWidgetsArePlacedFromTheirParentsAnchor) {
    const std::string tree = R"({"version":"1.6.0.0","widgetTree":{"classname":"ImageView","options":{"ignoreSize":false,
        "width":100,"height":40,"anchorPointX":0.5,"anchorPointY":0.5},"children":[
          {"classname":"ImageView","options":{"name":"points","x":10,"y":10}},
          {"classname":"ImageView","options":{"name":"percent","positionType":1,"positionPercentX":0.2,"positionPercentY":0.2}}]}})";
    Widget* root = FromJson("anchored.json", tree);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 2u);
    auto* points = dynamic_cast<Widget*>(root->getChildByName("points"));
    auto* percent = dynamic_cast<Widget*>(root->getChildByName("percent"));
    ASSERT_NE(points, nullptr);
    ASSERT_NE(percent, nullptr);
    // The offset in points is the anchor times the parent's size: 0.5 x 100 = 50 and 0.5 x 40 =
    // 20, added to (10, 10).
    EXPECT_EQ(Show(points->getPosition()), Show(palo2d::Vec2(60, 30)));
    // A position in percent is already a fraction of the parent, so the anchor is added without
    // the size: 0.2 + 0.5 = 0.7 on both axes. The float sum needs a tolerance.
    EXPECT_NEAR(percent->getPositionPercent().x, 0.7f, 1e-6f);
    EXPECT_NEAR(percent->getPositionPercent().y, 0.7f, 1e-6f);
}

TEST_F(GUIReaderTest, PageAndListViewsTakeTheirChildrenAsPagesAndItems) {
    // Page and list views keep lists of their own beside the plain children. The counts are read
    // through getItems, so a child that was merely added as a node, and not as a page or an item,
    // would be missed here.
    const std::string tree = R"({"version":"1.6.0.0","widgetTree":{"classname":"Panel","options":{"width":50,"height":50},"children":[
        {"classname":"PageView","options":{"name":"pages"},"children":[{"classname":"Panel","options":{}},{"classname":"Panel","options":{}}]},
        {"classname":"ListView","options":{"name":"list"},"children":[{"classname":"Button","options":{}}]}]}})";
    Widget* root = FromJson("views.json", tree);
    ASSERT_NE(root, nullptr);
    auto* pages = dynamic_cast<palo2d::ui::PageView*>(root->getChildByName("pages"));
    auto* list = dynamic_cast<palo2d::ui::ListView*>(root->getChildByName("list"));
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(pages->getItems().size(), 2u);
    EXPECT_EQ(list->getItems().size(), 1u);
    EXPECT_EQ(Show(root->getContentSize()), Show(palo2d::Size(50, 50))) << "a sized root keeps its size";
}

// A game's widget class: a button of its own, with no reader registered under its name.
class GameButton : public palo2d::ui::Button {
public:
    // Has the shape the object factory calls: it returns a Ref whose one reference has been handed
    // to the autorelease pool, so the caller must retain the button or give it a parent to keep
    // it.
    static palo2d::Ref* Create() {
        auto* button = new GameButton();
        button->init();
        button->autorelease();
        return button;
    }
};

// Records the last call of the custom property handler. It derives from Ref because the handler is
// stored as a member function of Ref together with its target. mWidget is not retained, so it
// serves for comparing addresses while the widget is alive.
class CustomPropertyListener : public palo2d::Ref {
public:
    void Heard(const kelvstl::string& className, Widget* widget, const Zazi::Json::JsonDomNode* document) {
        mClassName = className;
        mWidget = widget;
        mHadDocument = document != nullptr;
        // The value is taken out during the call and the document pointer is not kept. A document
        // without "lives" gives -1, which differs from the 0 that stands before any call.
        if (document) mValue = palostudio::JsonValueHelper::getInstance()->getIntValue(*document, "lives", -1);
    }
    kelvstl::string mClassName;
    Widget* mWidget = nullptr;
    bool mHadDocument = false;
    int mValue = 0;
};

TEST_F(GUIReaderTest, AGameWidgetIsReadByItsBaseReaderAndOfferedItsCustomProperty) {
    // Makes the class known to the object factory under the name used in the files. The entry is
    // static, so it is built once even when the test is repeated in one process.
    static const palo2d::ObjectFactory::TypeEntry entry("GameButton", &GameButton::Create);
    auto* listener = new CustomPropertyListener();
    // The cast turns a member function of the listener class into one of Ref. That is valid only
    // because the target passed beside it really is a CustomPropertyListener.
    mReader->setCustomPropertyHandler("GameButton", listener,
                                      static_cast<GUIReader::CustomPropertyHandler>(&CustomPropertyListener::Heard));
    // The test gives up its own reference and still reads the listener below, so it relies on the
    // reader holding one for as long as the handler is set.
    listener->release();

    const std::string text = R"({"version":"1.6.0.0","widgetTree":{"classname":"GameButton","options":{"text":"GO","x":5,
        "customProperty":"{\"lives\":3}"}}})";
    Widget* widget = FromJson("game.json", text);
    // The factory makes the game's own class by name, and the title read from the options shows
    // that the button's reader was used for it.
    ASSERT_NE(dynamic_cast<GameButton*>(widget), nullptr);
    EXPECT_EQ(dynamic_cast<GameButton*>(widget)->getTitleText(), "GO") << "the button reader read the options";
    EXPECT_EQ(listener->mClassName, "GameButton");
    EXPECT_EQ(listener->mWidget, widget);
    EXPECT_TRUE(listener->mHadDocument);
    EXPECT_EQ(listener->mValue, 3);

    // The binary form offers the same; a text that is not JSON gives no document.
    const std::string binary = TestSupport::LegacyUiBinaryOf(
        R"({"version":"1.6.0.0","widgetTree":{"classname":"GameButton","options":{"customProperty":"not json"}}})", false);
    Put("game.csb", binary);
    // The handler is still called when the property is not JSON, just with a null document:
    // mWidget moves on to the new widget while mHadDocument turns false. A handler must therefore
    // check the pointer before reading.
    Widget* fromBinary = mReader->createWidgetFromBinaryFile("game.csb");
    ASSERT_NE(fromBinary, nullptr);
    EXPECT_EQ(listener->mWidget, fromBinary);
    EXPECT_FALSE(listener->mHadDocument);

    // JSON scene files offer it the same way, once the legacy UI has installed its pass.
    palostudio::registerLegacyUiTypes();
    // Here the outer class is "Widget" and the game's class stands inside the options. The value
    // is 9 and not 3, so a result left over from the first file cannot pass.
    Put("scene.json", R"({"nodeTree":{"classname":"Widget","options":{"classname":"GameButton","text":"UP",
        "customProperty":"{\"lives\":9}"}}})");
    palo2d::Node* node = palo2d::CSLoader::createNode("scene.json");
    ASSERT_NE(dynamic_cast<GameButton*>(node), nullptr);
    EXPECT_EQ(listener->mWidget, node);
    EXPECT_EQ(listener->mValue, 9);
}

// The file names no version, so it is read as the older format. Absent, null and out-of-range
// values are mixed on purpose, because each follows a rule of its own.
TEST_F(GUIReaderTest, TheOlderFormatAppliesItsOwnDefaults) {
    const std::string text = R"({"widgetTree":{"classname":"Panel","options":{"width":10,"height":10},"children":[
        {"classname":"Label","options":{"colorG":10,"colorB":null,"opacity":300,"scaleX":null}},
        {"classname":"DragPanel","options":{"name":"drag","direction":1.9}},
        {"classname":"Mystery","options":{},"children":[{"classname":"Button","options":{}}]}]}})";
    Widget* root = FromJson("older.json", text);
    ASSERT_NE(root, nullptr);
    // The file lists three children; "Mystery" is dropped, and the button inside it is not moved
    // up to the root.
    ASSERT_EQ(root->getChildrenCount(), 2u) << "an unknown class makes no widget and its children go nowhere";
    auto* label = dynamic_cast<palo2d::ui::Text*>(root->getChildren().at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getName(), "default");
    // Absent red falls back to 255, green is read as 10, and blue, which is present but null,
    // becomes 0.
    EXPECT_EQ(label->getColor(), palo2d::Color3B(255, 10, 0));
    // The opacity is neither clamped to 255 nor refused: 300 - 256 = 44.
    EXPECT_EQ(label->getOpacity(), 44) << "the low byte of 300";
    EXPECT_EQ(label->getScaleX(), 0.0f) << "a present null scale is 0";
    EXPECT_EQ(label->getScaleY(), 1.0f) << "an absent scale is left alone";
    auto* drag = dynamic_cast<palo2d::ui::ScrollView*>(root->getChildByName("drag"));
    ASSERT_NE(drag, nullptr);
    // The direction is given as 1.9 and cut to 1, not rounded up to 2.
    EXPECT_EQ(drag->getDirection(), palo2d::ui::ScrollView::Direction::VERTICAL);
}

// Each file fails in a different way: missing, cut off in the middle of an object, of a version
// the binary reader does not take, or damaged. All of them must give null and not a partly built
// tree.
TEST_F(GUIReaderTest, BrokenAndForeignFilesBuildNothing) {
    EXPECT_EQ(mReader->createWidgetFromJsonFile("missing.json"), nullptr);
    EXPECT_EQ(FromJson("broken.json", "{\"widgetTree\":{"), nullptr);
    // The list is dereferenced without a null check, so this also relies on an entry being kept
    // for a file that failed to parse.
    EXPECT_EQ(palostudio::ActionManagerEx::getInstance()->getActionList("broken.json")->size(), 0u)
        << "the animation section is still handed over, and holds nothing";
    // The older format never had a binary form; a short version reads as 0.
    const TestSupport::LegacyUiDoc doc = TestSupport::PausePanelUi();
    // The content is the same valid panel as in the first test and only the version differs, so it
    // is the version that gets these two files refused: 249 lies below 250, and "1.6" counts as 0.
    Put("old.csb", TestSupport::LegacyUiBinaryOf(TestSupport::LegacyUiJson0300(doc, "0.2.4.9"), false));
    Put("short.csb", TestSupport::LegacyUiBinaryOf(TestSupport::LegacyUiJson0300(doc, "1.6"), false));
    EXPECT_EQ(mReader->createWidgetFromBinaryFile("old.csb"), nullptr);
    EXPECT_EQ(mReader->createWidgetFromBinaryFile("short.csb"), nullptr);
    std::string damaged = TestSupport::LegacyUiBinaryOf(TestSupport::LegacyUiJson0300(doc), false);
    // Half of the bytes are cut off, so the file begins like a good one and ends too early.
    damaged.resize(damaged.size() / 2);
    Put("damaged.csb", damaged);
    EXPECT_EQ(mReader->createWidgetFromBinaryFile("damaged.csb"), nullptr);
    EXPECT_EQ(mReader->createWidgetFromBinaryFile("missing.csb"), nullptr);
}

// The size of an image view tells whether its picture was loaded: 8 x 8 for the one in the file's
// folder, 0 x 0 for a refused one. A refused name, in the texture list or in a widget, costs only
// that picture; the tree around it is still built.
TEST_F(GUIReaderTest, NamesFromTheFileStayInsideTheAssetRoots) {
    std::filesystem::create_directories(mFolder + "ui");
    WriteFlat("ui/inside.png", 8, 8, AssetGen::Paint::Palette::kGreen);
    // One image a folder up from the UI file: reachable by a name leaving the file's folder.
    const std::string text = R"({"textures":["../../etc/passwd.plist"],"widgetTree":{"classname":"Panel","options":{},"children":[
        {"classname":"ImageView","options":{"name":"inside","fileName":"inside.png"}},
        {"classname":"ImageView","options":{"name":"outside","fileName":"../sheet.png"}}]}})";
    Put("ui/names.json", text);
    // The path is given with its folder because image names are completed from there: "inside.png"
    // is looked for as "ui/inside.png".
    Widget* root = mReader->createWidgetFromJsonFile("ui/names.json");
    ASSERT_NE(root, nullptr);
    auto* inside = dynamic_cast<palo2d::ui::ImageView*>(root->getChildByName("inside"));
    auto* outside = dynamic_cast<palo2d::ui::ImageView*>(root->getChildByName("outside"));
    ASSERT_NE(inside, nullptr);
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(Show(inside->getContentSize()), Show(palo2d::Size(8, 8))) << "a name inside the folder loads";
    EXPECT_EQ(Show(outside->getContentSize()), Show(palo2d::Size(0, 0))) << "a name leaving the folder is refused";

    // The newer format's widget readers refuse such names too, in both forms.
    const std::string newer = R"({"version":"1.6.0.0","widgetTree":{"classname":"Panel","options":{},"children":[
        {"classname":"ImageView","options":{"name":"inside","fileNameData":{"path":"inside.png","plistFile":"","resourceType":0}}},
        {"classname":"ImageView","options":{"name":"outside","fileNameData":{"path":"../sheet.png","plistFile":"","resourceType":0}}}]}})";
    Put("ui/newer.json", newer);
    Put("ui/newer.csb", TestSupport::LegacyUiBinaryOf(newer, false));
    // The JSON and the binary form go through the same checks, since the binary file is made from
    // that very text.
    for (Widget* tree : {mReader->createWidgetFromJsonFile("ui/newer.json"), mReader->createWidgetFromBinaryFile("ui/newer.csb")}) {
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(Show(tree->getChildByName("inside")->getContentSize()), Show(palo2d::Size(8, 8)));
        EXPECT_EQ(Show(tree->getChildByName("outside")->getContentSize()), Show(palo2d::Size(0, 0)));
    }
}

} // namespace

namespace {

// A small screen for the 64 x 64 picture: a green panel, a red picture at (8, 8) and a blue
// panel at (36, 36), in the older format and in the newer format's binary form.
TEST_F(GUIReaderTest, ALoadedScreenShowsItsPanelsAndPictures) {
    // The sample points follow from the layout. The 16 x 16 picture has its anchor at (0, 0) and
    // covers 8 to 24 on both axes, so (15, 15) is red; the inner panel covers 36 to 56, so (45,
    // 45) is blue; (4, 4) lies before both and (30, 30) between them, so the outer green shows
    // there.
    WriteFlat("red.png", 16, 16, AssetGen::Paint::Palette::kRed);
    const std::string older = R"({"widgetTree":{"classname":"Panel","options":{"width":64,"height":64,"colorType":1,
        "bgColorR":40,"bgColorG":200,"bgColorB":60,"bgColorOpacity":255},"children":[
        {"classname":"ImageView","options":{"fileName":"red.png","x":8,"y":8,"anchorPointX":0,"anchorPointY":0}},
        {"classname":"Panel","options":{"x":36,"y":36,"width":20,"height":20,"colorType":1,"bgColorR":30,"bgColorG":60,
         "bgColorB":220,"bgColorOpacity":255}}]}})";
    // The newer format names the picture through an object with path, plist and resource type,
    // where the older one has a plain "fileName"; the remaining options are the same, so both
    // screens must give the same colours.
    const std::string newer = R"({"version":"1.6.0.0","widgetTree":{"classname":"Panel","options":{"width":64,"height":64,
        "colorType":1,"bgColorR":40,"bgColorG":200,"bgColorB":60,"bgColorOpacity":255},"children":[
        {"classname":"ImageView","options":{"fileNameData":{"path":"red.png","plistFile":"","resourceType":0},"x":8,"y":8,
         "anchorPointX":0,"anchorPointY":0}},
        {"classname":"Panel","options":{"x":36,"y":36,"width":20,"height":20,"colorType":1,"bgColorR":30,"bgColorG":60,
         "bgColorB":220,"bgColorOpacity":255}}]}})";
    Put("screen.json", older);
    Put("screen.csb", TestSupport::LegacyUiBinaryOf(newer, false));
    const std::pair<Widget*, const char*> kScreens[] = {{mReader->createWidgetFromJsonFile("screen.json"), "palo_legacy_older_screen"},
                                                        {mReader->createWidgetFromBinaryFile("screen.csb"), "palo_legacy_binary_screen"}};
    // Each screen is drawn and sampled before the next one, because the colour checks read the
    // picture drawn last. The second value names the shot and marks which format failed.
    for (const auto& [root, shot] : kScreens) {
        ASSERT_NE(root, nullptr) << shot;
        DrawAndShoot(root, shot);
        EXPECT_TRUE(ColourWithin(4, 4, PaloSceneTests::Rgb{40, 200, 60}, 3)) << shot << ": the panel's own colour";
        // The picture's colour is converted by Shown before it is compared, while the panels are
        // compared with the plain numbers from the file. A difference of up to 3 is allowed in
        // both cases.
        EXPECT_TRUE(ColourWithin(15, 15, PaloWidgetTests::Shown(AssetGen::Paint::Palette::kRed), 3)) << shot << ": the picture";
        EXPECT_TRUE(ColourWithin(45, 45, PaloSceneTests::Rgb{30, 60, 220}, 3)) << shot << ": the inner panel";
        EXPECT_TRUE(ColourWithin(30, 30, PaloSceneTests::Rgb{40, 200, 60}, 3)) << shot << ": between them, the panel again";
    }
}

} // namespace
