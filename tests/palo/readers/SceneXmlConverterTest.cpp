// The design converter: node elements to node-tree tables, each node's options written by the
// reader of its class, and the file level on top of it.
#include "ReaderTestFixtures.h"
#include "palo/loader/CSLoader.h"
#include "palo/readers/SceneXmlConverter.h"

#include <string>
#include <vector>

namespace PaloReaderTests {

namespace {

using palostudio::SceneXmlConverter;
using namespace palostudio::scenefile;

// One element converted by buildNodeTree into a buffer of its own.
class ConvertedTree {
public:
    // Failures are recorded with EXPECT because the fatal ASSERT macros return from the enclosing
    // function, which a constructor does not allow. A test therefore goes on after a parse or
    // verification failure here.
    ConvertedTree(const std::string& element, const char* classType) {
        EXPECT_EQ(mXml.Parse(element.c_str()), tinyxml2::XML_SUCCESS) << element;
        SceneXmlConverter* converter = SceneXmlConverter::getInstance();
        // The converter is reached through getInstance and writes to whatever builder it points
        // at. The pointer is set just for this call and cleared again, since mBuilder dies with
        // this object and the converter would otherwise keep a dangling pointer.
        converter->builder = &mBuilder;
        const uint32_t offset = converter->buildNodeTree(mXml.RootElement(), classType);
        converter->builder = nullptr;
        // buildNodeTree hands back a bare offset. Finishing the buffer with it makes the node tree
        // the root, which is what Tree() reads and the verifier is given.
        mBuilder.Finish(flatbuffers::Offset<SceneNodeTree>(offset));
        flatbuffers::Verifier verifier(mBuilder.GetBufferPointer(), mBuilder.GetSize());
        EXPECT_TRUE(palo2d::CSLoader::verifyNodeTree(verifier, Tree())) << element;
    }
    // The result points into mBuilder's buffer, so it holds only as long as this object does. Keep
    // the ConvertedTree in a named variable while using its tree.
    const SceneNodeTree* Tree() const { return flatbuffers::GetRoot<SceneNodeTree>(mBuilder.GetBufferPointer()); }

private:
    tinyxml2::XMLDocument mXml;
    flatbuffers::FlatBufferBuilder mBuilder;
};

// Lists the direct children only, in their stored order. The children vector and each child's
// class name are dereferenced unchecked, so both must be present in the tree.
std::vector<std::string> ChildClasses(const SceneNodeTree* tree) {
    std::vector<std::string> classes;
    for (const SceneNodeTree* child : *tree->children()) classes.push_back(child->classname()->str());
    return classes;
}

using SceneXmlConverterTest = ReaderTest;

TEST_F(SceneXmlConverterTest, ClassesComeFromTheTypeAndOptionsFromTheirReader) {
    if (IsSkipped()) return;
    struct Row {
        const char* what;
        const char* element;
        const char* classType;
        const char* className;
        bool options;
    };
    // The class name is the type with its "ObjectData" ending taken off: "PanelObjectData" gives
    // "Panel", "Sprite" has no such ending and stays whole, and "ObjectData" alone leaves an empty
    // name.
    const Row rows[] = {
        {"a plain node", "<N/>", "NodeObjectData", "Node", true},
        {"the design's class name is kept", "<P/>", "PanelObjectData", "Panel", true},
        {"no ObjectData: the whole type", "<N/>", "Sprite", "Sprite", true},
        {"an empty class has no reader", "<N/>", "ObjectData", "", false},
        {"an unknown class has no reader", "<N/>", "GadgetObjectData", "Gadget", false},
    };
    for (const Row& row : rows) {
        ConvertedTree converted(row.element, row.classType);
        const SceneNodeTree* tree = converted.Tree();
        EXPECT_EQ(tree->classname()->str(), row.className) << row.what;
        // Options count as present only when the wrapper and the data inside it both exist. The
        // wrapper is tested first because a class without a reader has none to look into.
        EXPECT_EQ(tree->options() != nullptr && tree->options()->data() != nullptr, row.options) << row.what;
        // Even an element with no children and no custom class gets both fields, so code that
        // walks a tree, such as ChildClasses, can dereference them.
        ASSERT_NE(tree->children(), nullptr) << row.what;
        ASSERT_NE(tree->customClassName(), nullptr) << row.what;
    }
    // A panel's options are the layout reader's: its background colour is there.
    ConvertedTree panel(R"(<P ComboBoxIndex="1"><SingleColor R="10" G="20" B="30"/></P>)", "PanelObjectData");
    // The schema type of the data says nothing about the class that wrote it. The cast is right
    // only because this node is a Panel, whose options are a LayoutOptionsTable; another class
    // would need another type.
    const auto* layout = reinterpret_cast<const LayoutOptionsTable*>(panel.Tree()->options()->data());
    ASSERT_NE(layout->bgColor(), nullptr);
    EXPECT_EQ(layout->bgColor()->g(), 20);
}

TEST_F(SceneXmlConverterTest, ChildrenComeFromTheFirstChildrenElementOnly) {
    if (IsSkipped()) return;
    // Only A, B and C should become children. E sits in a second Children element, and Position
    // and F stand outside the first one, F being left out despite its ctype.
    ConvertedTree converted(R"(<N CustomClassName="">
        <Position X="1" Y="2"/>
        <Children><A ctype="SpriteObjectData"/><B/><C ctype="GadgetObjectData"><Children><D/></Children></C></Children>
        <Children><E ctype="SpriteObjectData"/></Children>
        <F ctype="SpriteObjectData"/>
    </N>)",
                            "NodeObjectData");
    const SceneNodeTree* tree = converted.Tree();
    // B has no ctype and comes out as "Node", the same default that D gets below.
    EXPECT_EQ(ChildClasses(tree), (std::vector<std::string>{"Sprite", "Node", "Gadget"}));
    EXPECT_EQ(tree->customClassName()->str(), "");
    // Index 2 is C, the third child.
    const SceneNodeTree* gadget = tree->children()->Get(2);
    EXPECT_EQ(gadget->options(), nullptr) << "a class without a reader has no options";
    EXPECT_EQ(ChildClasses(gadget), (std::vector<std::string>{"Node"})) << "but keeps its children";

