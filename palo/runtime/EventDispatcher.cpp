/*
 * Files listeners in one record per listener id and delivers events to them: fixed priorities
 * below zero first, then scene graph listeners from the front of the drawing order backwards, then
 * fixed priorities above zero. Adding, removing and resuming only set dirty flags or mark nodes;
 * the sort itself waits until the next event of that id. While a delivery runs, mInDispatch is
 * above zero: new listeners wait in a pending list and removed ones stay in place, marked
 * unregistered, so the lists being walked keep their positions. The end of the outermost delivery
 * applies those changes, deletes empty records and gives up the references taken when the
 * listeners were added. Whenever a record appears or goes, the map gets a new stamp, which
 * invalidates the record pointers kept by custom events and by the touch path.
 */
#include "palo/runtime/EventDispatcher.h"

#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/SceneGraphBridge.h"
#include "palo/runtime/ScopedDepth.h"
#include "palo/runtime/Touch.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

namespace palo2d {

namespace {

// Capacity reserved when a list is made, not a limit: a longer list simply grows.
constexpr size_t kListenerListRoom = 100;
constexpr size_t kPendingListRoom = 50;

// Every way out of a delivery lowers the depth it raised.
using DispatchDepth = ScopedDepth<int>;

// Can be null. Adding a node listener is refused then, and the recursive walks stop at the node
// they were given.
SceneGraphBridge* SceneGraph() { return SceneGraphBridge::get(); }

} // namespace

// --- the listeners of one id ---

EventDispatcher::EventListenerVector::~EventListenerVector() {
    // Frees the lists but releases no listener: whoever deletes a record has already taken its
    // listeners out and released them.
    delete mSceneGraphListeners;
    delete mFixedListeners;
}

bool EventDispatcher::EventListenerVector::empty() const {
    // A list that was never created counts the same as one that has been emptied.
    return (!mSceneGraphListeners || mSceneGraphListeners->empty()) && (!mFixedListeners || mFixedListeners->empty());
}

void EventDispatcher::EventListenerVector::push_back(EventListener* listener) {
    // Priority 0 means scene graph order. The reference to the member pointer lets the branch
    // below store a new list in the record itself, so an id with one kind of listener pays for one
    // list.
    kelvstl::vector<EventListener*>*& list = listener->getFixedPriority() == 0 ? mSceneGraphListeners : mFixedListeners;
    if (!list) {
        list = new kelvstl::vector<EventListener*>();
        list->reserve(kListenerListRoom);
    }
    list->push_back(listener);
}

void EventDispatcher::EventListenerVector::clearSceneGraphListeners() {
    delete mSceneGraphListeners;
    mSceneGraphListeners = nullptr;
}

void EventDispatcher::EventListenerVector::clearFixedListeners() {
    delete mFixedListeners;
    mFixedListeners = nullptr;
    // The index counts the negative priorities of the list just deleted. Left standing, it would
    // send the first loop of a delivery past the end of the next, shorter list.
    mGt0Index = 0;
}

// Hashes eight bytes at a time, then the remaining one to seven as a last word. An id of 11 bytes
// takes one round for bytes 0 to 7 and one for the other three.
size_t EventDispatcher::ListenerIdHash::operator()(const EventListener::ListenerID& id) const {
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    const char* at = id.data();
    size_t left = id.size();
    // Starting from the length keeps ids apart that differ just by zero bytes at the end, since
    // those add nothing to the last word.
    uint64_t hash = left * kMultiplier;
    while (left >= sizeof(uint64_t)) {
        uint64_t word;
        // Copied rather than read through a cast pointer, because the characters need not be
        // aligned for a 64-bit read.
        std::memcpy(&word, at, sizeof(word));
        hash = (std::rotl(hash, 5) ^ word) * kMultiplier;
        at += sizeof(word);
        left -= sizeof(word);
    }
    if (left > 0) {
        uint64_t word = 0;
        // The first byte lands lowest: the rest "abc" becomes 0x636261. The cast to unsigned char
        // keeps bytes above 0x7F from being sign-extended over the others.
        for (size_t i = 0; i < left; ++i) word |= static_cast<uint64_t>(static_cast<unsigned char>(at[i])) << (8 * i);
        hash = (std::rotl(hash, 5) ^ word) * kMultiplier;
    }
    // Multiplication carries differences upwards only, so the high bits are folded down for tables
    // that pick a bucket by the low ones.
    return static_cast<size_t>(hash ^ (hash >> 29));
}

// --- set-up ---

EventDispatcher::EventDispatcher() {
    // The first stamp is at least 1, so a fresh custom event, whose stamp is 0, can't pass for one
    // already looked up.
    listenerMapChanged();
    mToAddedListeners.reserve(kPendingListRoom);
    mToRemovedListeners.reserve(kPendingListRoom);
    // Never sent here; their listeners survive removeAllEventListeners all the same.
    mInternalCustomListenerIDs.insert("event_come_to_foreground");
    mInternalCustomListenerIDs.insert("event_come_to_background");
    mInternalCustomListenerIDs.insert("event_renderer_recreated");
}

EventDispatcher::~EventDispatcher() {
    // With the set empty, removeAllEventListeners spares no id and the map is cleared completely.
    mInternalCustomListenerIDs.clear();
    removeAllEventListeners();
}

Scene* EventDispatcher::getRunningScene() {
    // Without a director there is no running scene: scene graph lists stay unsorted, and the
    // camera walk for touch and mouse events is skipped.
    const Director* director = Director::peekInstance();
    return director ? director->getRunningScene() : nullptr;
}

// --- adding ---

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // Without the scene graph there is no order to file it in.
    if (!listener || !node || !SceneGraph() || !listener->checkAvailable() || listener->isRegistered()) return;
    // The node must be set before the listener is filed, since filing links the two. The paused
    // state is left alone here: forceAddEventListener resumes the listeners of a node that is
    // already running.
    listener->setAssociatedNode(node);
    // Keeps the place of the node's mask, not its value, so the touch walk reads the current mask
    // without asking the bridge.
    listener->setAssociatedNodeCameraMask(SceneGraph()->getCameraMaskLocation(node));
    listener->setFixedPriority(0);
    // Set even if the filing has to wait for a delivery to end, so a second add of the same
    // listener in the meantime is turned away.
    listener->setRegistered(true);
    addEventListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    // Priority 0 is refused because it marks scene graph listeners: push_back would file this one
    // in their list without a node.
    if (!listener || fixedPriority == 0 || !listener->checkAvailable() || listener->isRegistered()) return;
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    listener->setRegistered(true);
    // No node will resume this listener later, so it has to be active from the start.
    listener->setPaused(false);
    addEventListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const kelvstl::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    // Priority 1 places it behind the scene graph listeners of the same event name. If create
    // yields null, the add ignores it and the caller gets the null back.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::addEventListener(EventListener* listener) {
    // Filing during a delivery could grow, and so move, a list that is being walked. The listener
    // therefore hears nothing of the delivery that added it.
    if (mInDispatch == 0) {
        forceAddEventListener(listener);
    } else {
        mToAddedListeners.push_back(listener);
    }
    // One reference per registration, whichever way it went. updateListeners files the waiting
    // listeners without retaining them again.
    listener->retain();
}

