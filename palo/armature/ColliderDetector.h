#pragma once
// Collision outlines of a bone's shown display: one body per contour of the display's texture,
// whose points follow the bone into the armature's parent space while the display is shown. Pure
// geometry: hit tests over the points belong to the caller.
#include "palo/runtime/Mat4.h"
#include "palo/runtime/Ref.h"
#include "palo/runtime/Vec2.h"
#include "runtime/kelvstl/containers.h"

namespace palostudio {

class Bone;
class ContourData;

class ColliderBody : public palo2d::Ref {
public:
    explicit ColliderBody(ContourData* contourData);
    ~ColliderBody() override;

    const kelvstl::vector<palo2d::Vec2>& getCalculatedVertexList() const { return mCalculatedVertexList; }
    ContourData* getContourData() const { return mContourData; }

private:
    friend class ColliderDetector;
    kelvstl::vector<palo2d::Vec2> mCalculatedVertexList;
    // Retained.
    ContourData* mContourData;
};

class ColliderDetector : public palo2d::Ref {
public:
    static ColliderDetector* create(Bone* bone);
    ~ColliderDetector() override;

    virtual bool init();
    virtual bool initWithBone(Bone* bone);
    virtual void setBone(Bone* bone) { mBone = bone; }
    virtual Bone* getBone() const { return mBone; }

    void addContourData(ContourData* contourData);
    template <typename List>
    void addContourDataList(const List& contours) {
        for (ContourData* contour : contours) addContourData(contour);
    }
    void setActive(bool active) { mActive = active; }
    bool getActive() const { return mActive; }
    const kelvstl::vector<ColliderBody*>& getColliderBodyList() const { return mColliderBodyList; }
    // Maps every contour point through the transform; only while active.
    void updateTransform(const palo2d::Mat4& transform);

protected:
    ColliderDetector() = default;

private:
    void clearBodies();

    // Retained.
    kelvstl::vector<ColliderBody*> mColliderBodyList;
    // Not retained.
    Bone* mBone = nullptr;
    bool mActive = false;
};

} // namespace palostudio
