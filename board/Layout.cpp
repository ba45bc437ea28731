/*
 * Turns the display size and the UI and content scales into pixel positions through a chain of
 * small functions. The cell size comes from the UI scale and the vertical centre from the longer
 * display side; the matrix edges, cell positions and HUD size build on those. Many steps drop the
 * fraction, so a new value must start from the same truncated cell size to line up with the rest.
 * SetMatrixColumns has to run before the horizontal matrix values are useful; the vertical ones do
 * not depend on it. Of the anchors, only the timer width feeds back into a computed value, in
 * GetTopHudWidth.
 */
#include "board/Layout.h"

#include "app/DeviceInfo.h"
#include "app/RuntimeFeatureSet.h"
#include "game/core/GameSession.h"
#include "profile/player/UserProfile.h"

namespace Zazi::RivoriApp::Layout {

namespace {

// At 0 the matrix has no width and both its side edges fall on the screen centre.
int32_t gMatrixColumns = 0;

// The anchors, in the order of their accessors.
enum Anchor {
    kHoldBoxHeight,
    kHoldButtonWidth,
    kHoldBottomY,
    kQueueTabHeight,
    kQueueBottomY,
    kCycleButtonHeight,
    kCycleButtonWidth,
    kCycleButtonX,
    kCycleButtonY,
    kMultiplierAnchorX,
    kMultiplierAnchor,
    kHudCoinX,
    kHudCoinY,
    kTimerWidth,
    kTimerBarX,
    kTimerBarY,
    kFrenzyMeterWidth,
    kFrenzyMeterTopY,
    // Must stay last: it sizes gAnchors, which the enumerators above index.
    kAnchorCount
};
float gAnchors[kAnchorCount] = {};

// Content units.
constexpr float kButtonSizes[kButtonSizeCount][2] = {
    {62, 43},  {68, 34},  {125, 40}, {175, 40}, {240, 40}, {278, 40}, {58, 59},  {200, 40},
    {110, 50}, {110, 34}, {102, 30}, {34, 34},  {38, 29},  {114, 38}, {101, 29}, {78, 24},
    {68, 24},  {89, 24},  {158, 50}, {110, 15}, {170, 15}, {100, 34}, {190, 36}, {40, 40},
    {92, 32},  {118, 34}, {150, 34}, {87, 26},  {195, 30}, {195, 26}, {30, 20},  {60, 20},
    {70, 20},  {90, 20},  {144, 20}, {144, 25}, {70, 20},  {150, 13},
};

// The game mode whose top bar is shared with a second score.
constexpr int32_t kSharedTopBarMode = 4;

const RuntimeFeatureSet& Features() { return *RuntimeFeatureSet::GetInstance(); }

float Ui() { return Features().mUiScale; }
float Content() { return Features().mContentScale; }

uint32_t Long() {
    const uint32_t w = DeviceInfo::GetDisplayWidth();
    const uint32_t h = DeviceInfo::GetDisplayHeight();
    return w > h ? w : h;
}

uint32_t Short() {
    const uint32_t w = DeviceInfo::GetDisplayWidth();
    const uint32_t h = DeviceInfo::GetDisplayHeight();
    return w < h ? w : h;
}

// The fraction is dropped here, before any multiplying: at a UI scale of 1.53 a cell is 30 pixels
// and 20 rows are 600, not 612.
int32_t Cell() { return static_cast<int32_t>(Ui() * 20.0f); }

// Multiplies before halving, so a pixel is lost only when the full width is odd: 9 columns of 31
// pixels are 279 wide, but the half is 139 and the two edges lie 278 apart.
int32_t HalfMatrixWidth() { return gMatrixColumns * Cell() / 2; }

} // namespace

void SetMatrixColumns(int32_t columns) { gMatrixColumns = columns; }

float GetUiScale() { return Ui(); }
int32_t GetUnit() { return static_cast<int32_t>(Ui()); }
// Doubles before truncating, so it can exceed twice GetUnit: a scale of 1.5 gives 3, while the
// unit is 1.
int32_t GetDoubleUnit() {
    const float u = Ui();
    return static_cast<int32_t>(u + u);
}
int32_t GetCellSize() { return Cell(); }
int32_t GetBlockSize() { return Cell(); }
float ApplyContentScale(float value) { return value * Content(); }
int32_t GetScreenClassFactor() { return static_cast<int32_t>(Features().mClassScale); }

uint32_t GetPortraitWidth() { return Short(); }
uint32_t GetPortraitHeight() { return Long(); }
float GetCenterXf() { return static_cast<float>(Short()) * 0.5f; }
int32_t GetCenterX() { return static_cast<int32_t>(static_cast<float>(Short()) * 0.5f); }
float GetCenterYf() { return static_cast<float>(Long()) * 0.5f; }
int32_t GetBannerCenterX() { return GetCenterX(); }

// The middle of the screen height extended by 8.75 percent, so it lies below the true centre: a
// height of 1000 gives (1000 + 87) / 2, truncated to 543.
int32_t GetBannerCenterY() {
    const uint32_t l = Long();
    const int32_t below = static_cast<int32_t>(static_cast<float>(l) * 0.0875f);
    return static_cast<int32_t>(static_cast<float>(l + below) * 0.5f);
}

// The 15 is in plain pixels and does not grow with either scale.
int32_t GetMatrixCenterY() { return GetBannerCenterY() - 15; }
int32_t GetMatrixHeight() { return Cell() * 20; }
int32_t GetMatrixWidth() { return gMatrixColumns * Cell(); }
int32_t GetMatrixTopEdgeY() { return GetMatrixCenterY() - 10 * Cell(); }
int32_t GetMatrixBottomEdgeY() {
    return GetMatrixCenterY() + static_cast<int32_t>(static_cast<float>(Cell()) * 10.0f);
}
int32_t GetAboveMatrixY() {
    return GetMatrixCenterY() - static_cast<int32_t>(static_cast<float>(Cell()) * 10.25f);
}
int32_t GetBelowMatrixY() {
    return GetMatrixCenterY() + static_cast<int32_t>(static_cast<float>(Cell()) * 10.25f);
}
// Negative when the matrix reaches past the bottom of the screen.
int32_t GetSpaceBelowMatrix() { return static_cast<int32_t>(Long()) - GetMatrixBottomEdgeY(); }
int32_t GetMatrixLeftX() { return GetCenterX() - HalfMatrixWidth(); }
int32_t GetMatrixRightX() { return GetCenterX() + HalfMatrixWidth(); }
int32_t GetMatrixCornerX() { return GetCenterX() + GetUnit() - HalfMatrixWidth(); }

void GetCellCenter(CellPoint& out, float column, float row) {
    out = CellPoint{};
    const int32_t c = Cell();
    const float cell = static_cast<float>(c);
    // Halved as an integer: a cell of 31 has its centre 15 pixels in.
    const float half = static_cast<float>(c / 2);
    out.x = static_cast<int32_t>(static_cast<float>(GetMatrixCornerX()) + cell * column + half);
    // Rows climb while y grows downwards, hence the subtraction: with the bottom edge at 800 and
    // cells of 30, row 0 centres at 785 and row 1 at 755.
    out.y = static_cast<int32_t>(static_cast<float>(GetMatrixBottomEdgeY()) - cell * row - half);
}

void GetCellCorner(CellPoint& out, float column, float row) {
    out = CellPoint{};
    const float cell = static_cast<float>(Cell());
    out.x = static_cast<int32_t>(static_cast<float>(GetMatrixCornerX()) + cell * column);
    out.y = static_cast<int32_t>(static_cast<float>(GetMatrixBottomEdgeY()) - cell * row);
}

int32_t GetTopBarHeight() { return static_cast<int32_t>(static_cast<float>(Long()) * 0.08f); }
float GetTopBarCenterY() { return static_cast<float>(GetTopBarHeight()) * 0.5f; }

float GetScoreCenterX() {
    float x = static_cast<float>(Short()) * 0.5f;
    RivoriCore::GameSession* session = UserProfile::GetInstance()->GetGameSession();
    // Without a session the score stays centred. In the shared mode a width of 1000 moves it from
    // 500 to 350.
    if (session != nullptr && session->GetGameMode() == kSharedTopBarMode)
        x *= 0.7f;
    return x;
}

int32_t GetHudMargin() { return static_cast<int32_t>(Content() * 3.0f); }

int32_t GetTopHudSize() {
    const int32_t hud = static_cast<int32_t>(static_cast<float>(Cell()) * 1.8f);
    const int32_t space = GetAboveMatrixY() - GetTopBarHeight() - GetHudMargin();
    // A full-size row is returned even below 60 pixels; that minimum applies only to a shrunk one.
    // A space exactly equal to the wanted size counts as too tight.
    if (space > hud)
        return hud;
    // Takes nine tenths of the space: 75 gives 67, while 66 gives 59, which is too small and
    // becomes 0. A negative space ends at 0 too.
    const int32_t v = static_cast<int32_t>(static_cast<float>(space) * 0.9f);
    return v > 60 ? v : 0;
}

bool HasTopHud() { return GetTopHudSize() != 0; }

int32_t GetTopHudWidth() {
    return static_cast<int32_t>(gAnchors[kTimerWidth] + static_cast<float>(GetMatrixWidth()) +
                                Content() * -6.0f);
}

// Close to two thirds, and slightly less when the cell size lost a fraction.
float GetCellMeshScale() { return static_cast<float>(Cell()) / (Ui() * 30.0f); }
float GetHoldMinoScale() { return 0.45f; }
float GetQueueMinoScale() { return 0.45f; }
float GetGhostChoiceMinoScale() { return 0.92f; }
int32_t GetQueueSlotPitch() { return static_cast<int32_t>(Ui() * 55.0f); }

// In radians, about 3.6 degrees. GetCameraDistance holds the tangent of half this angle as a
// number, so the two must change together.
float GetCameraFieldOfView() { return 0.0628318563f; }

float GetCameraDistance() {
    // The tangent of half the field of view: at this distance the view spans the portrait height.
    const double halfHeight = static_cast<float>(Long()) * 0.5f;
    // A height of 2000 puts the camera about 31820 units away.
    return static_cast<float>(halfHeight / 0.031426267664236236);
}

void GetButtonSize(uint32_t index, float& width, float& height) {
    // The index is unsigned, so a negative value converted to it lands here as well.
    if (index >= kButtonSizeCount) {
        width = 0.0f;
        height = 0.0f;
        return;
    }
    const float k = Content();
    width = kButtonSizes[index][0] * k;
    height = kButtonSizes[index][1] * k;
}

// Pastes the name onto Get, Set and k, so each use needs an enumerator of the same name.
#define VUDUDA_LAYOUT_ANCHOR(Name)                                                                 \
    float Get##Name() { return gAnchors[k##Name]; }                                                \
    void Set##Name(float value) { gAnchors[k##Name] = value; }

VUDUDA_LAYOUT_ANCHOR(HoldBoxHeight)
VUDUDA_LAYOUT_ANCHOR(HoldButtonWidth)
VUDUDA_LAYOUT_ANCHOR(HoldBottomY)
VUDUDA_LAYOUT_ANCHOR(QueueTabHeight)
VUDUDA_LAYOUT_ANCHOR(QueueBottomY)
VUDUDA_LAYOUT_ANCHOR(CycleButtonHeight)
VUDUDA_LAYOUT_ANCHOR(CycleButtonWidth)
VUDUDA_LAYOUT_ANCHOR(CycleButtonX)
VUDUDA_LAYOUT_ANCHOR(CycleButtonY)
VUDUDA_LAYOUT_ANCHOR(MultiplierAnchorX)
VUDUDA_LAYOUT_ANCHOR(MultiplierAnchor)
VUDUDA_LAYOUT_ANCHOR(HudCoinX)
VUDUDA_LAYOUT_ANCHOR(HudCoinY)
VUDUDA_LAYOUT_ANCHOR(TimerWidth)
VUDUDA_LAYOUT_ANCHOR(TimerBarX)
VUDUDA_LAYOUT_ANCHOR(TimerBarY)
VUDUDA_LAYOUT_ANCHOR(FrenzyMeterWidth)
VUDUDA_LAYOUT_ANCHOR(FrenzyMeterTopY)

#undef VUDUDA_LAYOUT_ANCHOR

} // namespace Zazi::RivoriApp::Layout
