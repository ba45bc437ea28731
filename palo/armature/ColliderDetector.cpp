/*
 * Keeps, for each contour, a retained source outline and a second list of points mapped through
 * the latest transform. addContourData makes the body and sizes that list, and updateTransform
 * fills it while the detector is active.
 */
#include "palo/armature/ColliderDetector.h"

#include "palo/armature/ArmatureData.h"
#include "palo/runtime/AffineTransform.h"

#include <new>

namespace palostudio {

// Needs a non-null contour; addContourData filters null out before it gets here.
ColliderBody::ColliderBody(ContourData* contourData) : mContourData(contourData) { mContourData->retain(); }

ColliderBody::~ColliderBody() { mContourData->release(); }

ColliderDetector* ColliderDetector::create(Bone* bone) {
    ColliderDetector* detector = new (std::nothrow) ColliderDetector();
    if (detector == nullptr) return nullptr;
    if (!detector->initWithBone(bone)) {
        delete detector;
        return nullptr;
    }
    detector->autorelease();
    return detector;
}

ColliderDetector::~ColliderDetector() { clearBodies(); }

void ColliderDetector::clearBodies() {
    for (ColliderBody* body : mColliderBodyList) body->release();
    mColliderBodyList.clear();
}

bool ColliderDetector::init() {
    // Initialising again drops the bodies collected so far, so contours have to be added
    // afterwards.
    clearBodies();
    return true;
}

bool ColliderDetector::initWithBone(Bone* bone) {
    init();
    setBone(bone);
    return true;
}

void ColliderDetector::addContourData(ContourData* contourData) {
    if (contourData == nullptr) return;
    auto* body = new ColliderBody(contourData);
    // The list takes over the reference the new body was born with; clearBodies gives it back.
    mColliderBodyList.push_back(body);
    body->mCalculatedVertexList.assign(contourData->vertices.size(), palo2d::Vec2());
}

void ColliderDetector::updateTransform(const palo2d::Mat4& transform) {
    // While inactive, the points keep their last mapped positions.
    if (!mActive) return;
    for (ColliderBody* body : mColliderBodyList) {
        const auto& vertices = body->mContourData->vertices;
        // Bounded by both lists, since the shared contour may change size after the body was made.
        // Mapping starts from the source vertices each time, so transforms do not pile up.
        for (size_t i = 0; i < vertices.size() && i < body->mCalculatedVertexList.size(); ++i) {
            body->mCalculatedVertexList[i] = palo2d::PointApplyTransform(vertices[i], transform);
        }
    }
}

} // namespace palostudio
