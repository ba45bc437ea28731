/*
 * Turns the display size and the model identifier into scale factors and feature switches,
 * computed together in the constructor. The width picks a row of kClassRows, the row and the exact
 * size give the content scale, and the model lists can lower the asset size or turn a feature off.
 * GetInstance creates the object on demand, and DestroyInstance forgets it so that the next access
 * computes everything again. The two free functions at the end ask DeviceInfo on each call, so
 * they follow a display size that changes later while the fields keep the first one.
 */
#include "app/RuntimeFeatureSet.h"

#include "app/DeviceInfo.h"
#include "runtime/ICoreAllocator.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

namespace Zazi::RivoriApp {

namespace {

RuntimeFeatureSet* gInstance = nullptr;

constexpr float kReferenceWidth = 320.0f;
constexpr float kReferenceHeight = 480.0f;

struct ClassRow {
    int32_t mScreenClass;
    uint32_t mMinWidth;
    float mBaseWidth;
    float mBaseHeight;
    int32_t mDefaultAssetSizeIndex;
    float mClassScale;
};

// Widest first: the first row whose minimum the width reaches gives the class.
constexpr ClassRow kClassRows[] = {
    {4, 1080, 1080.0f, 1920.0f, 3, 4.0f},
    {3, 640, 640.0f, 960.0f, 3, 2.0f},
    {1, 480, 480.0f, 720.0f, 1, 1.0f},
    {0, 0, 320.0f, 480.0f, 0, 1.0f},
};

// Models too weak for particles.
constexpr const char* kNoParticleModels[] = {"iPhone1,1", "iPhone1,2", "iPod1,1", "iPod2,1", "i386"};
// Models whose memory only takes the smallest images.
constexpr const char* kSmallAssetModels[] = {"iPad1,1", "iPod4,1"};
constexpr const char* kNoFeature2Models[] = {"i386",     "iPhone2,1", "iPhone3,1", "iPhone3,2", "iPod3,1",
                                             "iPod4,1",  "iPad1,1",   "iPad2,1",   "iPad2,2",   "iPad2,3"};

template <size_t N>
bool IsOneOf(const char* model, const char* const (&list)[N]) {
    for (const char* entry : list) {
        if (std::strcmp(model, entry) == 0) return true;
    }
    return false;
}

// The order of the rows decides: a width of 750 misses 1080, reaches 640 and gives class 3. The
// last row's minimum of 0 takes every width, so the return after the loop is not reached.
const ClassRow& RowFor(uint32_t width) {
    for (const ClassRow& row : kClassRows) {
        if (width >= row.mMinWidth) return row;
    }
    return kClassRows[std::size(kClassRows) - 1];
}

// Sizes with a factor of their own are matched exactly on both sides: 750 by 1334 gives 2.35,
// while 750 by 1335 stays at the class's 2.0.
float ContentScaleFor(int32_t screenClass, uint32_t width, uint32_t height) {
    switch (screenClass) {
    case 1:
        return 1.5f;
    case 3:
        return (width == 750 && height == 1334) ? 2.35f : 2.0f;
    case 4:
        if (width == 2048 && height == 2732) return 5.35f;
        if (width == 1125 && height == 2001) return 3.5f;
        return 4.0f;
    default:
        return 1.0f;
    }
}

float AssetScaleFor(int32_t assetSizeIndex) {
    switch (assetSizeIndex) {
    case 1:
        return 1.5f;
    case 3:
        return 2.0f;
    default:
        return 1.0f;
    }
}

} // namespace

// The model must not be null, since IsOneOf hands it to strcmp.
RuntimeFeatureSet::RuntimeFeatureSet(uint32_t width, uint32_t height, const char* model) {
    const ClassRow& row = RowFor(width);
    mScreenClass = row.mScreenClass;
    mFeature0 = false;
    mFeatureParticles = !IsOneOf(model, kNoParticleModels);
    mContentScale = ContentScaleFor(mScreenClass, width, height);
    mUiScale = mContentScale;
    mAssetSizeIndex = IsOneOf(model, kSmallAssetModels) ? 0 : row.mDefaultAssetSizeIndex;
    mAssetScale = AssetScaleFor(mAssetSizeIndex);
    mClassScale = row.mClassScale;
    mWidthScale = static_cast<float>(width) / kReferenceWidth;
    mHeightScale = static_cast<float>(height) / kReferenceHeight;
    mClassWidthScale = static_cast<float>(width) / row.mBaseWidth;
    mClassHeightScale = static_cast<float>(height) / row.mBaseHeight;
    // Needs the asset scale after the model list has been applied: class 3 gives 2.0 / 2.0 = 1.0,
    // but an iPad1,1 in that class has asset size 0 and gives 2.0 / 1.0 = 2.0.
    mPixelScale = mContentScale / mAssetScale;
    mFeature2 = !IsOneOf(model, kNoFeature2Models);
}

RuntimeFeatureSet* RuntimeFeatureSet::Create() {
    if (gInstance) return gInstance;
    Allocator::ICoreAllocator* allocator = Allocator::GetDefaultAllocator();
    void* block = allocator->Alloc(sizeof(RuntimeFeatureSet), nullptr, 0, 4, 0);
    // Nothing is stored on failure, so the next call tries again.
    if (!block) return nullptr;
    const char* model = DeviceInfo::GetDeviceModel();
    gInstance = new (block) RuntimeFeatureSet(DeviceInfo::GetDisplayWidth(), DeviceInfo::GetDisplayHeight(),
                                              model ? model : "");
    return gInstance;
}

RuntimeFeatureSet* RuntimeFeatureSet::GetInstance() { return gInstance ? gInstance : Create(); }

void RuntimeFeatureSet::DestroyInstance() {
    RuntimeFeatureSet* instance = gInstance;
    // Cleared first, so that gInstance never points at a destroyed object. The object sits in a
    // block of the allocator, so its destructor runs by hand before the block goes back.
    gInstance = nullptr;
    if (!instance) return;
    instance->~RuntimeFeatureSet();
    Allocator::GetDefaultAllocator()->Free(instance, 0);
}

bool RuntimeFeatureSet::IsEnabled(int32_t feature) const {
    switch (feature) {
    case 0:
        return mFeature0;
    case kFeatureParticles:
        return mFeatureParticles;
    case 2:
        return mFeature2;
    default:
        return false;
    }
}

float GetScreenFitScale() {
    return std::min(static_cast<float>(DeviceInfo::GetDisplayWidth()) / kReferenceWidth,
                    static_cast<float>(DeviceInfo::GetDisplayHeight()) / kReferenceHeight);
}

float GetUiContentScaleFactor() {
    RuntimeFeatureSet* features = RuntimeFeatureSet::GetInstance();
    return features->mAssetScale / GetScreenFitScale();
}

} // namespace Zazi::RivoriApp
