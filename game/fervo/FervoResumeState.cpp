/*
 * Turns the engine state a resumed game needs into one flat run of values and puts it back.
 * WriteInto serialises into a memory stream and hands the bytes to the saved-game field; ReadFrom
 * takes that field's bytes and runs them through ReadFields twice. The values carry no names or
 * tags, so Write and ReadFields must handle the same values in the same order and with the same
 * types, and so must the helper pairs for minos and boards. The live board has to be restored
 * beforehand, because its section only adds to minos that already exist.
 */
#include "game/fervo/FervoResumeState.h"

#include "data/savegame/SGEntry.h"
#include "game/core/GameTypes.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelHold.h"
#include "game/core/QuadrelManager.h"
#include "game/core/ResumeState.h"
#include "game/fervo/FervoEngine.h"
#include "game/core/FervoFrenzy.h"
#include "game/core/FervoMatrix.h"
#include "game/fervo/FervoQuadrelQueue.h"
#include "game/core/FervoScore.h"
#include "game/powerups/WildCardBag.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "runtime/Trace.h"

#include <climits>
#include <vector>

namespace Zazi::VududaDezor {

using RivoriCore::ByteInputStream;
using RivoriCore::ByteOutputStream;
using RivoriCore::FervoScore;
using RivoriCore::GroupMatrix;
using RivoriCore::IOutputStream;
using RivoriCore::Matrix;
using RivoriCore::Mino;
using RivoriCore::Quadrel;
using RivoriCore::QuadrelDescription;
using RivoriCore::QuadrelHold;
using RivoriCore::ResumeReader;
using RivoriCore::kMinoFlagCount;

namespace {

// ReadFields refuses any other number. A change in the order, type or number of the written values
// needs a new one, or older blocks would be read with their values shifted.
constexpr int32_t kResumeStateVersion = 1;
constexpr const char16_t* kResumeStateKey = u"FervoState";
constexpr int32_t kResumeStateStartCapacity = 4096;
// Bounds the count read back for the golden indices, so a damaged count cannot make the list grow
// without limit.
constexpr int32_t kMaxGoldenIndices = 4096;

// Packs the flags into one integer, flag i in bit i: with flags 0 and 1 set the mask is 1 + 2 = 3.
// MinoExtras::Apply unpacks by the same positions, so the order of mFlags is part of the saved
// format.
int32_t FlagMask(const Mino& mino) {
    int32_t mask = 0;
    for (int32_t i = 0; i < kMinoFlagCount; ++i) {
        if (mino.mFlags[i]) mask |= 1 << i;
    }
    return mask;
}

// The part of a mino that both board forms share. MinoExtras::Read takes these eight values back
// in this order, so the two must change together.
void WriteMinoExtras(IOutputStream& stream, const Mino& mino) {
    stream.WriteInt32(mino.mDisplayKind);
    stream.WriteInt32(mino.mPowerUpSerial);
    stream.WriteInt32(mino.mPowerUpCount);
    stream.WriteInt32(mino.mPowerUpType);
    stream.WriteInt32(mino.mHoldBackCount);
    stream.WriteInt32(mino.mSpareCount);
    stream.WriteInt32(FlagMask(mino));
    stream.WriteBool(mino.mVisible);
}

// Keeps one mino's values between reading and applying, so ReadBoard can take them off the stream
// and check them in the pass that must not touch a mino.
struct MinoExtras {
    int32_t mDisplayKind;
    int32_t mSerial;
    int32_t mCount;
    int32_t mType;
    int32_t mHoldBack;
    int32_t mSpare;
    int32_t mFlags;
    bool mVisible;

