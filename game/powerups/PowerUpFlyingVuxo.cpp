/*
 * Lays a pattern into the matrix, then goes through its tags, and asks the engine to gravitate
 * last. Trail tags set a flag on a mino in the matrix, so the picture must be laid before they are
 * read, and the flags are in place before the fall is requested. Place tags are copied into
 * mMarkers for the view to read through GetMarker.
 */
#include "game/powerups/PowerUpFlyingVuxo.h"

#include "game/core/EngineMessages.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/powerups/FinisherPicture.h"
#include "profile/player/MinoPatternData.h"
#include "runtime/Trace.h"

namespace Zazi::VududaDezor {

namespace {

constexpr const char* kPowerUpFlyingVuxoTrace = "VududaDezor";

} // namespace

PowerUpFlyingVuxo::PowerUpFlyingVuxo(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : MatrixAnimatorBase(id, engine, details) {}

void PowerUpFlyingVuxo::Activate() {
    RequestAnimationView();
    MatrixAnimatorBase::Activate();
}

void PowerUpFlyingVuxo::Finish() {
    Stop();
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionStartTimer);
}

void PowerUpFlyingVuxo::LoadPattern(const MinoPatternData& pattern) {
    FinisherPicture::Lay(mEngine, pattern, false);

    // Starting from zero lets a second picture replace the first one's markers. GetMarker refuses
    // indexes from the count upward, so leftover entries are not handed out.
    mMarkerCount = 0;
    FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    for (const MinoPatternTag& tag : pattern.mTags) {
        if (tag.mTag == kMarkerKindPlace) {
            // The record holds three; a picture with more would write past it.
            if (mMarkerCount >= kMaxMarkers) {
                ZAZI_TRACE(Trace::kTraceKindTrace, kPowerUpFlyingVuxoTrace, 0,
                           "PowerUpFlyingVuxo: marker at (%d, %d) refused, the picture has more than %d",
                           tag.mColumn, tag.mRow, kMaxMarkers);
                // Drops this marker alone; the loop goes on because trail tags further along still
                // need their flags.
                continue;
            }
            Marker& marker = mMarkers[mMarkerCount++];
            // Clears what an earlier picture left in the entry, including mValue and mByte, which
            // are not filled from the tag.
            marker = Marker();
            marker.mKind = tag.mTag;
            marker.mRow = tag.mRow;
            marker.mColumn = tag.mColumn;
        } else if (tag.mTag == kMarkerKindTrail) {
            // The picture may name a cell it leaves empty (or one a narrow field lacks).
            RivoriCore::Mino* mino = matrix ? matrix->GetMino(tag.mColumn, tag.mRow) : nullptr;
            if (!mino) {
                ZAZI_TRACE(Trace::kTraceKindTrace, kPowerUpFlyingVuxoTrace, 0,
                           "PowerUpFlyingVuxo: no mino at (%d, %d) to mark", tag.mColumn, tag.mRow);
                continue;
            }
            mino->SetFlag(RivoriCore::kFlagLandingTrail, true);
        }
    }

    RivoriCore::EngineMessaging::Send(kMsgEffectEngineGravitate);
}

} // namespace Zazi::VududaDezor