void EventDispatcher::forceAddEventListener(EventListener* listener) {
    const EventListener::ListenerID& listenerID = listener->getListenerID();
    // The reference is to the slot in the map, so the record made below is stored there. The
    // lookup has already created the slot with a null pointer, which must not stay.
    EventListenerVector*& listeners = mListenerMap[listenerID];
    if (!listeners) {
        listeners = new EventListenerVector();
        listenerMapChanged();
    }
    listeners->push_back(listener);
    if (listener->getFixedPriority() == 0) {
        setDirty(listeners, DirtyFlag::SCENE_GRAPH_PRIORITY);
        Node* node = listener->getAssociatedNode();
        // Linked before the resume below, which reaches listeners through the node's list and
        // marks for sorting only nodes that have one.
        associateNodeAndEventListener(node, listener);
        // A listener on a node that isn't running keeps the paused state it came with until its
        // node is resumed.
        if (SceneGraph()->isRunning(node)) resumeEventListenersForTarget(node);
    } else {
        setDirty(listeners, DirtyFlag::FIXED_PRIORITY);
    }
}

EventDispatcher::EventListenerVector* EventDispatcher::getListeners(const EventListener::ListenerID& listenerID) const {
    // Uses find, so asking for an unknown id leaves no empty slot in the map.
    const auto found = mListenerMap.find(listenerID);
    return found == mListenerMap.end() ? nullptr : found->second;
}

void EventDispatcher::listenerMapChanged() {
    // The dispatchers live on the main thread; the counter is atomic all the same, as it is
    // shared by every dispatcher.
    static std::atomic<uint64_t> stamps{0};
    // Because the counter is shared, no two dispatchers have the same stamp. If one holds 1 and
    // another 2, an event looked up by the first carries 1, and the second looks it up afresh
    // instead of using a record that isn't its own.
    mListenerMapStamp = stamps.fetch_add(1, std::memory_order_relaxed) + 1;
}

EventDispatcher::EventListenerVector* EventDispatcher::getListenersOfEvent(const Event& event) const {
    if (event.getType() != Event::Type::CUSTOM) return getListeners(getListenerIdOfEvent(event));
    const auto& custom = static_cast<const EventCustom&>(event);
    // A null result is kept as well, so an event nobody listens to costs one comparison until the
    // map changes. The kept pointer can't outlive its record, because each deletion of a record is
    // followed by a new stamp.
    if (custom.mLookupStamp != mListenerMapStamp) {
        custom.mLookupListeners = getListeners(custom.getEventName());
        custom.mLookupStamp = mListenerMapStamp;
    }
    return static_cast<EventListenerVector*>(custom.mLookupListeners);
}

void EventDispatcher::setDirty(const EventListener::ListenerID& listenerID, DirtyFlag flag) {
    // An id without listeners has nothing to order.
    if (EventListenerVector* listeners = getListeners(listenerID)) setDirty(listeners, flag);
}

void EventDispatcher::setDirty(EventListenerVector* listeners, DirtyFlag flag) {
    // The flags are or-ed, so a pending sort of one list isn't lost when the other becomes dirty
    // too.
    listeners->setDirtyFlag(
        static_cast<DirtyFlag>(static_cast<uint32_t>(listeners->getDirtyFlag()) | static_cast<uint32_t>(flag)));
}

void EventDispatcher::associateNodeAndEventListener(Node* node, EventListener* listener) {
    // The node's list holds the listeners without retaining them; the reference belongs to the
    // registration.
    kelvstl::vector<EventListener*>*& listeners = mNodeListenersMap[node];
    if (!listeners) listeners = new kelvstl::vector<EventListener*>();
    listeners->push_back(listener);
}

void EventDispatcher::dissociateNodeAndEventListener(Node* node, EventListener* listener) {
    const auto found = mNodeListenersMap.find(node);
    if (found == mNodeListenersMap.end()) return;
    kelvstl::vector<EventListener*>* listeners = found->second;
    const auto at = std::find(listeners->begin(), listeners->end(), listener);
    if (at != listeners->end()) listeners->erase(at);
    // The entry goes with its last listener, because markNodeForSort and visitTarget take the
    // presence of an entry to mean that the node has listeners.
    if (listeners->empty()) {
        delete listeners;
        mNodeListenersMap.erase(found);
    }
}

