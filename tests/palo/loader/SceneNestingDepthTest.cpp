// Nested files count toward the one depth limit of a scene: a file is verified from the depth at
// which it is placed, so a chain of files, each shallow enough alone, cannot nest deeper together.
#include "SceneLoaderFixtures.h"

#include <string>

namespace {

using palo2d::CSLoader;
using palo2d::Node;

using SceneNestingDepthTest = SceneLoaderTests::SceneLoaderTest;

// A design document whose root is a chain of plain nodes, levels deep, the innermost holding
// what is given.
std::string NodeChainDocument(unsigned levels, const std::string& innermost) {
    std::string open, close;
    for (unsigned level = 0; level < levels; ++level) {
        const std::string tag = level == 0 ? "ObjectData" : "N";
        open += "<" + tag + " ctype=\"NodeObjectData\" Name=\"L" + std::to_string(level) + "\"><Children>";
        close = "</Children></" + tag + ">" + close;
    }
    return open + innermost + close;
}

unsigned ChainLevels(Node* node) {
    unsigned levels = 0;
    for (; node; node = node->getChildrenCount() > 0 ? node->getChildren().at(0) : nullptr) ++levels;
    return levels;
}

TEST_F(SceneNestingDepthTest, ANestedFileIsHeldToTheLevelsLeftAtItsPlace) {
    const unsigned limit = CSLoader::kMaxNodeDepth;
    const unsigned outer = 20;
    // The nested node is one level of its own, and the nested file's root another.
    const unsigned fits = limit - outer - 1;
    struct Row {
        unsigned innerLevels;
        bool nestedBuilt;
    };
    const Row rows[] = {{1, true}, {fits, true}, {fits + 1, false}};
    for (const Row& row : rows) {
        const std::string inner = "inner" + std::to_string(row.innerLevels) + ".csb";
        const std::string outerName = "outer" + std::to_string(row.innerLevels) + ".csb";
        WriteScene(inner, NodeChainDocument(row.innerLevels, ""));
        const std::string innerSource = inner.substr(0, inner.size() - 4) + ".csd";
        WriteScene(outerName, NodeChainDocument(outer, "<N ctype=\"ProjectNodeObjectData\" Name=\"Nested\"><FileData Path=\"" +
                                                           innerSource + "\"/></N>"));
        Node* root = CSLoader::createNode(outerName.c_str());
        ASSERT_NE(root, nullptr) << row.innerLevels;
        EXPECT_EQ(ChainLevels(root), row.nestedBuilt ? outer + row.innerLevels : outer)
            << row.innerLevels << " levels nested at " << outer << ": " << (row.nestedBuilt ? "built whole" : "left out");
        Node* alone = CSLoader::createNode(inner.c_str());
        ASSERT_NE(alone, nullptr) << "the nested file alone is within the limit";
        EXPECT_EQ(ChainLevels(alone), row.innerLevels);
    }
    EXPECT_EQ(CSLoader::getInstance()->getHandlerDepth(), 0u);
}

} // namespace
