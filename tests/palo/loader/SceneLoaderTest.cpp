// The scene loader over scene files made by the scene tool: callbacks bound to the nearest
// enclosing screen, children attached by their parent's kind, nested files with their timelines,
// missing readers and nested-file cycles, and damaged buffers.
#include "SceneLoaderFixtures.h"
#include "palo/scene/ActionManager.h"
#include "palo/scene/PropertyActions.h"
#include "palo/widgets/LayoutComponent.h"
#include "palo/widgets/PageView.h"

#include <random>

namespace {

using namespace palostudio::scenefile;
using palo2d::CSLoader;
using palo2d::Node;
using SceneTestScreens::LoaderTestScreen;
using SceneLoaderTests::SceneBytes;
using SceneLoaderTests::SceneData;

using SceneLoaderTest = SceneLoaderTests::SceneLoaderTest;

// A node element of the given design class (its ctype) and name, with what goes inside it.
std::string SceneElement(const std::string& ctype, const std::string& name, const std::string& inner = "",
                    const std::string& attributes = "") {
    // The pieces are joined without escaping, so names and attributes have to be valid XML as they
    // stand. A ctype of "Widget" is written as "WidgetObjectData".
    return "<N ctype=\"" + ctype + "ObjectData\" Name=\"" + name + "\" " + attributes + ">" + inner + "</N>";
}
// A screen is a Widget element whose custom class name selects the test screen, so it can hold
// children and have a callback of its own like another widget.
std::string SceneScreen(const std::string& name, const std::string& inner, const std::string& attributes = "") {
    return SceneElement("Widget", name, inner, "CustomClassName=\"LoaderTestScreen\" " + attributes);
}
std::string SceneChildren(const std::string& children) { return "<Children>" + children + "</Children>"; }
std::string SceneRoot(const std::string& element) {
    // The root element is the first ObjectData of the document.
    std::string root = element;
    // Character 1 is the N of the opening "<N", so "<N ctype=..." becomes "<ObjectData ctype=...".
    // This works only on text that begins with the element itself, with no space or section before
    // it.
    root.replace(1, 1, "ObjectData");
    // The children close with the same "</N>", so the search runs from the back: the last one
    // belongs to the root. A search from the front would rename the end of the innermost first
    // child and leave the XML unbalanced.
    const size_t end = root.rfind("</N>");
    if (end != std::string::npos) root.replace(end, 4, "</ObjectData>");
    return root;
}

// Collects the loader's reports as "what name" strings in the order they come. The reporter is a
// plain function with a context pointer, so Hear is static and gets its object back from the
// context. The fixture's destructor takes the reporter out again.
struct HeardMiss {
    std::vector<std::string> misses;
    static void Hear(const char* what, const char* name, void* context) {
        static_cast<HeardMiss*>(context)->misses.push_back(std::string(what) + " " + name);
    }
};

// The build callback reads the current handler while the file is still being built, which is the
// one moment when the handler stack can be seen at work. Afterwards only its depth and its empty
// top are left to check.
TEST_F(SceneLoaderTest, CallbacksBindToTheNearestEnclosingScreenAndTheHandlerStackEndsAsItBegan) {
    // R holds W (a screen with a button X) and a button Y; W's own callback belongs to R.
    const std::string x = SceneElement("Widget", "X", "<Size X=\"40\" Y=\"40\"/><Position X=\"100\" Y=\"100\"/>",
                                  R"(TouchEnable="True" CallBackType="Click" CallBackName="onX")");
    const std::string y = SceneElement("Widget", "Y", "", R"(CallBackType="Click" CallBackName="onY")");
    const std::string w = SceneScreen("W", "<Size X=\"480\" Y=\"320\"/>" + SceneChildren(x), R"(CallBackType="Touch" CallBackName="onW")");
    WriteScene("handlers.csb", SceneRoot(SceneScreen("R", "<Size X=\"480\" Y=\"320\"/>" + SceneChildren(w + y))));

    std::vector<std::string> clicked;
    // The handler maps are static and shared by all the test screens, so a successful binding does
    // not tell which screen was asked. That shows in mAsked, which each screen keeps for itself.
    LoaderTestScreen::sClicks["onX"] = [&clicked](palo2d::Ref*) { clicked.push_back("onX"); };
    LoaderTestScreen::sClicks["onY"] = [&clicked](palo2d::Ref*) { clicked.push_back("onY"); };
    LoaderTestScreen::sTouches["onW"] = [](palo2d::Ref*, palo2d::ui::Widget::TouchEventType) {};

    CSLoader* loader = CSLoader::getInstance();
    // The depth is compared with its value before the load and not with zero, so the check is
    // about this load alone.
    const size_t depthBefore = loader->getHandlerDepth();
    std::vector<std::string> order;
    Node* root = CSLoader::createNodeWithCallback("handlers.csb", [&](palo2d::Ref* built) {
        auto* node = static_cast<Node*>(built);
        Node* handler = loader->getCurrentHandler();
        order.push_back(std::string(node ? node->getName().c_str() : "null") + " in " +
                        (handler ? handler->getName().c_str() : "none"));
    });
    ASSERT_NE(root, nullptr);
    // Children are heard before their parents. W is heard with R as its handler, so W has already
    // left the stack by the time its own callback is bound, and a screen does not handle itself. R
    // has nothing around it and is heard with no handler.
    EXPECT_EQ(order, (std::vector<std::string>{"X in W", "W in R", "Y in R", "R in none"}));
    EXPECT_EQ(loader->getHandlerDepth(), depthBefore);
    EXPECT_EQ(loader->getCurrentHandler(), nullptr);

    auto* r = dynamic_cast<LoaderTestScreen*>(root);
    auto* wNode = dynamic_cast<LoaderTestScreen*>(root->getChildByName("W"));
    ASSERT_NE(r, nullptr);
    ASSERT_NE(wNode, nullptr);
    // R is asked for W's touch before Y's click because W, with everything in it, is finished
    // before its sibling Y begins. X's click is missing here because W, the nearer screen, took
    // it.
    EXPECT_EQ(r->mAsked, (std::vector<std::string>{"Touch onW", "Click onY"}));
    EXPECT_EQ(wNode->mAsked, (std::vector<std::string>{"Click onX"}));

    // The bound click is the one a player's tap raises.
    mScene->addChild(root);
    // The tap is meant for X, 40 by 40 at position 100, 100. Finding just onX in the list shows
    // that the press and release reached the function bound through W and that Y's stayed quiet.
    Press(120, 120);
    Release(120, 120);
    EXPECT_EQ(clicked, (std::vector<std::string>{"onX"}));
    // The bound functions write to clicked, a local of this test, so the tree leaves the scene
    // before the test body ends.
    root->removeFromParent();
}

TEST_F(SceneLoaderTest, CallbacksOfAnotherKindOrWithoutANameAreNotBound) {
    LoaderTestScreen* handler = LoaderTestScreen::create();
    palo2d::ui::Widget* widget = palo2d::ui::Widget::create();
    LoaderTestScreen::sClicks["go"] = [](palo2d::Ref*) {};
    CSLoader* loader = CSLoader::getInstance();
    // This is the one combination that binds: a known kind, a name the handler has, and a handler
    // that can answer. Each case below changes one of these.
    EXPECT_TRUE(loader->bindCallback("go", "Click", widget, handler));
    EXPECT_FALSE(loader->bindCallback("go", "click", widget, handler));
    EXPECT_FALSE(loader->bindCallback("", "Click", widget, handler));
    EXPECT_FALSE(loader->bindCallback("gone", "Click", widget, handler));
    EXPECT_FALSE(loader->bindCallback("go", "Click", widget, nullptr));
    EXPECT_FALSE(loader->bindCallback("go", "Click", widget, Node::create())) << "a plain node handles nothing";
    // The list shows where each refusal happens. The lower-case kind and the empty name are turned
    // away before the handler is asked, while "gone" does reach the handler, which has no such
    // function.
    EXPECT_EQ(handler->mAsked, (std::vector<std::string>{"Click go", "Click gone"}));
}

TEST_F(SceneLoaderTest, APageViewTakesLayoutsAsPagesAndLeavesOtherChildrenUnattached) {
    // Both children sit in the same page view, so their kind alone decides: Page is built as a
    // test panel, and Loose is a plain node.
    const std::string pages =
        SceneElement("Widget", "B", SceneChildren(SceneElement("Widget", "Page", "", R"(CustomClassName="LoaderTestPanel")") + SceneElement("Node", "Loose")),
                R"(CustomClassName="LoaderTestPages")");
    WriteScene("pages.csb", SceneRoot(SceneElement("Node", "Root", SceneChildren(SceneElement("Widget", "A") + pages))));
    std::vector<std::string> order;
    std::vector<Node*> seen;
    Node* root = CSLoader::createNodeWithCallback("pages.csb", [&](palo2d::Ref* built) {
        auto* node = static_cast<Node*>(built);
        order.push_back(node->getName().c_str());
        seen.push_back(node);
    });
    ASSERT_NE(root, nullptr);
    // Loose is announced like the others although the page view does not take it, so a build
    // callback cannot count on the node it hears having a parent.
    EXPECT_EQ(order, (std::vector<std::string>{"A", "Page", "Loose", "B", "Root"}));
    auto* view = dynamic_cast<palo2d::ui::PageView*>(root->getChildByName("B"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->getItems().size(), 1u);
    EXPECT_EQ(view->getItems()[0]->getName(), "Page");
    // seen runs parallel to order, so index 2 is Loose.
    EXPECT_EQ(seen[2]->getParent(), nullptr) << "the plain node is built but not attached";
}

// Stands in for the timeline system and writes down one line for each call, so a test can compare
// which entry was used, for which file, and in what order.
class RecordingTimelineSource : public CSLoader::TimelineSource {
public:
    palo2d::Action* createActionFromBinaryFile(const kelvstl::string& fileName) override {
        mHeard.push_back("file " + std::string(fileName.c_str()));
        // The loader needs a real action to pass on. Turning by 0 degrees over one second gives
        // one that can run without moving the node, so positions compared later are not disturbed.
        return palo2d::RotateBy::create(1.0f, 0.0f);
    }
    palo2d::Action* createActionFromBinaryData(const palo2d::Data& data, const kelvstl::string& fileName) override {
        // The duration is read out of the bytes handed over, which proves that they are the nested
        // file's own and not its parent's. A scene without an action table cannot be passed here,
        // since action() would then be null; the nested files of these tests therefore carry an
        // Animation section.
        const SceneFileRoot* root = GetSceneFileRoot(data.getBytes());
        mHeard.push_back("data " + std::string(fileName.c_str()) + " of " + std::to_string(root->action()->duration()) +
                         " frames");
        return palo2d::RotateBy::create(1.0f, 0.0f);
    }
    void runPausedAtStart(Node* node, palo2d::Action* timeline, float speed) override {
        // std::to_string writes a float with six decimals, so a speed of 0.5 is expected as
        // "0.500000".
        mHeard.push_back("run on " + std::string(node->getName().c_str()) + " at " + std::to_string(speed));
        // The action really runs, so the action manager then holds the node. A test that uses this
        // source has to stop the actions before it can expect the tree to go.
        node->runAction(timeline);
    }
    std::vector<std::string> mHeard;
};

TEST_F(SceneLoaderTest, ANestedFileRunsItsOwnTimelineAtItsSpeedAndFollowsItsParentsSize) {
    // The Animation section stands before the root element, and its 30 frames are what the
    // recording source reports for this file.
    WriteScene("parts/inner.csb", R"(<Animation Duration="30"><Timeline ActionTag="1" Property="Position"><Frame X="1" Y="2"/></Timeline></Animation>)" +
                                     SceneRoot(SceneElement("Node", "InnerRoot", SceneChildren(SceneElement("Node", "InnerChild")))));
    WriteScene("outer.csb",
               SceneRoot(SceneElement("Node", "Outer",
                            SceneChildren(SceneElement("ProjectNode", "Nested", R"(<FileData Path="parts/inner.csd"/>)",
                                             R"(InnerActionSpeed="0.5")")))));
    // The source is a local and the loader is given its address, so it must stay alive for as long
    // as loads go on in this test. The fixture's destructor sets the source back to null.
    RecordingTimelineSource source;
    CSLoader::setTimelineSource(&source);
    std::vector<std::string> order;
    Node* root = CSLoader::createNodeWithCallback(
        "outer.csb", [&](palo2d::Ref* built) { order.push_back(static_cast<Node*>(built)->getName().c_str()); });
    ASSERT_NE(root, nullptr);
    Node* nested = root->getChildByName("Nested");
    // The node is looked up as "Nested", the project node's name; the file's own root name,
    // InnerRoot, is replaced. The list of announced names below shows the same.
    ASSERT_NE(nested, nullptr) << "the nested root takes the project node's options";
    EXPECT_NE(nested->getChildByName("InnerChild"), nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"InnerChild", "Nested", "Outer"}));
    // The design path ends in .csd, but the source hears .csb, the converted file. The timeline is
    // made from data already read and then run at the InnerActionSpeed of the project node.
    // Nothing is heard for outer.csb, as building a node by name does not run that file's own
    // timeline.
    EXPECT_EQ(source.mHeard, (std::vector<std::string>{"data parts/inner.csb of 30 frames", "run on Nested at 0.500000"}));
    EXPECT_EQ(nested->getActionManager()->getNumberOfRunningActionsInTarget(nested), 1);
    // The layout component is found by its registered name. With both percent flags on, the nested
    // root takes its width and height from its parent.
    auto* layout = dynamic_cast<palo2d::ui::LayoutComponent*>(nested->getComponent("__ui_layout"));
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->isPercentWidthEnabled());
    EXPECT_TRUE(layout->isPercentHeightEnabled());
    // The action manager holds the node while its action runs.
    nested->stopAllActions();

    // The extension is compared with its case, so "outer.CSB" gives null. The accepted name goes
    // to the source as a file name, not as data, unlike the nested file above.
    EXPECT_EQ(CSLoader::createTimeline("outer.CSB"), nullptr);
    EXPECT_NE(CSLoader::createTimeline("outer.csb"), nullptr);
    EXPECT_EQ(source.mHeard.back(), "file outer.csb");
}

