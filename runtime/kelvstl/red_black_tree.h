#pragma once
// Node-level operations of our red-black tree, on which the ordered map and set rest. The
// tree keeps an anchor node of the same layout: its right link is the rightmost node, its
// left link the leftmost node and its parent link the root. The anchor is red, so it can be
// told apart from the (always black) root, whose parent is the anchor.
#include <cstdint>

namespace kelvstl {

enum RBTreeColor : uint8_t {
    kRBTreeColorRed = 0,
    kRBTreeColorBlack = 1,
};

enum RBTreeSide {
    kRBTreeSideLeft = 0,
    kRBTreeSideRight = 1,
};

struct rbtree_node_base {
    rbtree_node_base* mRight;
    rbtree_node_base* mLeft;
    rbtree_node_base* mParent;
    uint8_t mColor;
};

// Makes anchor describe an empty tree: it is its own leftmost and rightmost, with no root.
inline void TreeResetAnchor(rbtree_node_base* anchor) {
    anchor->mRight = anchor;
    anchor->mLeft = anchor;
    anchor->mParent = nullptr;
    anchor->mColor = kRBTreeColorRed;
}

rbtree_node_base* TreeGetMinChild(rbtree_node_base* node);
rbtree_node_base* TreeGetMaxChild(rbtree_node_base* node);

// In-order successor; the successor of the rightmost node is the anchor.
rbtree_node_base* TreeNextNode(rbtree_node_base* node);
// In-order predecessor; from the anchor it yields the rightmost node (the anchor itself for an
// empty tree).
rbtree_node_base* TreePreviousNode(rbtree_node_base* node);

// Links node as the side child of parent (parent is the anchor when the tree is empty, with
// side left) and rebalances.
void TreeInsertNode(rbtree_node_base* node, rbtree_node_base* parent, rbtree_node_base* anchor,
                    RBTreeSide side);
// Unlinks node and rebalances; node's own links are left stale for the caller to dispose of.
void TreeRemoveNode(rbtree_node_base* node, rbtree_node_base* anchor);

} // namespace kelvstl
