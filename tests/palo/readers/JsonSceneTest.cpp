// JSON scene files through the scene loader: the node tree with its sprites, nested files and
// widgets (read by the widget readers), the anchor shift of older editors' files, components, and
// the names a file gives kept inside the asset roots. A damaged file gives null, never a crash.
#include "ReaderTestFixtures.h"
#include "palo/loader/ActionTimelineData.h"
#include "palo/loader/CSLoader.h"
#include "palo/scene/Sprite.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/CheckButton.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/ListView.h"
#include "palo/widgets/LoadingBar.h"
#include "palo/widgets/PageView.h"
#include "palo/widgets/Slider.h"
#include "palo/widgets/TextAtlas.h"
#include "palo/widgets/TextField.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "palo/scene3d/TMXTiledMap.h"
#include "support/EngineFolders.h"
#include "support/RecordingComAudio.h"
#include "support/TmxDocuments.h"

#include <string>
#include <vector>

namespace PaloReaderTests {

namespace {

using palo2d::CSLoader;
using palo2d::Node;
using palo2d::Sprite;
using palo2d::Vec2;

// Adds a record of the loader's misses to the reader fixture, so a test can check why something
// was left out and not only that it is absent. The reporter belongs to the loader class and not to
// one load, so it is set before each test and removed after it.
class JsonSceneTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for
        // again here before the loader is touched.
        if (IsSkipped()) return;
        // Each miss is kept as its kind, a space and the name, which is the form Missed expects,
        // as in "no loader Gadget". The lambda cannot capture, so the list goes in as the context.
        CSLoader::setMissReporter([](const char* what, const char* name, void* context) {
            static_cast<std::vector<std::string>*>(context)->push_back(std::string(what) + " " + name);
        }, &mMisses);
    }
    void TearDown() override {
        // Removed before the fixture goes away, since the loader holds a pointer to mMisses.
        CSLoader::setMissReporter(nullptr, nullptr);
        ReaderTest::TearDown();
    }
    // The name is appended to mFolder as it stands and may hold a subfolder, such as
    // "parts/inner.json".
    void WriteText(const std::string& name, const std::string& text) { TestSupport::EngineFolders::Write(mFolder + name, text); }
    // Compares the whole text, so a miss with the right kind but another name does not count.
    bool Missed(const std::string& miss) const {
        for (const std::string& heard : mMisses) {
            if (heard == miss) return true;
        }
        return false;
    }

    // Grows over all loads of one test, so a miss may be asked for after later files have been
    // read.
    std::vector<std::string> mMisses;
};

// An older editor's file: a widget's widget children are placed from its anchor point.
std::string AnchorScene(const char* version) {
    // Frame and Panel have the same size and hold a child at the same place, so a difference
    // between them comes from the class of the parent. Percent is placed by share of the parent
    // (positionType 1) to cover the second way of giving a position.
    return std::string(R"({"palo2dVersion": ")") + version + R"(", "nodeTree": {"classname": "Node", "options": {"visible": true},
      "children": [
        {"classname": "ImageView", "options": {"classname": "ImageView", "name": "Frame", "ignoreSize": false, "width": 100,
           "height": 50, "visible": true},
         "children": [
           {"classname": "Text", "options": {"classname": "Text", "name": "Absolute", "x": 10, "y": 10, "visible": true}},
           {"classname": "Text", "options": {"classname": "Text", "name": "Percent", "x": 10, "y": 10, "positionType": 1,
              "positionPercentX": 0.1, "positionPercentY": 0.2, "visible": true}}]},
        {"classname": "Panel", "options": {"classname": "Panel", "name": "Panel", "ignoreSize": false, "width": 100, "height": 50,
           "anchorPointX": 0.5, "anchorPointY": 0.5, "visible": true},
         "children": [{"classname": "Text", "options": {"classname": "Text", "name": "InPanel", "x": 10, "y": 10, "visible": true}}]}]}})";
}