    ConvertedTree custom(R"(<N CustomClassName="MenuScreen"/>)", "NodeObjectData");
    EXPECT_EQ(custom.Tree()->customClassName()->str(), "MenuScreen");
}

TEST_F(SceneXmlConverterTest, TheFileLevelListsSheetsAndRejectsDocumentsWithoutARoot) {
    if (IsSkipped()) return;
    SceneXmlConverter* converter = SceneXmlConverter::getInstance();
    std::string bytes, error;
    EXPECT_FALSE(converter->convertDocument("<Scene>", &bytes, &error));
    EXPECT_FALSE(error.empty());
    // Cleared so that the message from the unclosed element cannot satisfy the next check. That
    // second document is well formed and fails for having no ObjectData.
    error.clear();
    EXPECT_FALSE(converter->convertDocument("<Scene><Other/></Scene>", &bytes, &error));
    EXPECT_FALSE(error.empty());

    // One sheet is listed under Textures and the other is named only by the sprite's Plist
    // attribute, so the result has to merge both sources, the listed one first.
    ASSERT_TRUE(converter->convertDocument(R"(<Scene><Textures><Sheet Path="a.plist"/></Textures>
        <ObjectData Name="Root"><Children><S ctype="SpriteObjectData"><FileData Type="MarkedSubImage" Path="x.png" Plist="b.plist"/></S>
        </Children></ObjectData></Scene>)",
                                           &bytes, &error))
        << error;
    ASSERT_TRUE(palo2d::CSLoader::verifySceneFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    const auto* root = flatbuffers::GetRoot<SceneFileRoot>(bytes.data());
    std::vector<std::string> sheets;
    for (const flatbuffers::String* sheet : *root->textures()) sheets.push_back(sheet->str());
    EXPECT_EQ(sheets, (std::vector<std::string>{"a.plist", "b.plist"}));
    EXPECT_EQ(root->nodeTree()->classname()->str(), "Node");
    EXPECT_EQ(ChildClasses(root->nodeTree()), (std::vector<std::string>{"Sprite"}));

    // A second file starts a list of its own, and the same document gives the same bytes.
    std::string again;
    ASSERT_TRUE(converter->convertDocument("<Scene><ObjectData/></Scene>", &again, &error));
    // The same converter has just collected two sheets, so a size of 0 shows that neither was
    // carried over.
    EXPECT_EQ(flatbuffers::GetRoot<SceneFileRoot>(again.data())->textures()->size(), 0u);
    std::string twice;
    ASSERT_TRUE(converter->convertDocument("<Scene><ObjectData/></Scene>", &twice, &error));
    EXPECT_EQ(again, twice);
}

} // namespace

} // namespace PaloReaderTests
