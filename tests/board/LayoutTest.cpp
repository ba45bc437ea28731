/*
 * Pins the numbers Layout derives from the published display size, the two forced scales and the
 * column count. The tests call Use to set these, then compare getters with values worked out by
 * hand, from cell size and matrix edges to the top HUD row, the button sizes and the camera
 * distance. Layout, DeviceInfo, RuntimeFeatureSet and UserProfile are reached through static
 * calls, so what one test sets would carry over into the next; TearDown puts back the columns, the
 * session, the feature set and the display.
 */
#include "board/Layout.h"

#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "game/core/GameSession.h"
#include "profile/player/UserProfile.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace Zazi::RivoriApp;

namespace {

// Publishes a display, forces the two scales and sets the column count; restores the defaults
// afterwards so other suites see the game window's display.
class LayoutTest : public ::testing::Test {
protected:
    void TearDown() override {
        Layout::SetMatrixColumns(0);
        // ScoreMovesLeftInTheSharedTopBarMode hands the profile the address of a session on its
        // own stack, so the pointer must be cleared before another test reads the score position.
        UserProfile::GetInstance()->SetGameSession(nullptr);
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(DeviceInfo::kDefaultDisplayWidth, DeviceInfo::kDefaultDisplayHeight);
    }
    static void Use(uint32_t width, uint32_t height, float ui, float content, int32_t columns) {
        // Dropped before the new size is published, so that GetInstance below builds a fresh
        // instance under that size. The two scales are written after that, over whatever the new
        // instance held.
        RuntimeFeatureSet::DestroyInstance();
        DeviceInfo::SetDisplaySize(width, height);
        RuntimeFeatureSet* f = RuntimeFeatureSet::GetInstance();
        f->mUiScale = ui;
        f->mContentScale = content;
        Layout::SetMatrixColumns(columns);
    }
};

TEST_F(LayoutTest, TheGameWindowInBothOrientations) {
    // The portrait width is the shorter side: 1136 x 640 must give the same 640 x 1136 as the
    // upright display, and so the same numbers throughout.
    for (auto [w, h] : {std::pair<uint32_t, uint32_t>{640, 1136}, {1136, 640}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        Use(w, h, 2.0f, 2.0f, 10);
        EXPECT_EQ(Layout::GetPortraitWidth(), 640u);
        EXPECT_EQ(Layout::GetPortraitHeight(), 1136u);
        // A cell is 20 times the scale of 2, so 20 rows make 800 and 10 columns make 400. Round
        // the centre (320, 602) that puts the edges at 120, 520, 202 and 1002.
        EXPECT_EQ(Layout::GetCellSize(), 40);
        EXPECT_EQ(Layout::GetBlockSize(), 40);
        EXPECT_EQ(Layout::GetUnit(), 2);
        EXPECT_EQ(Layout::GetDoubleUnit(), 4);
        EXPECT_EQ(Layout::GetCenterX(), 320);
        EXPECT_FLOAT_EQ(Layout::GetCenterXf(), 320.0f);
        EXPECT_FLOAT_EQ(Layout::GetCenterYf(), 568.0f);
        EXPECT_EQ(Layout::GetBannerCenterX(), 320);
        EXPECT_EQ(Layout::GetBannerCenterY(), 617);
        EXPECT_EQ(Layout::GetMatrixCenterY(), 602);
        EXPECT_EQ(Layout::GetMatrixHeight(), 800);
        EXPECT_EQ(Layout::GetMatrixWidth(), 400);
        EXPECT_EQ(Layout::GetMatrixTopEdgeY(), 202);
        EXPECT_EQ(Layout::GetMatrixBottomEdgeY(), 1002);
        EXPECT_EQ(Layout::GetAboveMatrixY(), 192);
        EXPECT_EQ(Layout::GetSpaceBelowMatrix(), 134);
        EXPECT_EQ(Layout::GetMatrixLeftX(), 120);
        EXPECT_EQ(Layout::GetMatrixRightX(), 520);
        // One unit (2) inside the left edge. Cells are placed from here and not from 120: cell (0,
        // 0) has its centre at 122 + 20 and 1002 - 20. Rows count upwards from the bottom edge, so
        // row 19 has its centre at 1002 - 19 * 40 - 20 = 222.
        EXPECT_EQ(Layout::GetMatrixCornerX(), 122);
        Layout::CellPoint p;
        Layout::GetCellCenter(p, 0.0f, 0.0f);
        EXPECT_EQ(p.x, 142);
        EXPECT_EQ(p.y, 982);
        Layout::GetCellCorner(p, 0.0f, 0.0f);
        EXPECT_EQ(p.x, 122);
        EXPECT_EQ(p.y, 1002);
        Layout::GetCellCenter(p, 9.0f, 19.0f);
        EXPECT_EQ(p.x, 502);
        EXPECT_EQ(p.y, 222);
        Layout::GetCellCorner(p, 1.5f, 0.25f);
        EXPECT_EQ(p.x, 182);
        EXPECT_EQ(p.y, 992);
        EXPECT_EQ(Layout::GetTopBarHeight(), 90);
        EXPECT_FLOAT_EQ(Layout::GetTopBarCenterY(), 45.0f);
        EXPECT_EQ(Layout::GetHudMargin(), 6);
        // The space above the matrix is 192 - 90 - 6 = 96, more than the full row of 1.8 cells, so
        // the row gets its full 72.
        EXPECT_EQ(Layout::GetTopHudSize(), 72);
        EXPECT_TRUE(Layout::HasTopHud());
        EXPECT_FLOAT_EQ(Layout::GetCellMeshScale(), 40.0f / 60.0f);
        EXPECT_EQ(Layout::GetQueueSlotPitch(), 110);
        EXPECT_FLOAT_EQ(Layout::ApplyContentScale(21.5f), 43.0f);
        EXPECT_FLOAT_EQ(Layout::GetCameraDistance(), 18074.0527f);
    }
}

TEST_F(LayoutTest, FixedScalesAndTheCamera) {
    Use(640, 1136, 2.0f, 2.0f, 10);
    EXPECT_FLOAT_EQ(Layout::GetHoldMinoScale(), 0.45f);
    EXPECT_FLOAT_EQ(Layout::GetQueueMinoScale(), 0.45f);
    EXPECT_FLOAT_EQ(Layout::GetGhostChoiceMinoScale(), 0.92f);
    EXPECT_EQ(Layout::GetCameraFieldOfView(), 0.0628318563f);
    Use(320, 480, 1.0f, 1.0f, 10);
    // 240 divided by the tangent of half the field of view, rounded to single precision.
    EXPECT_FLOAT_EQ(Layout::GetCameraDistance(), 7636.92334f);
}

TEST_F(LayoutTest, TheCellSizeIsFormedInSinglePrecision) {
    // 2.35f * 20 is 46.99999... in double precision but rounds to 47 in single precision.
    Use(750, 1334, 2.35f, 2.35f, 9);
    // Truncating the double precision product would give 46 and move both edges, as 9 * 46 / 2 is
    // 207.
    EXPECT_EQ(Layout::GetCellSize(), 47);
    // 9 * 47 / 2 truncates: 211, not 211.5.
    EXPECT_EQ(Layout::GetMatrixLeftX(), 375 - 211);
    EXPECT_EQ(Layout::GetMatrixRightX(), 375 + 211);
    // The 2 is the unit, the scale of 2.35 cut to a whole number.
    EXPECT_EQ(Layout::GetMatrixCornerX(), 375 + 2 - 211);
}

TEST_F(LayoutTest, BeforeTheColumnsAreSetTheMatrixCollapsesToTheCentre) {
    Use(640, 1136, 2.0f, 2.0f, 0);
    EXPECT_EQ(Layout::GetMatrixWidth(), 0);
    EXPECT_EQ(Layout::GetMatrixLeftX(), 320);
    EXPECT_EQ(Layout::GetMatrixRightX(), 320);
    EXPECT_EQ(Layout::GetMatrixCornerX(), 322);
}

TEST_F(LayoutTest, TopHudNeedsRoomAboveTheMatrix) {
    struct Case {
        uint32_t height;
        int32_t size;
    };
    // U = K = 1: C = 20, hud = 36. With L = 340: B = int((340 + 29) * 0.5) = 184, M = 169,
    // above = 169 - 205 = -36, top bar 27, space = -36 - 27 - 3 < 0: no row.
    // With L = 480: B = 261, M = 246, above 41, bar 38, space 0: no row.
    // With L = 560: B = 304, M = 289, above 84, bar 44, space 37 > 36: 36.
    // With L = 556: B = int((556 + 48) * 0.5) = 302, M = 287, above 82, bar 44, space 35,
    // int(35 * 0.9) = 31: 60 or less, no row.
    const Case cases[] = {{340, 0}, {480, 0}, {560, 36}, {556, 0}};
    // There are three outcomes: the full 1.8 cells where the space exceeds them, else nine tenths
    // of the space rounded down if that is over 60, else no row. At scale 1 the full size is 36,
    // itself below 60, so the middle outcome needs the larger cells used after this loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        Use(320, c.height, 1.0f, 1.0f, 10);
        EXPECT_EQ(Layout::GetTopHudSize(), c.size);
        EXPECT_EQ(Layout::HasTopHud(), c.size != 0);
    }
    // U = 4, K = 1: C = 80, hud = 144. L = 2100: B = int((2100 + 183) * 0.5) = 1141, M = 1126,
    // above = 1126 - 820 = 306, bar 168, margin 3, space 135: int(135 * 0.9) = 121 stays.
    Use(1200, 2100, 4.0f, 1.0f, 10);
    EXPECT_EQ(Layout::GetTopHudSize(), 121);
    // L = 2020: B = 1098 (2020 + 176 = 2196), M = 1083, above 263, bar 161, space 99:
    // int(99 * 0.9) = 89.
    Use(1200, 2020, 4.0f, 1.0f, 10);
    EXPECT_EQ(Layout::GetTopHudSize(), 89);
    // L = 1950: 1950 + 170 = 2120, B = 1060, M = 1045, above 225, bar 156, space 66:
    // int(66 * 0.9) = 59, below 61: no row.
    Use(1200, 1950, 4.0f, 1.0f, 10);
    EXPECT_EQ(Layout::GetTopHudSize(), 0);
    EXPECT_FALSE(Layout::HasTopHud());
}

TEST_F(LayoutTest, ScoreMovesLeftInTheSharedTopBarMode) {
    Use(640, 1136, 2.0f, 2.0f, 10);
    EXPECT_FLOAT_EQ(Layout::GetScoreCenterX(), 320.0f);
    Zazi::RivoriCore::GameSession session;
    UserProfile::GetInstance()->SetGameSession(&session);
    // Mode 3 keeps the score in the centre; mode 4 moves it to 224, which is 0.35 of the width of
    // 640.
    session.SetGameMode(3);
    EXPECT_FLOAT_EQ(Layout::GetScoreCenterX(), 320.0f);
    session.SetGameMode(4);
    EXPECT_FLOAT_EQ(Layout::GetScoreCenterX(), 224.0f);
}

TEST_F(LayoutTest, ButtonSizesFollowTheContentScale) {
    Use(640, 1136, 2.0f, 2.0f, 10);
    struct Case {
        uint32_t index;
        float width, height;
    };
    const Case cases[] = {{0, 124, 86}, {5, 556, 80}, {6, 116, 118}, {18, 316, 100},
                          {19, 220, 30}, {22, 380, 72}, {30, 60, 40}, {37, 300, 26}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Starting from -1 shows that the call wrote both values; the same start below keeps an
        // untouched size from passing as the empty one.
        float w = -1.0f, h = -1.0f;
        Layout::GetButtonSize(c.index, w, h);
        EXPECT_FLOAT_EQ(w, c.width);
        EXPECT_FLOAT_EQ(h, c.height);
    }
    // Past the table: nothing read beyond it, an empty size.
    for (uint32_t index : {38u, 1000u, 0xFFFFFFFFu}) {
        float w = -1.0f, h = -1.0f;
        Layout::GetButtonSize(index, w, h);
        EXPECT_EQ(w, 0.0f);
        EXPECT_EQ(h, 0.0f);
    }
}

TEST_F(LayoutTest, AnchorsKeepWhatTheirViewWroteAndFeedTheHudWidth) {
    Use(640, 1136, 2.0f, 2.0f, 10);
    EXPECT_EQ(Layout::GetCycleButtonX(), 0.0f);
    // The values all differ, so two setters sharing one field, or a getter reading its
    // neighbour's, would show as a wrong number.
    Layout::SetHoldBoxHeight(1.0f);
    Layout::SetHoldButtonWidth(2.0f);
    Layout::SetHoldBottomY(3.0f);
    Layout::SetQueueTabHeight(4.0f);
    Layout::SetQueueBottomY(5.0f);
    Layout::SetCycleButtonHeight(6.0f);
    Layout::SetCycleButtonWidth(7.0f);
    Layout::SetCycleButtonX(8.0f);
    Layout::SetCycleButtonY(9.0f);
    Layout::SetMultiplierAnchorX(10.0f);
    Layout::SetMultiplierAnchor(11.0f);
    Layout::SetHudCoinX(12.0f);
    Layout::SetHudCoinY(13.0f);
    Layout::SetTimerWidth(14.5f);
    const float values[] = {Layout::GetHoldBoxHeight(),    Layout::GetHoldButtonWidth(),
                            Layout::GetHoldBottomY(),      Layout::GetQueueTabHeight(),
                            Layout::GetQueueBottomY(),     Layout::GetCycleButtonHeight(),
                            Layout::GetCycleButtonWidth(), Layout::GetCycleButtonX(),
                            Layout::GetCycleButtonY(),     Layout::GetMultiplierAnchorX(),
                            Layout::GetMultiplierAnchor(), Layout::GetHudCoinX(),
                            Layout::GetHudCoinY(),         Layout::GetTimerWidth()};
    const float expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14.5f};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(values[i], expected[i]) << i;
    // int(14.5 + 400 - 12)
    EXPECT_EQ(Layout::GetTopHudWidth(), 402);
    // Layout holds the width beyond this test, and it enters GetTopHudWidth, so it is put back to
    // 0.
    Layout::SetTimerWidth(0.0f);
}

} // namespace