TEST_F(SceneLoaderTest, AClassWithoutAReaderIsLeftOutReportedAndTheRestLoads) {
    HeardMiss heard;
    CSLoader::setMissReporter(&HeardMiss::Hear, &heard);
    // Three children with two kinds of miss: G has an unknown design class, Custom has a known
    // class but an unknown custom class name, and Kept is the control that has to survive both.
    WriteScene("ghost.csb", SceneRoot(SceneElement("Node", "Root",
                                         SceneChildren(SceneElement("Ghost", "G", SceneChildren(SceneElement("Node", "UnderGhost"))) +
                                                  SceneElement("Node", "Kept") + SceneElement("Node", "Custom", "", R"(CustomClassName="Phantom")")))));
    Node* root = CSLoader::createNode("ghost.csb");
    ASSERT_NE(root, nullptr);
    // Only Kept is attached. UnderGhost is not moved up to the root in place of its missing
    // parent; it goes with the whole branch.
    EXPECT_EQ(root->getChildrenCount(), 1);
    EXPECT_NE(root->getChildByName("Kept"), nullptr);
    // The reader's name is the class name with "Reader" added, so "Ghost" is looked up as
    // "GhostReader". A custom class name takes the place of the design class, which is why Custom
    // is reported as "PhantomReader".
    EXPECT_EQ(heard.misses, (std::vector<std::string>{"no reader GhostReader", "no reader PhantomReader"}));
}

