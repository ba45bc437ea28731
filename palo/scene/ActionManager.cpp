/*
 * Steps the actions of unpaused nodes once per frame and drops the finished ones. Each node with
 * actions has one entry, which holds a reference on the node and a plArray of retained actions; a
 * list gives the order of the walk and a map finds the entry by node. A step may add or remove
 * actions, even the running one, so removals keep the entry being walked and the running action
 * alive and mark them as salvaged, and update finishes the job afterwards. Outside update, an
 * emptied entry is deleted at once.
 */
#include "palo/scene/ActionManager.h"

#include "palo/runtime/plArray.h"
#include "palo/scene/Action.h"
#include "palo/scene/Node.h"

namespace palo2d {

ActionManager::~ActionManager() {
    for (auto it = mEntries.begin(); it != mEntries.end();) {
        Node* target = it->target;
        // The iterator moves on first, because the removal erases the entry it stood on.
        ++it;
        removeAllActionsFromTarget(target);
    }
}

ActionManager::Entry* ActionManager::findEntry(const Node* target) const {
    const auto found = mEntryByTarget.find(target);
    return found == mEntryByTarget.end() ? nullptr : &*found->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* entry = findEntry(target);
    if (!entry) {
        mEntries.push_back(Entry{});
        auto it = std::prev(mEntries.end());
        entry = &*it;
        // The paused argument counts only when the entry is made; a node that already has one
        // keeps its state.
        entry->paused = paused;
        target->retain();
        entry->target = target;
        mEntryByTarget[target] = it;
    }
    if (!entry->actions) {
        entry->actions = plArrayNew(4);
    } else if (entry->actions->num == entry->actions->max) {
        // Appending does not grow the array, so a full one doubles here, from 4 to 8 at the fifth
        // action.
        plArrayDoubleCapacity(entry->actions);
    }
    plArrayAppendObject(entry->actions, action);
    action->startWithTarget(target);
}

void ActionManager::removeActionAtIndex(ssize_t index, Entry* entry) {
    Action* action = static_cast<Action*>(entry->actions->arr[index]);
    // The running action needs an extra reference, or the removal could destroy it inside its own
    // step; update releases it after the step.
    if (action == entry->currentAction && !entry->currentActionSalvaged) {
        entry->currentAction->retain();
        entry->currentActionSalvaged = true;
    }
    // If A, B and C are running and B's step removes A, B moves to place 0 and actionIndex goes
    // from 1 to 0, so the loop's increment reaches C next.
    plArrayRemoveObjectAtIndex(entry->actions, index, true);
    // The walk of update goes on with the action that moved into the freed place.
    if (entry->actionIndex >= index) --entry->actionIndex;
    if (entry->actions->num == 0) {
        if (mCurrentEntry == entry) {
            mCurrentEntrySalvaged = true;
        } else {
            deleteEntry(entry);
        }
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action || mEntries.empty()) return;
    // For a finished action, update calls stop before the removal, which clears the current
    // target; the original target still leads to the entry.
    Entry* entry = findEntry(action->getOriginalTarget());
    if (!entry || !entry->actions) return;
    const ssize_t index = plArrayGetIndexOfObject(entry->actions, action);
    if (index < 0) return;
    removeActionAtIndex(index, entry);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) return;
    Entry* entry = findEntry(target);
    if (!entry) return;
    if (entry->actions && plArrayContainsObject(entry->actions, entry->currentAction) && !entry->currentActionSalvaged) {
        entry->currentAction->retain();
        entry->currentActionSalvaged = true;
    }
    if (entry->actions) plArrayRemoveAllObjects(entry->actions);
    if (mCurrentEntry == entry) {
        mCurrentEntrySalvaged = true;
    } else {
        deleteEntry(entry);
    }
}

void ActionManager::deleteEntry(Entry* entry) {
    if (entry->actions) plArrayFree(entry->actions);
    // Copied out because erasing the list element destroys the entry, and the node is released
    // after that.
    Node* target = entry->target;
    const auto found = mEntryByTarget.find(target);
    if (found != mEntryByTarget.end()) {
        const EntryList::iterator it = found->second;
        mEntryByTarget.erase(found);
        mEntries.erase(it);
    }
    // The entry is out of the table first, so the node's own clean-up finds nothing to remove.
    target->release();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* entry = findEntry(target);
    if (!entry || !entry->actions) return nullptr;
    for (ssize_t i = 0; i < entry->actions->num; ++i) {
        Action* action = static_cast<Action*>(entry->actions->arr[i]);
        // The earliest added match wins. Asking for INVALID_TAG finds the first action that was
        // never given a tag.
        if (action->getTag() == tag) return action;
    }
    return nullptr;
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* entry = findEntry(target);
    return entry && entry->actions ? entry->actions->num : 0;
}

void ActionManager::pauseTarget(Node* target) {
    // The flag is read before the node's actions are walked, so a pause made by one of them takes
    // effect on the next update. Without an entry nothing is remembered.
    if (Entry* entry = findEntry(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = findEntry(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Entry* entry = findEntry(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt) {
    for (auto it = mEntries.begin(); it != mEntries.end();) {
        Entry* entry = &*it;
        mCurrentEntry = entry;
        mCurrentEntrySalvaged = false;
        if (!entry->paused) {
            // The count is read again on every pass: actions come and go during their steps.
            for (entry->actionIndex = 0; entry->actions && entry->actionIndex < entry->actions->num;
                 ++entry->actionIndex) {
                entry->currentAction = static_cast<Action*>(entry->actions->arr[entry->actionIndex]);
                if (entry->currentAction) {
                    entry->currentActionSalvaged = false;
                    entry->currentAction->step(dt);
                    if (entry->currentActionSalvaged) {
                        // Removed during its own step and kept alive only for it.
                        entry->currentAction->release();
                    } else if (entry->currentAction->isDone()) {
                        entry->currentAction->stop();
                        Action* done = entry->currentAction;
                        // Cleared before removeAction, which would otherwise take the action for a
                        // running one and add a reference that nobody releases.
                        entry->currentAction = nullptr;
                        removeAction(done);
                    }
                }
                entry->currentAction = nullptr;
            }
        }
        // Read after the actions ran, so entries made or deleted meanwhile are accounted for.
        ++it;
        // An entry that was emptied and then filled again during the walk stays, although it is
        // marked.
        const bool emptied = entry->actions == nullptr || entry->actions->num == 0;
        if (mCurrentEntrySalvaged && emptied) {
            deleteEntry(entry);
        } else if (entry->target->getReferenceCount() == 1) {
            // Nobody but the manager holds the node: it goes with its actions. An action that
            // someone else still holds must not keep pointing at the freed node.
            if (entry->actions) {
                for (ssize_t i = 0; i < entry->actions->num; ++i) {
                    Action* action = static_cast<Action*>(entry->actions->arr[i]);
                    action->setTarget(nullptr);
                    action->setOriginalTarget(nullptr);
                }
            }
            deleteEntry(entry);
        }
    }
    // From here on, removals delete emptied entries directly.
    mCurrentEntry = nullptr;
}

} // namespace palo2d