// Frame is 100 by 50 and its anchor lies at the middle, so an older file's child at (10, 10) moves
// by (50, 25) to (60, 35). A percent position moves by the anchor itself: (0.1, 0.2) plus 0.5 each
// gives (0.6, 0.7).
TEST_F(JsonSceneTest, OlderEditorsFilesShiftWidgetChildrenByTheParentsAnchorButNeverUnderALayout) {
    if (IsSkipped()) return;
    struct Row {
        const char* version;
        Vec2 absolute;
        Vec2 percent;
    };
    // An empty version counts as an older editor and is shifted like "2.1"; "3.x" leaves the
    // positions as written.
    const Row rows[] = {{"2.1", Vec2(60, 35), Vec2(0.6f, 0.7f)}, {"", Vec2(60, 35), Vec2(0.6f, 0.7f)}, {"3.x", Vec2(10, 10), Vec2(0.1f, 0.2f)}};
    for (const Row& row : rows) {
        // Each row writes over the same file, so the load has to read it again and not reuse the
        // tree of the row before.
        WriteText("anchor.json", AnchorScene(row.version));
        Node* root = CSLoader::createNode("anchor.json");
        ASSERT_NE(root, nullptr) << row.version;
        EXPECT_EQ(CSLoader::getInstance()->getJsonEditorVersion(), row.version);
        Node* frame = root->getChildByName("Frame");
        ASSERT_NE(frame, nullptr) << row.version;
        auto* absolute = dynamic_cast<palo2d::ui::Text*>(frame->getChildByName("Absolute"));
        ASSERT_NE(absolute, nullptr) << row.version;
        EXPECT_EQ(absolute->getPosition().x, row.absolute.x) << row.version;
        EXPECT_EQ(absolute->getPosition().y, row.absolute.y) << row.version;
        auto* percent = dynamic_cast<palo2d::ui::Text*>(frame->getChildByName("Percent"));
        ASSERT_NE(percent, nullptr) << row.version;
        // Compared with a tolerance, because 0.1 plus 0.5 need not round to the same float as 0.6.
        EXPECT_FLOAT_EQ(percent->getPositionPercent().x, row.percent.x) << row.version;
        EXPECT_FLOAT_EQ(percent->getPositionPercent().y, row.percent.y) << row.version;
        // Panel gives its anchor as 0.5, so a shift would put this child at 60. It stays at 10 for
        // old and new versions alike.
        Node* inPanel = root->getChildByName("Panel")->getChildByName("InPanel");
        ASSERT_NE(inPanel, nullptr) << row.version;
        EXPECT_EQ(inPanel->getPosition().x, 10.0f) << row.version << ": a layout's children stay";
    }
}

