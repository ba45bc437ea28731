#pragma once
// The records an armature file describes once it is loaded: each armature's bones with the
// displays they can show, the named movements with every bone's key frames, and the texture
// regions with their pivots and collision contours. The readers fill them, the data manager keeps
// the top-level ones by name, and the armature runtime reads them.
//
// They are plain records: their scalar fields are open to the readers that fill them and the
// runtime that reads them. Every record is reference counted; a list or map of records retains
// what it stores and releases it when the entry is replaced or the owner goes, so a reader
// releases its own reference right after handing a record to its parent.
#include "palo/runtime/BlendFunc.h"
#include "palo/runtime/Colors.h"
#include "palo/runtime/Ref.h"
#include "palo/runtime/Vec2.h"
#include "runtime/kelvstl/containers.h"

#include <cstddef>
#include <cstdint>

namespace palostudio {

// Records kept in the order they were added; each entry retained once.
template <typename T>
class RetainedList {
public:
    RetainedList() = default;
    RetainedList(const RetainedList&) = delete;
    RetainedList& operator=(const RetainedList&) = delete;
    ~RetainedList() { clear(); }

    void pushBack(T* record) {
        record->retain();
        mRecords.push_back(record);
    }
    // Null past the end.
    T* at(size_t index) const { return index < mRecords.size() ? mRecords[index] : nullptr; }
    size_t size() const { return mRecords.size(); }
    bool empty() const { return mRecords.empty(); }
    void clear() {
        for (T* record : mRecords) record->release();
        mRecords.clear();
    }
    auto begin() const { return mRecords.begin(); }
    auto end() const { return mRecords.end(); }

private:
    kelvstl::vector<T*> mRecords;
};

// Records by name, iterated in byte order of the names (a shorter name first on a common
// prefix). Storing under a taken name retains the new record before it releases the old one, so
// storing the record already held is safe.
template <typename T>
class RetainedMap {
public:
    RetainedMap() = default;
    RetainedMap(const RetainedMap&) = delete;
    RetainedMap& operator=(const RetainedMap&) = delete;
    ~RetainedMap() { clear(); }

    void insert(const kelvstl::string& name, T* record) {
        record->retain();
        auto found = mRecords.find(name);
        if (found != mRecords.end()) {
            T* old = found->second;
            found->second = record;
            old->release();
            return;
        }
        mRecords.emplace(name, record);
    }
    T* find(const kelvstl::string& name) const {
        const auto found = mRecords.find(name);
        return found == mRecords.end() ? nullptr : found->second;
    }
    void erase(const kelvstl::string& name) {
        const auto found = mRecords.find(name);
        if (found == mRecords.end()) return;
        T* old = found->second;
        mRecords.erase(found);
        old->release();
    }
    size_t size() const { return mRecords.size(); }
    bool empty() const { return mRecords.empty(); }
    void clear() {
        // Emptied first: a released record must not find itself still listed.
        kelvstl::map<kelvstl::string, T*> records;
        records.swap(mRecords);
        for (auto& entry : records) entry.second->release();
    }
    auto begin() const { return mRecords.begin(); }
    auto end() const { return mRecords.end(); }

private:
    kelvstl::map<kelvstl::string, T*> mRecords;
};

// The transform and colour of one node: a bone's set-up pose, a key frame, a skin's offset, or
// the change between two key frames.
class BaseData : public palo2d::Ref {
public:
    BaseData() = default;
    ~BaseData() override = default;


    // Every transform and colour field of the source.
    virtual void copy(const BaseData* node);
    // This record becomes the change from one record to another. With limit, each skew change is
    // brought within minus pi to pi, so that a tween turns the short way.
    virtual void subtract(BaseData* from, BaseData* to, bool limit);
    virtual void setColor(const palo2d::Color4B& color);
    // Each channel cut to its low eight bits.
    virtual palo2d::Color4B getColor();

    float x = 0.0f;
    float y = 0.0f;
    int32_t zOrder = 0;
    // Rotation as two skews, in radians.
    float skewX = 0.0f;
    float skewY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // Extra full turns while tweening towards this record.
    float tweenRotation = 0.0f;
    bool useColor = false;
    // Channels outside 0 to 255 occur in differences.
    int32_t a = 255;
    int32_t r = 255;
    int32_t g = 255;
    int32_t b = 255;
};

// One display a bone can show. A plain display record shows nothing.
class DisplayData : public palo2d::Ref {
public:
    static constexpr int32_t kSprite = 0;
    static constexpr int32_t kArmature = 1;
    static constexpr int32_t kParticle = 2;
    static constexpr int32_t kNone = 3;

    DisplayData() = default;
    ~DisplayData() override = default;


    // Name and kind.
    virtual void copy(DisplayData* displayData);

    int32_t displayType = kNone;
    kelvstl::string displayName;
};

class SpriteDisplayData : public DisplayData {
public:
    SpriteDisplayData() { displayType = kSprite; }

    // Also the skin's transform and colour when the source is a sprite display.
    void copy(DisplayData* displayData) override;

    // The skin's offset from its bone.
    BaseData skinData;
};

// The display name names the nested armature.
class ArmatureDisplayData : public DisplayData {
public:
    ArmatureDisplayData() { displayType = kArmature; }
};

// The display name is the particle description file.
class ParticleDisplayData : public DisplayData {
public:
    ParticleDisplayData() { displayType = kParticle; }
};

// One bone of an armature in its set-up pose.
class BoneData : public BaseData {
public:
    virtual bool init() { return true; }

