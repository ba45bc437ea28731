/*
 * Simulates a particle emitter whose particles live in parallel arrays, with the live ones packed
 * at indices 0 to mParticleCount - 1. Setup goes from a file to a dictionary of settings, which
 * sizes the arrays, fills the emitter's fields and finds a texture. On each update, new particles
 * are appended at the end with randomised start values and per-second rates. Dead ones are then
 * squeezed out, the survivors are moved by the rates stored at birth, and the quads are refreshed.
 * The blend function depends on the texture, so the two are settled together whenever the texture
 * is replaced.
 */
#include "palo/scene/ParticleSystem.h"

#include "palo/renderer/PLImage.h"
#include "palo/renderer/PLTexture2D.h"
#include "palo/renderer/TextureCache.h"
#include "palo/runtime/Base64.h"
#include "palo/runtime/Data.h"
#include "palo/runtime/DisplayLinkDirector.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/Mat4.h"
#include "palo/runtime/Vec3.h"
#include "palo/runtime/ZipUtils.h"
#include "palo/scene/SpriteFrame.h"
#include "palo/scene/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace palo2d {

namespace {

constexpr float kParticleDegToRad = 0.017453292f;
constexpr float kParticleRadToDeg = 57.29578f;

// The draw of one emission batch: a value in [-1, 1) with 15 bits of randomness, from a seed
// advanced by a linear congruential step before each draw.
class EmissionRandom {
public:
    explicit EmissionRandom(uint32_t seed) : mSeed(seed) {}
    float next() {
        mSeed = mSeed * 134775813u + 1u;
        // The low 15 seed bits become the top mantissa bits of a float whose exponent gives the
        // range [2, 4), so subtracting 3 yields [-1, 1). For example, bits 0 give 2.0 and so -1,
        // 0x4000 gives 3.0 and so 0, and 0x7FFF gives just under 1.
        const uint32_t bits = ((mSeed & 0x7FFFu) << 8) | 0x40000000u;
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value - 3.0f;
    }

private:
    uint32_t mSeed;
};

// Lookups that leave the caller's dictionary as it was: an absent key reads as an empty value.
const Value& ParticleEntry(const ValueMap& dictionary, const char* key) {
    // Static because the function returns a reference, which must outlive the call when the key is
    // absent. A found entry is a reference into the dictionary and lasts only as long as that
    // entry does.
    static const Value kNone;
    const auto found = dictionary.find(key);
    return found == dictionary.end() ? kNone : found->second;
}

float ParticleFloat(const ValueMap& dictionary, const char* key) { return ParticleEntry(dictionary, key).asFloat(); }

// A key that the design tool writes as a whole number once the definition has a name.
float IntegralWhenNamed(const ValueMap& dictionary, const char* key, bool named) {
    const Value& value = ParticleEntry(dictionary, key);
    return named ? static_cast<float>(value.asInt()) : value.asFloat();
}

Color4F ParticleColor(const ValueMap& dictionary, const char* prefix) {
    const kelvstl::string base(prefix);
    return Color4F(ParticleFloat(dictionary, (base + "Red").c_str()), ParticleFloat(dictionary, (base + "Green").c_str()),
                   ParticleFloat(dictionary, (base + "Blue").c_str()), ParticleFloat(dictionary, (base + "Alpha").c_str()));
}

float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

// The texture stored inside a definition: base64 text of gzip or zlib data of an image file.
Texture2D* EmbeddedTexture(const kelvstl::string& text, const kelvstl::string& key, bool* failed) {
    unsigned char* decoded = nullptr;
    // Both buffers come back through out-pointers and are released below with free, so they have
    // to be malloc memory. Starting them at null lets the frees run on each path, including when a
    // step was skipped.
    const int decodedLength =
        base64Decode(reinterpret_cast<const unsigned char*>(text.c_str()), static_cast<unsigned int>(text.size()), &decoded);
    unsigned char* inflated = nullptr;
    const ssize_t inflatedLength = decoded && decodedLength > 0 ? ZipUtils::inflateMemory(decoded, decodedLength, &inflated) : 0;
    Texture2D* texture = nullptr;
    if (inflated && inflatedLength > 0) {
        auto* image = new (std::nothrow) Image();
        if (image && image->initWithImageData(inflated, inflatedLength)) {
            texture = Director::getInstance()->getTextureCache()->addImageForKey(image, key);
        }
        // The image is only a carrier for the pixels, and this drops the reference that new
        // created. The returned texture is not retained for the caller; setTexture takes its own
        // reference.
        if (image) image->release();
    }
    std::free(decoded);
    std::free(inflated);
    *failed = texture == nullptr;
    return texture;
}

} // namespace

