/*
 * Draws a preview by building a temporary piece, measuring the box its cells fill and writing each
 * cell's face and glow into the view's buffers. The remaining functions are small queries on the
 * profile, the settings and the current event, which keep no state here; Draw itself uses one of
 * them to create the piece for the current game mode.
 */
#include "gameplay/views/PiecePreview.h"

#include "board/Layout.h"
#include "board/MinoRenderResources.h"
#include "game/core/FervoMatrix.h"
#include "game/core/GameSession.h"
#include "game/core/Mino.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelManager.h"
#include "game/powerups/FervoHelper.h"
#include "gameplay/views/CoBaseMinoView.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"

#include <memory>

namespace Zazi::RivoriApp::PiecePreview {

namespace {

// HasInstance is asked first so that a missing profile ends in null; callers test only this one
// pointer for both a missing profile and a missing session.
RivoriCore::GameSession* PlayingSession() {
    return UserProfile::HasInstance() ? UserProfile::GetInstance()->GetGameSession() : nullptr;
}

} // namespace

int32_t GetMinoKind(const RivoriCore::Mino& mino) {
    // A count of -1 marks a mino without a special, whose display kind is then not looked at.
    if (mino.mPowerUpCount == -1) return mino.mColour;
    const int32_t kind = mino.mDisplayKind;
    return kind >= 0 && kind < MinoRenderResources::kDisplayKinds ? kind : mino.mColour;
}

bool Draw(CoBaseMinoView& view, const RivoriCore::QuadrelDescription& entry, RivoriCore::Matrix* matrix,
          float anchorX, float anchorY, int32_t firstSlot) {
    // All four slots must fit before anything is written: with a capacity of 8, firstSlot 4 passes
    // and 5 is refused.
    if (!view.IsBindingCurrent() || firstSlot < 0 || firstSlot + RivoriCore::Quadrel::kCellCount > view.GetFaceCapacity())
        return false;
    std::unique_ptr<RivoriCore::Quadrel> piece(RivoriCore::CreateQuadrel(entry.mKind, matrix, GetGameMode()));
    if (!piece) return false;
    RivoriCore::Mino* model = RivoriCore::QuadrelManager::CreateTemplateMino(entry);
    if (!model) return false;
    // GetMinoKind reads the display kind in the loop below, so it has to be set before the piece
    // is filled from this mino.
    VududaDezor::FervoMatrix::SetDisplayKindFromPowerUp(model);
    piece->Place(0, 0, model);
    const float block = static_cast<float>(Layout::GetBlockSize());
    const float cell = static_cast<float>(Layout::GetCellSize());
    const int32_t highest = piece->GetExtent(0);
    const int32_t rightmost = piece->GetExtent(1);
    const int32_t lowest = piece->GetExtent(2);
    const int32_t leftmost = piece->GetExtent(3);
    // Both extents are inclusive, hence the + 1: columns -1 to 1 are 3 wide, and the left edge
    // lands 1.5 scaled blocks left of the anchor.
    const float width = static_cast<float>(rightmost - leftmost + 1);
    const float height = static_cast<float>(highest - lowest + 1);
    // A cell is drawn from its upper left corner, and rows grow upwards while screen y grows
    // downwards; every piece's highest row at rest is row 0, so the cells' middle is the anchor.
    const float baseX = anchorX - kScale * (width / 2.0f + static_cast<float>(leftmost)) * block;
    // For rows 0 and -1 the height is 2, so row 0 starts one scaled cell above the anchor and row
    // -1 starts on it.
    const float baseY = anchorY - kScale * (height / 2.0f + static_cast<float>(highest)) * cell;
    const MinoRenderResources* minos = MinoRenderResources::GetInstance();
    for (int32_t i = 0; i < RivoriCore::Quadrel::kCellCount; ++i) {
        const RivoriCore::Mino* mino = piece->GetMino(i);
        // A missing mino leaves its slot as it was; the other cells keep their slots, since the
        // slot follows i.
        if (!mino) continue;
        const float point[2] = {baseX + kScale * static_cast<float>(piece->GetCellColumn(i)) * block,
                                baseY - kScale * static_cast<float>(piece->GetCellRow(i)) * cell};
        const int32_t slot = firstSlot + i;
        const int32_t kind = GetMinoKind(*mino);
        minos->WriteScaledMinoVertices(view.FaceVertices(slot), *mino, point, kind, kScale);
        // The indices need the slot's first vertex to point at the glow vertices written for this
        // same slot.
        minos->WriteGlowIndices(view.GlowIndices(slot), view.GlowFirstVertex(slot), *mino, kind);
        minos->WriteScaledGlowVertices(view.GlowVertices(slot), *mino, point, kind, kScale, kScale);
    }
    return true;
}

// Mode 0 is also the answer when a profile exists but has no session.
int32_t GetGameMode() {
    const RivoriCore::GameSession* session = PlayingSession();
    return session ? session->GetGameMode() : 0;
}

bool IsOneTouchPlay() {
    const RivoriCore::GameSession* session = PlayingSession();
    return session && session->IsUsingOneInput();
}

bool IsThreePreviewPlay() {
    const RivoriCore::GameSession* session = PlayingSession();
    return session && session->IsUsingThreePreviews();
}

NetworkUserProfile* GetPlayer() {
    return UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;
}

bool IsSnowLook() {
    // This false is the answer if the lookup stores nothing.
    bool snow = false;
    JsonSettingsStore::GetInstance()->TryGetBool(u"GameDesignerCoefficients.InGameHolidayThemedSnowEnabled", snow);
    return snow;
}

bool IsRetroLook() { return VududaDezor::FervoHelper::IsCurrentEventRetro(); }

} // namespace Zazi::RivoriApp::PiecePreview
