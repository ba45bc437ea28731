// The check box reader over the four forms: selected and display states with the table's and the
// conversion's defaults, the five images loaded only from cached frames in binary tables, the
// design "Type" texts, and legacy forms that honour plain files and leave the selection alone.
#include "ReaderTestFixtures.h"
#include "palo/readers/CheckBoxReader.h"
#include "palo/scene/Sprite.h"
#include "palo/widgets/CheckButton.h"

#include <functional>

namespace PaloReaderTests {

namespace {

using palo2d::ui::CheckBox;
using palostudio::CheckBoxReader;
using namespace palostudio::scenefile;

using CheckBoxReaderTest = ReaderTest;

// A null sprite and a sprite whose content is zero wide both give false, so a renderer that was
// never made and one that was never given a picture read the same in the checks below.
bool CheckBoxHasImage(const palo2d::Sprite* sprite) { return sprite && sprite->getContentSize().width > 0; }

// Each row ends in createNodeFromOptions, but the table comes by one of two ways: through the
// conversion of a design element, or built raw with nothing in it. That keeps the table's own
// defaults apart from what the conversion writes: a raw table gives a selected box, while an
// element without CheckedState gives an unselected one.
TEST_F(CheckBoxReaderTest, SelectedAndDisplayStatesOverTheBinaryTableAndTheConversion) {
    if (IsSkipped()) return;
    struct Row {
        const char* what;
        const char* element;  // null: a table written here without the two states
        // Tells whether the field is present in the table, not what it holds. FlatBuffers leaves
        // out a scalar equal to its default, and the default here is true, so CheckedState="True"
        // writes nothing while an unselected box writes false.
        bool selectedWritten;
        // One flag for two checks: bright is compared with both isBright and isEnabled, since the
        // display state sets them together.
        bool selected, bright;
    };
    const Row rows[] = {
        {"a table without fields 6 and 7", nullptr, false, true, true},
        {"no CheckedState is written as unselected", "<C/>", true, false, true},
        {"CheckedState True leaves the field out", R"(<C CheckedState="True"/>)", false, true, true},
        {"CheckedState true is false", R"(<C CheckedState="true"/>)", true, false, true},
        {"DisplayState False dims and disables", R"(<C DisplayState="False"/>)", true, false, false},
        {"DisplayState 1 dims and disables", R"(<C DisplayState="1" CheckedState="True"/>)", false, true, false},
        {"DisplayState True is bright", R"(<C DisplayState="True"/>)", true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CheckBox* box = nullptr;
        const flatbuffers::Table* table = nullptr;
        // The builder and the design table are declared outside the branches because table points
        // into memory one of them owns, and it is still read by CheckField after the branches end.
        flatbuffers::FlatBufferBuilder builder;
        std::unique_ptr<DesignTable> design;
        if (row.element) {
            design = std::make_unique<DesignTable>(CheckBoxReader::getInstance(), row.element);
            table = design->Table();
            box = dynamic_cast<CheckBox*>(CheckBoxReader::getInstance()->createNodeFromOptions(table));
        } else {
            // Finished at once with no field added, so everything the reader asks for comes from
            // the defaults of the table.
            CheckBoxOptionsTableBuilder raw(builder);
            builder.Finish(raw.Finish());
            table = flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer());
            box = dynamic_cast<CheckBox*>(CheckBoxReader::getInstance()->createNodeFromOptions(table));
        }
        ASSERT_NE(box, nullptr);
        // CheckField looks for the field itself, so an absent field and a stored default can be
        // told apart; selectedState() would return true for both.
        EXPECT_EQ(table->CheckField(CheckBoxOptionsTable::VT_SELECTEDSTATE), row.selectedWritten);
        EXPECT_EQ(box->isSelected(), row.selected);
        EXPECT_EQ(box->isBright(), row.bright);
        EXPECT_EQ(box->isEnabled(), row.bright);
    }
}

TEST_F(CheckBoxReaderTest, ImagesOfBinaryTablesLoadOnlyFromCachedFrames) {
    if (IsSkipped()) return;
    AddFrame("box.png", 40, 40);
    AddFrame("cross.png", 20, 20);
    // The five references differ in their Type and in whether the name is a cached frame. The
    // conversion decides resourceType and the sheet list from Type, while the reader goes by the
    // cache alone.
    DesignTable table(CheckBoxReader::getInstance(), R"(<C>
        <NormalBackFileData Type="MarkedSubImage" Path="box.png" Plist="ui.plist"/>
        <NodeNormalFileData Type="" Path="cross.png" Plist="more.plist"/>
        <PressedBackFileData Type="Normal" Path="sheet.png" Plist="no.plist"/>
        <DisableBackFileData Type="Default" Path="missing.png"/>
        <NodeDisableFileData Path="cross.png" Plist="untyped.plist"/>
      </C>)");
    EXPECT_EQ(table.Sheets(), (kelvstl::vector<kelvstl::string>{"ui.plist", "more.plist"}))
        << "only frame references list their sheets; a child without Type stays a plain file";
    const auto* options = table.As<CheckBoxOptionsTable>();
    EXPECT_EQ(options->backGroundBoxData()->resourceType(), 1);
    // An empty Type that is present gives a frame reference, 1, while a Type that is absent gives
    // a plain file, 0, as the last child shows.
    EXPECT_EQ(options->frontCrossData()->resourceType(), 1);
    EXPECT_EQ(options->backGroundBoxSelectedData()->resourceType(), 0);
    EXPECT_EQ(options->backGroundBoxDisabledData()->resourceType(), 0);
    EXPECT_EQ(options->frontCrossDisabledData()->resourceType(), 0);
    auto* box = dynamic_cast<CheckBox*>(CheckBoxReader::getInstance()->createNodeFromOptions(table.Table()));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(CheckBoxHasImage(box->getRendererBackground()));
    EXPECT_TRUE(CheckBoxHasImage(box->getRendererFrontCross()));
    EXPECT_TRUE(CheckBoxHasImage(box->getRendererFrontCrossDisabled())) << "a cached frame loads whatever type the table says";
    EXPECT_FALSE(CheckBoxHasImage(box->getRendererBackgroundSelected())) << "a plain file that exists is still not loaded";
    EXPECT_FALSE(CheckBoxHasImage(box->getRendererBackgroundDisabled()));

    DesignTable empty(CheckBoxReader::getInstance(), "<C/>");
    const auto* none = empty.As<CheckBoxOptionsTable>();
    for (const ResourceDataTable* data : {none->backGroundBoxData(), none->backGroundBoxSelectedData(), none->frontCrossData(),
                                          none->backGroundBoxDisabledData(), none->frontCrossDisabledData()}) {
        // Asserted, not expected, because the next lines read through the pointer.
        ASSERT_NE(data, nullptr) << "every reference is written";
        EXPECT_STREQ(data->path()->c_str(), "");
        EXPECT_STREQ(data->plistFile()->c_str(), "");
        EXPECT_EQ(data->resourceType(), 0);
    }
}

// Both legacy forms fill a box that already exists instead of creating one, so what the file does
// not mention has to survive the read.
TEST_F(CheckBoxReaderTest, TheLegacyFormsLoadPlainFilesAndKeepTheSelection) {
    if (IsSkipped()) return;
    struct Row {
        const char* what;
        bool binary;
        const char* json;
        bool cross;
    };
    // A plain file loads here, unlike from a binary table. The last row shows that a two-character
    // name gives no image in the binary form.
    const Row rows[] = {
        {"JSON plain file", false, R"({"frontCrossData": {"resourceType": 0, "path": "sheet.png"}})", true},
        {"JSON without images", false, "{}", false},
        {"binary JSON plain file", true, R"({"frontCrossData": {"path": "sheet.png", "plistFile": "", "resourceType": 0}})", true},
        {"binary JSON name of two characters", true, R"({"frontCrossData": {"path": "ab", "plistFile": "", "resourceType": 0}})", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CheckBox* box = CheckBox::create();
        // Selected before the read, so a reader that cleared the state would fail the last check
        // of the loop.
        box->setSelected(true);
        if (row.binary) FromBinaryJson(CheckBoxReader::getInstance(), box, row.json);
        else FromJson(CheckBoxReader::getInstance(), box, row.json);
        EXPECT_EQ(CheckBoxHasImage(box->getRendererFrontCross()), row.cross);
        EXPECT_TRUE(box->isSelected()) << "the legacy forms carry no selected state";
    }
}

} // namespace

} // namespace PaloReaderTests
