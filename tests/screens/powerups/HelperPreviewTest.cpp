// The preview pictures the power-up information popup shows: every definition the game ships
// names one, and it loads through the images' search folder as the popup's image view loads it.
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/renderer/PLImage.h"
#include "palo/runtime/FileUtils.h"
#include "support/HelperStore.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

using Zazi::RivoriApp::FervoHelperManager;
using Zazi::VududaDezor::FervoHelper;

class HelperPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path assets = std::filesystem::path(TestSupport::SourceDir()) / "assets" / "Assets";
        std::ifstream in(assets / "Coefficients" / "helper.json", std::ios::binary);
        ASSERT_TRUE(in);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        TestSupport::HelperStoreScope::SetContainer(u"helper", text);
        FervoHelperManager::DestroyInstance();
        palo2d::FileUtils::getInstance()->setSearchPaths({((assets / "Palo2dxImages").string() + "/").c_str()});
    }
    void TearDown() override { palo2d::FileUtils::destroyInstance(); }

    TestSupport::HelperStoreScope mScope;
};

TEST_F(HelperPreviewTest, EveryShippedHelperNamesAPreviewThatLoads) {
    FervoHelperManager* manager = FervoHelperManager::GetInstance();
    std::set<int32_t> seen;
    for (const auto* list : {&manager->GetActiveHelpers(), &manager->GetInactiveHelpers()}) {
        for (const FervoHelper* helper : *list) {
            if (!helper || !seen.insert(helper->GetUId()).second) continue;
            const std::string path = helper->GetPreviewPath().c_str();
            SCOPED_TRACE(std::to_string(helper->GetUId()) + " " + path);
            ASSERT_FALSE(path.empty());
            const kelvstl::string full = palo2d::FileUtils::getInstance()->fullPathForFilename(path.c_str());
            ASSERT_FALSE(full.empty()) << "no such file beside the images";
            palo2d::Image* image = new palo2d::Image;
            EXPECT_TRUE(image->initWithImageFile(full));
            // The popup's picture area is 200 by 120; a picture of that size fills it unscaled.
            EXPECT_EQ(image->getWidth(), 200);
            EXPECT_EQ(image->getHeight(), 120);
            // Drawn, not blank: the middle of the board is opaque.
            if (image->getPixels() && image->getWidth() == 200 && image->getBitPerPixel() == 32) {
                const unsigned char* middle = image->getPixels() + (60 * 200 + 100) * 4;
                EXPECT_EQ(middle[3], 255);
            }
            image->release();
        }
    }
    // Forty power-ups and ten finishers ship.
    EXPECT_EQ(seen.size(), 50u);
}

} // namespace
