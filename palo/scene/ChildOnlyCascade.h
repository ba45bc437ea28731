#pragma once

namespace palo2d {

class Node;

// While one is held on a thread, each child but the first added to its parent takes the parent's
// cascaded colour and opacity into its own subtree only; when it ends, the parent's whole subtree
// is cascaded once (when such a child came). An addition otherwise cascades the parent's whole
// subtree again, every earlier child included, so that a parent built child by child, as the scene
// file loader builds each node of a file, visited its subtree once per child. The nodes end as the
// additions one by one left them: each cascade recomputes every displayed colour and opacity from
// the real ones, and the last, the whole subtree's, is made at the end. A parent whose own
// displayed values are not its real ones under no cascading parent (which the whole cascade would
// change) takes each addition's whole cascade, as without one.
class ChildOnlyCascade {
public:
    explicit ChildOnlyCascade(Node* parent);
    ~ChildOnlyCascade();
    ChildOnlyCascade(const ChildOnlyCascade&) = delete;
    ChildOnlyCascade& operator=(const ChildOnlyCascade&) = delete;

    // The parent of the innermost one held on this thread, or null; that a child was added so.
    static Node* Parent();
    static void NoteAddition();

private:
    Node* mParent;
    bool mAdded = false;
    ChildOnlyCascade* mOuter;
};

} // namespace palo2d