bool ParticleData::init(int count) {
    maxCount = count;
    // One byte size serves all the arrays, so each element type must be four bytes wide. An array
    // of a wider type would need its own size here.
    const size_t bytes = static_cast<size_t>(count > 0 ? count : 0) * 4;
    bool ok = true;
    auto allocate = [&](auto*& array) {
        using Element = std::remove_reference_t<decltype(*array)>;
        // A capacity of zero still requests four bytes, because malloc(0) may return null and
        // would then look like a failure. Allocation carries on after a failure, so each pointer
        // ends up as either a block or null and release() can be called on the result. Old
        // pointers are overwritten without being freed, so release() must come first on a reused
        // object.
        array = static_cast<Element*>(std::malloc(bytes ? bytes : 4));
        ok = ok && array != nullptr;
    };
    allocate(posx), allocate(posy), allocate(startPosX), allocate(startPosY);
    allocate(colorR), allocate(colorG), allocate(colorB), allocate(colorA);
    allocate(deltaColorR), allocate(deltaColorG), allocate(deltaColorB), allocate(deltaColorA);
    allocate(size), allocate(deltaSize), allocate(rotation), allocate(deltaRotation);
    allocate(timeToLive), allocate(atlasIndex);
    allocate(dirX), allocate(dirY), allocate(radialAccel), allocate(tangentialAccel);
    allocate(angle), allocate(degreesPerSecond), allocate(radius), allocate(deltaRadius);
    return ok;
}

// Pointers are set to null after freeing, which makes a second call harmless, as when a failed
// init is followed by the destructor. A new array has to be added here, in init and in
// copyParticle.
void ParticleData::release() {
    auto drop = [](auto*& array) {
        std::free(array);
        array = nullptr;
    };
    drop(posx), drop(posy), drop(startPosX), drop(startPosY);
    drop(colorR), drop(colorG), drop(colorB), drop(colorA);
    drop(deltaColorR), drop(deltaColorG), drop(deltaColorB), drop(deltaColorA);
    drop(size), drop(deltaSize), drop(rotation), drop(deltaRotation);
    drop(timeToLive), drop(atlasIndex);
    drop(dirX), drop(dirY), drop(radialAccel), drop(tangentialAccel);
    drop(angle), drop(degreesPerSecond), drop(radius), drop(deltaRadius);
}

// Copies one particle's whole state over another's, which is how update fills the slot of a dead
// particle. An array left out here would leave the moved particle with the dead one's value. Equal
// indices are harmless.
void ParticleData::copyParticle(int dst, int src) {
    posx[dst] = posx[src], posy[dst] = posy[src];
    startPosX[dst] = startPosX[src], startPosY[dst] = startPosY[src];
    colorR[dst] = colorR[src], colorG[dst] = colorG[src], colorB[dst] = colorB[src], colorA[dst] = colorA[src];
    deltaColorR[dst] = deltaColorR[src], deltaColorG[dst] = deltaColorG[src];
    deltaColorB[dst] = deltaColorB[src], deltaColorA[dst] = deltaColorA[src];
    size[dst] = size[src], deltaSize[dst] = deltaSize[src];
    rotation[dst] = rotation[src], deltaRotation[dst] = deltaRotation[src];
    timeToLive[dst] = timeToLive[src], atlasIndex[dst] = atlasIndex[src];
    dirX[dst] = dirX[src], dirY[dst] = dirY[src];
    radialAccel[dst] = radialAccel[src], tangentialAccel[dst] = tangentialAccel[src];
    angle[dst] = angle[src], degreesPerSecond[dst] = degreesPerSecond[src];
    radius[dst] = radius[src], deltaRadius[dst] = deltaRadius[src];
}

