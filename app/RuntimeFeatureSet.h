#pragma once
// What the game knows about the device it runs on, fixed at first use: the screen class from
// the display width, the scale factors every size on screen is multiplied by, the asset size
// the device gets, and three feature switches decided by the model identifier. Read as plain
// fields in every layout and drawing computation.
#include <cstdint>

namespace Zazi::RivoriApp {

class RuntimeFeatureSet {
public:
    static constexpr int32_t kFeatureParticles = 1;

    // Builds the instance from the published display size and model (DeviceInfo) through the
    // default allocator; the accessors call it when there is none.
    static RuntimeFeatureSet* Create();
    static RuntimeFeatureSet* GetInstance();
    // At shutdown (and between tests): the next access builds a fresh instance.
    static void DestroyInstance();

    virtual ~RuntimeFeatureSet() = default;

    // Features 0 to 2 answer their switch; any other number false.
    bool IsEnabled(int32_t feature) const;

    // Fields in their fixed order; written only by the constructor.
    bool mFeature0 = false;
    bool mFeatureParticles = false;
    bool mFeature2 = false;
    float mContentScale = 1.0f;
    float mAssetScale = 1.0f;
    float mUiScale = 1.0f;
    int32_t mScreenClass = 0;
    int32_t mAssetSizeIndex = 0;
    float mClassScale = 1.0f;
    float mPixelScale = 1.0f;
    float mWidthScale = 1.0f;
    float mHeightScale = 1.0f;
    float mClassWidthScale = 1.0f;
    float mClassHeightScale = 1.0f;

private:
    RuntimeFeatureSet(uint32_t width, uint32_t height, const char* model);
};

// min(width / 320, height / 480) of the display now (not fixed at creation).
float GetScreenFitScale();
// The asset scale divided by GetScreenFitScale: the UI engine's content scale factor.
float GetUiContentScaleFactor();

} // namespace Zazi::RivoriApp
