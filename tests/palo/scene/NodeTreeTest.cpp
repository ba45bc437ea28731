// The node tree: children drawn by local Z and then by arrival, stable across re-sorts; the
// life cycle reaching children added to a running parent; removal, including removal from
// inside a visit; names, tags and enumeration patterns.
#include "SceneTestFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace PaloSceneTests {
namespace {

using palo2d::Node;

// Builds small trees of recording nodes with Make, draws them with Visit and compares the names
// gathered in mDrawn, which has to be cleared between two visits if only the second is to count.
// The life cycle tests use plain nodes instead and call onEnter and onExit on the root by hand,
// since no scene runs it for them. Where a node's lifetime matters, the test retains the root and
// empties the current pool, so that the children live only through the tree and a removal really
// can free them.
class NodeTreeTest : public SceneTest {};

// A null change makes the second visit repeat the first, so such a row also shows that drawing
// again does not disturb the order.
struct OrderCase {
    const char* label;
    std::vector<int> zOrders;  // the children "a", "b", ... added in this order with these Z
    std::function<void(std::vector<RecordingNode*>&)> change;  // run after a first visit
    DrawLog expected;          // drawing order of the second visit; "root" is the parent
};

// Each row gets a fresh root, and the log of its second visit must match exactly: every name once,
// with the parent between the negative children and the rest.
TEST_F(NodeTreeTest, ChildrenDrawByLocalZThenArrivalAroundTheParent) {
    // In the row {2, -3, 2, -3, 0} the children are a=2, b=-3, c=2, d=-3, e=0. Sorted by Z they
    // are b, d, e, a, c, with b before d and a before c because they arrived in that order; the
    // parent is drawn after the last negative child, which gives b, d, root, e, a, c.
    const std::vector<OrderCase> cases = {
        {"added order for equal Z", {0, 0, 0}, nullptr, {"root", "a", "b", "c"}},
        {"negative Z before the parent", {0, -1, 1}, nullptr, {"b", "root", "a", "c"}},
        {"sorted by Z, stable among equals", {2, -3, 2, -3, 0}, nullptr, {"b", "d", "root", "e", "a", "c"}},
        {"reordering to the same Z does not move a child behind its equals",
         {0, 0},
         [](std::vector<RecordingNode*>& c) { c[0]->getParent()->reorderChild(c[0], 0); },
         {"root", "a", "b"}},
        {"a higher Z moves a child behind the others",
         {0, 0, 0},
         [](std::vector<RecordingNode*>& c) { c[0]->setLocalZOrder(5); },
         {"root", "b", "c", "a"}},
        {"a child to negative Z draws before the parent",
         {0, 0},
         [](std::vector<RecordingNode*>& c) { c[1]->setLocalZOrder(-2); },
         {"b", "root", "a"}},
    };
    for (const OrderCase& test : cases) {
        SCOPED_TRACE(test.label);
        RecordingNode* root = Make("root");
        std::vector<RecordingNode*> children;
        for (size_t i = 0; i < test.zOrders.size(); ++i) {
            // The names follow the index, so i = 2 makes "c"; the expected logs depend on this.
            children.push_back(Make(std::string(1, static_cast<char>('a' + i))));
            root->addChildWithZ(children.back(), test.zOrders[i]);
        }
        // This visit sorts the children, so the change acts on a list already in drawing order and
        // the next visit has to sort again by itself.
        Visit(root);
        if (test.change) test.change(children);
        mDrawn.clear();
        Visit(root);
        EXPECT_EQ(mDrawn, test.expected);
    }
}

// Z goes 0, 1, 0 for a child that was added first. The visit at Z 1 puts it behind b, and going
// back to equal Z must not restore the order in which the two were added.
TEST_F(NodeTreeTest, TheListKeepsTheOrderOfTheLastSort) {
    RecordingNode* root = Make("root");
    RecordingNode* a = Make("a");
    RecordingNode* b = Make("b");
    root->addChild(a);
    root->addChild(b);
    a->setLocalZOrder(1);
    Visit(root);
    a->setLocalZOrder(0);
    mDrawn.clear();
    Visit(root);
    EXPECT_EQ(mDrawn, (DrawLog{"root", "b", "a"})) << "equal Z again: the sorted list stays as it is";
    // a was added before b, so its arrival number can only be the larger one if it was renumbered
    // after it was added. Sorting by Z and then by arrival therefore also gives b, a, in agreement
    // with the list as it stands.
    EXPECT_GT(a->getOrderOfArrival(), b->getOrderOfArrival());
}

// The parent is moved while hidden, and the test looks at the child's matrix to see when that move
// arrives.
TEST_F(NodeTreeTest, InvisibleSubtreesAreNeitherDrawnNorRefreshed) {
    RecordingNode* root = Make("root");
    RecordingNode* hidden = Make("hidden");
    RecordingNode* below = Make("below");
    root->addChild(hidden);
    hidden->addChild(below);
    hidden->setVisible(false);
    hidden->setPositionXY(10.0f, 0.0f);
    Visit(root);
    EXPECT_EQ(mDrawn, (DrawLog{"root"}));
    // Element 12 of the matrix is the translation along x. The hidden parent is already at x = 10,
    // but the visit stops at it, so the child still has its old matrix.
    EXPECT_EQ(below->getModelViewTransform().m[12], 0.0f);
    hidden->setVisible(true);
    Visit(root);
    // Nothing is moved between the two visits, so the change made while hidden has to stay pending
    // until the subtree is visited again; if the skipped visit had used it up, this would still
    // read 0.
    EXPECT_EQ(below->getModelViewTransform().m[12], 10.0f);
}

TEST_F(NodeTreeTest, RemovalFindsOnlyDirectChildren) {
    RecordingNode* root = Make("root");
    RecordingNode* child = Make("child");
    RecordingNode* grandchild = Make("grandchild");
    RecordingNode* stranger = Make("stranger");
    root->addChild(child);
    child->addChild(grandchild);
    // Taken before the refused removal: releasing a node that the parent does not hold would lower
    // this count and free the node too early.
    const uint32_t strangerReferences = stranger->getReferenceCount();
    root->removeChild(stranger, true);
    // The caller here has no children at all, and child belongs to another parent, so it must stay
    // where it is.
    Make("empty")->removeChild(child, true);
    EXPECT_EQ(stranger->getReferenceCount(), strangerReferences);
    EXPECT_EQ(child->getParent(), root);

    root->removeChildByName("grandchild", true);
    EXPECT_EQ(grandchild->getParent(), child) << "found in the subtree, but not a child of the root";
    child->setTag(4);
    root->removeChildByTag(4, true);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 0);
    EXPECT_EQ(grandchild->getParent(), child) << "the removed child keeps its own children";
}

