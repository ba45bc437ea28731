#pragma once
// Runs the actions of the UI engine's nodes: one entry per node that has actions, each with its
// actions in the order they were added, and every running action stepped once per update. The
// director makes one and advances it before every other update of the scheduler. Anything may
// change from inside an action's step (actions start and stop actions of any node, their own
// included, and let go of the last outside reference to a node): an action removed during its
// own step is kept alive until the step returns, and the entry being stepped is deleted only
// when its turn ends. The manager holds a reference on every node with an entry, so no node is
// destroyed while one of its actions is stepped; a node that only the manager still holds at
// the end of its turn goes, with its actions.
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>
#include <sys/types.h>

namespace palo2d {

class Action;
class Node;
struct plArray;

class ActionManager : public Ref {
public:
    ActionManager() = default;
    ~ActionManager() override;

    // Adds the action and starts it on the node at once. paused only counts when the node has
    // no entry yet. An action must not be added twice; null arguments are ignored.
    void addAction(Action* action, Node* target, bool paused);
    // Removes one action (found through the node it was started on) without stopping it.
    void removeAction(Action* action);
    // Removes every action of the node without stopping them.
    void removeAllActionsFromTarget(Node* target);
    // The first action of the node with the tag.
    Action* getActionByTag(int tag, const Node* target) const;
    ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;
    // Steps every action of every node that is not paused.
    void update(float dt);

private:
    struct Entry {
        plArray* actions = nullptr;
        Node* target = nullptr;
        ssize_t actionIndex = 0;
        Action* currentAction = nullptr;
        bool currentActionSalvaged = false;
        bool paused = false;
    };
    // A list keeps the order in which entries were made and lets any entry but the one being
    // stepped go while update walks it; the map finds a node's entry.
    using EntryList = kelvstl::list<Entry>;

    Entry* findEntry(const Node* target) const;
    void deleteEntry(Entry* entry);
    void removeActionAtIndex(ssize_t index, Entry* entry);

    EntryList mEntries;
    kelvstl::hash_map<const Node*, EntryList::iterator> mEntryByTarget;
    Entry* mCurrentEntry = nullptr;
    bool mCurrentEntrySalvaged = false;
};

} // namespace palo2d