    void addDisplayData(DisplayData* displayData) { mDisplays.pushBack(displayData); }
    // Null past the end.
    DisplayData* getDisplayData(size_t index) const { return mDisplays.at(index); }
    const RetainedList<DisplayData>& getDisplays() const { return mDisplays; }

    kelvstl::string name;
    // Empty for a root bone.
    kelvstl::string parentName;

private:
    RetainedList<DisplayData> mDisplays;
};

class ArmatureData : public palo2d::Ref {
public:
    bool init() { return true; }

    // Stored under the bone's name; a bone of the same name is replaced.
    void addBoneData(BoneData* boneData) { mBones.insert(boneData->name, boneData); }
    BoneData* getBoneData(const kelvstl::string& boneName) const { return mBones.find(boneName); }
    const RetainedMap<BoneData>& getBones() const { return mBones; }

    kelvstl::string name;
    // Of the file that produced it; from 0.3 key frames carry their start frame instead of their
    // length.
    float dataVersion = 0.1f;

private:
    RetainedMap<BoneData> mBones;
};

// One key frame of one bone in one movement: the bone's transform and colour from its start.
class FrameData : public BaseData {
public:

    // The base copy, then, from another key frame, its timing, easing, display and blending; the
    // start frame and the names stay.
    void copy(const BaseData* baseData) override;

    int32_t getEasingParamCount() const { return static_cast<int32_t>(easingParams.size()); }

    int32_t frameIndex = 0;
    // Frames until the next key frame.
    int32_t duration = 1;
    // Easing curve number; 0 is linear.
    int32_t tweenEasing = 0;
    kelvstl::vector<float> easingParams;
    // False holds this frame's values until the next key frame.
    bool tweenFrame = true;
    int32_t displayIndex = 0;
    palo2d::BlendFunc blendFunc = palo2d::BlendFunc::ALPHA_PREMULTIPLIED;
    kelvstl::string eventName;
    kelvstl::string movementName;
    kelvstl::string soundName;
    kelvstl::string soundEffectName;
};

// The key frames of one bone in one movement, in time order.
class MovementBoneData : public palo2d::Ref {
public:
    virtual bool init() { return true; }

    void addFrameData(FrameData* frameData) { mFrames.pushBack(frameData); }
    // Null past the end.
    FrameData* getFrameData(size_t index) const { return mFrames.at(index); }
    const RetainedList<FrameData>& getFrames() const { return mFrames; }

    // Start offset of the track as a fraction of the movement, used when the movement loops.
    float delay = 0.0f;
    // Factor on the movement's tween duration for this bone.
    float scale = 1.0f;
    // Frames of the whole track.
    float duration = 0.0f;
    kelvstl::string name;

private:
    RetainedList<FrameData> mFrames;
};

// One named movement (animation clip) of an armature.
class MovementData : public palo2d::Ref {
public:

    void addMovementBoneData(MovementBoneData* movBoneData) { mMovementBones.insert(movBoneData->name, movBoneData); }
    MovementBoneData* getMovementBoneData(const kelvstl::string& boneName) const { return mMovementBones.find(boneName); }
    const RetainedMap<MovementBoneData>& getMovementBones() const { return mMovementBones; }

    kelvstl::string name;
    int32_t duration = 0;
    // Play speed factor.
    float scale = 1.0f;
    // Frames blending in from the previous movement.
    int32_t durationTo = 0;
    int32_t durationTween = 0;
    bool loop = true;
    int32_t tweenEasing = 0;

private:
    RetainedMap<MovementBoneData> mMovementBones;
};

// All movements of one armature.
class AnimationData : public palo2d::Ref {
public:

    // A movement of a taken name replaces the old one, and the name is listed again.
    void addMovement(MovementData* movData);
    MovementData* getMovement(const kelvstl::string& movementName) const { return mMovements.find(movementName); }
    const RetainedMap<MovementData>& getMovements() const { return mMovements; }
    const kelvstl::vector<kelvstl::string>& getMovementNames() const { return mMovementNames; }

    // The armature whose bones it moves.
    kelvstl::string name;

private:
    RetainedMap<MovementData> mMovements;
    kelvstl::vector<kelvstl::string> mMovementNames;
};

// One collision polygon of a texture region.
class ContourData : public palo2d::Ref {
public:
    virtual bool init() { return true; }
    virtual void addVertex(const palo2d::Vec2& vertex) { vertices.push_back(vertex); }

    kelvstl::vector<palo2d::Vec2> vertices;
};

// One texture region that sprite displays show.
class TextureData : public palo2d::Ref {
public:
    virtual bool init() { return true; }

    void addContourData(ContourData* contourData) { mContours.pushBack(contourData); }
    ContourData* getContourData(size_t index) const { return mContours.at(index); }
    const RetainedList<ContourData>& getContours() const { return mContours; }

    float height = 0.0f;
    float width = 0.0f;
    // The anchor as fractions of the region's size.
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    // Equal to a sprite display's name.
    kelvstl::string name;

private:
    RetainedList<ContourData> mContours;
};

} // namespace palostudio
