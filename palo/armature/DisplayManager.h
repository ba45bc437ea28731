#pragma once
// What a bone shows: one decorative display per display of its description (a skin, a nested
// armature or a particle system), the one shown now, and the colour, opacity and visibility
// handed to it. The display factory creates the display nodes and refreshes the shown one every
// frame from the bone's transform.
#include "palo/runtime/Geometry.h"
#include "palo/runtime/Ref.h"
#include "palo/runtime/Vec2.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {
class Node;
}

namespace palostudio {

class Bone;
class BoneData;
class ColliderDetector;
class DisplayData;

class DecorativeDisplay : public palo2d::Ref {
public:
    static DecorativeDisplay* create();
    ~DecorativeDisplay() override;

    virtual bool init() { return true; }
    virtual void setDisplay(palo2d::Node* display);
    virtual palo2d::Node* getDisplay() const { return mDisplay; }
    virtual void setDisplayData(DisplayData* data);
    virtual DisplayData* getDisplayData() const { return mDisplayData; }
    virtual void setColliderDetector(ColliderDetector* detector);
    virtual ColliderDetector* getColliderDetector() const { return mColliderDetector; }

private:
    // All three retained.
    palo2d::Node* mDisplay = nullptr;
    DisplayData* mDisplayData = nullptr;
    ColliderDetector* mColliderDetector = nullptr;
};

class DisplayManager {
public:
    // The kind shown when nothing is.
    static constexpr int32_t kNoDisplay = 3;

    DisplayManager() = default;
    DisplayManager(const DisplayManager&) = delete;
    DisplayManager& operator=(const DisplayManager&) = delete;
    virtual ~DisplayManager();

    bool init(Bone* bone);
    virtual void initDisplayList(BoneData* boneData);
    virtual void setCurrentDecorativeDisplay(DecorativeDisplay* display);
    virtual DecorativeDisplay* getCurrentDecorativeDisplay() const { return mCurrentDecoDisplay; }
    // Null past the end.
    virtual DecorativeDisplay* getDecorativeDisplayByIndex(int32_t index) const;
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return mVisible; }
    virtual bool containPoint(const palo2d::Vec2& point);
    virtual bool containPoint(float x, float y) { return containPoint(palo2d::Vec2(x, y)); }
    virtual void setForceChangeDisplay(bool force) { mForceChangeDisplay = force; }
    virtual bool isForceChangeDisplay() const { return mForceChangeDisplay; }

    // A negative index, or one past the list, hides the display.
    void changeDisplayWithIndex(int32_t index, bool force);
    int32_t getCurrentDisplayIndex() const { return mDisplayIndex; }
    palo2d::Node* getDisplayRenderNode() const { return mDisplayRenderNode; }
    int32_t getDisplayRenderNodeType() const { return mDisplayType; }
    const kelvstl::vector<DecorativeDisplay*>& getDecorativeDisplayList() const { return mDecoDisplayList; }
    // In the armature's space; the zero rectangle when nothing is shown.
    palo2d::Rect getBoundingBox() const;

private:
    void clearList();

    // Retained.
    kelvstl::vector<DecorativeDisplay*> mDecoDisplayList;
    // Retained.
    palo2d::Node* mDisplayRenderNode = nullptr;
    int32_t mDisplayType = kNoDisplay;
    DecorativeDisplay* mCurrentDecoDisplay = nullptr;
    int32_t mDisplayIndex = -1;
    bool mForceChangeDisplay = false;
    bool mVisible = true;
    // Not retained.
    Bone* mBone = nullptr;
};

// Creating display nodes from their data and refreshing the shown one.
namespace DisplayFactory {
void createDisplay(Bone* bone, DecorativeDisplay* display);
void createSpriteDisplay(Bone* bone, DecorativeDisplay* display);
void updateDisplay(Bone* bone, float dt, bool changed);
} // namespace DisplayFactory

} // namespace palostudio