// --- removing ---

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    // Already taken out during this delivery and waiting for its end. A second pass would queue it
    // again, and it would be released twice.
    if (std::find(mToRemovedListeners.begin(), mToRemovedListeners.end(), listener) != mToRemovedListeners.end()) return;
    // The listener is not read before it is found in a list: a node's teardown may hand in one
    // that is gone already, which is then only looked for.
    using List = kelvstl::vector<EventListener*>;
    // Where the list holds the listener (it holds it once), or -1. A scene's teardown removes its
    // labels' listeners one after the other, each where the one before it was or next to it, so
    // those places are looked at first; only with `anywhere` is the list searched.
    auto locate = [listener](const List* list, size_t hint, bool anywhere) -> ssize_t {
        if (!list) return -1;
        const size_t count = list->size();
        // After an erase at place 5 the next listener stands at 5; when removing backwards it
        // stands at 4; during a delivery, where nothing is erased, it stands at 6. With a hint of
        // 0, hint - 1 wraps to the largest size_t and fails the bounds test.
        for (const size_t at : {hint, hint + 1, hint - 1}) {
            if (at < count && (*list)[at] == listener) return static_cast<ssize_t>(at);
        }
        if (!anywhere) return -1;
        const auto found = std::find(list->begin(), list->end(), listener);
        return found == list->end() ? -1 : found - list->begin();
    };
    // Unregisters the listener, unlinks it from its node and takes it out, or leaves it in place
    // during a delivery. It may erase the record from the map, so the iterator is dead afterwards
    // and the callers return at once.
    auto takeOut = [&](ListenerMap::iterator record, List* list, ssize_t place, size_t& hint, DirtyFlag flag) {
        EventListenerVector* listeners = record->second;
        // Written first: the hint is part of the record, which may be deleted further down.
        hint = static_cast<size_t>(place);
        // Keeps the listener alive through the steps below, as giving up the registration's
        // reference might otherwise destroy it halfway.
        listener->retain();
        listener->setRegistered(false);
        if (Node* node = listener->getAssociatedNode()) {
            dissociateNodeAndEventListener(node, listener);
            listener->setAssociatedNode(nullptr);
        }
        if (mInDispatch == 0) {
            list->erase(list->begin() + place);
            listener->release();
        } else {
            // The list entry stays, and with it the registration's reference. Nulling the entry or
            // closing the gap would shift the indices of the walk in progress.
            mToRemovedListeners.push_back(listener);
        }
        // Removing a fixed listener moves the border between negative and positive priorities: of
        // -5, -1, 1, 3 the border is 2, and without -5 it is 1. The next sort counts it again.
        setDirty(listeners, flag);
        // Tells dropUnregisteredListeners that this record is worth scanning.
        if (mInDispatch != 0) listeners->setHoldsUnregistered(true);
        if (listeners->empty() && mInDispatch != 0) {
            // A delivery may hold the record: the end of the outermost one deletes it.
            mMayHoldEmptyRecords = true;
        } else if (listeners->empty()) {
            delete listeners;
            mListenerMap.erase(record);
            listenerMapChanged();
        }
        // Now (nothing in dispatch) or when the pending removals are applied, the dispatcher's
        // own reference goes.
        listener->release();
    };
    // Whether the record held the listener, which is then taken out.
    auto removeFrom = [&](ListenerMap::iterator record, bool anywhere) {
        EventListenerVector* listeners = record->second;
        List* sceneGraph = listeners->getSceneGraphPriorityListeners();
        const ssize_t inSceneGraph = locate(sceneGraph, listeners->sceneGraphRemovalHint(), anywhere);
        if (inSceneGraph >= 0) {
            takeOut(record, sceneGraph, inSceneGraph, listeners->sceneGraphRemovalHint(), DirtyFlag::SCENE_GRAPH_PRIORITY);
            return true;
        }
        List* fixed = listeners->getFixedPriorityListeners();
        const ssize_t inFixed = locate(fixed, listeners->fixedRemovalHint(), anywhere);
        if (inFixed >= 0) {
            takeOut(record, fixed, inFixed, listeners->fixedRemovalHint(), DirtyFlag::FIXED_PRIORITY);
            return true;
        }
        return false;
    };
    // Each record's likely places first (a look that changes nothing), then every list whole.
    for (auto it = mListenerMap.begin(); it != mListenerMap.end(); ++it) {
        if (removeFrom(it, false)) return;
    }
    for (auto it = mListenerMap.begin(); it != mListenerMap.end();) {
        if (removeFrom(it, true)) return;
        EventListenerVector* listeners = it->second;
        // The full search also sweeps up empty records it passes. During a delivery they are just
        // noted, since an outer call may still hold a pointer to one.
        if (listeners->empty() && mInDispatch != 0) {
            mMayHoldEmptyRecords = true;
            ++it;
        } else if (listeners->empty()) {
            delete listeners;
            it = mListenerMap.erase(it);
            listenerMapChanged();
        } else {
            ++it;
        }
    }
    // In no record, so it may have been added during this delivery and still be waiting. It is in
    // no node's list yet, and dropping the entry and its reference is enough.
    const auto pending = std::find(mToAddedListeners.begin(), mToAddedListeners.end(), listener);
    if (pending != mToAddedListeners.end()) {
        listener->setRegistered(false);
        mToAddedListeners.erase(pending);
        listener->release();
    }
}

