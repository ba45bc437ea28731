/*
 * Tests the red-black tree node operations of kelvstl through a small set of unique ints that does
 * its own searching and leaves linking, rebalancing and unlinking to TreeInsertNode and
 * TreeRemoveNode. The tree hangs from an anchor node whose parent link is the root and whose left
 * and right links are the smallest and largest nodes. The tests change the tree and then run one
 * checker, which compares links, colours and key order with the keys that should be there. Fixed
 * cases cover trees of up to three nodes, and a seeded random run covers larger ones.
 */
#include "runtime/kelvstl/red_black_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

using namespace kelvstl;

namespace {

struct IntNode : rbtree_node_base {
    int mKey;
};

// The smallest ordered set that can sit on the node operations: unique int keys.
class IntTree {
public:
    IntTree() { TreeResetAnchor(&mAnchor); }

    rbtree_node_base* Anchor() { return &mAnchor; }
    IntNode* Root() { return static_cast<IntNode*>(mAnchor.mParent); }

    // Walks down from the root, keeping the last node seen and the side taken, which is the free
    // place for the new key. In an empty tree the loop does not run, so the anchor itself is the
    // parent and the side is left. A duplicate returns false before anything is allocated.
    bool Insert(int key) {
        rbtree_node_base* parent = &mAnchor;
        RBTreeSide side = kRBTreeSideLeft;
        for (rbtree_node_base* n = mAnchor.mParent; n;) {
            const int nodeKey = static_cast<IntNode*>(n)->mKey;
            if (key == nodeKey) return false;
            parent = n;
            side = key < nodeKey ? kRBTreeSideLeft : kRBTreeSideRight;
            n = side == kRBTreeSideLeft ? n->mLeft : n->mRight;
        }
        auto node = std::make_unique<IntNode>();
        node->mKey = key;
        TreeInsertNode(node.get(), parent, &mAnchor, side);
        // Moving the unique_ptr leaves the node at the same address, so the links made just above
        // stay valid, also when the vector grows.
        mNodes.push_back(std::move(node));
        return true;
    }

    IntNode* Find(int key) {
        for (rbtree_node_base* n = mAnchor.mParent; n;) {
            IntNode* node = static_cast<IntNode*>(n);
            if (node->mKey == key) return node;
            n = key < node->mKey ? n->mLeft : n->mRight;
        }
        return nullptr;
    }

    void Remove(IntNode* node) { TreeRemoveNode(node, &mAnchor); } // storage stays in mNodes

private:
    // The root's mParent points back at this address, so a tree that holds nodes must stay where
    // it is.
    rbtree_node_base mAnchor;
    std::vector<std::unique_ptr<IntNode>> mNodes;
};

// Checks order, parent links and colours below node; returns the black height (-1 on failure).
int CheckSubtree(const rbtree_node_base* node, const rbtree_node_base* parent, const int* low,
                 const int* high) {
    // An empty subtree counts as 1, which keeps real heights apart from -1. In the tree 1, 2, 3
    // with red leaves, each leaf returns 1 and the black root returns 2.
    if (!node) return 1;
    const int key = static_cast<const IntNode*>(node)->mKey;
    EXPECT_EQ(node->mParent, parent) << key;
    if (low) {
        EXPECT_GT(key, *low);
    }
    if (high) {
        EXPECT_LT(key, *high);
    }
    if (node->mColor == kRBTreeColorRed) {
        EXPECT_TRUE(!node->mLeft || node->mLeft->mColor == kRBTreeColorBlack) << "red-red at " << key;
        EXPECT_TRUE(!node->mRight || node->mRight->mColor == kRBTreeColorBlack) << "red-red at " << key;
    } else {
        EXPECT_EQ(node->mColor, kRBTreeColorBlack);
    }
    // This key becomes the upper bound on the left and the lower bound on the right, so a node is
    // checked against all its ancestors and not just its parent.
    const int left = CheckSubtree(node->mLeft, node, low, &key);
    const int right = CheckSubtree(node->mRight, node, &key, high);
    EXPECT_EQ(left, right) << "black heights differ at " << key;
    // Two failed subtrees both return -1 and would compare equal, hence the separate test for a
    // negative height.
    if (left < 0 || left != right) return -1;
    return left + (node->mColor == kRBTreeColorBlack ? 1 : 0);
}

// Full check of the tree against the keys it should hold, both directions of iteration.
void ExpectTreeMatches(IntTree& tree, const std::set<int>& expected) {
    rbtree_node_base* anchor = tree.Anchor();
    EXPECT_EQ(anchor->mColor, kRBTreeColorRed);
    if (expected.empty()) {
        EXPECT_EQ(anchor->mParent, nullptr);
        EXPECT_EQ(anchor->mLeft, anchor);
        EXPECT_EQ(anchor->mRight, anchor);
        return;
    }
    rbtree_node_base* root = anchor->mParent;
    // ASSERT leaves just this function; the calling test goes on.
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->mColor, kRBTreeColorBlack);
    EXPECT_GT(CheckSubtree(root, anchor, nullptr, nullptr), 0);
    EXPECT_EQ(anchor->mLeft, TreeGetMinChild(root));
    EXPECT_EQ(anchor->mRight, TreeGetMaxChild(root));

