#pragma once
// The base of everything in the UI engine's scene graph: a reference-counted node with an
// ordered list of retained children, its transform towards its parent (cached and rebuilt only
// when an input changed), colour and opacity that may cascade to its children, its life cycle in
// the running scene, and its links to the director's scheduler, action manager and event
// dispatcher. The visit walks the tree depth first once per frame: children with a negative
// local Z before the node's own draw, the others after it. Main thread only.
#include "palo/runtime/AffineTransform.h"
#include "palo/runtime/Colors.h"
#include "palo/runtime/Geometry.h"
#include "palo/runtime/Mat4.h"
#include "palo/runtime/Quaternion.h"
#include "palo/runtime/Ref.h"
#include "palo/runtime/Scheduler.h"
#include "palo/runtime/Vec2.h"
#include "palo/runtime/Vec3.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>
#include <functional>

namespace palo2d {

class Action;
class ActionManager;
class Camera;
class Component;
class ComponentContainer;
class Director;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class Renderer;
class Scene;

// The 32-bit FNV-1 hash of the text's bytes, keying node and component names.
uint32_t NameHash(const kelvstl::string& name);

// Aligned to a cache line, so that the fields every visit reads, at the front, take two lines
// and not three.
class alignas(64) Node : public Ref {
public:
    // Render flags handed down the visit.
    static constexpr uint32_t FLAGS_TRANSFORM_DIRTY = 1;
    static constexpr uint32_t FLAGS_CONTENT_SIZE_DIRTY = 2;
    static constexpr uint32_t FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY;

    static Node* create();

    ~Node() override;

    virtual kelvstl::string getDescription() const;

    // Order among siblings and for the renderer.
    virtual void setLocalZOrder(int z);
    virtual void setLocalZOrderInternal(int z);
    virtual int getLocalZOrder() const { return mLocalZOrder; }
    virtual void setGlobalZOrder(float z);
    virtual float getGlobalZOrder() const { return mGlobalZOrder; }
    uint32_t getOrderOfArrival() const { return mOrderOfArrival; }
    // Takes the next arrival number: the node counts as the latest of its siblings.
    void updateOrderOfArrival() { mOrderOfArrival = nextOrderOfArrival(); }

