/*
 * Keeps observers in a circular doubly linked list closed by a sentinel that is a member of the
 * object. Adding allocates a node at the tail, removing unlinks and frees it, and notifying walks
 * from the head, which gives the order of adding. The list owns its nodes but not the observers.
 */
#include "game/core/Observable.h"

namespace Zazi::RivoriCore {

// An empty list is the sentinel linked to itself, so linking and unlinking need no null tests.
Observable::Observable() {
    mHead.mNext = &mHead;
    mHead.mPrevious = &mHead;
    mHead.mObserver = nullptr;
}

Observable::~Observable() {
    Node* node = mHead.mNext;
    while (node != &mHead) {
        Node* next = node->mNext;
        FreeCoreBlock(node);
        node = next;
    }
    mHead.mNext = &mHead;
    mHead.mPrevious = &mHead;
    mObserverCount = 0;
}

void Observable::Notify(int32_t event) {
    // The next node is taken before the call so that an observer may take itself off.
    Node* node = mHead.mNext;
    while (node != &mHead) {
        Node* next = node->mNext;
        node->mObserver->OnNotify(event);
        node = next;
    }
}

bool Observable::AddObserver(RivoriBaseApp::IObserver* observer) {
    if (!observer || HasObserver(observer)) return false;
    auto* node = static_cast<Node*>(AllocCoreBlock(sizeof(Node)));
    if (!node) return false;
    node->mObserver = observer;
    node->mNext = &mHead;
    node->mPrevious = mHead.mPrevious;
    // The old tail is linked to the new node before mHead.mPrevious is overwritten, or it could no
    // longer be reached from there.
    mHead.mPrevious->mNext = node;
    mHead.mPrevious = node;
    ++mObserverCount;
    return true;
}

bool Observable::RemoveObserver(RivoriBaseApp::IObserver* observer) {
    for (Node* node = mHead.mNext; node != &mHead; node = node->mNext) {
        if (node->mObserver != observer) continue;
        node->mPrevious->mNext = node->mNext;
        node->mNext->mPrevious = node->mPrevious;
        FreeCoreBlock(node);
        --mObserverCount;
        return true;
    }
    return false;
}

bool Observable::HasObserver(const RivoriBaseApp::IObserver* observer) const {
    for (const Node* node = mHead.mNext; node != &mHead; node = node->mNext) {
        if (node->mObserver == observer) return true;
    }
    return false;
}

} // namespace Zazi::RivoriCore