ParticleSystem::~ParticleSystem() {
    mParticleData.release();
    if (mTexture) mTexture->release();
}

bool ParticleSystem::init() { return initWithTotalParticles(150); }

bool ParticleSystem::initWithFile(const kelvstl::string& path) {
    FileUtils* files = FileUtils::getInstance();
    ValueMap dictionary;
    // The archive is tried before the file system, and only a path found as a file sets
    // mPlistFile. A path found in neither place leaves the dictionary empty, and
    // initWithDictionary still runs on it.
    if (FileUtils::isFileInArchive(path)) {
        const Data data = FileUtils::getDataFromArchive(path);
        dictionary = files->getValueMapFromData(reinterpret_cast<const char*>(data.getBytes()),
                                                static_cast<int>(data.getSize()));
    } else if (files->isFileExist(path)) {
        mPlistFile = files->fullPathForFilename(path);
        dictionary = files->getValueMapFromFile(mPlistFile);
    }
    const size_t slash = path.rfind('/');
    // The folder keeps its trailing slash so that a texture name can be appended directly:
    // "fx/fire.plist" gives "fx/", and a path without a slash gives an empty string.
    const kelvstl::string dirname = slash == kelvstl::string::npos ? kelvstl::string() : path.substr(0, slash + 1);
    return initWithDictionary(dictionary, dirname);
}

