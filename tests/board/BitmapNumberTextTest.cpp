/*
 * Checks how a number drawn from one image per character picks its images, lays them out in a row
 * and passes visibility, colour and scale on to its digits. The fixture registers a small made-up
 * font as an atlas on one layer, and Make builds a six-place number on it in the order the tests
 * rely on: create, init, prepare the meshes, show. Expected positions and widths follow from the
 * font's pixel sizes, so a change to ScoreFont changes most of the numbers below.
 */
#include "board/BitmapNumberText.h"
#include "app/Atlas.h"
#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "board/MeshManager.h"
#include "support/BoardAtlas.h"
#include "support/BoardMeshFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zazi::RivoriApp;
using Zazi::RivoriApp::UI::BitmapNumberText;
using Zazi::RivoriApp::UI::Quad;
using TestSupport::AtlasRecord;

namespace {

constexpr int32_t kNumberLayer = 9;

std::vector<AtlasRecord> ScoreFont() {
    std::vector<AtlasRecord> records;
    for (int d = 0; d < 10; ++d) {
        AtlasRecord r;
        r.mName = "Score_" + std::to_string(d) + ".tga";
        r.mWidth = 10;
        r.mHeight = 20;
        // Moves each digit 1/32 further along the texture, so digit 9 starts at 0.28125 and no two
        // digits share a starting point.
        r.mU = 0.03125f * static_cast<float>(d);
        records.push_back(r);
    }
    AtlasRecord comma;
    comma.mName = "Score_Comma.tga";
    comma.mWidth = 4;
    comma.mHeight = 24;
    records.push_back(comma);
    return records;
}

// Digits of 10 x 20 pixels (a comma of 4 x 24) at pixel scale 1, six digit places.
class BitmapNumberTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mScope.mMeshesWritten);
        mScope.PrepareScreen(kNumberLayer);
    }
    void TearDown() override {
        // The fixture's members outlive TearDown, so the number is dropped here by hand, before
        // the mesh manager its digits were built with is destroyed.
        mNumber.reset();
        MeshManager::DestroyInstance();
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(DeviceInfo::kDefaultDisplayWidth, DeviceInfo::kDefaultDisplayHeight);
    }

    // Replaces any number made earlier. The mesh anchor decides which point of the row stays put
    // when the width changes. Passing shown as false leaves out the last step, for tests about
    // hidden numbers.
    BitmapNumberText& Make(int32_t meshAnchor, float x, float y, bool shown = true) {
        mNumber = std::make_unique<BitmapNumberText>();
        mNumber->Create(6, meshAnchor, kNumberLayer);
        mNumber->Init("Score", UI::kAnchorTopLeft, x, y);
        MeshManager::GetInstance()->Prepare();
        if (shown) mNumber->SetVisible(true);
        return *mNumber;
    }

    // Asks the digit quads themselves, so the count can differ from the text length when the text
    // is too long or the number is hidden.
    int ShownDigits() {
        int shown = 0;
        for (Quad* digit : mNumber->GetDigits()) shown += digit->IsShown() ? 1 : 0;
        return shown;
    }

    TestSupport::BoardMeshScope mScope;
    TestSupport::BoardAtlasScope mAtlas{{ScoreFont()}, {{kNumberLayer, 0}}};
    std::unique_ptr<BitmapNumberText> mNumber;
};

TEST_F(BitmapNumberTextTest, DigitImageNames) {
    const struct {
        char16_t mCharacter;
        const char* mName;
    } names[] = {{u'7', "Score_7.tga"}, {u',', "Score_Comma.tga"}, {u'.', "Score_Decimil.tga"},
                 {u' ', "Score_Space.tga"}, {u':', "Score_Colon.tga"}, {u'x', "Score_x.tga"}};
    for (const auto& n : names) {
        EXPECT_STREQ(BitmapNumberText::DigitImageName(u"Score", n.mCharacter).c_str(), n.mName);
    }
}