// The child hooks write into one list, so the test sees their order as well as the calls: enter
// before finished, and exit starts before exit.
TEST_F(NodeTreeTest, ChildrenOfARunningParentEnterAndLeaveAtOnce) {
    Node* root = Node::create();
    // The root has to be running before the child is added, as only then does addChild itself have
    // to bring the child through both enter steps.
    root->onEnter();
    root->onEnterTransitionDidFinish();
    std::vector<std::string> heard;
    Node* child = Node::create();
    child->onEnterCallback = [&] { heard.push_back("enter"); };
    child->onEnterTransitionDidFinishCallback = [&] { heard.push_back("finished"); };
    child->onExitTransitionDidStartCallback = [&] { heard.push_back("exit starts"); };
    child->onExitCallback = [&] { heard.push_back("exit"); };
    root->addChild(child);
    EXPECT_EQ(heard, (std::vector<std::string>{"enter", "finished"}));
    EXPECT_TRUE(child->isRunning());
    // The test's own reference lets it question the child after the removal without leaning on the
    // pool.
    child->retain();
    root->removeChild(child, true);
    EXPECT_EQ(heard, (std::vector<std::string>{"enter", "finished", "exit starts", "exit"}));
    EXPECT_FALSE(child->isRunning());
    child->release();
    // The root was entered by hand, so it is also taken out by hand before it goes away.
    root->onExit();
}

// A running root whose children only the tree holds: a removal frees them unless it keeps them.
static Node* NodeTreeRunningRoot(std::vector<Node*>& children, size_t count) {
    Node* root = Node::create();
    for (size_t i = 0; i < count; ++i) {
        children.push_back(Node::create());
        root->addChild(children.back());
    }
    // No parent holds the root, so it must be retained before the pool is emptied; the children
    // lose the pool's reference and keep the tree's. The caller ends with onExit and release, and
    // has to retain any child it wants to read after a removal.
    root->retain();
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    // Entering after the children were added sets them running together with the root, so that a
    // later removal calls their exit hooks.
    root->onEnter();
    root->onEnterTransitionDidFinish();
    return root;
}