TEST_F(SceneLoaderTest, ARootWithoutAReaderGivesNullAndTheCallbackHearsNullOnce) {
    WriteScene("ghostroot.csb", SceneRoot(SceneElement("Ghost", "G", SceneChildren(SceneElement("Node", "Under")))));
    std::vector<palo2d::Ref*> heard;
    EXPECT_EQ(CSLoader::createNodeWithCallback("ghostroot.csb", [&](palo2d::Ref* node) { heard.push_back(node); }), nullptr);
    // One null and nothing else: Under is not announced, so the children of a node without a
    // reader are not built, and the caller still learns that the load has ended.
    EXPECT_EQ(heard, std::vector<palo2d::Ref*>{nullptr});
}

TEST_F(SceneLoaderTest, SpriteSheetsAreLoadedForFilesGivenAsDataOrNestedButNotForAFileOpenedByName) {
    // A sheet name that may not be loaded shows, through its report, which paths read the list.
    HeardMiss heard;
    CSLoader::setMissReporter(&HeardMiss::Hear, &heard);
    // The same scene is used as a file and as bytes, so any difference in the reports comes from
    // the way it was opened and not from its content.
    const std::string bytes = WriteScene("sheets.csb", R"(<Textures><Sheet Path="/etc/sheet.plist"/></Textures>)" +
                                                           SceneRoot(SceneElement("Node", "Sheets")));
    WriteScene("holder.csb", SceneRoot(SceneElement("Node", "Holder",
                                                    SceneChildren(SceneElement("ProjectNode", "In", R"(<FileData Path="sheets.csd"/>)")))));
    // This load has to come first: the list is still empty, so the check below it can show that
    // opening by name reports nothing.
    ASSERT_NE(CSLoader::createNode("sheets.csb"), nullptr);
    EXPECT_TRUE(heard.misses.empty());
    ASSERT_NE(CSLoader::createNodeFromData(SceneData(bytes), nullptr), nullptr);
    ASSERT_NE(CSLoader::createNode("holder.csb"), nullptr);
    // One report comes from the load from data and one from sheets.csb nested in holder.csb. The
    // scenes themselves still load, so a refused sheet does not fail the file.
    EXPECT_EQ(heard.misses, (std::vector<std::string>{"refused sprite sheet name /etc/sheet.plist",
                                                      "refused sprite sheet name /etc/sheet.plist"}));
}