// Usable and unusable entries stand side by side in one file, so the test shows that a bad child
// costs only itself and its siblings still load. The tags link each child to its checks; tag 9
// sits inside the nested file.
TEST_F(JsonSceneTest, ASceneWithSpritesASubGraphAndComponentsBuildsWhatItCan) {
    if (IsSkipped()) return;
    TestSupport::RecordingComAudio::Register();
    // The star exists as a frame of the cache, while the plain picture is a file inside parts/
    // only.
    AddFrame("star.png", 32, 32);
    WriteFlat("parts/plain.png", 16, 8, AssetGen::Paint::Palette::kGreen);
    // Its version differs from the outer file's, so the check on the editor version can tell which
    // file set it last.
    WriteText("parts/inner.json", R"({"palo2dVersion": "3.x", "nodeTree": {"classname": "Node", "options": {"name": "x"},
        "children": [{"classname": "Node", "options": {"tag": 9, "visible": true}}]}})");
    // The order of the children matters: the sprite with tag 5 names "plain.png" without its
    // folder and is found only because the sub-graph with tag 4 has been read before it.
    WriteText("scene.json", R"({"palo2dVersion": "2.1", "nodeTree": {"classname": "Node",
      "options": {"x": 10, "y": 20, "tag": 3, "actionTag": 44, "colorR": 255, "colorG": 255, "colorB": 254, "opacity": 300,
                  "visible": true, "components": [{"componentType": "ComAudio", "componentName": "music", "componentEnabled": true,
                  "comAudioFilePath": "sounds/Theme.mp3", "comAudioloop": true}, {"nothing": 1}, {"componentType": "ComRender"},
                  {"componentType": "ComAudio", "componentName": "tap"}]},
      "components": [{"componentType": "ComAudio"}],
      "children": [
        {"classname": "Sprite", "options": {"fileName": "star.png", "flipX": true, "visible": true, "tag": 1}},
        {"classname": "Sprite", "options": {"fileName": "missing.png", "tag": 2}},
        {"classname": "Sprite", "options": {"fileName": "../outside.png", "tag": 3, "visible": true}},
        {"classname": "SubGraph", "options": {"fileName": "parts/inner.json", "tag": 4, "visible": true, "x": 5}},
        {"classname": "Sprite", "options": {"fileName": "plain.png", "tag": 5, "visible": true}},
        {"classname": "SubGraph", "options": {"fileName": "../escape.json", "tag": 6}},
        {"classname": "SubGraph", "options": {"fileName": "scene.json", "tag": 7}},
        {"classname": "SubGraph", "options": {"tag": 8}},
        {"classname": "Gadget", "options": {"tag": 10}},
        {"options": {"tag": 11}},
        {"classname": "Button", "options": {"classname": "Button", "name": "Go", "tag": 12, "visible": true}}]}})");
    Node* root = CSLoader::createNode("scene.json");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(root->getPosition().x, 10.0f);
    EXPECT_EQ(root->getTag(), 3);
    EXPECT_EQ(root->getColor(), palo2d::Color3B(255, 255, 254));
    EXPECT_EQ(root->getOpacity(), 255) << "an opacity over 255 is held, not cut to 44";
    // The action tag travels in the node's user object and is separate from getTag(), which gives
    // 3 for this same node.
    auto* tag = dynamic_cast<palostudio::timeline::ActionTimelineData*>(root->getUserObject());
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->getActionTag(), 44);
    // The audio records inside the options become components of the node, as their records say;
    // the one beside the options is no record of the node's.
    auto* music = dynamic_cast<TestSupport::RecordingComAudio*>(root->getComponent("music"));
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isEnabled());
    EXPECT_EQ(music->GetFile(), "sounds/Theme.mp3");
    EXPECT_TRUE(music->IsLooping());
    // This record stands after one without a type and one of an unknown type, so finding it shows
    // that a bad record does not end the list. It gives no enabled flag, file or loop, and the
    // checks below show the defaults: disabled, no file, not looping.
    auto* tap = dynamic_cast<TestSupport::RecordingComAudio*>(root->getComponent("tap"));
    ASSERT_NE(tap, nullptr);
    EXPECT_FALSE(tap->isEnabled());
    EXPECT_EQ(tap->GetFile(), "");
    EXPECT_FALSE(tap->IsLooping());
    EXPECT_FALSE(Missed("no component loader ComAudio"));
    EXPECT_TRUE(Missed("no component loader ComRender")) << "only audio records have a loader";

    auto* star = dynamic_cast<Sprite*>(root->getChildByTag(1));
    ASSERT_NE(star, nullptr);
    // The size is the frame's own, as the options give none.
    EXPECT_EQ(Show(star->getContentSize()), Show(palo2d::Size(32, 32)));
    EXPECT_TRUE(star->isFlippedX());
    auto* missing = dynamic_cast<Sprite*>(root->getChildByTag(2));
    ASSERT_NE(missing, nullptr) << "a sprite without its picture is an empty one";
    EXPECT_FALSE(missing->isVisible()) << "a node without visible is hidden";
    EXPECT_EQ(Show(missing->getContentSize()), Show(palo2d::Size(0, 0)));
    // A sprite whose name climbs out of the folder is still created, only empty, whereas a
    // sub-graph with such a name is dropped altogether.
    ASSERT_NE(root->getChildByTag(3), nullptr);
    EXPECT_EQ(Show(root->getChildByTag(3)->getContentSize()), Show(palo2d::Size(0, 0)));

    Node* inner = root->getChildByTag(4);
    ASSERT_NE(inner, nullptr);
    // The tag and the position come from the outer file's options for the sub-graph, while the
    // child with tag 9 comes from the nested file.
    EXPECT_EQ(inner->getPosition().x, 5.0f);
    EXPECT_NE(inner->getChildByTag(9), nullptr);
    // The nested file's folder stays for the rest of the outer file.
    auto* plain = dynamic_cast<Sprite*>(root->getChildByTag(5));
    ASSERT_NE(plain, nullptr);
    // 16 by 8 is the size of the picture in parts/, which shows that the file was really found and
    // not replaced by an empty sprite.
    EXPECT_EQ(Show(plain->getContentSize()), Show(palo2d::Size(16, 8)));
    // The loader keeps one version, and the nested file's "3.x" has replaced the outer "2.1".
    EXPECT_EQ(CSLoader::getInstance()->getJsonEditorVersion(), "3.x");

    EXPECT_EQ(root->getChildByTag(6), nullptr);
    EXPECT_TRUE(Missed("refused nested file name ../escape.json"));
    // Loading it would read the same file again and again without end.
    EXPECT_EQ(root->getChildByTag(7), nullptr) << "a file that nests itself is refused";
    ASSERT_NE(root->getChildByTag(8), nullptr) << "a sub-graph without a file is a plain node";
    EXPECT_EQ(root->getChildByTag(10), nullptr);
    EXPECT_TRUE(Missed("no loader Gadget"));
    // A child without a classname is left out, and the button after it still loads.
    EXPECT_EQ(root->getChildByTag(11), nullptr);
    auto* button = dynamic_cast<palo2d::ui::Widget*>(root->getChildByName("Go"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTag(), 12);
}

