// Scene files whose tab controls nest through their tabs' containers: each container is a node
// tree of its own inside an options table, so its levels are counted by the loader and not by the
// flatbuffer verifier. One depth limit holds across children and containers, in the verifier and
// in the builder, however deep the file claims to go.
#include "ReaderTestFixtures.h"
#include "palo/loader/CSLoader.h"
#include "palo/readers/LayoutReader.h"
#include "palo/readers/TabControlReader.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/TabControl.h"

#include <string>
#include <vector>

namespace PaloReaderTests {

namespace {

using palo2d::CSLoader;
using palo2d::ui::TabControl;
using palostudio::TabControlReader;
using namespace palostudio::scenefile;

// How the levels of a nested-tab file alternate.
enum class TabNesting {
    // Every tab's container is the next tab control itself.
    ContainerIsTabControl,
    // Every tab's container is a panel whose one child is the next tab control.
    PanelHoldsTabControl,
};

class NestedTabFile {
public:
    // A file of the given number of node levels, the innermost first.
    NestedTabFile(unsigned levels, TabNesting nesting) {
        tinyxml2::XMLDocument xml;
        xml.Parse(R"(<N Name="Level"/>)");
        tinyxml2::XMLDocument headerXml;
        headerXml.Parse(R"(<Header TitleText="Tab"/>)");
        flatbuffers::Offset<SceneNodeTree> inner;
        for (unsigned level = 0; level < levels; ++level) {
            const bool panel = nesting == TabNesting::PanelHoldsTabControl && level % 2 == 1;
            if (panel) {
                const uint32_t options = palostudio::LayoutReader::getInstance()->buildOptionsFromXml(xml.RootElement(), &mBuilder);
                std::vector<flatbuffers::Offset<SceneNodeTree>> children;
                if (!inner.IsNull()) children.push_back(inner);
                inner = CreateSceneNodeTree(mBuilder, mBuilder.CreateString("Layout"), mBuilder.CreateVector(children),
                                            CreateSceneOptionsWrapper(mBuilder, flatbuffers::Offset<OptionsData>(options)));
                continue;
            }
            const uint32_t common = palostudio::WidgetReader::getInstance()->buildOptionsFromXml(xml.RootElement(), &mBuilder);
            std::vector<flatbuffers::Offset<TabItemTable>> items;
            if (!inner.IsNull()) {
                const uint32_t header = palostudio::TabHeaderReader::getInstance()->buildOptionsFromXml(headerXml.RootElement(), &mBuilder);
                items.push_back(CreateTabItemTable(mBuilder, flatbuffers::Offset<TabHeaderOptionsTable>(header), inner));
            }
            const auto itemList = mBuilder.CreateVector(items);
            TabControlOptionsTableBuilder table(mBuilder);
            table.add_nodeOptions(flatbuffers::Offset<NodeOptionsTable>(common));
            table.add_tabItems(itemList);
            const auto options = table.Finish();
            inner = CreateSceneNodeTree(mBuilder, mBuilder.CreateString("TabControl"), mBuilder.CreateVector<flatbuffers::Offset<SceneNodeTree>>({}),
                                        CreateSceneOptionsWrapper(mBuilder, flatbuffers::Offset<OptionsData>(options.o)));
        }
        mBuilder.Finish(CreateSceneFileRoot(mBuilder, 0, 0, 0, inner));
    }
    bool Verifies() const { return CSLoader::verifySceneFile(mBuilder.GetBufferPointer(), mBuilder.GetSize()); }
    palo2d::Node* Build() const {
        palo2d::Data data;
        data.copy(mBuilder.GetBufferPointer(), static_cast<ssize_t>(mBuilder.GetSize()));
        return CSLoader::createNodeFromData(data, nullptr);
    }
    size_t Size() const { return mBuilder.GetSize(); }

private:
    flatbuffers::FlatBufferBuilder mBuilder;
};

// The node levels of a built nested-tab file, its root the first.
unsigned BuiltLevels(palo2d::Node* node) {
    unsigned levels = 0;
    while (node) {
        ++levels;
        if (auto* control = dynamic_cast<TabControl*>(node)) {
            node = control->getTabCount() > 0 ? control->getTabContainer(0) : nullptr;
        } else {
            node = node->getChildrenCount() > 0 ? node->getChildren().at(0) : nullptr;
        }
    }
    return levels;
}

using SceneDepthTest = ReaderTest;

TEST_F(SceneDepthTest, TabControlsNestedThroughTheirContainersVerifyUpToTheLimitAndNoDeeper) {
    if (IsSkipped()) return;
    const unsigned limit = CSLoader::kMaxNodeDepth;
    struct Row {
        unsigned levels;
        bool verifies;
    };
    // The two deepest were files that overflowed the stack: the builder's at five thousand, the
    // verifier's own at twenty-four thousand.
    const Row rows[] = {{1, true}, {limit - 1, true}, {limit, true}, {limit + 1, false}, {5000, false}, {24000, false}};
    for (const Row& row : rows) {
        const NestedTabFile file(row.levels, TabNesting::ContainerIsTabControl);
        EXPECT_EQ(file.Verifies(), row.verifies) << row.levels << " levels";
        if (!row.verifies) EXPECT_EQ(file.Build(), nullptr) << row.levels << " levels: refused whole, nothing built";
    }
    EXPECT_GT(NestedTabFile(5000, TabNesting::ContainerIsTabControl).Size(), 200000u) << "the file is as large as it was";
}

TEST_F(SceneDepthTest, TabsAndChildrenCountTogetherAndTheFileBuildsWholeAtTheLimit) {
    if (IsSkipped()) return;
    const unsigned limit = CSLoader::kMaxNodeDepth;
    for (const unsigned levels : {limit - 1, limit}) {
        const NestedTabFile file(levels, TabNesting::PanelHoldsTabControl);
        ASSERT_TRUE(file.Verifies()) << levels << " levels";
        palo2d::Node* root = file.Build();
        ASSERT_NE(root, nullptr) << levels << " levels";
        EXPECT_EQ(BuiltLevels(root), levels) << "every level is built";
    }
    for (const unsigned levels : {limit + 1, limit + 2, 5000u}) {
        const NestedTabFile file(levels, TabNesting::PanelHoldsTabControl);
        EXPECT_FALSE(file.Verifies()) << levels << " levels";
        EXPECT_EQ(file.Build(), nullptr) << levels << " levels";
    }
}

} // namespace

} // namespace PaloReaderTests
