#pragma once
// What the hold, queue and recycle views share: a piece drawn small into four mino slots of a
// view (the hold and the queue previews), the kind a previewed mino is drawn with, and the
// looks and player state these views read from the profile.
#include "game/core/QuadrelDescription.h"

#include <cstdint>

namespace Zazi::RivoriCore {
class Matrix;
class Mino;
} // namespace Zazi::RivoriCore

namespace Zazi::RivoriApp {

class CoBaseMinoView;
class NetworkUserProfile;

namespace PiecePreview {

// Hold and queue draw their pieces at this share of a board cell.
constexpr float kScale = 0.45f;
constexpr int32_t kFaceLayer = 58;
constexpr int32_t kGlowLayer = 59;
constexpr int32_t kPanelLayer = 55;
// The hold, cycle and next labels stay this far (in points) inside each side of the button or
// panel they are drawn on: a longer word is set smaller to keep within it.
constexpr float kLabelInset = 3.0f;

// The mino's colour unless it carries a special; then its override kind when that is a drawn
// kind, else its colour.
int32_t GetMinoKind(const RivoriCore::Mino& mino);

// Draws the piece of the description, its cells' middle at (anchorX, anchorY), into slots
// firstSlot .. firstSlot + 3 of the view's two runs; false (nothing written) for no piece.
bool Draw(CoBaseMinoView& view, const RivoriCore::QuadrelDescription& entry, RivoriCore::Matrix* matrix,
          float anchorX, float anchorY, int32_t firstSlot);

// The game session's game mode, 0 without a profile.
int32_t GetGameMode();
bool IsOneTouchPlay();
bool IsThreePreviewPlay();
// The playing player's record; null without a profile.
NetworkUserProfile* GetPlayer();
// The holiday snow look of the game's texts.
bool IsSnowLook();
bool IsRetroLook();

} // namespace PiecePreview
} // namespace Zazi::RivoriApp