TEST_F(BitmapNumberTextTest, LongTextsAreCutToTheDigits) {
    BitmapNumberText& number = Make(UI::kAnchorTopLeft, 20, 30);
    // The displayed text keeps all seven characters while the six places draw 1 to 6. The last
    // digit starts at 20 + 5 * 10 = 70.
    number.SetNumber(1234567, false);
    EXPECT_TRUE(number.GetDisplayedText() == u"1234567");
    EXPECT_EQ(ShownDigits(), 6);
    EXPECT_STREQ(number.GetDigits()[5]->GetImageName().c_str(), "Score_6.tga");
    EXPECT_FLOAT_EQ(number.GetWidth(), 60.0f);
    EXPECT_FLOAT_EQ(number.GetDigits()[5]->GetX(), 70.0f) << "each digit on the top-right of the one before";
    EXPECT_FLOAT_EQ(number.GetDigits()[5]->GetY(), 30.0f);
}

TEST_F(BitmapNumberTextTest, SeparatedNumbersUseTheCommaImage) {
    BitmapNumberText& number = Make(UI::kAnchorTopLeft, 0, 0);
    // Four digits of 10 and a comma of 4 give 44. The character after the comma starts at 10 + 4 =
    // 14.
    number.SetText(u"1,234");
    EXPECT_EQ(ShownDigits(), 5);
    EXPECT_STREQ(number.GetDigits()[1]->GetImageName().c_str(), "Score_Comma.tga");
    EXPECT_FLOAT_EQ(number.GetWidth(), 44.0f);
    EXPECT_FLOAT_EQ(number.GetHeight(), 24.0f) << "the tallest digit";
    EXPECT_FLOAT_EQ(number.GetDigits()[2]->GetX(), 14.0f);
}

TEST_F(BitmapNumberTextTest, CentredNumbersStayCentred) {
    BitmapNumberText& number = Make(UI::kAnchorCenter, 100, 100);
    // Two digits are 20 wide, so the row starts at 100 - 10 = 90. Three are 30 wide and start at
    // 85, which puts the third at 85 + 20 = 105.
    number.SetText(u"99");
    EXPECT_FLOAT_EQ(number.GetDigits()[0]->GetX(), 90.0f);
    number.SetText(u"100");
    EXPECT_FLOAT_EQ(number.GetWidth(), 30.0f);
    EXPECT_FLOAT_EQ(number.GetDigits()[0]->GetX(), 85.0f) << "the row's left edge moved by half the added width";
    EXPECT_FLOAT_EQ(number.GetDigits()[2]->GetX(), 105.0f);
    EXPECT_FLOAT_EQ(number.GetDigits()[0]->GetY(), 90.0f);

    // The same text again changes nothing, not even a digit hidden behind the number's back.
    number.GetDigits()[1]->SetVisible(false);
    number.SetText(u"100");
    EXPECT_FALSE(number.GetDigits()[1]->IsShown());
}

TEST_F(BitmapNumberTextTest, HiddenNumbersKeepTheirDigitsHidden) {
    BitmapNumberText& number = Make(UI::kAnchorTopLeft, 0, 0, false);
    // Setting a text on a hidden number must not show any digit. Showing it later turns on four of
    // the six places, one per character.
    number.SetText(u"4321");
    EXPECT_EQ(ShownDigits(), 0);
    number.SetVisible(true);
    EXPECT_EQ(ShownDigits(), 4);
    number.Pause();
    EXPECT_EQ(ShownDigits(), 4) << "a paused number stays shown";
    EXPECT_TRUE(number.IsShown());
}

TEST_F(BitmapNumberTextTest, ColourAndScaleGoToTheDigits) {
    BitmapNumberText& number = Make(UI::kAnchorTopLeft, 0, 0);
    number.SetText(u"12");
    // The arguments are red, green, blue and alpha, while the stored word has alpha in the top
    // byte: opaque red reads 0xFFFF0000.
    number.SetColor(255, 0, 0, 255);
    EXPECT_EQ(number.GetDigits()[0]->GetColor(), 0xFFFF0000u);
    EXPECT_EQ(number.GetColor(), 0u) << "the container stays transparent";
    number.SetScale(2.0f, 2.0f, true);
    EXPECT_FLOAT_EQ(number.GetDigits()[1]->GetWidth(), 20.0f);
    // Hidden digits count: two of 20 and four without an image (1 pixel, doubled).
    EXPECT_FLOAT_EQ(number.GetWidth(), 48.0f);
    // A width set from outside has no effect, because the width comes from the digits.
    number.SetWidth(500.0f);
    EXPECT_FLOAT_EQ(number.GetWidth(), 48.0f);
}

} // namespace
