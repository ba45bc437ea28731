/*
 * Walks, links and unlinks the nodes of a red-black tree without looking at keys or allocating
 * anything, so the caller must choose an insertion place that fits its ordering. Insertion and
 * removal first fix the links and the anchor's leftmost and rightmost, then recolour and rotate
 * until the tree is balanced again. Balanced means that the root is black, no red node has a red
 * parent, and every path down from a node to a missing child crosses the same number of black
 * nodes. Both bind root as a reference to the anchor's parent link, so a rotation at the top
 * updates the anchor directly.
 */
#include "runtime/kelvstl/red_black_tree.h"

#include <utility>

namespace kelvstl {

namespace {

using Node = rbtree_node_base;

// A missing child counts as black, which lets the rebalancing loops test uncles and nephews
// without separate null checks.
bool IsBlack(const Node* node) { return node == nullptr || node->mColor == kRBTreeColorBlack; }

// Puts replacement where node hangs from its parent, or at the root.
void ReplaceChild(Node* node, Node* replacement, Node*& root) {
    // The root must be tested first. Its parent is the anchor, whose left and right links mean
    // leftmost and rightmost and would otherwise be overwritten.
    if (node == root)
        root = replacement;
    else if (node == node->mParent->mLeft)
        node->mParent->mLeft = replacement;
    else
        node->mParent->mRight = replacement;
}

// Needs a right child. The pivot's left subtree lies between node and pivot in order, so it can
// become node's right subtree without disturbing the sequence; colours are left to the caller.
void RotateLeft(Node* node, Node*& root) {
    Node* pivot = node->mRight;
    node->mRight = pivot->mLeft;
    if (pivot->mLeft) pivot->mLeft->mParent = node;
    pivot->mParent = node->mParent;
    // Reads node's parent link, so it has to run before that link is pointed at the pivot.
    ReplaceChild(node, pivot, root);
    pivot->mLeft = node;
    node->mParent = pivot;
}

// Mirror image of RotateLeft; needs a left child.
void RotateRight(Node* node, Node*& root) {
    Node* pivot = node->mLeft;
    node->mLeft = pivot->mRight;
    if (pivot->mRight) pivot->mRight->mParent = node;
    pivot->mParent = node->mParent;
    ReplaceChild(node, pivot, root);
    pivot->mRight = node;
    node->mParent = pivot;
}

} // namespace

Node* TreeGetMinChild(Node* node) {
    while (node->mLeft) node = node->mLeft;
    return node;
}

Node* TreeGetMaxChild(Node* node) {
    while (node->mRight) node = node->mRight;
    return node;
}

Node* TreeNextNode(Node* node) {
    if (node->mRight) return TreeGetMinChild(node->mRight);
    Node* parent = node->mParent;
    // Climbs for as long as node is a right child; the first ancestor reached from its left side
    // is the successor.
    while (node == parent->mRight) {
        node = parent;
        parent = parent->mParent;
    }
    // When the root is the rightmost node the climb passes the anchor and comes back down to
    // the root; node is then already the anchor.
    return node->mRight != parent ? parent : node;
}

Node* TreePreviousNode(Node* node) {
    if (node->mColor == kRBTreeColorRed) {
        // The anchor of an empty tree has no root to test against; its rightmost is itself.
        if (node->mParent == nullptr) return node->mRight;
        // The root is also its own grandparent, by way of the anchor, which is why the red test
        // has to come first.
        if (node->mParent->mParent == node) return node->mRight;
    }
    if (node->mLeft) return TreeGetMaxChild(node->mLeft);
    Node* parent = node->mParent;
    // Not meant for the leftmost node, which has no predecessor: the climb then ends at the
    // anchor, or at the root itself if the root is leftmost.
    while (node == parent->mLeft) {
        node = parent;
        parent = parent->mParent;
    }
    return parent;
}

void TreeInsertNode(Node* node, Node* parent, Node* anchor, RBTreeSide side) {
    Node*& root = anchor->mParent;

    node->mParent = parent;
    node->mRight = nullptr;
    node->mLeft = nullptr;
    // A red node leaves the black count of every path unchanged, so the only rule it can break is
    // that of a red node under a red parent.
    node->mColor = kRBTreeColorRed;

    if (side == kRBTreeSideRight) {
        parent->mRight = node;
        if (parent == anchor->mRight) anchor->mRight = node;
    } else {
        parent->mLeft = node; // for the anchor this also makes node the leftmost
        if (parent == anchor) {
            root = node;
            anchor->mRight = node;
        } else if (parent == anchor->mLeft) {
            anchor->mLeft = node;
        }
    }

    // The root test guards against the anchor, which is red as well. A red parent is never the
    // root, so the grandparent is a real node.
    while (node != root && node->mParent->mColor == kRBTreeColorRed) {
        Node* nodeParent = node->mParent;
        Node* grandParent = nodeParent->mParent;
        if (nodeParent == grandParent->mLeft) {
            Node* uncle = grandParent->mRight;
            // With a red uncle, recolouring is enough locally, but the grandparent turns red and
            // may now clash with its own parent, so the loop goes on from there.
            if (!IsBlack(uncle)) {
                nodeParent->mColor = kRBTreeColorBlack;
                uncle->mColor = kRBTreeColorBlack;
                grandParent->mColor = kRBTreeColorRed;
                node = grandParent;
            } else {
                // An inner grandchild is first rotated to the outside. Inserting 10, 5, 7 gives 10
                // over 5 over 7; this step makes it 10 over 7 over 5, and the rotation below puts
                // 7 on top of 5 and 10.
                if (node == nodeParent->mRight) {
                    node = nodeParent;
                    RotateLeft(node, root);
                    nodeParent = node->mParent;
                }
                nodeParent->mColor = kRBTreeColorBlack;
                grandParent->mColor = kRBTreeColorRed;
                RotateRight(grandParent, root);
                break;
            }
        } else {
            // Mirror image of the branch above. Inserting 10, 20, 30 needs only the final
            // rotation, which puts 20 on top.
            Node* uncle = grandParent->mLeft;
            if (!IsBlack(uncle)) {
                nodeParent->mColor = kRBTreeColorBlack;
                uncle->mColor = kRBTreeColorBlack;
                grandParent->mColor = kRBTreeColorRed;
                node = grandParent;
            } else {
                if (node == nodeParent->mLeft) {
                    node = nodeParent;
                    RotateRight(node, root);
                    nodeParent = node->mParent;
                }
                nodeParent->mColor = kRBTreeColorBlack;
                grandParent->mColor = kRBTreeColorRed;
                RotateLeft(grandParent, root);
                break;
            }
        }
    }
    // The loop may have reddened the root. Blackening it adds one to every path alike, so the
    // balance holds.
    root->mColor = kRBTreeColorBlack;
}

void TreeRemoveNode(Node* node, Node* anchor) {
    Node*& root = anchor->mParent;
    Node*& leftmost = anchor->mLeft;
    Node*& rightmost = anchor->mRight;

    Node* removed = node; // the node whose position actually leaves the tree
    Node* child;          // what takes the removed position (may be null)
    Node* childParent;

    if (!removed->mLeft)
        child = removed->mRight;
    else if (!removed->mRight)
        child = removed->mLeft;
    else {
        // The successor has no left child, being the minimum of its subtree, so at most a right
        // child has to be moved up into its place.
        removed = TreeGetMinChild(removed->mRight);
        child = removed->mRight;
    }

    if (removed != node) {
        // Two children: the in-order successor takes node's place and colour. Node had nodes
        // on both sides, so it was neither leftmost nor rightmost.
        node->mLeft->mParent = removed;
        removed->mLeft = node->mLeft;
        if (removed != node->mRight) {
            childParent = removed->mParent;
            if (child) child->mParent = childParent;
            childParent->mLeft = child;
            removed->mRight = node->mRight;
            node->mRight->mParent = removed;
        } else {
            // The successor is node's own right child: it keeps its right subtree and becomes the
            // parent of the gap itself.
            childParent = removed;
        }
        ReplaceChild(node, removed, root);
        removed->mParent = node->mParent;
        std::swap(removed->mColor, node->mColor);
        // From here on node carries the colour of the position that left the tree.
    } else {
        childParent = node->mParent;
        if (child) child->mParent = childParent;
        ReplaceChild(node, child, root);
        // A leftmost node has no left child, so the next one is the minimum of its right subtree
        // or else its parent. Removing the last node makes both ends the anchor and root null, as
        // in a reset tree.
        if (leftmost == node) leftmost = node->mRight ? TreeGetMinChild(child) : node->mParent;
        if (rightmost == node) rightmost = node->mLeft ? TreeGetMaxChild(child) : node->mParent;
    }

    // Taking out a red position changes no black count.
    if (node->mColor == kRBTreeColorRed) return;

    // Paths through child are one black node short here. Child may be null, so its parent is
    // tracked separately.
    while (child != root && IsBlack(child)) {
        // A null child still identifies its side: the position removed was black, so the sibling's
        // side holds a black node and cannot be null as well.
        if (child == childParent->mLeft) {
            Node* sibling = childParent->mRight;
            // A red sibling is rotated above the parent, which leaves a black sibling for the
            // cases below.
            if (!IsBlack(sibling)) {
                sibling->mColor = kRBTreeColorBlack;
                childParent->mColor = kRBTreeColorRed;
                RotateLeft(childParent, root);
                sibling = childParent->mRight;
            }
            // Reddening the sibling makes its side equally short, which moves the shortage up to
            // the parent.
            if (IsBlack(sibling->mLeft) && IsBlack(sibling->mRight)) {
                sibling->mColor = kRBTreeColorRed;
                child = childParent;
                childParent = childParent->mParent;
            } else {
                // Only the nephew nearer to child is red; rotating it outwards sets up the final
                // rotation.
                if (IsBlack(sibling->mRight)) {
                    sibling->mLeft->mColor = kRBTreeColorBlack;
                    sibling->mColor = kRBTreeColorRed;
                    RotateRight(sibling, root);
                    sibling = childParent->mRight;
                }
                sibling->mColor = childParent->mColor;
                childParent->mColor = kRBTreeColorBlack;
                if (sibling->mRight) sibling->mRight->mColor = kRBTreeColorBlack;
                // The short side gains a black node while the subtree's top keeps its old colour,
                // so nothing higher up needs work.
                RotateLeft(childParent, root);
                break;
            }
        } else {
            Node* sibling = childParent->mLeft;
            if (!IsBlack(sibling)) {
                sibling->mColor = kRBTreeColorBlack;
                childParent->mColor = kRBTreeColorRed;
                RotateRight(childParent, root);
                sibling = childParent->mLeft;
            }
            if (IsBlack(sibling->mRight) && IsBlack(sibling->mLeft)) {
                sibling->mColor = kRBTreeColorRed;
                child = childParent;
                childParent = childParent->mParent;
            } else {
                if (IsBlack(sibling->mLeft)) {
                    sibling->mRight->mColor = kRBTreeColorBlack;
                    sibling->mColor = kRBTreeColorRed;
                    RotateLeft(sibling, root);
                    sibling = childParent->mLeft;
                }
                sibling->mColor = childParent->mColor;
                childParent->mColor = kRBTreeColorBlack;
                if (sibling->mLeft) sibling->mLeft->mColor = kRBTreeColorBlack;
                RotateRight(childParent, root);
                break;
            }
        }
    }
    // A red child makes up for the missing black node simply by turning black.
    if (child) child->mColor = kRBTreeColorBlack;
}

} // namespace kelvstl