TEST_F(SceneLoaderTest, AFileThatNestsItselfIsRefusedDirectlyOrThroughAnother) {
    const auto nesting = [](const std::string& name, const std::string& path) {
        // The nested node is named after the path it points to, so a test can ask for "Into b.csd"
        // and know which step of the chain it holds.
        return SceneRoot(SceneElement("Node", name, SceneChildren(SceneElement("ProjectNode", "Into " + path, "<FileData Path=\"" + path + "\"/>"))));
    };
    WriteScene("a.csb", nesting("A", "b.csd"));
    WriteScene("b.csb", nesting("B", "a.csd"));
    // The path is spelled "./self.csd" while the file is opened as "self.csb". The cycle is found
    // only if both spellings come down to one name before they are compared.
    WriteScene("self.csb", nesting("Self", "./self.csd"));
    Node* a = CSLoader::createNode("a.csb");
    ASSERT_NE(a, nullptr);
    Node* b = a->getChildByName("Into b.csd");
    ASSERT_NE(b, nullptr) << "b is built inside a";
    // Loading goes a, then b inside it, then a again, which is refused. The refused node is not
    // attached at all, so b has no children, not even an empty one.
    EXPECT_EQ(b->getChildrenCount(), 0) << "a inside b would be a again";
    Node* self = CSLoader::createNode("self.csb");
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->getChildrenCount(), 0);
    // A refusal in the middle of a build must leave the handler stack level as well, or the next
    // file would bind its callbacks to a stale screen.
    EXPECT_EQ(CSLoader::getInstance()->getHandlerDepth(), 0u);
}

TEST_F(SceneLoaderTest, NestedNamesResolveOnlyInsideTheAssetRoots) {
    // A scene beside the test's folder, which the search path would reach through "..".
    const std::string outsideName = mFolder.filename().string() + "-outside.csb";
    const std::filesystem::path outside = mFolder.parent_path() / outsideName;
    const std::string outsideBytes = SceneBytes(SceneRoot(SceneElement("Node", "Outside", SceneChildren(SceneElement("Node", "Secret")))));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader could look for it.
    std::ofstream(outside, std::ios::binary).write(outsideBytes.data(), static_cast<std::streamsize>(outsideBytes.size()));
    HeardMiss heard;
    CSLoader::setMissReporter(&HeardMiss::Hear, &heard);
    // Joined to the search path, which is the test folder, this leads to the parent folder where
    // the file really exists. An empty result therefore means a refusal and not a missing file.
    const std::string dotted = "../" + outsideName;
    WriteScene("escape.csb",
               SceneRoot(SceneElement("Node", "Root",
                            SceneChildren(SceneElement("ProjectNode", "Dotted", "<FileData Path=\"" + dotted + "\"/>") +
                                     SceneElement("ProjectNode", "Absolute", "<FileData Path=\"" + outside.string() + "\"/>")))));
    Node* root = CSLoader::createNode("escape.csb");
    // The file is removed straight after the load and before the first assertion, because a failed
    // ASSERT leaves the test at once and would leave the file behind.
    std::filesystem::remove(outside);
    ASSERT_NE(root, nullptr);
    for (const char* name : {"Dotted", "Absolute"}) {
        Node* nested = root->getChildByName(name);
        ASSERT_NE(nested, nullptr) << name;
        // A refused name still leaves a node under its own name, without children. Had the outside
        // scene been read, Secret would be there.
        EXPECT_EQ(nested->getChildrenCount(), 0) << name << ": the outside scene is not read";
    }
    EXPECT_EQ(heard.misses, (std::vector<std::string>{"refused nested file name " + dotted,
                                                      "refused nested file name " + outside.string()}));
}