bool ParticleSystem::initWithDictionary(const ValueMap& dictionary, const kelvstl::string& dirname) {
    // This has to come first, since it also resets the blend function, position type and emitter
    // mode, and would otherwise wipe the values read below.
    if (!initWithTotalParticles(ParticleEntry(dictionary, "maxParticles").asInt())) return false;
    mConfigName = ParticleEntry(dictionary, "configName").asString();
    const bool named = !mConfigName.empty();
    mAngle = ParticleFloat(dictionary, "angle");
    mAngleVar = ParticleFloat(dictionary, "angleVariance");
    mDuration = ParticleFloat(dictionary, "duration");
    const Value& source = ParticleEntry(dictionary, "blendFuncSource");
    const float sourceFactor = source.asFloat();
    // Converting a float outside the range of uint32_t is undefined in C++, so a named
    // definition's value is tested first. Negative values, values from 2^32 upwards and NaN become
    // 0. The field is written directly because setTexture, further down, adjusts it to the
    // texture.
    mBlendFunc.src = named ? (sourceFactor >= 0.0f && sourceFactor < 4294967296.0f ? static_cast<uint32_t>(sourceFactor) : 0u)
                           : static_cast<uint32_t>(source.asInt());
    mBlendFunc.dst = static_cast<uint32_t>(ParticleEntry(dictionary, "blendFuncDestination").asInt());
    mStartColor = ParticleColor(dictionary, "startColor");
    mStartColorVar = ParticleColor(dictionary, "startColorVariance");
    mEndColor = ParticleColor(dictionary, "finishColor");
    mEndColorVar = ParticleColor(dictionary, "finishColorVariance");
    mStartSize = ParticleFloat(dictionary, "startParticleSize");
    mStartSizeVar = ParticleFloat(dictionary, "startParticleSizeVariance");
    mEndSize = ParticleFloat(dictionary, "finishParticleSize");
    mEndSizeVar = ParticleFloat(dictionary, "finishParticleSizeVariance");
    setPositionXY(ParticleFloat(dictionary, "sourcePositionx"), ParticleFloat(dictionary, "sourcePositiony"));
    mPosVar = Vec2(ParticleFloat(dictionary, "sourcePositionVariancex"), ParticleFloat(dictionary, "sourcePositionVariancey"));
    mStartSpin = ParticleFloat(dictionary, "rotationStart");
    mStartSpinVar = ParticleFloat(dictionary, "rotationStartVariance");
    mEndSpin = ParticleFloat(dictionary, "rotationEnd");
    mEndSpinVar = ParticleFloat(dictionary, "rotationEndVariance");
    // The type selects which group of settings is read; the other group keeps its earlier values.
    // An unknown type fails the load, although the fields read so far have already been changed.
    const int emitterType = ParticleEntry(dictionary, "emitterType").asInt();
    if (emitterType == 0) {
        mEmitterMode = Mode::GRAVITY;
        mGravity = Vec2(ParticleFloat(dictionary, "gravityx"), ParticleFloat(dictionary, "gravityy"));
        mSpeed = ParticleFloat(dictionary, "speed");
        mSpeedVar = ParticleFloat(dictionary, "speedVariance");
        mRadialAccel = ParticleFloat(dictionary, "radialAcceleration");
        mRadialAccelVar = ParticleFloat(dictionary, "radialAccelVariance");
        mTangentialAccel = ParticleFloat(dictionary, "tangentialAcceleration");
        mTangentialAccelVar = ParticleFloat(dictionary, "tangentialAccelVariance");
        mRotationIsDir = ParticleEntry(dictionary, "rotationIsDir").asBool();
    } else if (emitterType == 1) {
        mEmitterMode = Mode::RADIUS;
        // The particle starts at maxRadius and ends at minRadius, so with the larger value first
        // the particles spiral inwards.
        mStartRadius = IntegralWhenNamed(dictionary, "maxRadius", named);
        mStartRadiusVar = ParticleFloat(dictionary, "maxRadiusVariance");
        mEndRadius = IntegralWhenNamed(dictionary, "minRadius", named);
        mEndRadiusVar = ParticleFloat(dictionary, "minRadiusVariance");
        mRotatePerSecond = IntegralWhenNamed(dictionary, "rotatePerSecond", named);
        mRotatePerSecondVar = ParticleFloat(dictionary, "rotatePerSecondVariance");
    } else {
        return false;
    }
    mLife = ParticleFloat(dictionary, "particleLifespan");
    mLifeVar = ParticleFloat(dictionary, "particleLifespanVariance");
    // At this rate an emitter running steadily just fills its capacity: 100 particles living 2
    // seconds need 50 births per second, and by the time the hundredth is born the first is about
    // to die.
    mEmissionRate = static_cast<float>(mTotalParticles) / mLife;
    // Cleared before the texture is chosen, because setTexture can switch it on through
    // updateBlendFunc.
    mOpacityModifyRGB = false;

    // The texture: a frame or file of the name the definition gives, else the image it carries.
    const kelvstl::string givenName = ParticleEntry(dictionary, "textureFileName").asString();
    kelvstl::string textureName = givenName;
    const size_t slash = textureName.rfind('/');
    if (slash != kelvstl::string::npos) {
        const kelvstl::string textureDir = textureName.substr(0, slash + 1);
        // The definition's own folder replaces the one in the name: with dirname "fx/",
        // "img/a.png" becomes "fx/a.png". The branch below gives a bare "a.png" the same result.
        if (!dirname.empty() && dirname != textureDir) textureName = dirname + textureName.substr(slash + 1);
    } else if (!dirname.empty() && !textureName.empty()) {
        textureName = dirname + textureName;
    }
    bool textured = false;
    // A name from the data stays inside the folders it is looked up in.
    if (!textureName.empty() && FileUtils::isConfinedName(givenName)) {
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(textureName)) {
            setTextureWithRect(frame->getTexture(), frame->getRect(), frame->isRotated());
            textured = true;
        } else {
            FileUtils* files = FileUtils::getInstance();
            // A missing file is an ordinary case here, because the embedded image can still supply
            // the texture. The notification is therefore turned off for this one lookup, and the
            // previous setting is put back afterwards, whatever it was.
            const bool notify = files->isPopupNotify();
            files->setPopupNotify(false);
            Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(textureName);
            files->setPopupNotify(notify);
            if (texture) {
                setTexture(texture);
                textured = true;
            }
        }
    }
    if (!textured) {
        // Having no embedded data, or empty text, is not an error: the system loads without a
        // texture from here. Only data that is present but cannot be turned into a texture fails
        // the load.
        const auto embedded = dictionary.find("textureImageData");
        if (embedded != dictionary.end()) {
            const kelvstl::string text = embedded->second.asString();
            if (!text.empty()) {
                bool failed = false;
                Texture2D* texture = EmbeddedTexture(text, mPlistFile + textureName, &failed);
                if (failed) return false;
                setTexture(texture);
            }
        }
    }
    const auto flipped = dictionary.find("yCoordFlipped");
    // A multiplier for the movement computed in update; without the key it is 1, which changes
    // nothing.
    mYCoordFlipped = flipped != dictionary.end() ? flipped->second.asInt() : 1;
    return true;
}