    std::vector<int> forward;
    // The size limit ends the walk if broken links form a cycle. At most one key too many is
    // collected, which is enough to make the comparison fail.
    for (rbtree_node_base* n = anchor->mLeft; n != anchor && forward.size() <= expected.size();
         n = TreeNextNode(n))
        forward.push_back(static_cast<IntNode*>(n)->mKey);
    EXPECT_EQ(forward, std::vector<int>(expected.begin(), expected.end()));

    std::vector<int> backward;
    // The step back from the smallest node is replaced by the anchor, so the loop does not depend
    // on what TreePreviousNode returns there.
    for (rbtree_node_base* n = TreePreviousNode(anchor); n != anchor && backward.size() <= expected.size();
         n = (n == anchor->mLeft ? anchor : TreePreviousNode(n)))
        backward.push_back(static_cast<IntNode*>(n)->mKey);
    EXPECT_EQ(backward, std::vector<int>(expected.rbegin(), expected.rend()));
}

} // namespace

TEST(RedBlackTree, EmptyTreeAnchor) {
    IntTree tree;
    ExpectTreeMatches(tree, {});
    // Stepping back from the anchor of an empty tree must not chase the missing root.
    EXPECT_EQ(TreePreviousNode(tree.Anchor()), tree.Anchor());
}

TEST(RedBlackTree, AscendingInsertRotatesToBlackRoot) {
    IntTree tree;
    for (int k : {1, 2, 3}) tree.Insert(k);
    IntNode* root = tree.Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->mKey, 2);
    EXPECT_EQ(root->mColor, kRBTreeColorBlack);
    ASSERT_TRUE(root->mLeft && root->mRight);
    EXPECT_EQ(static_cast<IntNode*>(root->mLeft)->mKey, 1);
    EXPECT_EQ(static_cast<IntNode*>(root->mRight)->mKey, 3);
    EXPECT_EQ(root->mLeft->mColor, kRBTreeColorRed);
    EXPECT_EQ(root->mRight->mColor, kRBTreeColorRed);
    EXPECT_EQ(static_cast<IntNode*>(TreePreviousNode(tree.Anchor()))->mKey, 3);
    ExpectTreeMatches(tree, {1, 2, 3});
}

TEST(RedBlackTree, SingleRootIsBothEnds) {
    IntTree tree;
    tree.Insert(5);
    EXPECT_EQ(TreeNextNode(tree.Root()), tree.Anchor());
    EXPECT_EQ(TreePreviousNode(tree.Anchor()), tree.Root());
    tree.Remove(tree.Root());
    ExpectTreeMatches(tree, {});
    tree.Insert(6); // the emptied anchor is usable again
    ExpectTreeMatches(tree, {6});
}

TEST(RedBlackTree, RandomInsertsAndRemovalsMatchStdSet) {
    std::mt19937 random(12345);
    for (int round = 0; round < 4; ++round) {
        IntTree tree;
        std::set<int> expected;
        // The four rounds draw keys below 50, 350, 650 and 950.
        const int range = 50 + round * 300; // small ranges hit duplicates and empty trees often
        for (int step = 0; step < 3000; ++step) {
            const int key = static_cast<int>(random() % range);
            // About two steps in three insert; the others remove the key if it is present.
            if (random() % 3 != 0) {
                EXPECT_EQ(tree.Insert(key), expected.insert(key).second);
            } else if (IntNode* node = tree.Find(key)) {
                tree.Remove(node);
                expected.erase(key);
            } else {
                EXPECT_EQ(expected.count(key), 0u);
            }
            if (step % 50 == 0) ExpectTreeMatches(tree, expected);
        }
        ExpectTreeMatches(tree, expected);
        // Drain in an order that removes the ends and inner nodes alike.
        std::vector<int> keys(expected.begin(), expected.end());
        std::shuffle(keys.begin(), keys.end(), random);
        for (size_t i = 0; i < keys.size(); ++i) {
            // Find must succeed here, because the keys were copied from the expected set that the
            // tree was just compared with.
            tree.Remove(tree.Find(keys[i]));
            expected.erase(keys[i]);
            if (i % 16 == 0) ExpectTreeMatches(tree, expected);
        }
        ExpectTreeMatches(tree, expected);
        if (HasFailure()) return;
    }
}
