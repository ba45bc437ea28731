// What the readers share: one reader per registration name, the widget classes registered with
// them, design "Type" texts, the text converters, and a design document that the scene tool
// converts and the loader builds into the real widget classes, with the sprite sheets its image
// references name in the file's list.
#include "ReaderTestFixtures.h"
#include "SceneDocument.h"
#include "palo/loader/CSLoader.h"
#include "palo/loader/ObjectFactory.h"
#include "palo/readers/ButtonReader.h"
#include "palo/readers/ImageViewReader.h"
#include "palo/readers/LayoutReader.h"
#include "palo/readers/TextReader.h"
#include "palo/runtime/Data.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"

namespace PaloReaderTests {

namespace {

using palo2d::ObjectFactory;
using palostudio::scenefile::SceneFileRoot;

using ReaderFamilyTest = ReaderTest;

// The factory is asked by name for two sorts of object. A reader name gives the shared instance,
// while a widget class name gives a new object for each request.
TEST_F(ReaderFamilyTest, EachNameGivesItsOneReaderAndEachWidgetClassANewWidget) {
    if (IsSkipped()) return;
    struct Row {
        const char* name;
        palo2d::Ref* reader;
    };
    const Row rows[] = {
        {"ButtonReader", palostudio::ButtonReader::getInstance()},
        {"ImageViewReader", palostudio::ImageViewReader::getInstance()},
        {"LayoutReader", palostudio::LayoutReader::getInstance()},
        {"TextReader", palostudio::TextReader::getInstance()},
    };
    for (const Row& row : rows) {
        ASSERT_NE(row.reader, nullptr) << row.name;
        // The same request is made twice, because a factory that made a new reader each time would
        // break the identity with getInstance.
        EXPECT_EQ(ObjectFactory::getInstance()->createObject(row.name), row.reader) << row.name;
        EXPECT_EQ(ObjectFactory::getInstance()->createObject(row.name), row.reader) << row.name;
    }
    // The fixture's SetUp has registered the readers already, so this is a repeat. Names must
    // still lead to the same instances afterwards.
    palostudio::registerSceneReaders();
    EXPECT_EQ(ObjectFactory::getInstance()->createObject("TextReader"), palostudio::TextReader::getInstance());
    EXPECT_NE(dynamic_cast<palo2d::ui::Button*>(ObjectFactory::getInstance()->createObject("Button")), nullptr);
    EXPECT_NE(dynamic_cast<palo2d::ui::Text*>(ObjectFactory::getInstance()->createObject("Text")), nullptr);
    EXPECT_NE(dynamic_cast<palo2d::ui::ImageView*>(ObjectFactory::getInstance()->createObject("ImageView")), nullptr);
    palo2d::Ref* layout = ObjectFactory::getInstance()->createObject("Layout");
    EXPECT_NE(dynamic_cast<palo2d::ui::Layout*>(layout), nullptr);
    EXPECT_NE(layout, ObjectFactory::getInstance()->createObject("Layout")) << "widgets are made anew";
}

TEST_F(ReaderFamilyTest, DesignTypesAndTextConverters) {
    if (IsSkipped()) return;
    struct TypeRow {
        const char* type;
        int resourceType;
    };
    // Normal and Default, spelled exactly so, give 0 and the other texts tried give 1. Case
    // matters, so normal in small letters counts as 1, as does the empty text.
    const TypeRow types[] = {{"Normal", 0}, {"Default", 0}, {"MarkedSubImage", 1}, {"PlistSubImage", 1}, {"normal", 1}, {"", 1}};
    for (const TypeRow& row : types) EXPECT_EQ(palostudio::resourceTypeFromDesignType(row.type), row.resourceType) << row.type;
    const palostudio::WidgetReader* reader = palostudio::TextReader::getInstance();
    // This converter takes 1 as true and rejects both true and 2, so it neither reads words nor
    // treats a nonzero number as true.
    EXPECT_TRUE(reader->textToBool("1"));
    EXPECT_FALSE(reader->textToBool("true"));
    EXPECT_FALSE(reader->textToBool("2"));
}

// The document goes through the scene tool, and its bytes are then used twice: read directly for
// the list of sprite sheets, and loaded into widgets that are looked up by name under the panel.
TEST_F(ReaderFamilyTest, ADesignDocumentBecomesTheRealWidgetClasses) {
    if (IsSkipped()) return;
    // The frame takes the default 128 x 64 and is what the button's image reference finds. It must
    // be in the cache before the scene loads.
    AddFrame("up.png");
    // At a scale of 2 the design sizes double: the panel from 100 x 50 to 200 x 100, the font from
    // 12 to 24 and the picture from 20 x 10 to 40 x 20.
    mDirector->setSceneScale(2.0f);
    std::string bytes, error;
    ASSERT_TRUE(SceneTool::ConvertSceneDocument(
        R"(<Scene><Textures><Sheet Path="listed.plist"/></Textures>
        <ObjectData ctype="PanelObjectData" Name="Panel" ComboBoxIndex="1"><Size X="100" Y="50"/><SingleColor R="10" G="20" B="30"/>
        <FileData Type="MarkedSubImage" Path="bg.png" Plist="ui.plist"/><Children>
        <N ctype="TextObjectData" Name="Caption" LabelText="MENU_PLAY" FontSize="12"/>
        <N ctype="ButtonObjectData" Name="Go" ButtonText="GO"><NormalFileData Type="MarkedSubImage" Path="up.png" Plist="buttons.plist"/></N>
        <N ctype="ImageViewObjectData" Name="Picture"><Size X="20" Y="10"/><FileData Type="Normal" Path="pic.png"/></N>
        </Children></ObjectData></Scene>)",
        &bytes, &error))
        << error;
    // The root is a view into the bytes and not a copy, so the string must stay unchanged while
    // the view is in use.
    const auto* root = flatbuffers::GetRoot<SceneFileRoot>(bytes.data());
    ASSERT_NE(root->textures(), nullptr);
    std::vector<std::string> sheets;
    for (const flatbuffers::String* sheet : *root->textures()) sheets.push_back(sheet->str());
    // Sheets listed in the document come first, followed by those named in image references in
    // document order, the panel's before the button's. The picture has no Plist and adds nothing.
    EXPECT_EQ(sheets, (std::vector<std::string>{"listed.plist", "ui.plist", "buttons.plist"}));

    palo2d::Data data;
    data.copy(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<ssize_t>(bytes.size()));
    // The root's ctype is PanelObjectData, so the scene's root node is itself a layout and the
    // other widgets are its direct children.
    auto* panel = dynamic_cast<palo2d::ui::Layout*>(palo2d::CSLoader::createNodeFromData(data, nullptr));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getBackGroundColor(), palo2d::Color3B(10, 20, 30));
    EXPECT_EQ(Show(panel->getContentSize()), Show(palo2d::Size(200, 100)));
    auto* caption = dynamic_cast<palo2d::ui::Text*>(panel->getChildByName("Caption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getFontSize(), 24);
    auto* button = dynamic_cast<palo2d::ui::Button*>(panel->getChildByName("Go"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleText(), "GO");
    // The texture size is that of the frame, so unlike the sizes above it is not doubled by the
    // scene scale.
    EXPECT_EQ(Show(button->getNormalTextureSize()), Show(palo2d::Size(128, 64)));
    auto* picture = dynamic_cast<palo2d::ui::ImageView*>(panel->getChildByName("Picture"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Show(picture->getContentSize()), Show(palo2d::Size(40, 20)));
}

} // namespace

} // namespace PaloReaderTests