TEST_F(SceneLoaderTest, EntryPointsGoByTheExactExtension) {
    WriteScene("plain.csb", SceneRoot(SceneElement("Node", "Plain")));
    // The whole name is "csb", with no dot, and it counts as having the extension.
    WriteScene("csb", SceneRoot(SceneElement("Node", "Bare")));
    WriteScene("upper.CSB", SceneRoot(SceneElement("Node", "Upper")));
    EXPECT_EQ(CSLoader::createNode("upper.CSB"), nullptr);
    ASSERT_NE(CSLoader::createNode("csb"), nullptr);
    EXPECT_EQ(CSLoader::createNode("csb")->getName(), "Bare");
    int calls = 0;
    // plain exists as a .csb file, but the name asked for ends in .json. Such a name is turned
    // away before any build starts, so the callback hears nothing, not even null.
    EXPECT_EQ(CSLoader::createNodeWithCallback("plain.json", [&](palo2d::Ref*) { ++calls; }), nullptr);
    EXPECT_EQ(calls, 0);
    std::vector<Node*> heard;
    Node* missing = CSLoader::createNodeWithCallback("missing.csb", [&](palo2d::Ref* node) { heard.push_back(static_cast<Node*>(node)); });
    // A missing file with the right extension is treated differently from a wrong extension: the
    // caller gets an empty node, and the callback hears that same node once.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getChildrenCount(), 0);
    EXPECT_EQ(heard, std::vector<Node*>{missing});
}

TEST_F(SceneLoaderTest, TruncatedFlippedAndGarbageBuffersGiveNullAndAreNeverReadOutside) {
    // The scene has a timeline, a screen, a callback and a nested file, so that the damage below
    // can fall on many kinds of table and string.
    const std::string bytes = SceneBytes(
        R"(<Animation Duration="3"><Timeline ActionTag="1" Property="Alpha"><Frame Value="3"/></Timeline></Animation>)" +
        SceneRoot(SceneScreen("R", SceneChildren(SceneElement("Widget", "W", "", R"(CallBackType="Click" CallBackName="c")") +
                                  SceneElement("ProjectNode", "P", R"(<FileData Path="none.csd"/>)")))));
    // The undamaged bytes have to load first; otherwise the nulls below would prove nothing about
    // the damage.
    ASSERT_NE(CSLoader::createNodeFromData(SceneData(bytes), nullptr), nullptr);
    // Tries each shorter length, from an empty buffer to one byte missing. None of these may pass,
    // however little is cut off.
    for (size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_EQ(CSLoader::createNodeFromData(SceneData(bytes.substr(0, length)), nullptr), nullptr) << length;
    }
    WriteBytes("cut.csb", bytes.substr(0, bytes.size() / 2));
    EXPECT_EQ(CSLoader::createNode("cut.csb"), nullptr);
    // Every byte flipped in turn: each copy either verifies and builds or gives null; the
    // sanitizers watch that no read leaves the buffer.
    for (size_t at = 0; at < bytes.size(); ++at) {
        std::string flipped = bytes;
        // The mask is not zero, so the byte really changes. No result is expected of the load,
        // since a flip in a letter of a name can leave a sound file.
        flipped[at] = static_cast<char>(flipped[at] ^ 0xA5);
        CSLoader::createNodeFromData(SceneData(flipped), nullptr);
    }
    // The seed is fixed, so a round that fails comes back with the same bytes on the next run.
    std::mt19937 random(94);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 511, so empty and very short buffers are among them.
        std::string garbage(static_cast<size_t>(random() % 512), '\0');
        for (char& byte : garbage) byte = static_cast<char>(random());
        CSLoader::createNodeFromData(SceneData(garbage), nullptr);
    }
    EXPECT_EQ(CSLoader::getInstance()->getHandlerDepth(), 0u);
}

TEST_F(SceneLoaderTest, AnOptionsTableThatLacksWhatItsReaderReadsMakesTheFileDamaged) {
    // A plain node whose options are an empty table: sound as a table, but without the name,
    // the custom property and the structs that the node reader reads.
    flatbuffers::FlatBufferBuilder fbb;
    // A table started and finished with no field added is valid for the buffer format. Only a
    // check that knows which fields the reader needs can refuse it.
    const auto empty = OptionsDataBuilder(fbb).Finish();
    const auto wrapper = CreateSceneOptionsWrapper(fbb, empty);
    const auto tree = CreateSceneNodeTree(fbb, fbb.CreateString("Node"), fbb.CreateVector<flatbuffers::Offset<SceneNodeTree>>({}),
                                          wrapper, fbb.CreateString(""));
    fbb.Finish(CreateSceneFileRoot(fbb, 0, 0, 0, tree));
    const std::string bytes(reinterpret_cast<const char*>(fbb.GetBufferPointer()), fbb.GetSize());
    EXPECT_FALSE(CSLoader::verifySceneFile(fbb.GetBufferPointer(), fbb.GetSize()));
    EXPECT_EQ(CSLoader::createNodeFromData(SceneData(bytes), nullptr), nullptr);
    // A chain of plain nodes as deep as the verifier allows loads; one level deeper, the file is
    // refused as a whole.
    const auto chain = [](unsigned levels) {
        // The chain is written from the innermost node outwards, because a table can refer only to
        // what is already in the buffer. In the first round node is still null and the leaf gets
        // an empty list of children.
        flatbuffers::FlatBufferBuilder deep;
        flatbuffers::Offset<SceneNodeTree> node;
        for (unsigned level = 0; level < levels; ++level) {
            std::vector<flatbuffers::Offset<SceneNodeTree>> children;
            if (!node.IsNull()) children.push_back(node);
            // The class has no reader and the node no options, so missing options cannot be the
            // cause of a refusal and the depth alone decides.
            node = CreateSceneNodeTree(deep, deep.CreateString("ClassWithoutReader"), deep.CreateVector(children));
        }
        deep.Finish(CreateSceneFileRoot(deep, 0, 0, 0, node));
        return std::string(reinterpret_cast<const char*>(deep.GetBufferPointer()), deep.GetSize());
    };
    // The file's root table takes up one level itself, so the deepest chain allowed has one node
    // fewer than the limit. If the limit were 10, nine nodes would pass and ten would not.
    const std::string allowed = chain(CSLoader::kMaxTableDepth - 1);
    const std::string tooDeep = chain(CSLoader::kMaxTableDepth);
    EXPECT_TRUE(CSLoader::verifySceneFile(reinterpret_cast<const uint8_t*>(allowed.data()), allowed.size()));
    EXPECT_FALSE(CSLoader::verifySceneFile(reinterpret_cast<const uint8_t*>(tooDeep.data()), tooDeep.size()));
    EXPECT_EQ(CSLoader::createNodeFromData(SceneData(tooDeep), nullptr), nullptr);
    // Forty levels whose two children are one shared subtree: a file of a few kilobytes that would
    // stand for two to the fortieth nodes.
    flatbuffers::FlatBufferBuilder shared;
    flatbuffers::Offset<SceneNodeTree> level = CreateSceneNodeTree(shared, shared.CreateString("ClassWithoutReader"));
    for (int i = 0; i < 40; ++i) {
        // Both entries are the same offset, so each round adds one small table while the number of
        // nodes reached by walking the tree doubles and gains one: 1, 3, 7 and so on.
        const std::vector<flatbuffers::Offset<SceneNodeTree>> twice{level, level};
        level = CreateSceneNodeTree(shared, shared.CreateString("ClassWithoutReader"), shared.CreateVector(twice));
    }
    shared.Finish(CreateSceneFileRoot(shared, 0, 0, 0, level));
    // The small size shows that the refusal below cannot rest on the length of the file; the
    // verifier has to limit how much it walks.
    EXPECT_LT(shared.GetSize(), 8192u);
    EXPECT_FALSE(CSLoader::verifySceneFile(shared.GetBufferPointer(), shared.GetSize()));
}