// A map is loaded either from a file name or from its text inside the JSON, and the same map
// serves for both so that the sizes can be compared.
TEST_F(JsonSceneTest, TileMapsComeFromAFileOrTextAndIgnoreTheCommonKeys) {
    if (IsSkipped()) return;
    const std::string map = TmxDocuments::Map("orthogonal", 3, 2, 16, 16, "");
    WriteText("maps/small.tmx", map);
    std::string escaped;
    // Turns the map into the inside of a JSON string. Quotes and line breaks are the characters
    // handled, which is enough as long as the map text holds no backslash.
    for (char c : map) {
        if (c == '"') escaped += "\\\"";
        else if (c == '\n') escaped += "\\n";
        else escaped += c;
    }
    // Only the first two of the five entries give a map. The third has the text but an empty
    // resourcePath, the fourth climbs out of the folder and the fifth names nothing.
    WriteText("maps.json", R"({"nodeTree": {"classname": "Node", "options": {"visible": true}, "children": [
        {"classname": "TMXTiledMap", "options": {"tmxFile": "maps/small.tmx", "x": 50, "tag": 1}},
        {"classname": "TMXTiledMap", "options": {"tmxString": ")" + escaped + R"(", "resourcePath": "maps/", "tag": 2}},
        {"classname": "TMXTiledMap", "options": {"tmxString": ")" + escaped + R"(", "resourcePath": ""}},
        {"classname": "TMXTiledMap", "options": {"tmxFile": "../small.tmx"}},
        {"classname": "TMXTiledMap", "options": {}}]}})");
    Node* root = CSLoader::createNode("maps.json");
    ASSERT_NE(root, nullptr);
    // The refused entries leave no empty nodes behind. Asserted, because the two at() calls below
    // need both children.
    ASSERT_EQ(root->getChildrenCount(), 2u);
    // Taken by position, since the tags in the file are not applied to tile maps.
    auto* fromFile = dynamic_cast<palo2d::TMXTiledMap*>(root->getChildren().at(0));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(Show(fromFile->getMapSize()), Show(palo2d::Size(3, 2)));
    EXPECT_EQ(fromFile->getPosition().x, 0.0f) << "a tile map takes no common keys";
    EXPECT_NE(fromFile->getTag(), 1);
    // Visible without a visible key, whereas a sprite without that key is hidden.
    EXPECT_TRUE(fromFile->isVisible());
    auto* fromText = dynamic_cast<palo2d::TMXTiledMap*>(root->getChildren().at(1));
    ASSERT_NE(fromText, nullptr);
    EXPECT_EQ(Show(fromText->getMapSize()), Show(palo2d::Size(3, 2)));
    EXPECT_TRUE(Missed("refused tile map name ../small.tmx"));
}

