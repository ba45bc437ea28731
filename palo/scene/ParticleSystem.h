#pragma once
// A node that emits, moves, colours, scales, spins and retires up to a fixed number of particles,
// as a particle definition (a property-list dictionary) describes them. The particles live in a
// structure of arrays sized once per capacity, so an update allocates nothing; a dead particle is
// replaced by the last live one, so the live ones stay packed at the front. This class draws
// nothing: ParticleSystemQuad turns the particles into quads.
#include "palo/runtime/BlendFunc.h"
#include "palo/runtime/Colors.h"
#include "palo/runtime/Value.h"
#include "palo/runtime/Vec2.h"
#include "palo/scene/Node.h"
#include "palo/scene/TextureProtocol.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace palo2d {

class Texture2D;

// Something that can be started and stopped.
class PlayableProtocol {
public:
    virtual ~PlayableProtocol() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

// One array per particle property, each of maxCount four-byte elements.
struct ParticleData {
    float* posx = nullptr;
    float* posy = nullptr;
    float* startPosX = nullptr;
    float* startPosY = nullptr;
    float* colorR = nullptr;
    float* colorG = nullptr;
    float* colorB = nullptr;
    float* colorA = nullptr;
    float* deltaColorR = nullptr;
    float* deltaColorG = nullptr;
    float* deltaColorB = nullptr;
    float* deltaColorA = nullptr;
    float* size = nullptr;
    float* deltaSize = nullptr;
    float* rotation = nullptr;
    float* deltaRotation = nullptr;
    float* timeToLive = nullptr;
    unsigned int* atlasIndex = nullptr;
    // Gravity mode.
    float* dirX = nullptr;
    float* dirY = nullptr;
    float* radialAccel = nullptr;
    float* tangentialAccel = nullptr;
    // Radius mode; the angular speed is in radians per second, whatever its name says.
    float* angle = nullptr;
    float* degreesPerSecond = nullptr;
    float* radius = nullptr;
    float* deltaRadius = nullptr;
    int maxCount = 0;

    ParticleData() = default;
    ~ParticleData() { release(); }
    ParticleData(const ParticleData&) = delete;
    ParticleData& operator=(const ParticleData&) = delete;

    // False when an array could not be allocated (those that were stay until release).
    bool init(int count);
    void release();
    void copyParticle(int dst, int src);
};

class ParticleSystem : public Node, public TextureProtocol, public PlayableProtocol {
public:
    enum class Mode : int32_t { GRAVITY = 0, RADIUS = 1 };
    enum class PositionType : int32_t { FREE = 0, RELATIVE = 1, GROUPED = 2 };
    static constexpr float DURATION_INFINITY = -1.0f;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.0f;
    // The most particles one system holds: a definition asking for more is refused rather than
    // allowed to take the memory it names.
    static constexpr int kMaxParticles = 10000;

    ~ParticleSystem() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void setOpacityModifyRGB(bool value) override { mOpacityModifyRGB = value; }
    bool isOpacityModifyRGB() const override { return mOpacityModifyRGB; }

    // Reads a definition from the host's packs, else from the file system (a file found nowhere
    // reads as an empty definition).
    bool initWithFile(const kelvstl::string& path);
    // dirname is put before a texture name that has no folder of its own. The dictionary is only
    // read: absent keys read as 0, false or empty.
    bool initWithDictionary(const ValueMap& dictionary, const kelvstl::string& dirname);
    // False for a count outside 0 .. kMaxParticles or when the arrays cannot be allocated.
    virtual bool initWithTotalParticles(int count);

    virtual void updateParticleQuads() {}
    virtual void updateWithNoTime() { update(0.0f); }

    virtual bool isAutoRemoveOnFinish() const { return mIsAutoRemoveOnFinish; }
    virtual void setAutoRemoveOnFinish(bool value) { mIsAutoRemoveOnFinish = value; }