// Removes filed and waiting listeners of the id. Outside a delivery the whole record goes; during
// one the listeners are merely unregistered and unlinked, and the record is cleaned by
// updateListeners or by a later delivery of the same id.
void EventDispatcher::removeEventListenersForListenerID(const EventListener::ListenerID& listenerID) {
    const auto found = mListenerMap.find(listenerID);
    if (found != mListenerMap.end()) {
        EventListenerVector* listeners = found->second;
        auto removeAllListenersInVector = [this](kelvstl::vector<EventListener*>* list) {
            if (!list) return;
            for (auto it = list->begin(); it != list->end();) {
                EventListener* listener = *it;
                listener->setRegistered(false);
                // Unlinked before the node is cleared, since the node is the key to the list that
                // holds the listener.
                if (Node* node = listener->getAssociatedNode()) {
                    dissociateNodeAndEventListener(node, listener);
                    listener->setAssociatedNode(nullptr);
                }
                if (mInDispatch == 0) {
                    it = list->erase(it);
                    // Released after the entry is erased: this may be the last reference, and the
                    // list must not hold a destroyed listener.
                    listener->release();
                } else {
                    ++it;
                }
            }
        };
        removeAllListenersInVector(listeners->getSceneGraphPriorityListeners());
        removeAllListenersInVector(listeners->getFixedPriorityListeners());
        // Nothing registered is left to order. A listener filed later sets the flag it needs.
        listeners->setDirtyFlag(DirtyFlag::NONE);
        if (mInDispatch != 0) listeners->setHoldsUnregistered(true);
        if (mInDispatch == 0) {
            // Both lists are empty now, so deleting the record loses no listener.
            delete listeners;
            mListenerMap.erase(found);
            listenerMapChanged();
        }
    }
    // Runs outside the lookup above, because the first listener of an id added during a delivery
    // has no record yet.
    for (auto it = mToAddedListeners.begin(); it != mToAddedListeners.end();) {
        EventListener* listener = *it;
        if (listener->getListenerID() == listenerID) {
            listener->setRegistered(false);
            it = mToAddedListeners.erase(it);
            listener->release();
        } else {
            ++it;
        }
    }
}

