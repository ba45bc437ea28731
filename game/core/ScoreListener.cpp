/*
 * Gathers the facts of one piece's lock from separate engine messages into a current result, which
 * can be saved to and restored from a field group. A message sets just its own fields and resets
 * none of the others, so the result is complete only once the lock's messages have arrived.
 * Advance then keeps it as the previous result and starts a blank one; without that step the facts
 * of one lock would carry over into the next.
 */
#include "game/core/ScoreListener.h"

#include "data/savegame/SGEntry.h"
#include "game/core/EngineMessages.h"

namespace Zazi::RivoriCore {

namespace {

// Leaves value as it was when the key is absent, so a group that lacks some keys restores only
// those it has.
void ReadInt(SGSystem::SGFieldGroup* group, const char16_t* key, int32_t& value) {
    if (SGSystem::SGField* field = group->FindField(key)) value = field->GetInt();
}

void ReadBool(SGSystem::SGFieldGroup* group, const char16_t* key, bool& value) {
    if (SGSystem::SGField* field = group->FindField(key)) value = field->GetBool();
}

// A key for which FindField returns null is skipped without notice.
void WriteInt(SGSystem::SGFieldGroup* group, const char16_t* key, int32_t value) {
    if (SGSystem::SGField* field = group->FindField(key)) field->SetInt(value);
}

void WriteBool(SGSystem::SGFieldGroup* group, const char16_t* key, bool value) {
    if (SGSystem::SGField* field = group->FindField(key)) field->SetBool(value);
}

} // namespace

void QuadrelResult::Unserialize(SGSystem::SGFieldGroup* group) {
    if (!group || !group->IsValid()) return;
    ReadInt(group, u"LineClearedCount", mLinesCleared);
    ReadInt(group, u"RotationSpecialMove", mRotationSpecialMove);
    ReadInt(group, u"HardDroppedLines", mHardDroppedLines);
    ReadInt(group, u"SoftDroppedLines", mSoftDroppedLines);
    ReadBool(group, u"HardDropped", mHardDropped);
    ReadBool(group, u"IsAllClear", mAllClear);
    ReadInt(group, u"OneTouchGhostPercentage", mOneTouchGhostPercentage);
}

void QuadrelResult::Serialize(SGSystem::SGFieldGroup* group) {
    if (!group) return;
    WriteInt(group, u"LineClearedCount", mLinesCleared);
    WriteInt(group, u"RotationSpecialMove", mRotationSpecialMove);
    WriteInt(group, u"HardDroppedLines", mHardDroppedLines);
    WriteInt(group, u"SoftDroppedLines", mSoftDroppedLines);
    WriteBool(group, u"HardDropped", mHardDropped);
    WriteBool(group, u"IsAllClear", mAllClear);
    WriteInt(group, u"OneTouchGhostPercentage", mOneTouchGhostPercentage);
    // Unserialize refuses a group without this mark, so it is set once the values have been
    // written.
    group->SetValid(true);
}

void QuadrelResult::Clear() {
    mLinesCleared = 0;
    // Zero already means a full special move, so none has to be -1.
    mRotationSpecialMove = -1;
    mHardDroppedLines = 0;
    mSoftDroppedLines = 0;
    mHardDropped = false;
    mAllClear = false;
    mOneTouchGhostPercentage = 0;
    mPointX = kUnsetPoint;
    mPointY = kUnsetPoint;
}

void QuadrelResult::CopyFrom(const QuadrelResult& other) {
    if (&other == this) return;
    mLinesCleared = other.mLinesCleared;
    mRotationSpecialMove = other.mRotationSpecialMove;
    mHardDroppedLines = other.mHardDroppedLines;
    mSoftDroppedLines = other.mSoftDroppedLines;
    mHardDropped = other.mHardDropped;
    mAllClear = other.mAllClear;
    mOneTouchGhostPercentage = other.mOneTouchGhostPercentage;
    mPointX = other.mPointX;
    mPointY = other.mPointY;
}

bool ScoreListener::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case kMsgRowsCleared:
        // Without a valid record the fields keep their values, yet the message still counts as
        // handled.
        if (const auto* info = static_cast<const LineClearInfo*>(data); info && info->mValid) {
            mCurrent.mLinesCleared = info->GetClearedRowCount();
            mCurrent.mPointX = info->mLineClearX;
            mCurrent.mPointY = info->mLineClearY;
            mCurrent.mAllClear = info->mAllClear;
        }
        return true;
    case kMsgLockedWithoutClear:
        if (const auto* info = static_cast<const LineClearInfo*>(data); info && info->mValid) {
            // Only the place is taken; the line count stays at the 0 that Clear gave it.
            mCurrent.mPointX = info->mLockX;
            mCurrent.mPointY = info->mLockY;
        }
        return true;
    case kMsgHardDrop:
        mCurrent.mHardDropped = true;
        mCurrent.mHardDroppedLines = GetPayloadInt(data);
        return true;
    case kMsgSoftDropRows:
        // Soft-drop reports add up, so 1, 2 and 1 rows give 4, whereas a hard drop overwrites its
        // count.
        mCurrent.mSoftDroppedLines += GetPayloadInt(data);
        return true;
    case kMsgOneTouchGhostPercentage:
        mCurrent.mOneTouchGhostPercentage = GetPayloadInt(data);
        return true;
    case kMsgSpecialMoveLocked:
        mCurrent.mRotationSpecialMove = GetPayloadInt(data);
        return true;
    default:
        return false;
    }
}

void ScoreListener::Advance() {
    mPrevious.CopyFrom(mCurrent);
    mCurrent.Clear();
}

} // namespace Zazi::RivoriCore
