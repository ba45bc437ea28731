/*
 * Pins how screen class, scales, asset choice and feature flags follow from the display size and
 * device model. Both inputs are static state in DeviceInfo, while the feature set is a singleton
 * that takes its values when it is created. A test therefore sets the inputs first and then reads
 * a new instance, which Make arranges. TearDown puts the inputs back so that one case does not
 * shape the next.
 */
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace Zazi::RivoriApp;

namespace {

// Each case publishes a display and model and reads a fresh feature set.
class RuntimeFeatureSetTest : public ::testing::Test {
protected:
    void TearDown() override {
        RuntimeFeatureSet::DestroyInstance();
        // The window default test sets no size of its own and relies on these values being
        // restored.
        DeviceInfo::SetDisplaySize(DeviceInfo::kDefaultDisplayWidth, DeviceInfo::kDefaultDisplayHeight);
        DeviceInfo::SetDeviceModel(nullptr);
    }
    static const RuntimeFeatureSet& Make(uint32_t width, uint32_t height, const char* model = "Linux") {
        // Without this, GetInstance would hand back the values it already holds and ignore the new
        // size and model. A reference from an earlier Make must not be read after this point.
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(width, height);
        DeviceInfo::SetDeviceModel(model);
        return *RuntimeFeatureSet::GetInstance();
    }
};

TEST_F(RuntimeFeatureSetTest, ClassesAndScalesByDisplaySize) {
    struct Case {
        uint32_t width, height;
        int32_t screenClass;
        float contentScale;
        int32_t assetIndex;
        float assetScale;
        float classScale;
        float classWidthScale;
        float classHeightScale;
    };
    // Rows sit on both sides of each width limit: 479 and 480, 639 and 640, 1079 and 1080. The
    // class scales divide by the base size of the class, so 750 x 1334 in class 3 gives 750 / 640
    // and 1334 / 960. Three sizes have a content scale of their own: 750 x 1334, 1125 x 2001 and
    // 2048 x 2732.
    const Case cases[] = {
        {320, 480, 0, 1.0f, 0, 1.0f, 1.0f, 1.0f, 1.0f},
        {479, 720, 0, 1.0f, 0, 1.0f, 1.0f, 479.0f / 320.0f, 720.0f / 480.0f},
        {480, 720, 1, 1.5f, 1, 1.5f, 1.0f, 1.0f, 1.0f},
        {639, 960, 1, 1.5f, 1, 1.5f, 1.0f, 639.0f / 480.0f, 960.0f / 720.0f},
        {640, 960, 3, 2.0f, 3, 2.0f, 2.0f, 1.0f, 1.0f},
        {640, 1136, 3, 2.0f, 3, 2.0f, 2.0f, 1.0f, 1136.0f / 960.0f},
        {750, 1334, 3, 2.35f, 3, 2.0f, 2.0f, 750.0f / 640.0f, 1334.0f / 960.0f},
        {1079, 1920, 3, 2.0f, 3, 2.0f, 2.0f, 1079.0f / 640.0f, 2.0f},
        {1080, 1920, 4, 4.0f, 3, 2.0f, 4.0f, 1.0f, 1.0f},
        {1242, 2208, 4, 4.0f, 3, 2.0f, 4.0f, 1242.0f / 1080.0f, 2208.0f / 1920.0f},
        {1125, 2001, 4, 3.5f, 3, 2.0f, 4.0f, 1125.0f / 1080.0f, 2001.0f / 1920.0f},
        {2048, 2732, 4, 5.35f, 3, 2.0f, 4.0f, 2048.0f / 1080.0f, 2732.0f / 1920.0f},
        {1536, 2048, 4, 4.0f, 3, 2.0f, 4.0f, 1536.0f / 1080.0f, 2048.0f / 1920.0f},
        // The exact sizes only: a landscape 1334 x 750 is a plain class 4.
        {1334, 750, 4, 4.0f, 3, 2.0f, 4.0f, 1334.0f / 1080.0f, 750.0f / 1920.0f},
    };
    for (const Case& c : cases) {
        const RuntimeFeatureSet& f = Make(c.width, c.height);
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(f.mScreenClass, c.screenClass);
        EXPECT_FLOAT_EQ(f.mContentScale, c.contentScale);
        EXPECT_FLOAT_EQ(f.mUiScale, c.contentScale);
        EXPECT_EQ(f.mAssetSizeIndex, c.assetIndex);
        EXPECT_FLOAT_EQ(f.mAssetScale, c.assetScale);
        // The stretch left once the images' own scale is taken out: 1242 x 2208 has 4.0 over 2.0,
        // so 2.0.
        EXPECT_FLOAT_EQ(f.mPixelScale, c.contentScale / c.assetScale);
        EXPECT_FLOAT_EQ(f.mClassScale, c.classScale);
        EXPECT_FLOAT_EQ(f.mWidthScale, c.width / 320.0f);
        EXPECT_FLOAT_EQ(f.mHeightScale, c.height / 480.0f);
        EXPECT_FLOAT_EQ(f.mClassWidthScale, c.classWidthScale);
        EXPECT_FLOAT_EQ(f.mClassHeightScale, c.classHeightScale);
    }
}

TEST_F(RuntimeFeatureSetTest, TheGameWindowDefaultIsA640By1136Portrait) {
    RuntimeFeatureSet::DestroyInstance();
    const RuntimeFeatureSet& f = *RuntimeFeatureSet::GetInstance();
    EXPECT_EQ(f.mScreenClass, 3);
    EXPECT_FLOAT_EQ(f.mPixelScale, 1.0f);
    EXPECT_FLOAT_EQ(f.mWidthScale, 2.0f);
    EXPECT_FLOAT_EQ(f.mHeightScale, 1136.0f / 480.0f);
    EXPECT_FLOAT_EQ(Make(750, 1334).mPixelScale, 1.175f);
}

TEST_F(RuntimeFeatureSetTest, ModelsDecideFeaturesAndSmallAssets) {
    struct Case {
        const char* model;
        bool particles;
        bool feature2;
        int32_t assetIndex;
    };
    // The whole model string must match, case included: iPhone1,10 and iphone1,1 get the same
    // answers as Linux. The display is the same in each row, so an asset index of 0 comes from the
    // model.
    const Case cases[] = {
        {"iPhone1,1", false, true, 3}, {"iPhone1,2", false, true, 3}, {"iPod1,1", false, true, 3},
        {"iPod2,1", false, true, 3},   {"i386", false, false, 3},     {"iPhone2,1", true, false, 3},
        {"iPhone3,1", true, false, 3}, {"iPad2,3", true, false, 3},   {"iPod4,1", true, false, 0},
        {"iPad1,1", true, false, 0},   {"iPhone1,10", true, true, 3}, {"iphone1,1", true, true, 3},
        {"Linux", true, true, 3},      {"", true, true, 3},
    };
    for (const Case& c : cases) {
        const RuntimeFeatureSet& f = Make(768, 1024, c.model);
        SCOPED_TRACE(c.model);
        EXPECT_EQ(f.IsEnabled(RuntimeFeatureSet::kFeatureParticles), c.particles);
        EXPECT_EQ(f.IsEnabled(2), c.feature2);
        EXPECT_FALSE(f.IsEnabled(0));
        EXPECT_FALSE(f.IsEnabled(3));
        EXPECT_FALSE(f.IsEnabled(-1));
        EXPECT_EQ(f.mAssetSizeIndex, c.assetIndex);
    }
    // A small-asset model on a class 3 display: full content scale over 1.0 images.
    const RuntimeFeatureSet& pad = Make(768, 1024, "iPad1,1");
    EXPECT_EQ(pad.mScreenClass, 3);
    EXPECT_FLOAT_EQ(pad.mAssetScale, 1.0f);
    EXPECT_FLOAT_EQ(pad.mPixelScale, 2.0f);
}

TEST_F(RuntimeFeatureSetTest, ValuesStayFixedAfterARotation) {
    const RuntimeFeatureSet& f = Make(640, 1136);
    // The instance already exists, so its width scale stays 640 / 320 and does not become 1136 /
    // 320.
    DeviceInfo::SetDisplaySize(1136, 640);
    EXPECT_EQ(RuntimeFeatureSet::GetInstance()->mScreenClass, 3);
    EXPECT_FLOAT_EQ(f.mWidthScale, 2.0f);
    // The fit scale is read from the display at each call.
    EXPECT_FLOAT_EQ(GetScreenFitScale(), 640.0f / 480.0f);
}

TEST_F(RuntimeFeatureSetTest, UiContentScaleIsTheAssetScaleOverTheFitScale) {
    Make(640, 960);
    EXPECT_FLOAT_EQ(GetUiContentScaleFactor(), 1.0f);
    Make(640, 1136);
    EXPECT_FLOAT_EQ(GetScreenFitScale(), 2.0f);
    EXPECT_FLOAT_EQ(GetUiContentScaleFactor(), 1.0f);
    Make(750, 1334);
    // The fit scale is the smaller of 750 / 320 = 2.344 and 1334 / 480 = 2.779, and 2.0 / 2.344 is
    // 0.853.
    EXPECT_NEAR(GetUiContentScaleFactor(), 0.853f, 0.0005f);
    Make(320, 480);
    EXPECT_FLOAT_EQ(GetUiContentScaleFactor(), 1.0f);
}

} // namespace