void EventDispatcher::removeAllEventListeners() {
    bool cleanMap = true;
    // The ids are copied first, because removing the listeners of one erases its record from the
    // map that would be iterated.
    kelvstl::vector<EventListener::ListenerID> ids;
    ids.reserve(mListenerMap.size());
    for (const auto& entry : mListenerMap) {
        if (mInternalCustomListenerIDs.count(entry.first) != 0) {
            // One spared id is enough to keep the map: its record still holds listeners that must
            // go on hearing their event.
            cleanMap = false;
        } else {
            ids.push_back(entry.first);
        }
    }
    for (const EventListener::ListenerID& id : ids) removeEventListenersForListenerID(id);
    if (mInDispatch == 0 && cleanMap) {
        // Only empty records are left (those of a delivery in progress stay until it ends).
        for (auto& entry : mListenerMap) delete entry.second;
        mListenerMap.clear();
        listenerMapChanged();
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    // Nothing keyed by this node may remain, as the node may be going away. Its entry in
    // mNodeListenersMap disappears with its last listener below.
    mNodePriorityMap.erase(target);
    mDirtyNodes.erase(target);
    const auto found = mNodeListenersMap.find(target);
    if (found != mNodeListenersMap.end()) {
        // Each removal edits the node's list: work on a copy.
        const kelvstl::vector<EventListener*> listeners = *found->second;
        for (EventListener* listener : listeners) removeEventListener(listener);
    }
    // Listeners added during this delivery aren't in the node's list yet and are recognised by
    // their associated node.
    for (auto it = mToAddedListeners.begin(); it != mToAddedListeners.end();) {
        EventListener* listener = *it;
        if (listener->getAssociatedNode() == target) {
            listener->setAssociatedNode(nullptr);
            listener->setRegistered(false);
            it = mToAddedListeners.erase(it);
            listener->release();
        } else {
            ++it;
        }
    }
    SceneGraphBridge* sceneGraph = SceneGraph();
    if (recursive && sceneGraph) {
        const size_t count = sceneGraph->getChildrenCount(target);
        for (size_t i = 0; i < count; ++i) removeEventListenersForTarget(sceneGraph->getChildAt(target, i), true);
    }
}

// --- pausing and ordering ---

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    // Pausing leaves the order alone, so unlike resuming it marks nothing for sorting.
    const auto found = mNodeListenersMap.find(target);
    if (found != mNodeListenersMap.end()) {
        for (EventListener* listener : *found->second) listener->setPaused(true);
    }
    // Waiting listeners take the new state too; otherwise one added and paused within the same
    // delivery would be filed still active.
    for (EventListener* listener : mToAddedListeners) {
        if (listener->getAssociatedNode() == target) listener->setPaused(true);
    }
    SceneGraphBridge* sceneGraph = SceneGraph();
    if (recursive && sceneGraph) {
        const size_t count = sceneGraph->getChildrenCount(target);
        for (size_t i = 0; i < count; ++i) pauseEventListenersForTarget(sceneGraph->getChildAt(target, i), true);
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    const auto found = mNodeListenersMap.find(target);
    if (found != mNodeListenersMap.end()) {
        for (EventListener* listener : *found->second) listener->setPaused(false);
    }
    for (EventListener* listener : mToAddedListeners) {
        if (listener->getAssociatedNode() == target) listener->setPaused(false);
    }
    // The node may have moved in the scene while it was paused, so its listeners' ranks can't be
    // relied on.
    markNodeForSort(target);
    SceneGraphBridge* sceneGraph = SceneGraph();
    if (recursive && sceneGraph) {
        const size_t count = sceneGraph->getChildrenCount(target);
        for (size_t i = 0; i < count; ++i) resumeEventListenersForTarget(sceneGraph->getChildAt(target, i), true);
    }
}

void EventDispatcher::markNodeForSort(Node* node) {
    // Collects nodes rather than flagging records at once, so many changes between two events cost
    // one pass in updateDirtyFlagForSceneGraph.
    if (mNodeListenersMap.count(node) != 0) mDirtyNodes.insert(node);
    // Every descendant too, whatever the caller's recursion.
    SceneGraphBridge* sceneGraph = SceneGraph();
    if (!sceneGraph) return;
    const size_t count = sceneGraph->getChildrenCount(node);
    for (size_t i = 0; i < count; ++i) markNodeForSort(sceneGraph->getChildAt(node, i));
}

void EventDispatcher::updateDirtyFlagForSceneGraph() {
    // The usual case when the scene has not changed since the last event.
    if (mDirtyNodes.empty()) return;
    for (Node* node : mDirtyNodes) {
        const auto found = mNodeListenersMap.find(node);
        // The node lost its listeners after it was marked, so there is nothing to flag.
        if (found == mNodeListenersMap.end()) continue;
        for (EventListener* listener : *found->second) setDirty(listener->getListenerID(), DirtyFlag::SCENE_GRAPH_PRIORITY);
    }
    mDirtyNodes.clear();
}

void EventDispatcher::sortEventListeners(EventListenerVector* listeners) {
    const auto flag = static_cast<uint32_t>(listeners->getDirtyFlag());
    if (flag == 0) return;
    // Cleared before sorting, so the branch without a scene can put its own bit back. With both
    // bits set and no scene, the fixed list is sorted and just the scene graph bit remains for the
    // next event.
    listeners->setDirtyFlag(DirtyFlag::NONE);
    if (flag & static_cast<uint32_t>(DirtyFlag::FIXED_PRIORITY)) sortEventListenersOfFixedPriority(listeners);
    if (flag & static_cast<uint32_t>(DirtyFlag::SCENE_GRAPH_PRIORITY)) {
        Scene* scene = getRunningScene();
        if (scene) {
            sortEventListenersOfSceneGraphPriority(listeners, SceneGraph()->getSceneNode(scene));
        } else {
            // Sorted again once a scene runs; until then the last order holds.
            listeners->setDirtyFlag(DirtyFlag::SCENE_GRAPH_PRIORITY);
        }
    }
}

void EventDispatcher::sortEventListenersOfFixedPriority(EventListenerVector* listeners) {
    if (!listeners->getFixedPriorityListeners()) return;
    kelvstl::vector<EventListener*>& fixed = *listeners->getFixedPriorityListeners();
    // Stable: equal priorities keep the order they were added in.
    std::stable_sort(fixed.begin(), fixed.end(), [](const EventListener* a, const EventListener* b) {
        return a->getFixedPriority() < b->getFixedPriority();
    });
    // Counts the negative priorities, which is where the second fixed loop of a delivery starts.
    // Sorted priorities -5, -1, 1, 3 give 2: the first two hear the event before the scene graph,
    // the others after it.
    ssize_t index = 0;
    for (const EventListener* listener : fixed) {
        if (listener->getFixedPriority() >= 0) break;
        ++index;
    }
    listeners->setGt0Index(index);
}

void EventDispatcher::sortEventListenersOfSceneGraphPriority(EventListenerVector* listeners, Node* rootNode) {
    if (!listeners->getSceneGraphPriorityListeners()) return;
    kelvstl::vector<EventListener*>& sceneGraphListeners = *listeners->getSceneGraphPriorityListeners();
    // Ranks are rebuilt from nothing on each sort; old ones could name nodes that have since left
    // the scene.
    mNodePriorityIndex = 0;
    mNodePriorityMap.clear();
    visitTarget(rootNode, true);
    // A node the walk did not meet ranks 0: behind every node of the running scene.
    for (const EventListener* listener : sceneGraphListeners) mNodePriorityMap[listener->getAssociatedNode()];
    // Higher ranks come first, so what is drawn last hears first. Being stable, the sort keeps
    // several listeners of one node in their previous order.
    std::stable_sort(sceneGraphListeners.begin(), sceneGraphListeners.end(),
                     [this](const EventListener* a, const EventListener* b) {
                         return mNodePriorityMap.at(a->getAssociatedNode()) > mNodePriorityMap.at(b->getAssociatedNode());
                     });
}

// Walks the subtree in drawing order and, back at the root, numbers the nodes met. With equal
// global Z, a root with child A at local Z -1 and child B at 0 gives A 1, the root 2 and B 3, so B
// hears first.
void EventDispatcher::visitTarget(Node* node, bool isRootNode) {
    SceneGraphBridge* sceneGraph = SceneGraph();
    // Must come before the loops: the first one stops at the first child with a local Z of 0 or
    // more and counts on the rest being no lower.
    sceneGraph->sortAllChildren(node);
    const size_t count = sceneGraph->getChildrenCount(node);
    size_t i = 0;
    // Children behind their parent first, then the parent, then the rest: the drawing order.
    for (; i < count; ++i) {
        Node* child = sceneGraph->getChildAt(node, i);
        // A null child ends this loop as well; the second loop starts at it and skips it.
        if (!child || sceneGraph->getLocalZOrder(child) >= 0) break;
        visitTarget(child, false);
    }
    // Only nodes with listeners get a rank. Grouping by global Z lets that value outweigh the
    // place in the tree.
    if (mNodeListenersMap.count(node) != 0) mGlobalZOrderNodeMap[sceneGraph->getGlobalZOrder(node)].push_back(node);
    for (; i < count; ++i) {
        if (Node* child = sceneGraph->getChildAt(node, i)) visitTarget(child, false);
    }
    // The inner calls just collect. Numbers can be given out once the whole tree has been walked,
    // since a later node may belong to an earlier global Z group.
    if (isRootNode) {
        for (const auto& entry : mGlobalZOrderNodeMap) {
            for (Node* visited : entry.second) mNodePriorityMap[visited] = ++mNodePriorityIndex;
        }
        mGlobalZOrderNodeMap.clear();
    }
}

// --- delivering ---

void EventDispatcher::dispatchEvent(Event* event) {
    if (!mIsEnabled || !event) return;
    // Has to run before the records are sorted, as it turns marked nodes into the dirty flags the
    // sort looks at.
    updateDirtyFlagForSceneGraph();
    // From here on, adds and removals made by callbacks are deferred. The depth is still raised
    // when updateListeners runs, which is why that method takes a depth of 1 for the outermost
    // delivery.
    DispatchDepth depth(mInDispatch);
    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
        return;
    }
    // Records are deleted only at the end of the outermost delivery: the pointer holds until then.
    EventListenerVector* listeners = getListenersOfEvent(*event);
    if (listeners) {
        sortEventListeners(listeners);
        auto onEvent = [event](EventListener* listener) {
            // Set anew for each listener; it is null for those with a fixed priority.
            event->setCurrentTarget(listener->getAssociatedNode());
            if (listener->getOnEvent()) listener->getOnEvent()(event);
            return event->isStopped();
        };
        // Mouse events go through the cameras like touches; other types walk the lists directly.
        if (event->getType() == Event::Type::MOUSE) {
            dispatchTouchEventToListeners(listeners, onEvent);
        } else {
            dispatchEventToListeners(listeners, onEvent);
        }
    }
    // Called even without a record, since listeners or empty records may be waiting from
    // elsewhere.
    updateListeners(listeners, nullptr);
}