// The child is removed twice at once: removeChild calls its exit hook, and the hook calls
// removeFromParent on the same child.
TEST_F(NodeTreeTest, AChildThatLeavesInItsOwnExitHookLivesThroughItsRemoval) {
    std::vector<Node*> children;
    Node* root = NodeTreeRunningRoot(children, 2);
    Node* leaving = children[0];
    int exits = 0;
    leaving->onExitCallback = [&] {
        // The inner removal may run the exit hook again. The counter lets just the first call
        // remove the child, so the hook cannot call itself without end.
        if (++exits == 1) leaving->removeFromParent();
    };
    // The hook's removal releases the tree's hold while the outer removal still runs.
    root->removeChild(leaving, true);
    // Once the hook has taken the child out, children[1] moves to index 0. An outer removal that
    // then erased at an index found earlier would take this sibling, so both the count and the
    // remaining node are checked.
    EXPECT_EQ(root->getChildrenCount(), 1);
    EXPECT_EQ(root->getChildren()[0], children[1]);
    root->onExit();
    root->release();
}

TEST_F(NodeTreeTest, RemovingAllChildrenReachesEveryChildWhenAHookRemovesASibling) {
    std::vector<Node*> children;
    Node* root = NodeTreeRunningRoot(children, 3);
    for (Node* child : children) child->retain();
    // The list changes in the middle of the walk: the exit of children[1] takes children[0] out,
    // which shifts the places of the others. Each child must still be exited, detached and
    // released once, whichever way the walk goes.
    children[1]->onExitCallback = [&] { root->removeChild(children[0], true); };
    root->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(root->getChildrenCount(), 0);
    for (size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(children[i]->getParent(), nullptr);
        EXPECT_FALSE(children[i]->isRunning()) << "a child left behind keeps its timers and actions";
        // The pool was emptied, so before the removal a child had two references, the tree's and
        // the test's. A count of 2 would mean the tree still holds it, and a second release for
        // children[0] would have freed it under the test.
        EXPECT_EQ(children[i]->getReferenceCount(), 1u) << "only the test holds it now";
    }
    root->onExit();
    root->release();
    for (Node* child : children) child->release();
}

TEST_F(NodeTreeTest, AVisitSurvivesChildrenRemovedByTheirOwnDraw) {
    RecordingNode* root = Make("root");
    RecordingNode* first = Make("first");
    RecordingNode* second = Make("second");
    RecordingNode* third = Make("third");
    root->addChild(first);
    root->addChild(second);
    root->addChild(third);
    // Only the tree holds the children: removing them frees them unless the visit keeps them.
    root->retain();
    palo2d::PoolManager::getInstance()->getCurrentPool()->clear();
    // second removes itself while its own draw hook runs, so node and hook both have to last until
    // the draw returns.
    second->mOnDraw = [root, first, second] {
        root->removeChild(first, true);
        root->removeChild(second, true);
    };
    Visit(root);
    // third moves from place 2 to place 0, behind the point the walk has reached, so it is missed
    // in this visit and drawn in the next.
    EXPECT_EQ(root->getChildrenCount(), 1);
    EXPECT_EQ(mDrawn, (DrawLog{"root", "first", "second"})) << "the list shrank under the walk";
    mDrawn.clear();
    Visit(root);
    EXPECT_EQ(mDrawn, (DrawLog{"root", "third"}));
    root->release();
}

TEST_F(NodeTreeTest, IdentityAndDescriptions) {
    Node* node = Node::create();
    EXPECT_EQ(node->getDescription(), "<Node | Tag = -1");
    EXPECT_EQ(node->getScene(), nullptr);
    // Zero means that no name was set, while the empty name has a hash of its own; lookup by name
    // uses this difference.
    EXPECT_EQ(node->getNameHash(), 0u) << "never named";
    node->setName("");
    EXPECT_EQ(node->getNameHash(), 0x811c9dc5u);
    node->setName("a");
    // For each character the hash is multiplied and then combined with the character by XOR,
    // beginning from the value of the empty name. The unsigned product wraps at 32 bits, here as
    // in the hash itself.
    EXPECT_EQ(node->getNameHash(), (0x811c9dc5u * 16777619u) ^ 'a');

    Node* object = Node::create();
    object->retain();
    node->setUserObject(object);
    object->release();
    // The count goes 1 from create, 2 by retain, 3 as the node takes the object and 2 after the
    // release. Setting the same object again has to leave it at 2.
    node->setUserObject(object);
    EXPECT_EQ(object->getReferenceCount(), 2u) << "the pool's and the node's: retained before released";
}