    // Geometry in the parent's space. Every setter does nothing when the value is unchanged.
    virtual void setScaleX(float scale);
    virtual float getScaleX() const { return mScaleX; }
    virtual void setScaleY(float scale);
    virtual float getScaleY() const { return mScaleY; }
    virtual void setScaleZ(float scale);
    virtual float getScaleZ() const { return mScaleZ; }
    virtual void setScale(float scale);
    virtual float getScale() const { return mScaleX; }
    virtual void setScaleXY(float scaleX, float scaleY);
    virtual void setPosition(const Vec2& position) { setPositionXY(position.x, position.y); }
    // The position as fractions of the parent's content size, applied at the next visit.
    virtual void setPositionNormalized(const Vec2& position);
    virtual const Vec2& getPosition() const { return mPosition; }
    virtual const Vec2& getPositionNormalized() const { return mNormalizedPosition; }
    // Leaves the normalized mode.
    virtual void setPositionXY(float x, float y);
    virtual void getPositionXY(float* x, float* y) const;
    virtual void setPositionX(float x) { setPositionXY(x, mPosition.y); }
    virtual float getPositionX() const { return mPosition.x; }
    virtual void setPositionY(float y) { setPositionXY(mPosition.x, y); }
    virtual float getPositionY() const { return mPosition.y; }
    virtual void setPosition3D(const Vec3& position);
    virtual Vec3 getPosition3D() const { return Vec3(mPosition.x, mPosition.y, mPositionZ); }
    virtual void setPositionZ(float z);
    virtual float getPositionZ() const { return mPositionZ; }
    virtual void setSkewX(float degrees);
    virtual float getSkewX() const { return mSkewX; }
    virtual void setSkewY(float degrees);
    virtual float getSkewY() const { return mSkewY; }
    virtual void setAnchorPoint(const Vec2& point);
    virtual const Vec2& getAnchorPoint() const { return mAnchorPoint; }
    virtual const Vec2& getAnchorPointInPoints() const { return mAnchorPointInPoints; }
    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return mContentSize; }
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return mVisible; }
    // Both Z angles: a plain rotation, clockwise in degrees.
    virtual void setRotation(float degrees);
    virtual float getRotation() const { return mRotationZ_X; }
    virtual void setRotation3D(const Vec3& degrees);
    virtual Vec3 getRotation3D() const { return Vec3(mRotationX, mRotationY, mRotationZ_X); }
    virtual void setRotationQuat(const Quaternion& quat);
    virtual Quaternion getRotationQuat() const { return mRotationQuat; }
    // One Z angle each: different angles skew the node by rotation.
    virtual void setRotationSkewX(float degrees);
    virtual float getRotationSkewX() const { return mRotationZ_X; }
    virtual void setRotationSkewY(float degrees);
    virtual float getRotationSkewY() const { return mRotationZ_Y; }
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const { return mIgnoreAnchorPointForPosition; }

    // The tree. A child must not have a parent when it is added.
    virtual void addChild(Node* child);
    virtual void addChildWithZ(Node* child, int localZOrder);
    virtual void addChildWithTag(Node* child, int localZOrder, int tag);
    virtual void addChildWithName(Node* child, int localZOrder, const kelvstl::string& name);
    // The first direct child with the tag.
    virtual Node* getChildByTag(int tag) const;
    // The first node of the subtree with the name, depth first and a node before its children.
    virtual Node* getChildByName(const kelvstl::string& name) const;
    // Calls back every child whose path of names matches the pattern, until the callback answers
    // true: "a/b" for b under a, "//x" for x at any depth (each segment a regular expression
    // over the whole name); "x/.." stands for x under any child named with letters and digits
    // only. An empty callback is refused.
    virtual void enumerateChildren(const kelvstl::string& pattern, const std::function<bool(Node*)>& callback) const;
    virtual kelvstl::vector<Node*>& getChildren() { return mChildren; }
    virtual const kelvstl::vector<Node*>& getChildrenConst() const { return mChildren; }
    virtual ssize_t getChildrenCount() const { return static_cast<ssize_t>(mChildren.size()); }
    virtual void setParent(Node* parent);
    virtual Node* getParent() { return mParent; }
    virtual const Node* getParentConst() const { return mParent; }
    virtual bool isAncestorOf(const Node* other) const;
    virtual void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const kelvstl::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Marks the list for a re-sort and gives the child a new arrival number; it is not moved yet.
    virtual void reorderChild(Node* child, int localZOrder);
    // Stable sort by local Z, only when a re-sort is pending.
    virtual void sortAllChildren();
    virtual int getTag() const { return mTag; }
    virtual void setTag(int tag) { mTag = tag; }
    virtual const kelvstl::string& getName() const { return mName; }
    virtual void setName(const kelvstl::string& name);
    uint32_t getNameHash() const { return mNameHash; }
    virtual void* getUserData() { return mUserData; }
    virtual const void* getUserDataConst() const { return mUserData; }
    virtual void setUserData(void* userData) { mUserData = userData; }
    virtual Ref* getUserObject() { return mUserObject; }
    virtual const Ref* getUserObjectConst() const { return mUserObject; }
    virtual void setUserObject(Ref* object);
    // The program state drawing subclasses draw with, retained and bound to this node; setting
    // a program takes the program-state cache's shared state for it.
    virtual void setGLProgram(GLProgram* program);
    virtual void setGLProgramState(GLProgramState* state);
    GLProgramState* getGLProgramState() const { return mGLProgramState; }
    // The state's program; null without a state.
    GLProgram* getGLProgram() const;
    virtual bool isRunning() const { return mRunning; }

    // Life cycle in the running scene; each runs its hook first.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops the node's actions and schedules, and its children's.
    virtual void cleanup();
    // The hooks the four above run first (declared at the end of the class, behind the fields a
    // visit reads).

    // Drawing: the base node queues nothing.
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    void drawDefault();
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void visitDefault();
    // The root of the tree when it is a scene.
    virtual Scene* getScene() const;
    // The content rectangle in the parent's space.
    virtual Rect getBoundingBox() const;

    // Services.
    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    virtual EventDispatcher* getEventDispatcher() const { return mEventDispatcher; }
    virtual void setActionManager(ActionManager* manager);
    virtual ActionManager* getActionManager() { return mActionManager; }
    virtual const ActionManager* getActionManagerConst() const { return mActionManager; }
    virtual Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    Action* getActionByTag(int tag);
    virtual void setScheduler(Scheduler* scheduler);
    virtual Scheduler* getScheduler() { return mScheduler; }
    virtual const Scheduler* getSchedulerConst() const { return mScheduler; }
    // Timers, updates, actions and listeners of this node (not of its children).
    virtual void resume();
    virtual void resumeRecursively();
    virtual void pause();
    virtual void pauseRecursively();
    // The per-frame update: drives the components; subclasses override it.
    virtual void update(float delta);
    virtual void updateTransform();
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // A member function of this node every interval seconds, forever.
    void schedule(SEL_SCHEDULE selector, float interval);
    void unschedule(SEL_SCHEDULE selector);

    // Transforms, rebuilt only when an input changed.
    virtual const Mat4& getNodeToParentTransform() const;
    virtual AffineTransform getNodeToParentAffineTransform() const;
    virtual Mat4 getNodeToAncestorTransform(const Node* ancestor) const;
    virtual AffineTransform getNodeToAncestorAffineTransform(const Node* ancestor) const;
    virtual void setNodeToParentTransform(const Mat4& transform);
    virtual const Mat4& getParentToNodeTransform() const;
    virtual AffineTransform getParentToNodeAffineTransform() const;
    virtual Mat4 getNodeToWorldTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransform() const;
    virtual Mat4 getWorldToNodeTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransform() const;
    // An extra matrix applied after the node's own; null removes it.
    void setAdditionalTransform(const Mat4* additional);
    void setAdditionalTransform(const Mat4& additional) { setAdditionalTransform(&additional); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Mat4 transformWithParent(const Mat4& parentTransform) const;
    const Mat4& getModelViewTransform() const { return mModelViewTransform; }

    // Components, updated by this node's per-frame update, which a component that updates each
    // frame schedules.
    virtual bool addComponent(Component* component);
    virtual bool removeComponentByName(const kelvstl::string& name);
    virtual bool removeComponent(Component* component);
    virtual void removeAllComponents();
    Component* getComponent(const kelvstl::string& name) const;

    // Colour and opacity, cascaded to the children when enabled.
    virtual uint8_t getOpacity() const { return mRealOpacity; }
    virtual uint8_t getDisplayedOpacity() const { return mDisplayedOpacity; }
    virtual void setOpacity(uint8_t opacity);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual bool isCascadeOpacityEnabled() const { return mCascadeOpacityEnabled; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    virtual const Color3B& getColor() const { return mRealColor; }
    virtual const Color3B& getDisplayedColor() const { return mDisplayedColor; }
    virtual void setColor(const Color3B& color);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const { return mCascadeColorEnabled; }
    virtual void setCascadeColorEnabled(bool enabled);
    virtual void setOpacityModifyRGB(bool) {}
    virtual bool isOpacityModifyRGB() const { return false; }
    virtual void setCameraMask(uint16_t mask, bool applyChildren = true);
    uint16_t getCameraMask() const { return mCameraMask; }
    // Where the mask lives, for the event dispatcher's touch deliveries.
    const uint16_t* getCameraMaskLocation() const { return &mCameraMask; }
    virtual bool init() { return true; }
    virtual void updateCascadeOpacity();
    virtual void disableCascadeOpacity();
    virtual void updateCascadeColor();
    virtual void disableCascadeColor();
    // Refreshes what a drawing subclass derives from the displayed colour and opacity.
    virtual void updateColor() {}

    // Takes the next number of the process-wide arrival counter.
    static uint32_t nextOrderOfArrival();

protected:
    Node();

    // Marks the transform caches stale and the node changed for the next visit.
    void markTransformDirty() const;
    // Refreshes the normalized position and the model-view matrix for this visit and answers
    // the flags for the children.
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
    // Its second half, for a node the visiting camera draws: the flags, and the model-view matrix
    // where the node or a parent changed (a clean node keeps last frame's).
    uint32_t applyParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
    // Whether the camera visiting now draws this node; every node draws while none visits.
    bool isVisitableByVisitingCamera() const;
    // Visits the children in [from, to) of the list by index, so that a child removed by a
    // sibling's visit ends the walk early instead of reading past the list.
    static void visitChildren(kelvstl::vector<Node*>& children, size_t& index, bool negativeOnly, Renderer* renderer,
                              const Mat4& transform, uint32_t flags);
    // The base visit's children, with this node's own draw between the negative and the others
    // (sorted first when a re-sort is pending).
    void visitChildrenAndDraw(Renderer* renderer, uint32_t flags, bool drawn);
    // Stable sort of a child list by local Z.
    static void sortNodes(kelvstl::vector<Node*>& nodes);
    void insertChild(Node* child, int z);
    void detachChild(Node* child, ssize_t index, bool cleanup);
    void updateRotationQuat();
    void updateRotation3D();

    // What the visit of a still node reads, in the object's first cache line behind the count:
    // four flags of one byte, the camera mask, the director and the child list up to its end
    // (the list's allocator comes first). A visit of a large tree that nothing moved fetches one
    // line per node; the parent reads the local Z, in the second line, of the children it draws
    // behind itself.
    bool mVisible : 1 = true;
    bool mUsingNormalizedPosition : 1 = false;
    bool mContentSizeChanged : 1 = true;
    mutable bool mTransformUpdated : 1 = true;
    bool mReorderChildPending = false;
    uint16_t mCameraMask = 1;
    Director* mDirector = nullptr;
    kelvstl::vector<Node*> mChildren;
    // What a visit reads besides, up to the world matrix and the node's own transform.
    int mLocalZOrder = 0;
    // Caches rebuilt on demand, hence mutable.
    mutable bool mTransformStale = true;
    mutable bool mAdditionalTransformChanged = false;
    // On 16-byte boundaries: a matrix product reads and writes them 16 bytes at a time, and a
    // piece across two cache lines costs twice.
    alignas(16) Mat4 mModelViewTransform;
    alignas(16) mutable Mat4 mTransform;
    // The extra matrix and the plain transform kept beside it.
    struct AdditionalTransform {
        Mat4 extra;
        Mat4 backup;
    };
    mutable AdditionalTransform* mAdditionalTransform = nullptr;
    float mRotationX = 0.0f;
    float mRotationY = 0.0f;
    float mRotationZ_X = 0.0f;
    float mRotationZ_Y = 0.0f;
    Quaternion mRotationQuat;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mScaleZ = 1.0f;
    Vec2 mPosition;
    float mPositionZ = 0.0f;
    Vec2 mNormalizedPosition;
    bool mNormalizedPositionPending = false;
    float mSkewX = 0.0f;
    float mSkewY = 0.0f;
    Vec2 mAnchorPointInPoints;
    Vec2 mAnchorPoint;
    Size mContentSize;
    mutable Mat4 mInverse;
    mutable bool mInverseStale = true;
    uint32_t mOrderOfArrival = 0;
    float mGlobalZOrder = 0.0f;
    Node* mParent = nullptr;
    int mTag = -1;
    kelvstl::string mName;
    uint32_t mNameHash = 0;
    void* mUserData = nullptr;
    Ref* mUserObject = nullptr;
    GLProgramState* mGLProgramState = nullptr;
    Scheduler* mScheduler = nullptr;
    ActionManager* mActionManager = nullptr;
    EventDispatcher* mEventDispatcher = nullptr;
    bool mRunning = false;
    bool mIgnoreAnchorPointForPosition = false;
    bool mIsTransitionFinished = false;
    ComponentContainer* mComponentContainer = nullptr;
    uint8_t mDisplayedOpacity = 255;
    uint8_t mRealOpacity = 255;
    Color3B mDisplayedColor = Color3B::WHITE;
    Color3B mRealColor = Color3B::WHITE;
    bool mCascadeColorEnabled = false;
    bool mCascadeOpacityEnabled = false;

public:
    std::function<void()> onEnterCallback;
    std::function<void()> onExitCallback;
    std::function<void()> onEnterTransitionDidFinishCallback;
    std::function<void()> onExitTransitionDidStartCallback;

private:
    void releaseGLProgramState();
    bool enumerateNodesRecursively(const Node* node, const kelvstl::string& pattern,
                                   const std::function<bool(Node*)>& callback) const;
    static bool enumerateOneLevel(const Node* node, const kelvstl::string& pattern,
                                  const std::function<bool(Node*)>& callback);
};

// Whether the screen point (GL convention, (0, 0) at the bottom left) seen through the camera
// hits the rectangle in the plane z = 0 of the node whose world-to-node matrix is given; the hit
// point in node space goes to hitOut when one is given. False without a camera, for an empty
// rectangle and for a ray parallel to the plane. The widgets' hit test.
bool isScreenPointInRect(const Vec2& point, Camera* camera, const Mat4& worldToLocal, const Rect& rect, Vec3* hitOut);

} // namespace palo2d