    // The ranges are the check: a value outside its range makes the reader's Ok() false, which
    // ReadBoard tests before it uses the result. The serial has no range and may be any 32-bit
    // value.
    void Read(ResumeReader& reader) {
        mDisplayKind = reader.IntIn(-1, Mino::kColourLimit - 1);
        mSerial = reader.Int();
        mCount = reader.IntIn(-1, 1);
        mType = reader.IntIn(-1, 255);
        mHoldBack = reader.IntIn(0, 1 << 16);
        mSpare = reader.IntIn(-(1 << 16), 1 << 16);
        // The upper end is the mask with every flag set, so a bit that belongs to no flag fails.
        // Three flags, for example, would allow 0 to 7.
        mFlags = reader.IntIn(0, (1 << kMinoFlagCount) - 1);
        mVisible = reader.Bool();
    }

    void Apply(Mino& mino) const {
        mino.mDisplayKind = mDisplayKind;
        mino.mPowerUpSerial = mSerial;
        mino.mPowerUpCount = mCount;
        mino.mPowerUpType = mType;
        mino.mHoldBackCount = mHoldBack;
        mino.mSpareCount = mSpare;
        // Writes every flag, set or clear, so no earlier flag survives: a mask of 3 turns on flags
        // 0 and 1 and clears the others.
        for (int32_t i = 0; i < kMinoFlagCount; ++i) mino.mFlags[i] = (mFlags >> i) & 1;
        mino.mVisible = mVisible;
    }
};

// The count goes ahead of the minos because ReadBoard must know how many records follow. It has to
// treat a cell as empty exactly when WriteBoard does, or the reader would stop early or run into
// the next section.
int32_t CountMinos(const Matrix& matrix) {
    int32_t count = 0;
    for (int32_t row = 0; row < matrix.GetHeight(); ++row) {
        for (int32_t column = 0; column < matrix.GetWidth(); ++column) count += matrix.GetMino(column, row) ? 1 : 0;
    }
    return count;
}

// full: the whole mino (a checkpoint board); otherwise only what the saved matrix lacks.
void WriteBoard(IOutputStream& stream, const Matrix& matrix, bool full) {
    stream.WriteInt32(CountMinos(matrix));
    for (int32_t row = 0; row < matrix.GetHeight(); ++row) {
        for (int32_t column = 0; column < matrix.GetWidth(); ++column) {
            const Mino* mino = matrix.GetMino(column, row);
            if (!mino) continue;
            // Empty cells are left out, so each record needs its own position. A board with three
            // minos becomes the count 3 and three records.
            stream.WriteInt32(column);
            stream.WriteInt32(row);
            if (full) {
                stream.WriteInt32(mino->GetKind());
                stream.WriteInt32(mino->mColour);
                stream.WriteInt32(mino->mOrientation);
                stream.WriteInt32(mino->mGroupId);
            }
            WriteMinoExtras(stream, *mino);
        }
    }
}

// Runs in both passes. Checking consumes and tests every record without changing the matrix;
// applying either adds the extras to minos already in place or, for a full board, clears it and
// creates its minos anew. The limits come from the matrix passed in, so a record whose position
// lies outside that matrix fails.
void ReadBoard(ResumeReader& reader, GroupMatrix& matrix, bool full) {
    // There can be no more records than cells: a board of 10 by 40 accepts at most 400.
    const int32_t count = reader.IntIn(0, matrix.GetWidth() * matrix.GetHeight());
    // Clears only when applying, and only after the count was read well, so that minos from before
    // the resume do not mix with the saved ones.
    if (full && reader.Applying() && reader.Ok()) matrix.Clear();
    for (int32_t i = 0; i < count && reader.Ok(); ++i) {
        const int32_t column = reader.IntIn(0, matrix.GetWidth() - 1);
        const int32_t row = reader.IntIn(0, matrix.GetHeight() - 1);
        int32_t kind = Mino::kKindNormal;
        int32_t colour = -1;
        int32_t orientation = 0;
        int32_t group = -1;
        if (full) {
            kind = reader.IntIn(Mino::kKindNormal, Mino::kKindGarbage);
            colour = reader.IntIn(-1, Mino::kColourLimit - 1);
            orientation = reader.IntIn(0, 3);
            // -1 marks a mino without a group, and is the only value that passes when the matrix
            // has no groups.
            group = reader.IntIn(-1, matrix.GetGroupCount() - 1);
        }
        MinoExtras extras;
        extras.Read(reader);
        // After a failure neither the position nor the extras may be used, so this comes before
        // the cell is looked up.
        if (!reader.Ok()) return;
        if (!full) {
            // The saved matrix came back first; an extra for an empty cell is not ours.
            Mino* mino = matrix.GetMino(column, row);
            // Tested in the checking pass too, so a block that does not fit the restored matrix is
            // refused before anything is applied.
            if (!mino) {
                reader.Fail();
                return;
            }
            if (reader.Applying()) extras.Apply(*mino);
            continue;
        }
        // The record has been consumed in full by now, so the checking pass can move on to the
        // next one.
        if (!reader.Applying()) continue;
        Mino* mino = group >= 0 ? matrix.CreateInGroup(kind, column, row, group) : matrix.CreateAt(kind, column, row);
        // A mino that was not created is skipped without failing the read, and the records after
        // it are still applied.
        if (!mino) continue;
        mino->mColour = colour;
        mino->mOrientation = orientation;
        extras.Apply(*mino);
    }
}

} // namespace

// The order of these calls is the format. The frenzy, score, queue, wild card bag and live matrix
// may be absent, so a bool before each says whether its state follows.
void FervoResumeState::Write(IOutputStream& stream) const {
    const FervoEngine& e = mEngine;
    stream.WriteInt32(kResumeStateVersion);
    stream.WriteInt32(e.mSecondTickMs);
    stream.WriteBool(e.mEndSequence.mLastHurrahDone);
    stream.WriteBool(e.mEndSequence.mLastHurrahStarted);
    stream.WriteInt32(e.mEndSequence.mEndDelayMs);
    stream.WriteBool(e.mEndSequence.mSpecialsCleared);
    stream.WriteInt32(e.mRain.mTotal);
    stream.WriteInt32(e.mRain.mGoldenCount);
    stream.WriteInt32(e.mRain.mPlaced);
    stream.WriteInt32(e.mRain.mSeed);
    stream.WriteInt32(e.mEndSequence.mPendingFinisherId);
    stream.WriteInt32(e.mEndSequence.mSelectedFinisherId);
    stream.WriteBool(e.mRain.mRaining);
    stream.WriteInt32(e.mRain.mExcludedColumn);
    // The array's length is fixed and not written; ReadFields takes back kRainColumns values
    // whatever the width of the board.
    for (int32_t placed : e.mRain.mPerColumn) stream.WriteInt32(placed);
    stream.WriteInt32(e.mRain.mColumnCap);
    stream.WriteInt32(e.mBestScore);
    stream.WriteInt32(e.mBestCascadeLines);
    stream.WriteBool(e.mRowsByEngine);
    stream.WriteBool(e.mEndSequence.mInEndSequence);
    stream.WriteBool(e.mStopped);
    stream.WriteInt32(e.mCheckpoints.mHold);
    stream.WriteBool(e.mFrenzyTopUpAllowed);
    stream.WriteBool(e.mHeldByEffect);
    for (int32_t id : e.mCheckpoints.mRotationA) stream.WriteInt32(id);
    stream.WriteInt32(e.mCheckpoints.mRotationPositionA);
    for (int32_t id : e.mCheckpoints.mRotationB) stream.WriteInt32(id);
    stream.WriteInt32(e.mCheckpoints.mRotationPositionB);
    stream.WriteBool(e.mEndSequence.mFinisherRequested);
    stream.WriteInt32(e.mBlockingEffects);
    stream.WriteBool(e.mRain.mAllClearStarted);
    stream.WriteBool(e.mCheckpoints.mDetonateOnRewind);
    stream.WriteInt32(e.mGoldenCleared);
    // The list has no fixed length, so its size goes first; an empty list writes just 0.
    stream.WriteInt32(static_cast<int32_t>(e.mRain.mGoldenIndices.size()));
    for (int32_t index : e.mRain.mGoldenIndices) stream.WriteInt32(index);
    // Base-engine fields that the saved-game fields leave out.
    stream.WriteInt32(e.mPiecesGenerated);
    stream.WriteInt32(e.mGravitationPasses);
    stream.WriteBool(e.mLinesClearEnabled);
    stream.WriteBool(e.mRowsBeforeTopOut);
    stream.WriteBool(e.mFreeInput);
    stream.WriteInt32(e.mForcedEliminations);
    stream.WriteBool(e.mHoldSwapped);
    // Without a manager or a hold an empty description takes the place, so the reader finds one
    // here in every case and needs no flag.
    WriteDescription(stream, e.mQuadrelManager ? e.mQuadrelManager->GetCurrentDescription() : QuadrelDescription::None());
    for (const QuadrelHold* hold : e.mHolds) WriteDescription(stream, hold ? hold->GetHeld() : QuadrelDescription::None());
    // Components.
    stream.WriteBool(e.mFrenzy != nullptr);
    if (e.mFrenzy) e.mFrenzy->WriteState(stream);
    // The checkpoint frenzies and boards have no presence flag and are used without a null test,
    // so they must exist whenever this runs.
    e.mCheckpoints.mFrenzyA->WriteState(stream);
    e.mCheckpoints.mFrenzyB->WriteState(stream);
    // The cast gives null both for a missing score and for one of another class. Either way false
    // is written and no state follows; the queue below works the same way.
    const FervoScore* score = dynamic_cast<const FervoScore*>(e.mScore);
    stream.WriteBool(score != nullptr);
    if (score) score->WriteState(stream);
    const FervoQuadrelQueue* queue = dynamic_cast<const FervoQuadrelQueue*>(e.mQueue);
    stream.WriteBool(queue != nullptr);
    if (queue) queue->WriteState(stream);
    const WildCardBag* wildCard = e.mAnimatorManager ? e.mAnimatorManager->GetWildCardBag() : nullptr;
    stream.WriteBool(wildCard != nullptr);
    if (wildCard) {
        for (int32_t i = 0; i < WildCardBag::kSize; ++i) stream.WriteInt32(wildCard->GetEntry(i));
        stream.WriteInt32(wildCard->GetIndex());
    }
    stream.WriteBool(e.mMatrix != nullptr);
    // The live board goes out in the short form because the saved matrix already carries its
    // minos. The checkpoint boards are rebuilt from this block alone and need the full form.
    if (e.mMatrix) WriteBoard(stream, *e.mMatrix, false);
    WriteBoard(stream, *e.mCheckpoints.mBoardA, true);
    WriteBoard(stream, *e.mCheckpoints.mBoardB, true);
}

// Plain values are gathered in locals and reach the engine only at the end of the applying pass,
// while components and boards take the reader itself and work as the stream goes by. Both passes
// must consume the same bytes, so no read may depend on Applying().
void FervoResumeState::ReadFields(ResumeReader& reader) {
    FervoEngine& e = mEngine;
    // The bound for counters and times without a tighter one, 16,777,216. Best scores, the rain
    // seed and the rotation ids are read with Int() and have no range.
    constexpr int32_t kLimit = 1 << 24;
    if (reader.Int() != kResumeStateVersion) {
        reader.Fail();
        return;
    }
    // Limits the excluded column, with kRainColumns standing in when there is no matrix. A width
    // of 10 accepts -1 to 9.
    const int32_t width = e.mMatrix ? e.mMatrix->GetWidth() : FervoEngine::kRainColumns;
    // Holds the plain values until the whole stream has been read, so a failure near its end, in a
    // checkpoint board for instance, is known before the first of them is assigned.
    struct Fields {
        int32_t mSecondTick, mEndDelay, mRainTotal, mGoldenRainCount, mRainPlaced, mRainSeed, mPending, mSelected,
            mExcluded, mColumnCap, mBestScore, mBestCascade, mCheckpointHold, mBlocking, mGoldenCleared;
        int32_t mPerColumn[FervoEngine::kRainColumns];
        int32_t mRotationA[3], mRotationB[3], mPositionA, mPositionB;
        bool mHurrahDone, mHurrahStarted, mSpecials, mRaining, mRowsByEngine, mInEnd, mStopped, mTopUp, mHeld,
            mRequested, mAllClear, mDetonate;
        int32_t mPieces, mPasses, mForced;
        bool mLinesClear, mRowsBefore, mFreeInput, mHoldSwapped;
    } f{};
    f.mSecondTick = reader.IntIn(-kLimit, kLimit);
    f.mHurrahDone = reader.Bool();
    f.mHurrahStarted = reader.Bool();
    f.mEndDelay = reader.IntIn(-kLimit, kLimit);
    f.mSpecials = reader.Bool();
    f.mRainTotal = reader.IntIn(-1, kLimit);
    f.mGoldenRainCount = reader.IntIn(-kLimit, kLimit);
    f.mRainPlaced = reader.IntIn(0, kLimit);
    f.mRainSeed = reader.Int();
    f.mPending = reader.IntIn(-1, 255);
    f.mSelected = reader.IntIn(-1, 255);
    f.mRaining = reader.Bool();
    f.mExcluded = reader.IntIn(-1, width - 1);
    for (int32_t& placed : f.mPerColumn) placed = reader.IntIn(0, kLimit);
    f.mColumnCap = reader.IntIn(-kLimit, kLimit);
    f.mBestScore = reader.Int();
    f.mBestCascade = reader.Int();
    f.mRowsByEngine = reader.Bool();
    f.mInEnd = reader.Bool();
    f.mStopped = reader.Bool();
    f.mCheckpointHold = reader.IntIn(0, 2);
    f.mTopUp = reader.Bool();
    f.mHeld = reader.Bool();
    for (int32_t& id : f.mRotationA) id = reader.Int();
    f.mPositionA = reader.Int();
    for (int32_t& id : f.mRotationB) id = reader.Int();
    f.mPositionB = reader.Int();
    f.mRequested = reader.Bool();
    f.mBlocking = reader.IntIn(-kLimit, kLimit);
    f.mAllClear = reader.Bool();
    f.mDetonate = reader.Bool();
    f.mGoldenCleared = reader.IntIn(0, kLimit);
    const int32_t goldenCount = reader.IntIn(0, kMaxGoldenIndices);
    std::vector<int32_t> golden;
    // Stops at the first failed read, so a stream that ends early does not fill the list up to the
    // count.
    for (int32_t i = 0; i < goldenCount && reader.Ok(); ++i) golden.push_back(reader.IntIn(0, kLimit));
    f.mPieces = reader.IntIn(0, INT32_MAX);
    f.mPasses = reader.IntIn(0, INT32_MAX);
    f.mLinesClear = reader.Bool();
    f.mRowsBefore = reader.Bool();
    f.mFreeInput = reader.Bool();
    f.mForced = reader.IntIn(0, 2);
    f.mHoldSwapped = reader.Bool();
    const QuadrelDescription current = reader.Description();
    QuadrelDescription held[2];
    for (QuadrelDescription& description : held) description = reader.Description();
    // Ends here on failure, so no component is handed a reader that has already failed.
    if (!reader.Ok()) return;

    // The saved flag must agree with the engine as it is now. State for an absent frenzy could not
    // be stepped over, and a present frenzy would find none to read.
    if (reader.Bool() != (e.mFrenzy != nullptr)) reader.Fail();
    if (e.mFrenzy && reader.Ok()) e.mFrenzy->ReadState(reader);
    if (reader.Ok()) e.mCheckpoints.mFrenzyA->ReadState(reader);
    if (reader.Ok()) e.mCheckpoints.mFrenzyB->ReadState(reader);
    FervoScore* score = dynamic_cast<FervoScore*>(e.mScore);
    // Ok() stands first so that the flag is not read once an earlier part has failed.
    if (reader.Ok() && reader.Bool() != (score != nullptr)) reader.Fail();
    if (score && reader.Ok()) score->ReadState(reader);
    FervoQuadrelQueue* queue = dynamic_cast<FervoQuadrelQueue*>(e.mQueue);
    if (reader.Ok() && reader.Bool() != (queue != nullptr)) reader.Fail();
    if (queue && reader.Ok()) queue->ReadState(reader);
    WildCardBag* wildCard = e.mAnimatorManager ? e.mAnimatorManager->GetWildCardBag() : nullptr;
    if (reader.Ok() && reader.Bool() != (wildCard != nullptr)) reader.Fail();
    // The bag's entries wait here like the plain fields and are set only at the end.
    int32_t wildEntries[WildCardBag::kSize] = {};
    int32_t wildIndex = 0;
    if (wildCard && reader.Ok()) {
        for (int32_t& entry : wildEntries) entry = reader.Int();
        wildIndex = reader.IntIn(0, WildCardBag::kSize - 1);
    }
    if (reader.Ok() && reader.Bool() != (e.mMatrix != nullptr)) reader.Fail();
    if (e.mMatrix && reader.Ok()) ReadBoard(reader, *e.mMatrix, false);
    if (reader.Ok()) ReadBoard(reader, *e.mCheckpoints.mBoardA, true);
    if (reader.Ok()) ReadBoard(reader, *e.mCheckpoints.mBoardB, true);
    // The checking pass ends here. No read follows, so nothing below can fail halfway and the
    // fields are assigned together.
    if (!reader.Applying() || !reader.Ok()) return;

    e.mSecondTickMs = f.mSecondTick;
    e.mEndSequence.mLastHurrahDone = f.mHurrahDone;
    e.mEndSequence.mLastHurrahStarted = f.mHurrahStarted;
    e.mEndSequence.mEndDelayMs = f.mEndDelay;
    e.mEndSequence.mSpecialsCleared = f.mSpecials;
    e.mRain.mTotal = f.mRainTotal;
    e.mRain.mGoldenCount = f.mGoldenRainCount;
    e.mRain.mPlaced = f.mRainPlaced;
    e.mRain.mSeed = f.mRainSeed;
    e.mEndSequence.mPendingFinisherId = f.mPending;
    e.mEndSequence.mSelectedFinisherId = f.mSelected;
    e.mRain.mRaining = f.mRaining;
    e.mRain.mExcludedColumn = f.mExcluded;
    for (int32_t i = 0; i < FervoEngine::kRainColumns; ++i) e.mRain.mPerColumn[i] = f.mPerColumn[i];
    e.mRain.mColumnCap = f.mColumnCap;
    e.mBestScore = f.mBestScore;
    e.mBestCascadeLines = f.mBestCascade;
    e.mRowsByEngine = f.mRowsByEngine;
    e.mEndSequence.mInEndSequence = f.mInEnd;
    e.mStopped = f.mStopped;
    e.mCheckpoints.mHold = f.mCheckpointHold;
    e.mFrenzyTopUpAllowed = f.mTopUp;
    e.mHeldByEffect = f.mHeld;
    for (int32_t i = 0; i < 3; ++i) {
        e.mCheckpoints.mRotationA[i] = f.mRotationA[i];
        e.mCheckpoints.mRotationB[i] = f.mRotationB[i];
    }
    e.mCheckpoints.mRotationPositionA = f.mPositionA;
    e.mCheckpoints.mRotationPositionB = f.mPositionB;
    e.mEndSequence.mFinisherRequested = f.mRequested;
    e.mBlockingEffects = f.mBlocking;
    e.mRain.mAllClearStarted = f.mAllClear;
    e.mCheckpoints.mDetonateOnRewind = f.mDetonate;
    e.mGoldenCleared = f.mGoldenCleared;
    e.mRain.mGoldenIndices = golden;
    e.mPiecesGenerated = f.mPieces;
    e.mGravitationPasses = f.mPasses;
    e.mLinesClearEnabled = f.mLinesClear;
    e.mRowsBeforeTopOut = f.mRowsBefore;
    e.mFreeInput = f.mFreeInput;
    e.mForcedEliminations = f.mForced;
    e.mHoldSwapped = f.mHoldSwapped;
    // The saved description is taken only when its kind is that of the present piece. A mismatch
    // is no error and leaves the piece as it is.
    if (e.mQuadrelManager && current.mKind == e.mQuadrelManager->GetCurrentKind()) {
        e.mQuadrelManager->SetCurrent(current);
        if (Quadrel* piece = e.mQuadrelManager->GetCurrent()) {
            // The piece's minos carry what its description carries.
            for (int32_t i = 0; i < Quadrel::kCellCount; ++i) {
                if (Mino* mino = piece->GetMino(i)) {
                    mino->mPowerUpSerial = current.mPowerUpSerial;
                    mino->mPowerUpCount = current.mPowerUpCount;
                    mino->mPowerUpType = current.mPowerUpType;
                }
            }
            // The template gets the same three values as the cells, so the two do not disagree
            // about the power-up.
            if (Mino* model = piece->GetTemplate()) {
                model->mPowerUpSerial = current.mPowerUpSerial;
                model->mPowerUpCount = current.mPowerUpCount;
                model->mPowerUpType = current.mPowerUpType;
            }
        }
    }
    // The same rule for each hold slot: a saved kind 3 over a slot that now holds kind 5 changes
    // nothing, and a missing slot is passed over.
    for (int32_t slot = 0; slot < 2; ++slot) {
        if (e.mHolds[slot] && held[slot].mKind == e.mHolds[slot]->GetHeldKind()) e.mHolds[slot]->SetHeld(held[slot]);
    }
    // The bag's presence was matched with the saved flag above, so a bag here means its entries
    // were read.
    if (wildCard) {
        for (int32_t i = 0; i < WildCardBag::kSize; ++i) wildCard->SetEntry(i, wildEntries[i]);
        wildCard->SetIndex(wildIndex);
    }
}

bool FervoResumeState::Read(const uint8_t* bytes, int32_t length) {
    if (!bytes || length <= 0) return false;
    {
        // This reader only checks. The block scope keeps its stream apart from the second one,
        // which starts again at the first byte with a fresh reader.
        ByteInputStream check(bytes, length);
        ResumeReader reader(check, false);
        ReadFields(reader);
        if (!reader.Ok()) {
            ZAZI_TRACE(0, "FervoEngine", 100, "saved game state is damaged; the game resumes without it");
            return false;
        }
    }
    ByteInputStream input(bytes, length);
    ResumeReader reader(input, true);
    ReadFields(reader);
    return reader.Ok();
}

// A missing group or field changes nothing. The result of Read is dropped, so a refused block does
// not stop the resume and the caller is not told.
void FervoResumeState::ReadFrom(SGSystem::SGFieldGroup* group) {
    if (!group) return;
    if (SGSystem::SGField* field = group->FindField(kResumeStateKey))
        Read(field->GetBytes(), static_cast<int32_t>(field->GetSize()));
}

// The field must already be in the group, as it is looked up and not created. False covers a
// missing group or field, a failed stream and bytes that did not change, so it does not by itself
// mean an error.
bool FervoResumeState::WriteInto(SGSystem::SGFieldGroup* group) const {
    SGSystem::SGField* field = group ? group->FindField(kResumeStateKey) : nullptr;
    if (!field) return false;
    ByteOutputStream stream(kResumeStateStartCapacity);
    Write(stream);
    // Tested once after everything is written and before SetBytes, so an incomplete block does not
    // replace the bytes the field had.
    if (stream.HasFailed()) {
        ZAZI_TRACE(0, "FervoEngine", 100, "out of memory writing the saved game state");
        return false;
    }
    return field->SetBytes(stream.GetData(), stream.GetSize()) != 0;
}

} // namespace Zazi::VududaDezor
