/*
 * Checks that the core configuration is one shared object with fixed interface ids and known
 * starting settings.
 */
#include "platform/CoreConfiguration.h"

#include <gtest/gtest.h>

namespace {

TEST(CoreConfigurationTest, AnswersItsThreeIdsOnly) {
    Zazi::COM::IUnknown32* configuration = Zazi::Brasq::GetCoreConfiguration();
    EXPECT_EQ(configuration, Zazi::Brasq::GetCoreConfiguration());
    for (uint32_t id : {0x0D2FC1DCu, 0x0D2FC0AAu, 0xEE3F516Eu}) EXPECT_EQ(configuration->AsInterface(id), configuration) << id;
    EXPECT_EQ(configuration->AsInterface(0x12345678u), nullptr);
    // The count stays at 0 and the object remains in use after Release, so references do not
    // control its life.
    EXPECT_EQ(configuration->AddRef(), 0);
    EXPECT_EQ(configuration->Release(), 0);

    auto* ios = static_cast<Zazi::Brasq::IOSCoreConfiguration*>(configuration->AsInterface(0x0D2FC1DCu));
    EXPECT_TRUE(ios->mRetinaDisplayEnabled);
    EXPECT_TRUE(ios->mAutoRotate);
    EXPECT_EQ(ios->mOrientationMask, 63);
    EXPECT_FALSE(ios->mSecondaryDisplay);
    EXPECT_TRUE(ios->mUseDisplayLink);
    Zazi::Brasq::SetRetinaDisplayEnabled(configuration, false);
    EXPECT_FALSE(ios->mRetinaDisplayEnabled);
    // Puts the shared flag back for later tests in the same process.
    Zazi::Brasq::SetRetinaDisplayEnabled(configuration, true);
}

} // namespace
