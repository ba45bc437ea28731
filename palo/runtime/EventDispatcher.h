#pragma once
// Keeps every registered listener of the UI engine, orders them and delivers events to them.
// Listeners with a fixed priority hear an event in ascending priority: those below 0 first,
// then the scene-graph listeners (the node drawn on top first), then those above 0. Listeners
// may be added and removed, and events dispatched, from inside a callback: such changes wait
// until the outermost delivery ends. Touches are delivered camera by camera, and one-by-one
// listeners may claim and swallow them. Main thread only.
#include "palo/runtime/Event.h"
#include "palo/runtime/EventListener.h"
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>
#include <functional>
#include <sys/types.h>

namespace palo2d {

class Camera;
class Node;
class Scene;
class Touch;

class EventDispatcher : public Ref {
public:
    EventDispatcher();
    // Removes every listener, the internal ones included.
    ~EventDispatcher() override;

    // Ordered by the node's place in the running scene. Refused when the listener is not
    // available, is registered already, or has no node.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Refused when the listener is not available or registered already, and for priority 0,
    // which is the scene graph's mark and would file a listener without a node there.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // A custom listener at priority 1; returned even when it was refused.
    EventListenerCustom* addCustomEventListener(const kelvstl::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForListenerID(const EventListener::ListenerID& listenerID);
    // Every listener but those of the internal ids (foreground, background, renderer recreated).
    void removeAllEventListeners();
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    // The node's listeners, and those of its descendants, are ordered again before the next
    // delivery.
    void markNodeForSort(Node* node);

    // A disabled dispatcher delivers nothing and applies no pending change.
    void setEnabled(bool isEnabled) { mIsEnabled = isEnabled; }
    bool isEnabled() const { return mIsEnabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const kelvstl::string& eventName, void* optionalUserData = nullptr);

private:
    enum class DirtyFlag : uint32_t { NONE = 0, FIXED_PRIORITY = 1, SCENE_GRAPH_PRIORITY = 2, ALL = 3 };

    // The listeners of one id: those with a fixed priority and those of the scene graph.
    class EventListenerVector {
    public:
        EventListenerVector() = default;
        ~EventListenerVector();
        EventListenerVector(const EventListenerVector&) = delete;
        EventListenerVector& operator=(const EventListenerVector&) = delete;

        bool empty() const;
        void push_back(EventListener* listener);
        void clearSceneGraphListeners();
        void clearFixedListeners();
        kelvstl::vector<EventListener*>* getFixedPriorityListeners() const { return mFixedListeners; }
        kelvstl::vector<EventListener*>* getSceneGraphPriorityListeners() const { return mSceneGraphListeners; }
        // The number of leading fixed listeners whose priority is below 0.
        ssize_t getGt0Index() const { return mGt0Index; }
        void setGt0Index(ssize_t index) { mGt0Index = index; }
        // Which of the two lists must be ordered again before the next delivery. Kept with the
        // lists, so that a delivery finds both with one look-up of the id.
        DirtyFlag getDirtyFlag() const { return mDirtyFlag; }
        void setDirtyFlag(DirtyFlag flag) { mDirtyFlag = flag; }
        // Whether a listener was unregistered while it stays in a list (a removal during a
        // delivery): the end of the next delivery of the id then drops it. Without it that end
        // walks neither list.
        bool holdsUnregistered() const { return mHoldsUnregistered; }
        void setHoldsUnregistered(bool holds) { mHoldsUnregistered = holds; }
        // Where the last removal from each list found its listener: only a guess, checked
        // before it is used.
        size_t& fixedRemovalHint() { return mFixedRemovalHint; }
        size_t& sceneGraphRemovalHint() { return mSceneGraphRemovalHint; }

    private:
        kelvstl::vector<EventListener*>* mFixedListeners = nullptr;
        kelvstl::vector<EventListener*>* mSceneGraphListeners = nullptr;
        ssize_t mGt0Index = 0;
        DirtyFlag mDirtyFlag = DirtyFlag::NONE;
        bool mHoldsUnregistered = false;
        size_t mFixedRemovalHint = 0;
        size_t mSceneGraphRemovalHint = 0;
    };

    // Ids hashed eight characters at a time: the engine's own ids are long, and every delivery
    // hashes one.
    struct ListenerIdHash {
        size_t operator()(const EventListener::ListenerID& id) const;
    };
    using ListenerMap = kelvstl::hash_map<EventListener::ListenerID, EventListenerVector*, ListenerIdHash>;

    // The working lists of one delivery depth, kept from one delivery to the next so that a
    // delivery allocates nothing once they have grown; a nested delivery uses the next depth's.
    struct DeliveryLists {
        kelvstl::vector<EventListener*> listeners;
        kelvstl::vector<Camera*> cameras;
        kelvstl::vector<Touch*> originalTouches;
        kelvstl::vector<Touch*> remainingTouches;
    };

    void addEventListener(EventListener* listener);
    void forceAddEventListener(EventListener* listener);
    EventListenerVector* getListeners(const EventListener::ListenerID& listenerID) const;
    // The record of the event's id; for a custom event through the lookup it keeps.
    EventListenerVector* getListenersOfEvent(const Event& event) const;
    // Called whenever mListenerMap gains or loses a record: every kept lookup is stale then.
    void listenerMapChanged();
    void setDirty(const EventListener::ListenerID& listenerID, DirtyFlag flag);
    static void setDirty(EventListenerVector* listeners, DirtyFlag flag);
    void associateNodeAndEventListener(Node* node, EventListener* listener);
    void dissociateNodeAndEventListener(Node* node, EventListener* listener);
    void updateDirtyFlagForSceneGraph();
    void sortEventListeners(EventListenerVector* listeners);
    static void sortEventListenersOfFixedPriority(EventListenerVector* listeners);
    void sortEventListenersOfSceneGraphPriority(EventListenerVector* listeners, Node* rootNode);
    void visitTarget(Node* node, bool isRootNode);
    // Whether the listener hears the event now; one found unregistered is noted for the end.
    static bool hears(EventListener* listener, EventListenerVector* listeners);
    // The visitor answers true to end the delivery. Templates rather than std::function: the
    // visitor runs once per listener and is inlined into the walk.
    template <typename Visitor>
    static void dispatchEventToListeners(EventListenerVector* listeners, Visitor& onEvent);
    // The delivery by camera that touches and mouse events share.
    template <typename Visitor>
    void dispatchTouchEventToListeners(EventListenerVector* listeners, Visitor& onEvent);
    void dispatchTouchEvent(EventTouch* event);
    // The pending changes, applied after the outermost delivery only; the two records are those
    // of the event's ids (null where an id has none).
    void updateListeners(EventListenerVector* first, EventListenerVector* second);
    void dropUnregisteredListeners(EventListenerVector* listeners);
    void cleanToRemovedListeners();
    DeliveryLists& deliveryListsOfThisDepth();
    // The director's running scene, or null.
    static Scene* getRunningScene();

    ListenerMap mListenerMap;
    // Unique to this dispatcher and this state of mListenerMap among all dispatchers of the
    // process (taken from one counter), so that a lookup an event keeps is never mistaken for
    // another dispatcher's or an older one.
    uint64_t mListenerMapStamp = 0;
    // The records of the two touch ids as of mTouchRecordsStamp (null where an id has none):
    // every touch needs both, and the ids are long to hash.
    uint64_t mTouchRecordsStamp = 0;
    EventListenerVector* mOneByOneRecord = nullptr;
    EventListenerVector* mAllAtOnceRecord = nullptr;
    kelvstl::hash_map<Node*, kelvstl::vector<EventListener*>*> mNodeListenersMap;
    kelvstl::hash_map<Node*, int> mNodePriorityMap;
    // Filled and emptied by each scene-graph sort, read in ascending global Z.
    kelvstl::map<float, kelvstl::vector<Node*>> mGlobalZOrderNodeMap;
    kelvstl::vector<EventListener*> mToAddedListeners;
    kelvstl::vector<EventListener*> mToRemovedListeners;
    kelvstl::set<Node*> mDirtyNodes;
    int mInDispatch = 0;
    // Set where a record may have been left empty; the outermost delivery's end then deletes
    // the empty ones. Without it that end walks no record.
    bool mMayHoldEmptyRecords = false;
    // Indexed by the delivery depth; a deque, so that a deeper depth's growth moves nothing.
    kelvstl::deque<DeliveryLists> mDeliveryLists;
    bool mIsEnabled = false;
    int mNodePriorityIndex = 0;
    kelvstl::set<kelvstl::string> mInternalCustomListenerIDs;
};

} // namespace palo2d
