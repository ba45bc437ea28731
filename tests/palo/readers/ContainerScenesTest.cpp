// A design document of container and input widgets converted and loaded as a binary scene: each
// entry becomes its real widget class, the "_extended" scroll view the recycling one, and a page
// view gets its layout children as pages from the loader.
#include "ReaderTestFixtures.h"
#include "SceneDocument.h"
#include "palo/loader/CSLoader.h"
#include "palo/loader/ObjectFactory.h"
#include "palo/runtime/Data.h"
#include "palo/widgets/CheckButton.h"
#include "palo/widgets/ListView.h"
#include "palo/widgets/LoadingBar.h"
#include "palo/widgets/PageView.h"
#include "palo/widgets/ScrollView.h"
#include "palo/widgets/TextAtlas.h"
#include "palo/widgets/TextField.h"
#include "palo/widgets/UIScrollViewExtended.h"

namespace PaloReaderTests {

namespace {

using ContainerScenesTest = ReaderTest;

// One document goes through the conversion and the loader, and each of the nine children is then
// found by name and cast to the class it should have become. Each assertion on a cast guards the
// reads after it.
TEST_F(ContainerScenesTest, ADesignDocumentLoadsAsTheRealWidgetClasses) {
    if (IsSkipped()) return;
    std::string bytes, error;
    ASSERT_TRUE(SceneTool::ConvertSceneDocument(
        R"(<Scene><ObjectData ctype="PanelObjectData" Name="Root"><Size X="400" Y="400"/><Children>
        <N ctype="ScrollViewObjectData" Name="shop_extended" ScrollDirectionType="Vertical"/>
        <N ctype="ScrollViewObjectData" Name="plain" ScrollDirectionType="Horizontal"/>
        <N ctype="ListViewObjectData" Name="list" DirectionType="Vertical" HorizontalType="Align_Right" ItemMargin="4"/>
        <N ctype="PageViewObjectData" Name="pages"><Children><N ctype="PanelObjectData" Name="page1"/></Children></N>
        <N ctype="CheckBoxObjectData" Name="check" CheckedState="True"/>
        <N ctype="LoadingBarObjectData" Name="bar" ProgressInfo="30" ProgressType="Right_To_Left"/>
        <N ctype="TextFieldObjectData" Name="field" PasswordEnable="True" MaxLengthEnable="True" MaxLengthText="6"/>
        <N ctype="LabelBMFontObjectData" Name="font" LabelText="12"/>
        <N ctype="LabelAtlasObjectData" Name="atlas" LabelText="34" CharWidth="8" CharHeight="16">
           <LabelAtlasFileImage_CNB Path="sheet.png"/></N>
        </Children></ObjectData></Scene>)",
        &bytes, &error))
        << error;
    palo2d::Data data;
    // The length comes from bytes.size() because the converted scene is binary and may hold zero
    // bytes.
    data.copy(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<ssize_t>(bytes.size()));
    palo2d::Node* root = palo2d::CSLoader::createNodeFromData(data, nullptr);
    ASSERT_NE(root, nullptr);
    // A child that is not found gives null, and dynamic_cast of null is null, so a missing child
    // and one of the wrong class both stop at the same assertion.
    const auto child = [root](const char* name) { return root->getChildByName(name); };
    // Both scroll views have the same ctype; the ending of the name alone makes this one the
    // recycling class.
    auto* extended = dynamic_cast<palo2d::ui::UIScrollViewExtended*>(child("shop_extended"));
    ASSERT_NE(extended, nullptr);
    EXPECT_EQ(extended->getDirection(), palo2d::ui::ScrollView::Direction::VERTICAL);
    auto* plain = dynamic_cast<palo2d::ui::ScrollView*>(child("plain"));
    ASSERT_NE(plain, nullptr);
    // The cast to ScrollView would also accept a class derived from it, so this second cast is
    // what shows that the plain name did not give the recycling view.
    EXPECT_EQ(dynamic_cast<palo2d::ui::UIScrollViewExtended*>(plain), nullptr);
    auto* list = dynamic_cast<palo2d::ui::ListView*>(child("list"));
    ASSERT_NE(list, nullptr);
    // The list runs vertically and HorizontalType decides where its items sit across it:
    // Align_Right becomes Gravity::RIGHT.
    EXPECT_EQ(list->getGravity(), palo2d::ui::ListView::Gravity::RIGHT);
    EXPECT_FLOAT_EQ(list->getItemsMargin(), 4);
    auto* pages = dynamic_cast<palo2d::ui::PageView*>(child("pages"));
    ASSERT_NE(pages, nullptr);
    // Counts the pages the view manages, not its children, so a panel merely attached as a child
    // node would not satisfy it.
    EXPECT_EQ(pages->getItems().size(), 1u) << "the loader adds the layout child as a page";
    auto* check = dynamic_cast<palo2d::ui::CheckBox*>(child("check"));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isSelected());
    auto* bar = dynamic_cast<palo2d::ui::LoadingBar*>(child("bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 30);
    // The direction names the side the bar fills from, so Right_To_Left becomes RIGHT.
    EXPECT_EQ(bar->getDirection(), palo2d::ui::LoadingBar::Direction::RIGHT);
    auto* field = dynamic_cast<palo2d::ui::TextField*>(child("field"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isPasswordEnabled());
    // The limit of 6 comes from MaxLengthText, given together with MaxLengthEnable="True".
    EXPECT_EQ(field->getMaxLength(), 6);
    auto* font = dynamic_cast<palo2d::ui::TextBMFont*>(child("font"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getString(), "12");
    auto* atlas = dynamic_cast<palo2d::ui::TextAtlas*>(child("atlas"));
    ASSERT_NE(atlas, nullptr);
    // The digits stay text and are not read as a number; the picture and the 8 by 16 cell size
    // come from the same entry.
    EXPECT_EQ(atlas->getString(), "34");
}

} // namespace

} // namespace PaloReaderTests