    virtual const Vec2& getGravity() const { return mGravity; }
    virtual void setGravity(const Vec2& gravity) { mGravity = gravity; }
    virtual float getSpeed() const { return mSpeed; }
    virtual void setSpeed(float speed) { mSpeed = speed; }
    virtual float getSpeedVar() const { return mSpeedVar; }
    virtual void setSpeedVar(float speedVar) { mSpeedVar = speedVar; }
    virtual float getTangentialAccel() const { return mTangentialAccel; }
    virtual void setTangentialAccel(float t) { mTangentialAccel = t; }
    virtual float getTangentialAccelVar() const { return mTangentialAccelVar; }
    virtual void setTangentialAccelVar(float t) { mTangentialAccelVar = t; }
    virtual float getRadialAccel() const { return mRadialAccel; }
    virtual void setRadialAccel(float t) { mRadialAccel = t; }
    virtual float getRadialAccelVar() const { return mRadialAccelVar; }
    virtual void setRadialAccelVar(float t) { mRadialAccelVar = t; }
    virtual bool getRotationIsDir() const { return mRotationIsDir; }
    virtual void setRotationIsDir(bool t) { mRotationIsDir = t; }
    virtual float getStartRadius() const { return mStartRadius; }
    virtual void setStartRadius(float r) { mStartRadius = r; }
    virtual float getStartRadiusVar() const { return mStartRadiusVar; }
    virtual void setStartRadiusVar(float r) { mStartRadiusVar = r; }
    virtual float getEndRadius() const { return mEndRadius; }
    virtual void setEndRadius(float r) { mEndRadius = r; }
    virtual float getEndRadiusVar() const { return mEndRadiusVar; }
    virtual void setEndRadiusVar(float r) { mEndRadiusVar = r; }
    virtual float getRotatePerSecond() const { return mRotatePerSecond; }
    virtual void setRotatePerSecond(float d) { mRotatePerSecond = d; }
    virtual float getRotatePerSecondVar() const { return mRotatePerSecondVar; }
    virtual void setRotatePerSecondVar(float d) { mRotatePerSecondVar = d; }

    virtual bool isActive() const { return mIsActive; }
    virtual bool isBlendAdditive() const;
    virtual void setBlendAdditive(bool value);
    virtual int getTotalParticles() const { return mTotalParticles; }
    virtual void setTotalParticles(int count) { mTotalParticles = count; }

    Texture2D* getTexture() const override { return mTexture; }
    void setTexture(Texture2D* texture) override;
    virtual void setTextureWithRect(Texture2D*, const Rect&, bool) {}
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return mBlendFunc; }

    virtual void resetSystem();
    virtual void stopSystem();
    void start() override { resetSystem(); }
    void stop() override { stopSystem(); }
    virtual bool isPaused() const { return mPaused; }
    virtual void pauseEmissions() { mPaused = true; }
    virtual void resumeEmissions() { mPaused = false; }
    virtual void updateBlendFunc();