TEST_F(SceneLoaderTest, LegacyClassNamesMapExactly) {
    const CSLoader* loader = CSLoader::getInstance();
    const std::pair<const char*, const char*> rows[] = {
        {"Panel", "Layout"},          {"TextArea", "Text"},       {"TextButton", "Button"}, {"Label", "Text"},
        {"LabelAtlas", "TextAtlas"},  {"LabelBMFont", "TextBMFont"}, {"panel", "panel"},   {"Panel2", "Panel2"},
    };
    // Names in the table are replaced and others come back as they are. "panel" and "Panel2" show
    // that the match needs the same case and the whole name, not just its beginning.
    for (const auto& [stored, used] : rows) EXPECT_EQ(loader->getGuiClassName(stored), used) << stored;
}

} // namespace

namespace {

// The fraction is cut off, not rounded: 128 under a parent of 200 is 128 * 200 / 255 = 100.39,
// which gives 100. A parent of 255 leaves the value as it was.
uint8_t CascadedChannel(uint8_t own, uint8_t parent) { return static_cast<uint8_t>(own * static_cast<double>(parent) / 255.0); }

// Every node of the tree shows its real colour and opacity scaled by its parent's shown ones, and
// the widgets' own renderers (protected children) by their widget's.
void ExpectCascadedFrom(Node* node, const palo2d::Color3B& colour, uint8_t opacity) {
    // The traces nest with the recursion, so a failure deep in the tree prints the names of the
    // nodes above it too.
    SCOPED_TRACE(node->getName().c_str());
    EXPECT_EQ(node->getDisplayedOpacity(), CascadedChannel(node->getOpacity(), opacity));
    EXPECT_EQ(node->getDisplayedColor().r, CascadedChannel(node->getColor().r, colour.r));
    EXPECT_EQ(node->getDisplayedColor().g, CascadedChannel(node->getColor().g, colour.g));
    EXPECT_EQ(node->getDisplayedColor().b, CascadedChannel(node->getColor().b, colour.b));
    if (auto* widget = dynamic_cast<palo2d::ui::Widget*>(node)) {
        // A widget can be its own renderer. It is then left out here, since it would be expected
        // to be scaled by its own shown value.
        if (Node* renderer = widget->getVirtualRenderer(); renderer && renderer != node) {
            EXPECT_EQ(renderer->getDisplayedOpacity(), CascadedChannel(renderer->getOpacity(), node->getDisplayedOpacity())) << "renderer";
            EXPECT_EQ(renderer->getDisplayedColor().g, CascadedChannel(renderer->getColor().g, node->getDisplayedColor().g)) << "renderer";
        }
    }
    // The shown values go down, not the node's own, so the scaling builds up level by level.
    // Handing on the own values would pass for one level and go wrong from the second.
    for (Node* child : node->getChildren()) ExpectCascadedFrom(child, node->getDisplayedColor(), node->getDisplayedOpacity());
}

} // namespace

// A file's nodes are attached child by child: each child, as its parent's callback hears it, and
// the whole tree at the end show the colours and opacities cascaded from the root down.
TEST_F(SceneLoaderTest, ColourAndOpacityCascadeThroughEveryAttachedChild) {
    const std::string image = SceneElement("ImageView", "A2", "", R"(Alpha="200")");
    // Alpha sets the node's opacity. A has 128 under the root's 200 and so shows 100, and A1 with
    // 100 under that shows 100 * 100 / 255 = 39.
    const std::string a = SceneElement(
        "Widget", "A",
        R"(<CColor A="255" R="128" G="255" B="0"/>)" +
            SceneChildren(SceneElement("Node", "A1", R"(<CColor A="255" R="255" G="100" B="255"/>)", R"(Alpha="100")") + image),
        R"(Alpha="128")");
    const std::string b = SceneElement("Widget", "B", SceneChildren(SceneElement("ImageView", "B1")), R"(Alpha="64")");
    WriteScene("cascade.csb",
               SceneRoot(SceneElement("Node", "Root", R"(<CColor A="255" R="200" G="100" B="50"/>)" + SceneChildren(a + b), R"(Alpha="200")")));
    int heard = 0;
    Node* root = CSLoader::createNodeWithCallback("cascade.csb", [&](palo2d::Ref* built) {
        auto* node = static_cast<Node*>(built);
        Node* parent = node->getParent();
        // The root is heard last and has no parent to compare with. Each other node must already
        // be attached when it is heard, which the count of five below confirms: A1, A2, A, B1 and
        // B.
        if (!parent) return;
        ++heard;
        SCOPED_TRACE(node->getName().c_str());
        EXPECT_EQ(node->getDisplayedOpacity(), CascadedChannel(node->getOpacity(), parent->getDisplayedOpacity()));
        EXPECT_EQ(node->getDisplayedColor().g, CascadedChannel(node->getColor().g, parent->getDisplayedColor().g));
    });
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(heard, 5);
    ASSERT_EQ(root->getChildrenCount(), 2);
    EXPECT_EQ(root->getChildByName("A")->getDisplayedOpacity(), 100);
    // White and full opacity change nothing, so the root is expected to show exactly its own
    // values.
    ExpectCascadedFrom(root, palo2d::Color3B::WHITE, 255);
}