TEST_F(NodeTreeTest, NameLookupIsDepthFirstAndExact) {
    Node* root = Node::create();
    Node* unnamed = Node::create();
    Node* first = Node::create();
    Node* deep = Node::create();
    Node* later = Node::create();
    // Only the tag form leaves the name alone; the others set it, even to the empty name.
    root->addChildWithTag(unnamed, 0, 1);
    root->addChildWithName(first, 0, "box");
    first->addChildWithName(deep, 0, "panel");
    root->addChildWithName(later, 0, "panel");
    // later is a direct child of the root and has the same name, but box is searched with
    // everything below it before later has its turn.
    EXPECT_EQ(root->getChildByName("panel"), deep) << "an earlier child's subtree comes first";
    EXPECT_EQ(root->getChildByName("box"), first);
    // "pane" is only the beginning of "panel", and a partial name does not match.
    EXPECT_EQ(root->getChildByName("pane"), nullptr);
    EXPECT_EQ(root->getChildByName(""), nullptr) << "a node never named does not answer to the empty name";
    unnamed->setName("");
    EXPECT_EQ(root->getChildByName(""), unnamed);
    first->setTag(9);
    later->setTag(9);
    EXPECT_EQ(root->getChildByTag(9), first);
}

// stopAfter counts calls from 1, so 2 means that the second node is still reported and none after
// it.
struct PatternCase {
    const char* pattern;
    std::vector<std::string> expected;  // names called back, in order
    size_t stopAfter = 0;               // the callback answers true at this call (0: never)
};

// The names repeat at several depths, so each expected entry is the path from the root, which
// tells one button from another.
TEST_F(NodeTreeTest, EnumerationFollowsThePatterns) {
    // root: box1(button, label, inner(button)), box2(button), button
    Node* root = Node::create();
    auto add = [](Node* parent, const char* name) {
        Node* node = Node::create();
        parent->addChildWithName(node, 0, name);
        return node;
    };
    Node* box1 = add(root, "box1");
    add(box1, "button");
    add(box1, "label");
    add(add(box1, "inner"), "button");
    add(add(root, "box2"), "button");
    add(root, "button");
    auto path = [](Node* node) {
        std::string text = node->getName().c_str();
        // The walk upward stops below the root, the node without a parent, so the root's name
        // never appears: the deepest button gives "box1/inner/button".
        for (Node* parent = node->getParent(); parent && parent->getParent(); parent = parent->getParent()) {
            text = std::string(parent->getName().c_str()) + "/" + text;
        }
        return text;
    };
    // A pattern has to match the whole name, so "box" finds neither box1 nor box2. A leading "//"
    // searches all depths: a node's own children are reported first, then the subtree of each
    // child in turn, which is why the root's button comes before box1/button. A pattern that is
    // not a valid expression, such as the one ending in an open bracket, calls nothing back.
    const std::vector<PatternCase> cases = {
        {"button", {"button"}},
        {"box[0-9]", {"box1", "box2"}},
        {"box", {}},
        {"box1/button", {"box1/button"}},
        {"box[0-9]/button", {"box1/button", "box2/button"}},
        {"//button", {"button", "box1/button", "box1/inner/button", "box2/button"}},
        {"//button", {"button", "box1/button"}, 2},
        {"//", {}},
        {"/button", {}},
        {"button/..", {"box1/button", "box2/button"}},
        {"//b.*", {"box1", "box2", "button", "box1/button", "box1/inner/button", "box2/button"}},
        {"box1/(", {}},
    };
    for (const PatternCase& test : cases) {
        SCOPED_TRACE(test.pattern);
        std::vector<std::string> seen;
        root->enumerateChildren(test.pattern, [&](Node* node) {
            seen.push_back(path(node));
            // The node is recorded before the answer is given, so the one that ends the search is
            // in the list too.
            return test.stopAfter != 0 && seen.size() == test.stopAfter;
        });
        EXPECT_EQ(seen, test.expected);
    }
    // Nothing is expected of a null callback except that the call returns.
    root->enumerateChildren("//button", nullptr);
}

} // namespace
} // namespace PaloSceneTests