// Every load here has to come back, whatever the file holds; the damage ranges from an absent file
// to a tree thousands of levels deep.
TEST_F(JsonSceneTest, MissingDamagedAndHostileFilesGiveNull) {
    if (IsSkipped()) return;
    EXPECT_EQ(CSLoader::createNode("absent.json"), nullptr);
    // The damage moves inward: no JSON at all, a cut-off object, an array as the root, a tree that
    // is a number, a class name that is a number, and finally sound JSON with a bad sheet name, a
    // sheet entry that is no string and an unknown class.
    const char* const texts[] = {"", "{", "[1, 2]", R"({"nodeTree": 5})", R"({"nodeTree": {"classname": 7}})",
                                 R"({"textures": ["../../etc/passwd"], "texturesPng": [3], "nodeTree": {"classname": "Gadget"}})"};
    for (const char* text : texts) {
        WriteText("damaged.ExportJson", text);
        EXPECT_EQ(CSLoader::createNode("damaged.ExportJson"), nullptr) << text;
    }
    // Asked for after the loop, as the misses of all the loads are kept.
    EXPECT_TRUE(Missed("refused sprite sheet name ../../etc/passwd"));
    // A tree nested deeper than any scene stops at the limit instead of running out of stack.
    const auto deepScene = [](int levels) {
        // Each level opens one node and its children list, an empty object fills the innermost
        // list, and the second loop closes them all. One level gives a node whose single child is
        // {}, which has no classname and so builds nothing.
        std::string deep;
        for (int i = 0; i < levels; ++i) deep += R"({"classname": "Node", "options": {}, "children": [)";
        deep += "{}";
        for (int i = 0; i < levels; ++i) deep += "]}";
        return R"({"nodeTree": )" + deep + "}";
    };
    WriteText("deeper.json", deepScene(5000));
    // Coming back at all is what is tested with 5000 levels; the result is not looked at.
    CSLoader::createNode("deeper.json");
    // Without a limit, 100 levels would count 99 steps, so the check below says something only
    // while kMaxNodeDepth is less than 100.
    WriteText("deep.json", deepScene(100));
    Node* root = CSLoader::createNode("deep.json");
    ASSERT_NE(root, nullptr);
    int depth = 0;
    // Counts the steps down from the root, not the nodes: a chain of three nodes gives 2. That is
    // why the expected value is one less than the limit.
    for (Node* node = root; node && node->getChildrenCount() > 0; node = node->getChildren().at(0)) ++depth;
    EXPECT_EQ(depth, static_cast<int>(CSLoader::kMaxNodeDepth) - 1);
}

// A custom widget class of the game, derived from a page view.
class StorePages : public palo2d::ui::PageView {
public:
    // Follows the engine's create convention: autorelease hands the object to the pool, so the
    // caller does not own the pointer and must not delete it.
    static StorePages* create() {
        auto* pages = new StorePages();
        pages->init();
        pages->autorelease();
        return pages;
    }
};

// The reader is chosen by what a widget is, not by its exact class. StorePages is unknown to the
// loader and is read as the page view it derives from, RadioButton falls back to the general
// WidgetReader, and null gives an empty name.
TEST_F(JsonSceneTest, WidgetsAreReadByTheirNearestBuiltInClassesReader) {
    if (IsSkipped()) return;
    using namespace palo2d::ui;
    struct Row {
        Widget* widget;
        const char* reader;
    };
    const Row rows[] = {
        {Button::create(), "ButtonReader"},         {CheckBox::create(), "CheckBoxReader"},   {ImageView::create(), "ImageViewReader"},
        {TextAtlas::create(), "TextAtlasReader"},   {TextBMFont::create(), "TextBMFontReader"}, {Text::create(), "TextReader"},
        {LoadingBar::create(), "LoadingBarReader"}, {Slider::create(), "SliderReader"},       {TextField::create(), "TextFieldReader"},
        {PageView::create(), "PageViewReader"},     {StorePages::create(), "PageViewReader"}, {ListView::create(), "ListViewReader"},
        {Layout::create(), "LayoutReader"},         {RadioButton::create(), "WidgetReader"},  {nullptr, ""},
    };
    for (const Row& row : rows) EXPECT_EQ(CSLoader::getWidgetReaderName(row.widget), row.reader) << row.reader;
    // These are the names scene files use, which can differ from the C++ class: LabelBMFont is the
    // name in a file, TextBMFont the class.
    EXPECT_TRUE(CSLoader::isWidgetClassName("LabelBMFont"));
    EXPECT_TRUE(CSLoader::isWidgetClassName("Widget"));
    EXPECT_FALSE(CSLoader::isWidgetClassName("TabControl"));
    // The match depends on case: "Button" is the spelling the scene files above use, and "button"
    // is unknown.
    EXPECT_FALSE(CSLoader::isWidgetClassName("button"));
}

} // namespace

} // namespace PaloReaderTests