namespace {

// Every node of the tree under the root, by its path of names, with its box in the root's space
// and whether it and its parents up to the root show.
struct PlacedNode {
    std::string path;
    float x0, y0, x1, y1;
    bool shown;
    bool operator==(const PlacedNode& other) const {
        // The coordinates are compared exactly, with no tolerance, so both builds have to arrive
        // at the very same numbers.
        return path == other.path && x0 == other.x0 && y0 == other.y0 && x1 == other.x1 && y1 == other.y1 && shown == other.shown;
    }
};

// GoogleTest finds this function by its name and argument type and uses it to print the nodes of a
// failed comparison; otherwise it would show raw bytes.
void PrintTo(const PlacedNode& node, std::ostream* out) {
    *out << node.path << " [" << node.x0 << "," << node.y0 << " " << node.x1 << "," << node.y1 << "]" << (node.shown ? "" : " hidden");
}

// Lists the children below node, parents before their children, in the order they are attached.
// That order is part of the comparison between two trees. The root itself is not listed.
void PlaceTree(Node* root, Node* node, const std::string& path, bool shown, std::vector<PlacedNode>& out) {
    for (Node* child : node->getChildren()) {
        const palo2d::Size size = child->getContentSize();
        // The corners go through world space and back into the root's space, so the scale and
        // position of each parent in between count, while the root's own placing drops out.
        const palo2d::Vec2 low = root->convertToNodeSpace(child->convertToWorldSpace(palo2d::Vec2(0, 0)));
        const palo2d::Vec2 high = root->convertToNodeSpace(child->convertToWorldSpace(palo2d::Vec2(size.width, size.height)));
        // Visibility is carried down, so a visible node under a hidden one is listed as hidden.
        bool childShown = shown && child->isVisible();
        // The stand-in of a part built when shown and the nested root that fills it are the one
        // node a build in place makes.
        Node* inner = child;
        if (auto* part = dynamic_cast<palo2d::DeferredNestedFile*>(child); part && part->getContent()) {
            inner = part->getContent();
            childShown = childShown && inner->isVisible();
        }
        const std::string innerName = inner->getName().c_str();
        out.push_back(PlacedNode{path + "/" + innerName, low.x, low.y, high.x, high.y, childShown});
        PlaceTree(root, inner, path + "/" + innerName, childShown, out);
    }
}

// The action manager holds a node while its action runs.
void StopEveryAction(Node* node) {
    // Stopping the top node is not enough, because nested timelines run on nodes further down,
    // such as Deep inside Panel.
    node->stopAllActions();
    for (Node* child : node->getChildren()) StopEveryAction(child);
}

std::vector<PlacedNode> PlacedTree(Node* root) {
    std::vector<PlacedNode> out;
    PlaceTree(root, root, "", true, out);
    return out;
}

} // namespace

