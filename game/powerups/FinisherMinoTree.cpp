/*
 * Swaps the board for a picture and recolours its tagged cells in steps. Activate loads the
 * pattern and lends this object out as the modifier that shifts the minos. The view then moves
 * mPhase on, and the first Update that sees the picture entering lays it and paints step 0. Later
 * light steps and the gifts come from the view's calls, until Finish takes the modifier back. The
 * cake keeps this flow and changes the picture, two palette entries and the tag mapping.
 */
#include "game/powerups/FinisherMinoTree.h"

#include "game/core/EngineMessages.h"
#include "game/powerups/IEffectEngine.h"
#include "game/core/FervoMatrix.h"
#include "game/core/Mino.h"
#include "game/powerups/FinisherPicture.h"

namespace Zazi::VududaDezor {

namespace {

// Steps may come from any counter the view keeps; a negative one still picks a palette entry.
int32_t Wrap(int32_t value, int32_t modulus) {
    // The remainder keeps the sign of the value: -1 % 6 is -1, which becomes 5.
    const int32_t r = value % modulus;
    return r < 0 ? r + modulus : r;
}

// The palette entry a tree tag letter takes at a light step, or -1 for a letter that stays.
int32_t TreePaletteIndex(char tag, int32_t step) {
    // Tags 1 to 6 run through the first six entries, each one ahead of the tag before: at step 5,
    // tag 1 takes entry 5 and tag 2 wraps to 0. Tags 7 to 9 hold one fixed entry at every step.
    switch (tag) {
    case '1': case 'a': return Wrap(step, 6);
    case '2': case 'b': return Wrap(step + 1, 6);
    case '3': case 'c': return Wrap(step + 2, 6);
    case '4': return Wrap(step + 3, 6);
    case '5': return Wrap(step + 4, 6);
    case '6': return Wrap(step + 5, 6);
    case '7': return 6;
    case '8': return 7;
    case '9': return 8;
    default: return -1;
    }
}

int32_t CakePaletteIndex(char tag, int32_t step) {
    switch (tag) {
    // With two colours an offset of 2 wraps to nothing, so tags 3 and c blink together with 1 and
    // a.
    case '1': case 'a': return Wrap(step, 2);
    case '2': case 'b': return Wrap(step + 1, 2);
    case '3': case 'c': return Wrap(step + 2, 2);
    default: return -1;
    }
}

} // namespace

FinisherMinoTree::FinisherMinoTree(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : FinisherMinoTree(id, engine, details, u"GiftTree") {}

FinisherMinoTree::FinisherMinoTree(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details,
                                   const char16_t* pictureName)
    : MatrixAnimatorBase(id, engine, details), mPictureName(pictureName) {}

FinisherMinoTree::~FinisherMinoTree() = default;

void FinisherMinoTree::Activate() {
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineWait);
    RivoriCore::EngineMessaging::Send(kMsgEffectLendModifier, static_cast<IMatrixModifier*>(this));
    // A second load would list every tag twice.
    mPattern.RestartSequence();
    FinisherPicture::Load(mPattern, GetPictureName());
    RequestAnimationView();
    MatrixAnimatorBase::Activate();
    mPhaseMs = 0;
    mPhase = kPhaseBoardFalls;
    mPictureLaid = false;
    Register();
}

void FinisherMinoTree::Update(int64_t nowMs, int32_t dtMs) {
    (void)nowMs;
    mPhaseMs += dtMs;
    if (mPictureLaid || mPhase != kPhasePictureEnters) return;
    mPictureLaid = true;
    FinisherPicture::Lay(mEngine, mPattern, true);
    // The picture is the board the game goes on with: the end of the game starts over.
    if (mEngine) mEngine->RestartAfterFinisher();
    PaintPattern(0);
    // The clock also ran through the fall; restarting it here lets the rise begin at its full
    // offset.
    mPhaseMs = 0;
}

void FinisherMinoTree::Finish() {
    mPattern.RestartSequence();
    RivoriCore::EngineMessaging::Send(kMsgEffectTakeModifier);
    Stop();
    RivoriCore::EngineMessaging::Send(kMsgEffectEngineEliminate);
}

MinoOffset FinisherMinoTree::GetMinoOffset(int column, int row) {
    if (mPhase == kPhasePictureEnters) {
        MinoOffset offset;
        // Falls evenly from 20 to 0 over kRiseMs: 15 at 150 ms, 10 at 300 ms.
        offset.mY = 20.0f - 20.0f * static_cast<float>(mPhaseMs) / static_cast<float>(kRiseMs);
        return offset;
    }
    if (mPhase == kPhaseBoardFalls) return FervoMatrix::DropInOffset(column, row, mPhaseMs, kFallMs, true);
    return MinoOffset();
}

void FinisherMinoTree::PaintCell(int32_t column, int32_t row, int32_t colour) {
    FervoMatrix* matrix = mEngine ? mEngine->GetFervoMatrix() : nullptr;
    // Tagged cells come from the picture's data; the board may be narrower, or the cell empty.
    if (!matrix || !matrix->IsInside(column, row)) return;
    if (RivoriCore::Mino* mino = matrix->GetMino(column, row)) mino->mColour = colour;
}

void FinisherMinoTree::PaintPattern(int32_t step) {
    for (const MinoPatternTag& tag : mPattern.mTags) {
        const int32_t k = TreePaletteIndex(tag.mTag, step);
        // A tag without a palette entry gives -1 and its mino keeps its colour.
        if (k >= 0 && k < kPaletteSize) PaintCell(tag.mColumn, tag.mRow, mPalette[k]);
    }
}

bool FinisherMinoTree::PlacePatternPowerUps() { return FinisherPicture::PlacePowerUps(mEngine, mPattern); }

FinisherBirthdayCake::FinisherBirthdayCake(int32_t id, IEffectEngine* engine, const MatrixAnimatorDetails& details)
    : FinisherMinoTree(id, engine, details, u"BirthdayCake") {
    // Only entries 0 and 1 are replaced, since CakePaletteIndex yields no others.
    mPalette[0] = 8;
    mPalette[1] = 2;
}

void FinisherBirthdayCake::PaintPattern(int32_t step) {
    for (const MinoPatternTag& tag : mPattern.mTags) {
        const int32_t k = CakePaletteIndex(tag.mTag, step);
        if (k >= 0 && k < kPaletteSize) PaintCell(tag.mColumn, tag.mRow, mPalette[k]);
    }
}

} // namespace Zazi::VududaDezor
