// Nested files count toward the one depth limit of a scene: a file is verified from the depth at
// which it is placed, so a chain of files, each shallow enough alone, cannot nest deeper together.
// A file nested again in the same build is held to the depth of each place it stands at, and the
// next build reads it afresh.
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

// A project node standing for the file whose design document is the given one.
std::string ProjectNodeOf(const std::string& name, const std::string& document) {
    return "<N ctype=\"ProjectNodeObjectData\" Name=\"" + name + "\"><FileData Path=\"" + document + "\"/></N>";
}

TEST_F(SceneNestingDepthTest, AFileNestedTwiceInOneBuildIsHeldToTheLevelsLeftAtEachPlace) {
    const unsigned limit = CSLoader::kMaxNodeDepth;
    const unsigned outer = 20;
    const unsigned innerLevels = limit - outer;
    WriteScene("twice.csb", NodeChainDocument(innerLevels, ""));
    // The root holds the file at its first level, then at the end of a chain of outer levels,
    // where its levels no longer fit.
    std::string chain = ProjectNodeOf("Deep", "twice.csd");
    for (unsigned level = outer - 1; level >= 1; --level) {
        chain = "<N ctype=\"NodeObjectData\" Name=\"C" + std::to_string(level) + "\"><Children>" + chain + "</Children></N>";
    }
    WriteScene("holder.csb", "<ObjectData ctype=\"NodeObjectData\" Name=\"Root\"><Children>" + ProjectNodeOf("Shallow", "twice.csd") +
                                 chain + "</Children></ObjectData>");
    Node* root = CSLoader::createNode("holder.csb");
    ASSERT_NE(root, nullptr);
    Node* shallow = root->getChildByName("Shallow");
    ASSERT_NE(shallow, nullptr);
    EXPECT_EQ(ChainLevels(shallow), innerLevels) << "at the first level the file is built whole";
    Node* end = root;
    for (unsigned level = 1; level < outer && end; ++level) end = end->getChildByName(("C" + std::to_string(level)).c_str());
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->getChildByName("Deep"), nullptr) << "verified once at a shallow place, the file is still left out where it is too deep";
}

TEST_F(SceneNestingDepthTest, EachBuildReadsItsNestedFilesAfresh) {
    WriteScene("holder.csb", NodeChainDocument(1, ProjectNodeOf("Nested", "changing.csd") + ProjectNodeOf("Again", "changing.csd")));
    for (const char* shown : {"First", "Second"}) {
        WriteScene("changing.csb", NodeChainDocument(1, std::string("<N ctype=\"NodeObjectData\" Name=\"") + shown + "\"/>"));
        Node* root = CSLoader::createNode("holder.csb");
        ASSERT_NE(root, nullptr);
        for (const char* place : {"Nested", "Again"}) {
            Node* nested = root->getChildByName(place);
            ASSERT_NE(nested, nullptr) << place;
            EXPECT_NE(nested->getChildByName(shown), nullptr) << place << " shows the file as it stands at the build: " << shown;
        }
    }
}

} // namespace