bool ParticleSystem::initWithTotalParticles(int count) {
    // A count out of range is refused before anything is touched, so the existing arrays and
    // settings survive.
    if (count < 0 || count > kMaxParticles) return false;
    mTotalParticles = count;
    // The old arrays must go before init, which overwrites the pointers without freeing them.
    mParticleData.release();
    if (!mParticleData.init(mTotalParticles)) {
        mParticleData.release();
        return false;
    }
    mAllocatedParticles = count;
    mIsActive = true;
    mBlendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    mPositionType = PositionType::FREE;
    mEmitterMode = Mode::GRAVITY;
    mIsAutoRemoveOnFinish = false;
    // A shrunk capacity keeps no particle beyond it.
    mParticleCount = std::min(mParticleCount, mTotalParticles);
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // The per-frame update runs only while the node is entered; onExit undoes the two steps in
    // reverse order.
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::resetSystem() {
    mIsActive = true;
    mElapsed = 0.0f;
    // Particles are not removed here. With no lifetime left, they fail the test in the next
    // update, which packs the arrays and lowers the count in one place.
    for (int i = 0; i < mParticleCount; ++i) mParticleData.timeToLive[i] = 0.0f;
}

// Ends emission only: live particles keep moving and fading in update until their time runs out.
// Clearing the counter drops emission time already saved up, so a later resetSystem, which leaves
// the counter alone, does not start with a leftover burst.
void ParticleSystem::stopSystem() {
    mIsActive = false;
    mElapsed = mDuration;
    mEmitCounter = 0.0f;
}

// The system owns one reference to its texture, given up here or in the destructor. Null is
// accepted and leaves the system without a texture. The blend function is reconsidered because it
// depends on how the new texture stores alpha.
void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == mTexture) return;
    if (texture) texture->retain();
    if (mTexture) mTexture->release();
    mTexture = texture;
    updateBlendFunc();
}

void ParticleSystem::setBlendFunc(const BlendFunc& blendFunc) {
    if (blendFunc == mBlendFunc) return;
    mBlendFunc = blendFunc;
    updateBlendFunc();
}

// Only the premultiplied setting is matched to the texture: it is kept, with mOpacityModifyRGB on,
// if the texture has premultiplied alpha, and otherwise replaced by the non-premultiplied one. Any
// other blend function stays as set, with the flag off. Without a texture nothing is decided yet.
void ParticleSystem::updateBlendFunc() {
    if (!mTexture) return;
    mOpacityModifyRGB = false;
    if (mBlendFunc == BlendFunc::ALPHA_PREMULTIPLIED) {
        if (mTexture->hasPremultipliedAlpha()) {
            mOpacityModifyRGB = true;
        } else {
            mBlendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        }
    }
}

bool ParticleSystem::isBlendAdditive() const { return mBlendFunc == BlendFunc::ADDITIVE; }

void ParticleSystem::setBlendAdditive(bool value) {
    if (value) {
        mBlendFunc = BlendFunc::ADDITIVE;
    } else if (mTexture && !mTexture->hasPremultipliedAlpha()) {
        mBlendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    } else {
        // Also the choice when there is no texture, matching the default of
        // initWithTotalParticles; updateBlendFunc can correct it once a texture arrives.
        mBlendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    }
}