    // Plain fields.
    int getParticleCount() const { return mParticleCount; }
    float getDuration() const { return mDuration; }
    void setDuration(float duration) { mDuration = duration; }
    float getElapsed() const { return mElapsed; }
    const Vec2& getSourcePosition() const { return mSourcePosition; }
    void setSourcePosition(const Vec2& position) { mSourcePosition = position; }
    const Vec2& getPosVar() const { return mPosVar; }
    void setPosVar(const Vec2& posVar) { mPosVar = posVar; }
    float getLife() const { return mLife; }
    void setLife(float life) { mLife = life; }
    float getLifeVar() const { return mLifeVar; }
    void setLifeVar(float lifeVar) { mLifeVar = lifeVar; }
    float getAngle() const { return mAngle; }
    void setAngle(float angle) { mAngle = angle; }
    float getAngleVar() const { return mAngleVar; }
    void setAngleVar(float angleVar) { mAngleVar = angleVar; }
    Mode getEmitterMode() const { return mEmitterMode; }
    void setEmitterMode(Mode mode) { mEmitterMode = mode; }
    float getStartSize() const { return mStartSize; }
    void setStartSize(float size) { mStartSize = size; }
    float getStartSizeVar() const { return mStartSizeVar; }
    void setStartSizeVar(float size) { mStartSizeVar = size; }
    float getEndSize() const { return mEndSize; }
    void setEndSize(float size) { mEndSize = size; }
    float getEndSizeVar() const { return mEndSizeVar; }
    void setEndSizeVar(float size) { mEndSizeVar = size; }
    const Color4F& getStartColor() const { return mStartColor; }
    void setStartColor(const Color4F& color) { mStartColor = color; }
    const Color4F& getStartColorVar() const { return mStartColorVar; }
    void setStartColorVar(const Color4F& color) { mStartColorVar = color; }
    const Color4F& getEndColor() const { return mEndColor; }
    void setEndColor(const Color4F& color) { mEndColor = color; }
    const Color4F& getEndColorVar() const { return mEndColorVar; }
    void setEndColorVar(const Color4F& color) { mEndColorVar = color; }
    float getStartSpin() const { return mStartSpin; }
    void setStartSpin(float spin) { mStartSpin = spin; }
    float getStartSpinVar() const { return mStartSpinVar; }
    void setStartSpinVar(float spin) { mStartSpinVar = spin; }
    float getEndSpin() const { return mEndSpin; }
    void setEndSpin(float spin) { mEndSpin = spin; }
    float getEndSpinVar() const { return mEndSpinVar; }
    void setEndSpinVar(float spin) { mEndSpinVar = spin; }
    float getEmissionRate() const { return mEmissionRate; }
    void setEmissionRate(float rate) { mEmissionRate = rate; }
    PositionType getPositionType() const { return mPositionType; }
    void setPositionType(PositionType type) { mPositionType = type; }
    int getYCoordFlipped() const { return mYCoordFlipped; }
    const kelvstl::string& getConfigName() const { return mConfigName; }
    const ParticleData& getParticleData() const { return mParticleData; }

protected:
    ParticleSystem() = default;

    void addParticles(int count);
    // Where the emitter's reference point is now, as the position type sees it.
    Vec2 currentReferencePoint() const;

    bool mIsAutoRemoveOnFinish = false;
    kelvstl::string mPlistFile;
    float mElapsed = 0.0f;
    Vec2 mGravity;
    float mSpeed = 0.0f, mSpeedVar = 0.0f;
    float mTangentialAccel = 0.0f, mTangentialAccelVar = 0.0f;
    float mRadialAccel = 0.0f, mRadialAccelVar = 0.0f;
    bool mRotationIsDir = false;
    float mStartRadius = 0.0f, mStartRadiusVar = 0.0f;
    float mEndRadius = 0.0f, mEndRadiusVar = 0.0f;
    float mRotatePerSecond = 0.0f, mRotatePerSecondVar = 0.0f;
    ParticleData mParticleData;
    kelvstl::string mConfigName;
    float mEmitCounter = 0.0f;
    int mAllocatedParticles = 0;
    bool mIsActive = true;
    int mParticleCount = 0;
    float mDuration = 0.0f;
    Vec2 mSourcePosition;
    Vec2 mPosVar;
    float mLife = 0.0f, mLifeVar = 0.0f;
    float mAngle = 0.0f, mAngleVar = 0.0f;
    Mode mEmitterMode = Mode::GRAVITY;
    float mStartSize = 0.0f, mStartSizeVar = 0.0f;
    float mEndSize = 0.0f, mEndSizeVar = 0.0f;
    Color4F mStartColor{0, 0, 0, 0}, mStartColorVar{0, 0, 0, 0};
    Color4F mEndColor{0, 0, 0, 0}, mEndColorVar{0, 0, 0, 0};
    float mStartSpin = 0.0f, mStartSpinVar = 0.0f;
    float mEndSpin = 0.0f, mEndSpinVar = 0.0f;
    float mEmissionRate = 0.0f;
    int mTotalParticles = 0;
    Texture2D* mTexture = nullptr;
    BlendFunc mBlendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool mOpacityModifyRGB = false;
    int mYCoordFlipped = 1;
    PositionType mPositionType = PositionType::FREE;
    bool mPaused = false;
};

} // namespace palo2d