void EventDispatcher::dispatchCustomEvent(const kelvstl::string& eventName, void* optionalUserData) {
    // Lives for this one delivery, so its lookup is made each time. A sender that keeps its event
    // object saves that.
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

inline bool EventDispatcher::hears(EventListener* listener, EventListenerVector* listeners) {
    if (listener->isListening()) return true;
    // Unregistered behind the dispatcher's back: dropped at the end like a removal.
    if (!listener->isRegistered()) listeners->setHoldsUnregistered(true);
    return false;
}

template <typename Visitor>
void EventDispatcher::dispatchEventToListeners(EventListenerVector* listeners, Visitor& onEvent) {
    // The list pointers hold for the whole walk: lists are neither created nor freed before the
    // outermost delivery ends.
    kelvstl::vector<EventListener*>* fixed = listeners->getFixedPriorityListeners();
    kelvstl::vector<EventListener*>* sceneGraph = listeners->getSceneGraphPriorityListeners();
    ssize_t i = 0;
    if (fixed) {
        for (; i < listeners->getGt0Index(); ++i) {
            EventListener* listener = (*fixed)[static_cast<size_t>(i)];
            if (hears(listener, listeners) && onEvent(listener)) return;
        }
    }
    if (sceneGraph) {
        // Indices: a nested delivery may have sorted the list again, but never grows it.
        for (size_t s = 0; s < sceneGraph->size(); ++s) {
            EventListener* listener = (*sceneGraph)[s];
            if (hears(listener, listeners) && onEvent(listener)) return;
        }
    }
    if (fixed) {
        // Goes on from where the first loop stopped, which is the first positive priority.
        for (; i < static_cast<ssize_t>(fixed->size()); ++i) {
            EventListener* listener = (*fixed)[static_cast<size_t>(i)];
            if (hears(listener, listeners) && onEvent(listener)) return;
        }
    }
}

EventDispatcher::DeliveryLists& EventDispatcher::deliveryListsOfThisDepth() {
    // Depth 1 uses index 0, depth 2 index 1. Callers hold the reference while nested deliveries
    // may append, so the container must keep its elements in place as it grows. Reusing the lists
    // also saves allocating them per event.
    const auto index = static_cast<size_t>(mInDispatch > 0 ? mInDispatch - 1 : 0);
    while (mDeliveryLists.size() <= index) mDeliveryLists.emplace_back();
    return mDeliveryLists[index];
}

template <typename Visitor>
void EventDispatcher::dispatchTouchEventToListeners(EventListenerVector* listeners, Visitor& onEvent) {
    kelvstl::vector<EventListener*>* fixed = listeners->getFixedPriorityListeners();
    // Same three stages as the plain walk, but scene graph listeners are asked camera by camera
    // and need a running scene. A listener is called once for each visible camera that its node's
    // mask includes, unless the event is stopped or swallowed first.
    kelvstl::vector<EventListener*>* sceneGraphList = listeners->getSceneGraphPriorityListeners();
    ssize_t i = 0;
    if (fixed) {
        for (; i < listeners->getGt0Index(); ++i) {
            EventListener* listener = (*fixed)[static_cast<size_t>(i)];
            if (hears(listener, listeners) && onEvent(listener)) return;
        }
    }
    Scene* scene = getRunningScene();
    if (scene && sceneGraphList) {
        // This depth's lists: a nested delivery from a callback uses the next depth's.
        DeliveryLists& lists = deliveryListsOfThisDepth();
        kelvstl::vector<EventListener*>& sceneListeners = lists.listeners;
        // Sized first and cut after: a push per listener would not be inlined. Written through
        // a plain pointer, which the compiler need not load again after each store.
        sceneListeners.resize(sceneGraphList->size());
        EventListener** hearingListeners = sceneListeners.data();
        size_t hearing = 0;
        for (EventListener* listener : *sceneGraphList) {
            // Filtered once for all cameras. A listener removed by a later callback is still in
            // this copy and is caught by its null node below.
            if (hears(listener, listeners)) hearingListeners[hearing++] = listener;
        }
        sceneListeners.resize(hearing);
        SceneGraphBridge* sceneGraph = SceneGraph();
        // A copy: callbacks may change the scene's cameras.
        sceneGraph->getCameras(scene, &lists.cameras);
        const kelvstl::vector<Camera*>& cameras = lists.cameras;
        bool stopped = false;
        // From the last camera to the first.
        for (auto camera = cameras.rbegin(); camera != cameras.rend() && !stopped; ++camera) {
            if (!sceneGraph->isVisible(*camera)) continue;
            // Set before the callbacks, so that they can ask which camera the event is being
            // delivered for.
            sceneGraph->setVisitingCamera(*camera);
            const uint16_t cameraFlag = sceneGraph->getCameraFlag(*camera);
            for (EventListener* listener : sceneListeners) {
                // Read now, at the listener: an earlier callback may have changed the mask, or
                // removed the node (which leaves the listener without node and mask place).
                Node* node = listener->getAssociatedNode();
                if (!node) continue;
                const uint16_t* maskLocation = listener->getAssociatedNodeCameraMask();
                const uint16_t mask = maskLocation ? *maskLocation : sceneGraph->getCameraMask(node);
                // A mask of 0b0101 meets a camera flag of 0b0100 and is called; with 0b0010 the
                // result is 0 and the listener is skipped for that camera.
                if ((mask & cameraFlag) == 0) continue;
                if (onEvent(listener)) {
                    stopped = true;
                    break;
                }
            }
        }
        // Reached after a stop too, which is why the loops are left by a flag instead of a return:
        // the camera must not stay set after the walk.
        sceneGraph->setVisitingCamera(nullptr);
        if (stopped) return;
    }
    if (fixed) {
        for (; i < static_cast<ssize_t>(fixed->size()); ++i) {
            EventListener* listener = (*fixed)[static_cast<size_t>(i)];
            if (hears(listener, listeners) && onEvent(listener)) return;
        }
    }
}

// Gives each touch in turn to the one-by-one listeners, then hands what they didn't swallow to the
// all-at-once listeners in a single call each. Whichever way it ends after a callback,
// updateListeners has run once.
void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    // Looked up again only when the map gained or lost a record since the last touch.
    if (mTouchRecordsStamp != mListenerMapStamp) {
        mOneByOneRecord = getListeners(EventListenerTouchOneByOne::LISTENER_ID);
        mAllAtOnceRecord = getListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
        mTouchRecordsStamp = mListenerMapStamp;
    }
    EventListenerVector* oneByOneListeners = mOneByOneRecord;
    EventListenerVector* allAtOnceListeners = mAllAtOnceRecord;
    if (oneByOneListeners) sortEventListeners(oneByOneListeners);
    if (allAtOnceListeners) sortEventListeners(allAtOnceListeners);
    // No callback has run, so this delivery leaves nothing to apply.
    if (!oneByOneListeners && !allAtOnceListeners) return;
    // A swallowed touch has to be hidden from the other kind of listener; with just one kind
    // present, the second list needs no editing.
    const bool needsMutableSet = oneByOneListeners && allAtOnceListeners;
    // The event's list may not change under the callbacks: walk a copy of it.
    DeliveryLists& lists = deliveryListsOfThisDepth();
    const kelvstl::vector<Touch*>& originalTouches = lists.originalTouches;
    kelvstl::vector<Touch*>& mutableTouches = lists.remainingTouches;
    lists.originalTouches.assign(event->getTouches().begin(), event->getTouches().end());
    mutableTouches.assign(originalTouches.begin(), originalTouches.end());
    // Position of the current touch in the shrinking list. Of A, B, C with B swallowed: A moves it
    // to 1, B is erased at 1 and it stays, so it now points at C. The all-at-once listeners get A
    // and C.
    size_t mutableTouchIndex = 0;

    if (oneByOneListeners) {
        for (Touch* touch : originalTouches) {
            bool isSwallowed = false;
            auto onTouchEvent = [&](EventListener* base) __attribute__((always_inline)) {
                auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
                // Asked again here because the walk filtered its copy before the callbacks, and
                // one of them may have removed this listener.
                if (!listener->isRegistered()) return false;
                event->setCurrentTarget(listener->getAssociatedNode());
                bool isClaimed = false;
                kelvstl::vector<Touch*>& claimed = listener->mClaimedTouches;
                const EventTouch::EventCode code = event->getEventCode();
                if (code == EventTouch::EventCode::BEGAN) {
                    if (listener->onTouchBegan) {
                        isClaimed = listener->onTouchBegan(touch, event);
                        // The claim is what lets this listener hear the later codes of the touch.
                        // It isn't recorded if the callback removed the listener.
                        if (isClaimed && listener->isRegistered()) claimed.push_back(touch);
                    }
                } else if (std::find(claimed.begin(), claimed.end(), touch) != claimed.end()) {
                    isClaimed = true;
                    const bool ends = code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED;
                    if (code == EventTouch::EventCode::MOVED && listener->onTouchMoved) listener->onTouchMoved(touch, event);
                    if (code == EventTouch::EventCode::ENDED && listener->onTouchEnded) listener->onTouchEnded(touch, event);
                    if (code == EventTouch::EventCode::CANCELLED && listener->onTouchCancelled) {
                        listener->onTouchCancelled(touch, event);
                    }
                    // Found again: the callback may have changed the list.
                    if (ends && listener->isRegistered()) {
                        const auto at = std::find(claimed.begin(), claimed.end(), touch);
                        if (at != claimed.end()) claimed.erase(at);
                    }
                }
                if (event->isStopped()) {
                    // The caller returns straight after a stop, so pending changes are applied
                    // here. Lists and records may be gone afterwards; returning true makes the
                    // walk end without reading them again.
                    updateListeners(oneByOneListeners, allAtOnceListeners);
                    return true;
                }
                // Ends the walk for this touch, so later one-by-one listeners don't hear it,
                // whether or not there are all-at-once listeners to hide it from.
                if (isClaimed && listener->isRegistered() && listener->isSwallowTouches()) {
                    if (needsMutableSet && mutableTouchIndex < mutableTouches.size()) {
                        mutableTouches.erase(mutableTouches.begin() + static_cast<ssize_t>(mutableTouchIndex));
                        isSwallowed = true;
                    }
                    return true;
                }
                return false;
            };
            dispatchTouchEventToListeners(oneByOneListeners, onTouchEvent);
            if (event->isStopped()) return;
            // After an erase the next touch has already moved into this position.
            if (!isSwallowed) ++mutableTouchIndex;
        }
    }

    // If each touch was swallowed there is nothing to report, and these listeners aren't called at
    // all.
    if (allAtOnceListeners && !mutableTouches.empty()) {
        auto onTouchesEvent = [&](EventListener* base) {
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(base);
            if (!listener->isRegistered()) return false;
            event->setCurrentTarget(listener->getAssociatedNode());
            switch (event->getEventCode()) {
            case EventTouch::EventCode::BEGAN:
                if (listener->onTouchesBegan) listener->onTouchesBegan(mutableTouches, event);
                break;
            case EventTouch::EventCode::MOVED:
                if (listener->onTouchesMoved) listener->onTouchesMoved(mutableTouches, event);
                break;
            case EventTouch::EventCode::ENDED:
                if (listener->onTouchesEnded) listener->onTouchesEnded(mutableTouches, event);
                break;
            case EventTouch::EventCode::CANCELLED:
                if (listener->onTouchesCancelled) listener->onTouchesCancelled(mutableTouches, event);
                break;
            }
            if (event->isStopped()) {
                // As in the one-by-one case, the changes are applied before the early return, and
                // true keeps the walk off the lists.
                updateListeners(oneByOneListeners, allAtOnceListeners);
                return true;
            }
            return false;
        };
        dispatchTouchEventToListeners(allAtOnceListeners, onTouchesEvent);
        if (event->isStopped()) return;
    }
    updateListeners(oneByOneListeners, allAtOnceListeners);
}