// Gives the emitter's place at the moment of birth, which addParticles stores with each new
// particle. FREE takes the node's origin in world space, RELATIVE its position within the parent,
// and the remaining type needs no reference and uses zero.
Vec2 ParticleSystem::currentReferencePoint() const {
    switch (mPositionType) {
    case PositionType::FREE: return convertToWorldSpace(Vec2(0.0f, 0.0f));
    case PositionType::RELATIVE: return getPosition();
    default: return Vec2(0.0f, 0.0f);
    }
}

// Appends count particles after the live ones. There is no capacity check here, so the caller must
// ensure that count fits in the remaining room, as update does.
void ParticleSystem::addParticles(int count) {
    if (mPaused || count <= 0) return;
    EmissionRandom random(static_cast<uint32_t>(std::rand()));
    const int start = mParticleCount;
    mParticleCount += count;
    const int end = mParticleCount;
    ParticleData& p = mParticleData;

    // Lifetimes come first because the rates below divide by them. A lifetime of 0 makes those
    // rates infinite or NaN, but update discards such a particle before using them.
    for (int i = start; i < end; ++i) p.timeToLive[i] = std::max(0.0f, mLife + mLifeVar * random.next());
    for (int i = start; i < end; ++i) p.posx[i] = mSourcePosition.x + mPosVar.x * random.next();
    for (int i = start; i < end; ++i) p.posy[i] = mSourcePosition.y + mPosVar.y * random.next();

    auto channel = [&](float* out, float value, float var) {
        for (int i = start; i < end; ++i) out[i] = Clamp01(value + var * random.next());
    };
    channel(p.colorR, mStartColor.r, mStartColorVar.r);
    channel(p.colorG, mStartColor.g, mStartColorVar.g);
    channel(p.colorB, mStartColor.b, mStartColorVar.b);
    channel(p.colorA, mStartColor.a, mStartColorVar.a);
    // The delta arrays hold the end colours for a moment; the loop below turns them into change
    // per second. A channel going from 0.2 to 1.0 over 2 seconds gets 0.4. Both ends are clamped
    // first, so the fade stays between 0 and 1 throughout the particle's life.
    channel(p.deltaColorR, mEndColor.r, mEndColorVar.r);
    channel(p.deltaColorG, mEndColor.g, mEndColorVar.g);
    channel(p.deltaColorB, mEndColor.b, mEndColorVar.b);
    channel(p.deltaColorA, mEndColor.a, mEndColorVar.a);
    for (int i = start; i < end; ++i) {
        const float ttl = p.timeToLive[i];
        p.deltaColorR[i] = (p.deltaColorR[i] - p.colorR[i]) / ttl;
        p.deltaColorG[i] = (p.deltaColorG[i] - p.colorG[i]) / ttl;
        p.deltaColorB[i] = (p.deltaColorB[i] - p.colorB[i]) / ttl;
        p.deltaColorA[i] = (p.deltaColorA[i] - p.colorA[i]) / ttl;
    }

    for (int i = start; i < end; ++i) p.size[i] = std::max(0.0f, mStartSize + mStartSizeVar * random.next());
    // A special value of the end size means that the particle keeps its own randomised birth size,
    // so the rate is zero and the end variance is not used.
    if (mEndSize == START_SIZE_EQUAL_TO_END_SIZE) {
        for (int i = start; i < end; ++i) p.deltaSize[i] = 0.0f;
    } else {
        for (int i = start; i < end; ++i) {
            const float endSize = std::max(0.0f, mEndSize + mEndSizeVar * random.next());
            p.deltaSize[i] = (endSize - p.size[i]) / p.timeToLive[i];
        }
    }
    for (int i = start; i < end; ++i) p.rotation[i] = mStartSpin + mStartSpinVar * random.next();
    for (int i = start; i < end; ++i) {
        p.deltaRotation[i] = (mEndSpin + mEndSpinVar * random.next() - p.rotation[i]) / p.timeToLive[i];
    }

    // One reference serves the whole batch, as the emitter does not move while the batch is being
    // created.
    const Vec2 reference = currentReferencePoint();
    for (int i = start; i < end; ++i) p.startPosX[i] = reference.x, p.startPosY[i] = reference.y;

    if (mEmitterMode != Mode::GRAVITY) {
        for (int i = start; i < end; ++i) p.radius[i] = mStartRadius + mStartRadiusVar * random.next();
        for (int i = start; i < end; ++i) p.angle[i] = (mAngle + mAngleVar * random.next()) * kParticleDegToRad;
        for (int i = start; i < end; ++i) {
            // Despite the array's name, the stored value is in radians per second, like the angle
            // beside it, so update can pass the angle straight to cos and sin.
            p.degreesPerSecond[i] = (mRotatePerSecond + mRotatePerSecondVar * random.next()) * kParticleDegToRad;
        }
        if (mEndRadius == START_RADIUS_EQUAL_TO_END_RADIUS) {
            for (int i = start; i < end; ++i) p.deltaRadius[i] = 0.0f;
        } else {
            for (int i = start; i < end; ++i) {
                p.deltaRadius[i] = (mEndRadius + mEndRadiusVar * random.next() - p.radius[i]) / p.timeToLive[i];
            }
        }
    } else {
        for (int i = start; i < end; ++i) p.radialAccel[i] = mRadialAccel + mRadialAccelVar * random.next();
        for (int i = start; i < end; ++i) p.tangentialAccel[i] = mTangentialAccel + mTangentialAccelVar * random.next();
        for (int i = start; i < end; ++i) {
            // Direction and speed are drawn separately and then combined into a velocity: an angle
            // of 90 degrees and a speed of 50 give about (0, 50).
            const float a = (mAngle + mAngleVar * random.next()) * kParticleDegToRad;
            const float s = mSpeed + mSpeedVar * random.next();
            p.dirX[i] = std::cos(a) * s;
            p.dirY[i] = std::sin(a) * s;
            // Turns the particle to face its velocity, replacing the start spin set above. The
            // sign is reversed, so a velocity of (0, 1) gives -90 degrees. The rotation rate was
            // already computed and still applies.
            if (mRotationIsDir) p.rotation[i] = -std::atan2(p.dirY[i], p.dirX[i]) * kParticleRadToDeg;
        }
    }
}

