#pragma once
// The pixel geometry of the game screen that every board view places itself by: the matrix
// cell and edges, the screen centre, the bars above the matrix, mino scales, the scene camera,
// the standard button sizes, and a few anchor values that views publish for others to aim at.
// Screen pixels from the top left, y downwards, always in portrait (the longer display side is
// the height); matrix rows count upwards from row 0. Everything is recomputed from the display
// and the runtime feature set on every call, in single precision, so a change of display size
// shows at once; only the column count and the anchors are kept.
#include <cstdint>

namespace Zazi::RivoriApp::Layout {

struct CellPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// Set by the game-play scene when it builds the board; 0 until then.
void SetMatrixColumns(int32_t columns);

float GetUiScale();
int32_t GetUnit();
int32_t GetDoubleUnit();
int32_t GetCellSize();
int32_t GetBlockSize();
float ApplyContentScale(float value);
// The runtime feature set's class scale as a whole factor: 4, 2 or 1 by the display's width.
int32_t GetScreenClassFactor();

uint32_t GetPortraitWidth();
uint32_t GetPortraitHeight();
float GetCenterXf();
int32_t GetCenterX();
float GetCenterYf();
int32_t GetBannerCenterX();
int32_t GetBannerCenterY();

int32_t GetMatrixCenterY();
int32_t GetMatrixHeight();
int32_t GetMatrixWidth();
int32_t GetMatrixTopEdgeY();
int32_t GetMatrixBottomEdgeY();
int32_t GetAboveMatrixY();
// A quarter cell under the matrix's bottom edge.
int32_t GetBelowMatrixY();
int32_t GetSpaceBelowMatrix();
int32_t GetMatrixLeftX();
int32_t GetMatrixRightX();
// Where column 0 starts: one unit right of the left edge.
int32_t GetMatrixCornerX();
// Fractional cells are allowed.
void GetCellCenter(CellPoint& out, float column, float row);
// The lower left corner of the cell.
void GetCellCorner(CellPoint& out, float column, float row);

int32_t GetTopBarHeight();
float GetTopBarCenterY();
// Half the portrait width, pulled left in the game mode that shares the top bar.
float GetScoreCenterX();
int32_t GetHudMargin();
// The row of HUD items between the top bar and the matrix; 0 when there is no room for it.
int32_t GetTopHudSize();
bool HasTopHud();
int32_t GetTopHudWidth();

float GetCellMeshScale();
float GetHoldMinoScale();
float GetQueueMinoScale();
float GetGhostChoiceMinoScale();
int32_t GetQueueSlotPitch();

float GetCameraFieldOfView();
float GetCameraDistance();

constexpr uint32_t kButtonSizeCount = 38;
// In pixels (content units times the content scale); an index past the table gives (0, 0).
void GetButtonSize(uint32_t index, float& width, float& height);

// Anchors published by views when they activate; 0 until their view writes them, and kept
// after it closes.
float GetHoldBoxHeight();
void SetHoldBoxHeight(float value);
float GetHoldButtonWidth();
void SetHoldButtonWidth(float value);
float GetHoldBottomY();
void SetHoldBottomY(float value);
float GetQueueTabHeight();
void SetQueueTabHeight(float value);
float GetQueueBottomY();
void SetQueueBottomY(float value);
float GetCycleButtonHeight();
void SetCycleButtonHeight(float value);
float GetCycleButtonWidth();
void SetCycleButtonWidth(float value);
float GetCycleButtonX();
void SetCycleButtonX(float value);
float GetCycleButtonY();
void SetCycleButtonY(float value);
float GetMultiplierAnchorX();
void SetMultiplierAnchorX(float value);
float GetMultiplierAnchor();
void SetMultiplierAnchor(float value);
float GetHudCoinX();
void SetHudCoinX(float value);
float GetHudCoinY();
void SetHudCoinY(float value);
float GetTimerWidth();
void SetTimerWidth(float value);
// The timer view's time bar anchor and frenzy meter, for views laid out after it.
float GetTimerBarX();
void SetTimerBarX(float value);
float GetTimerBarY();
void SetTimerBarY(float value);
float GetFrenzyMeterWidth();
void SetFrenzyMeterWidth(float value);
float GetFrenzyMeterTopY();
void SetFrenzyMeterTopY(float value);

} // namespace Zazi::RivoriApp::Layout