// --- pending changes ---

void EventDispatcher::dropUnregisteredListeners(EventListenerVector* listeners) {
    // The flag spares a scan of both lists at the end of an ordinary delivery, in which nobody was
    // removed.
    if (!listeners || !listeners->holdsUnregistered()) return;
    listeners->setHoldsUnregistered(false);
    auto dropUnregistered = [this](kelvstl::vector<EventListener*>* list) {
        if (!list) return;
        for (auto it = list->begin(); it != list->end();) {
            EventListener* listener = *it;
            if (listener->isRegistered()) {
                ++it;
                continue;
            }
            const auto pending = std::find(mToRemovedListeners.begin(), mToRemovedListeners.end(), listener);
            // The listener may also be in the pending removals. Left there, it would be released a
            // second time by cleanToRemovedListeners, possibly after it is gone.
            if (pending != mToRemovedListeners.end()) mToRemovedListeners.erase(pending);
            it = list->erase(it);
            listener->release();
        }
    };
    dropUnregistered(listeners->getSceneGraphPriorityListeners());
    dropUnregistered(listeners->getFixedPriorityListeners());
    // Freeing an emptied list is possible here because updateListeners comes this far only for the
    // outermost delivery, whose walk is over.
    if (listeners->getSceneGraphPriorityListeners() && listeners->getSceneGraphPriorityListeners()->empty()) {
        listeners->clearSceneGraphListeners();
    }
    if (listeners->getFixedPriorityListeners() && listeners->getFixedPriorityListeners()->empty()) {
        listeners->clearFixedListeners();
    }
    if (listeners->empty()) mMayHoldEmptyRecords = true;
}