void ParticleSystem::update(float dt) {
    if (mIsActive && mEmissionRate != 0.0f) {
        // Seconds per particle, the inverse of the emission rate: 50 per second gives 0.02.
        const float rate = 1.0f / mEmissionRate;
        // Time is saved up only while there is room, so a full system does not store a burst for
        // the moment when slots come free.
        if (mParticleCount < mTotalParticles) {
            mEmitCounter += dt;
            if (mEmitCounter < 0.0f) mEmitCounter = 0.0f;
        }
        // Counts that are not numbers (a zero or negative life) emit what room allows, or nothing.
        float room = static_cast<float>(mTotalParticles - mParticleCount);
        const float byTime = mEmitCounter / rate;
        if (byTime < room) room = byTime;
        const int count = room > 0.0f ? static_cast<int>(room) : 0;
        addParticles(count);
        // Only the time of the whole particles emitted is used up, and the rest carries over. With
        // 0.05 seconds saved at 0.02 each, 2 particles are born and 0.01 remains, which keeps the
        // average rate independent of the frame rate.
        mEmitCounter -= rate * static_cast<float>(count);
        mElapsed += dt;
        if (mElapsed < 0.0f) mElapsed = 0.0f;
        // The duration limits emission, not the particles, and must be exceeded, not just reached.
        // Elapsed time advances only in this block, so it stands still while the system is
        // inactive.
        if (mDuration != DURATION_INFINITY && mDuration < mElapsed) stopSystem();
    }

    ParticleData& p = mParticleData;
    for (int i = 0; i < mParticleCount; ++i) p.timeToLive[i] -= dt;

    // Packs the live particles by moving the last live one into each dead slot, so their order is
    // not kept. With lifetimes 1, -1, 2, -1, slot 1 is dead: the dead tail is dropped, the
    // particle with 2 moves to slot 1, and the count becomes 2. If nothing live follows the slot,
    // the particle is copied onto itself and the count just drops.
    for (int i = 0; i < mParticleCount; ++i) {
        if (p.timeToLive[i] > 0.0f) continue;
        while (mParticleCount - 1 > i && p.timeToLive[mParticleCount - 1] <= 0.0f) --mParticleCount;
        p.copyParticle(i, mParticleCount - 1);
        --mParticleCount;
        if (mParticleCount == 0 && mIsAutoRemoveOnFinish) {
            unscheduleUpdate();
            // The parent may hold the last reference: nothing of this node is touched after.
            if (Node* parent = getParent()) parent->removeChild(this, true);
            return;
        }
    }

    if (mEmitterMode != Mode::GRAVITY) {
        // In this mode the position is rebuilt from angle and radius on every step, replacing the
        // one set at birth. Angle 0 with radius 10 lands at (-10, 0), because both axes are
        // negated.
        for (int i = 0; i < mParticleCount; ++i) p.angle[i] += p.degreesPerSecond[i] * dt;
        for (int i = 0; i < mParticleCount; ++i) p.radius[i] += p.deltaRadius[i] * dt;
        for (int i = 0; i < mParticleCount; ++i) p.posx[i] = -std::cos(p.angle[i]) * p.radius[i];
        const float flip = static_cast<float>(mYCoordFlipped);
        for (int i = 0; i < mParticleCount; ++i) p.posy[i] = -std::sin(p.angle[i]) * p.radius[i] * flip;
    } else {
        const float flip = static_cast<float>(mYCoordFlipped);
        for (int i = 0; i < mParticleCount; ++i) {
            float rx = 0.0f, ry = 0.0f;
            const float x = p.posx[i], y = p.posy[i];
            if (x != 0.0f || y != 0.0f) {
                const float length = std::sqrt(x * x + y * y);
                // A particle at the centre, or so close that its squared distance underflows, has
                // no outward direction. Its unit vector stays zero, which avoids a division by
                // zero and leaves gravity as the only acceleration.
                if (length >= 2e-37f) rx = x / length, ry = y / length;
            }
            // The tangent is the outward unit vector turned by 90 degrees, so it must be taken
            // before the next line scales that vector by the radial acceleration.
            const float tx = -ry * p.tangentialAccel[i], ty = rx * p.tangentialAccel[i];
            rx *= p.radialAccel[i], ry *= p.radialAccel[i];
            // Velocity is advanced before position, so the move already uses the new velocity.
            // From rest, gravity of -100 and a step of 0.1 give a velocity of -10 and, with a flip
            // of 1, a move of -1.
            p.dirX[i] += (rx + tx + mGravity.x) * dt;
            p.dirY[i] += (ry + ty + mGravity.y) * dt;
            p.posx[i] += p.dirX[i] * dt * flip;
            p.posy[i] += p.dirY[i] * dt * flip;
        }
    }

    for (int i = 0; i < mParticleCount; ++i) {
        p.colorR[i] += p.deltaColorR[i] * dt;
        p.colorG[i] += p.deltaColorG[i] * dt;
        p.colorB[i] += p.deltaColorB[i] * dt;
        p.colorA[i] += p.deltaColorA[i] * dt;
    }
    // The floor at zero keeps rounding in the last steps of a shrinking particle from producing a
    // negative size.
    for (int i = 0; i < mParticleCount; ++i) p.size[i] = std::max(0.0f, p.size[i] + p.deltaSize[i] * dt);
    for (int i = 0; i < mParticleCount; ++i) p.rotation[i] += p.deltaRotation[i] * dt;

    // Comes last so that the quads are built from the packed arrays and the values of this step.
    updateParticleQuads();
}

} // namespace palo2d