// A nested file the build leaves for later stands as an empty node with the nested node's own
// options: nothing of it is built, announced or loaded (its sheets) until it is asked for, and
// then every node of it stands where, and as shown, as in a build that made it in place, with its
// timeline run at its speed. Only the files the top-level file places itself are left; one
// nested inside a part comes with the part. Let go, the tree goes, and a second build makes it
// anew.
TEST_F(SceneLoaderTest, ANestedFileLeftForLaterIsBuiltWhenAskedForAsItWouldHaveBeenInPlace) {
    // This file is reached twice, through the panel and through the other part, so its timeline
    // line in the record shows whether each of them was built.
    WriteScene("parts/deep.csb", R"(<Animation Duration="10"><Timeline ActionTag="1" Property="Position"><Frame X="1" Y="2"/></Timeline></Animation>)" + SceneRoot(SceneElement("Node", "DeepRoot", SceneChildren(SceneElement("Node", "DeepChild", "",
                                                                                                          R"(Tag="9")")))));
    WriteScene("parts/panel.csb",
               R"(<Textures><Sheet Path="parts/panel.plist"/></Textures><Animation Duration="30"><Timeline ActionTag="1" Property="Position"><Frame X="1" Y="2"/></Timeline></Animation>)" +
                   SceneRoot(SceneElement("Node", "PanelRoot",
                                          R"(<Size X="100" Y="50"/>)" + SceneChildren(SceneElement("Node", "Corner", R"(<Position X="30" Y="40"/><Size X="10" Y="20"/>)") +
                                                        SceneElement("Node", "Hidden", R"(<Position X="5" Y="5"/>)", R"(VisibleForFrame="False")") +
                                                        SceneElement("ProjectNode", "Deep", R"(<Position X="7" Y="8"/><FileData Path="parts/deep.csd"/>)")))));
    // Other is built at once in both runs. It is the control beside Panel, and its inner file
    // checks that a part's own nested files are not asked about.
    WriteScene("parts/other.csb", R"(<Animation Duration="5"><Timeline ActionTag="1" Property="Position"><Frame X="1" Y="2"/></Timeline></Animation>)" +
                                      SceneRoot(SceneElement("Node", "OtherRoot", SceneChildren(SceneElement("ProjectNode", "Inner", R"(<FileData Path="parts/deep.csd"/>)")))));
    WriteScene("outer.csb",
               SceneRoot(SceneElement("Node", "Outer",
                                      R"(<Size X="480" Y="320"/>)" + SceneChildren(SceneElement("Node", "Holder",
                                                                 R"(<Position X="11" Y="12"/><Size X="200" Y="100"/>)" +
                                                                     SceneChildren(SceneElement("ProjectNode", "Panel",
                                                                                                R"(<Position X="3" Y="4"/><Scale ScaleX="0.5" ScaleY="0.5"/><FileData Path="parts/panel.csd"/>)",
                                                                                                R"(InnerActionSpeed="0.5")") +
                                                                                   SceneElement("ProjectNode", "Other", R"(<FileData Path="parts/other.csd"/>)")))))));
    RecordingTimelineSource source;
    CSLoader::setTimelineSource(&source);
    Node* inPlace = CSLoader::createNode("outer.csb");
    ASSERT_NE(inPlace, nullptr);
    // Both trees are held by the test itself until their release at the end, since they are
    // compared several times across further loads.
    inPlace->retain();
    StopEveryAction(inPlace);
    source.mHeard.clear();

    std::vector<std::string> order;
    std::vector<std::string> asked;
    Node* later = nullptr;
    {
        // The rule holds for as long as this object lives, so the load has to happen inside the
        // braces. Answering true leaves that file for later and false has it built in place; here
        // just Panel is left.
        const CSLoader::DeferNestedFiles defer([&](const Node& placeholder, const kelvstl::string& fileName) {
            asked.push_back(std::string(placeholder.getName().c_str()) + " " + fileName.c_str());
            return placeholder.getName() == "Panel";
        });
        later = CSLoader::createNodeWithCallback("outer.csb", [&](palo2d::Ref* built) { order.push_back(static_cast<Node*>(built)->getName().c_str()); });
    }
    ASSERT_NE(later, nullptr);
    later->retain();
    EXPECT_EQ(asked, (std::vector<std::string>{"Panel parts/panel.csb", "Other parts/other.csb"}))
        << "only the top-level file's own nested files are asked about";
    EXPECT_EQ(order, (std::vector<std::string>{"Panel", "DeepChild", "Inner", "Other", "Holder", "Outer"})) << "nothing of the part is announced";
    EXPECT_EQ(source.mHeard, (std::vector<std::string>{"data parts/deep.csb of 10 frames", "run on Inner at 1.000000",
                                                       "data parts/other.csb of 5 frames", "run on Other at 1.000000"}))
        << "nor its timeline made";
    // The timelines made so far are stopped and the record is emptied, so what is heard next comes
    // from building the part.
    StopEveryAction(later);
    source.mHeard.clear();
    auto* part = dynamic_cast<palo2d::DeferredNestedFile*>(later->getChildByName("Holder")->getChildByName("Panel"));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getChildrenCount(), 0);
    EXPECT_EQ(part->getContent(), nullptr);
    EXPECT_TRUE(part->getSheets().empty());
    EXPECT_EQ(part->getScale(), 0.5f) << "the stand-in carries the nested node's options";

    order.clear();
    // The callback is handed over anew, as the one from the first load does not stay with the
    // part.
    Node* content = CSLoader::buildDeferredNestedFile(part, [&](palo2d::Ref* built) { order.push_back(static_cast<Node*>(built)->getName().c_str()); });
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(part->getContent(), content);
    EXPECT_EQ(later->getChildByName("Holder")->getChildByName("Panel"), content) << "found by the nested node's name, as in place";
    EXPECT_EQ(CSLoader::buildDeferredNestedFile(part, nullptr), content) << "asked again, the tree that stands";
    // Deep and its child are built together with the part, without being asked for separately, and
    // the nested root comes last under the project node's name.
    EXPECT_EQ(order, (std::vector<std::string>{"Corner", "Hidden", "DeepChild", "Deep", "Panel"}));
    EXPECT_EQ(part->getSheets(), (kelvstl::vector<kelvstl::string>{"parts/panel.plist"}));
    // The inner timeline is made and run before the outer one, and Panel still runs at 0.5: the
    // speed in the project node's element was kept from the first load until now.
    EXPECT_EQ(source.mHeard, (std::vector<std::string>{"data parts/deep.csb of 10 frames", "run on Deep at 1.000000",
                                                       "data parts/panel.csb of 30 frames", "run on Panel at 0.500000"}));
    StopEveryAction(content);
    EXPECT_EQ(PlacedTree(later), PlacedTree(inPlace));

    part->releaseContent();
    EXPECT_EQ(part->getContent(), nullptr);
    EXPECT_EQ(later->getChildByName("Holder")->getChildByName("Panel"), part);
    EXPECT_EQ(part->getChildrenCount(), 0);
    Node* again = CSLoader::buildDeferredNestedFile(part, nullptr);
    ASSERT_NE(again, nullptr);
    StopEveryAction(again);
    EXPECT_EQ(PlacedTree(later), PlacedTree(inPlace));
    // These two calls balance the retains made after the loads.
    later->release();
    inPlace->release();
}