void EventDispatcher::updateListeners(EventListenerVector* first, EventListenerVector* second) {
    // An outer delivery is still walking its lists; it will apply these changes when it ends.
    if (mInDispatch > 1) return;
    // Only the lists of the event's ids: those of other ids are cleaned when their events come
    // (or, for single removals, by the pending list below).
    dropUnregisteredListeners(first);
    dropUnregisteredListeners(second);
    // Set wherever an empty record may have been left, so the map is walked just when there is
    // something to find.
    if (mMayHoldEmptyRecords) {
        mMayHoldEmptyRecords = false;
        for (auto it = mListenerMap.begin(); it != mListenerMap.end();) {
            if (it->second->empty()) {
                // The new stamp that goes with this makes custom events and the touch path look
                // their records up again instead of using the deleted one.
                delete it->second;
                it = mListenerMap.erase(it);
            listenerMapChanged();
            } else {
                ++it;
            }
        }
    }
    if (!mToAddedListeners.empty()) {
        // No retain here: addEventListener took the reference when the listener was queued. Filing
        // marks its record dirty, so the next event sorts it into place.
        for (EventListener* listener : mToAddedListeners) forceAddEventListener(listener);
        mToAddedListeners.clear();
    }
    // What is left belongs to ids other than those of this event, as dropUnregisteredListeners
    // took its own listeners out of the pending list.
    if (!mToRemovedListeners.empty()) cleanToRemovedListeners();
}

void EventDispatcher::cleanToRemovedListeners() {
    for (EventListener* listener : mToRemovedListeners) {
        EventListenerVector* listeners = getListeners(listener->getListenerID());
        if (!listeners) {
            // The record went in the meantime, but the pending entry still stands for one
            // reference to give up.
            listener->release();
            continue;
        }
        bool found = false;
        for (kelvstl::vector<EventListener*>* list :
             {listeners->getSceneGraphPriorityListeners(), listeners->getFixedPriorityListeners()}) {
            if (!list) continue;
            // Just the first match in a list is erased, as a list holds a listener once per
            // registration.
            const auto at = std::find(list->begin(), list->end(), listener);
            if (at == list->end()) continue;
            found = true;
            list->erase(at);
            listener->release();
        }
        // In neither list: the reference is given up all the same, or the listener would stay
        // alive for good.
        if (!found) listener->release();
        if (listeners->getSceneGraphPriorityListeners() && listeners->getSceneGraphPriorityListeners()->empty()) {
            listeners->clearSceneGraphListeners();
        }
        if (listeners->getFixedPriorityListeners() && listeners->getFixedPriorityListeners()->empty()) {
            listeners->clearFixedListeners();
        }
        // Deleted by the next delivery's end.
        if (listeners->empty()) mMayHoldEmptyRecords = true;
    }
    mToRemovedListeners.clear();
}

} // namespace palo2d
