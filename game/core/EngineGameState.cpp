/*
 * Moves one game in progress between the engine and a saved-game group. Serialize and Unserialize
 * mirror each other: the components go first, each through a named sub-group, then the current
 * state, the falling states through the engine's hook, and the remaining plain fields. Small
 * helpers look entries up by name and pass over absent ones, so a key must be spelled alike on
 * both sides. The valid mark that a save sets near its end is the first thing a load asks for.
 */
#include "game/core/EngineGameState.h"

#include "data/savegame/SGEntry.h"
#include "game/core/Gravity.h"
#include "game/core/Matrix.h"
#include "game/core/QuadrelCountManager.h"
#include "game/core/QuadrelHold.h"
#include "game/core/QuadrelManager.h"
#include "game/core/QuadrelQueue.h"
#include "game/core/RivoriRand.h"
#include "game/core/RivoriScore.h"
#include "game/core/RivoriTimer.h"
#include "runtime/Trace.h"

namespace Zazi::RivoriCore {

namespace {

using SGSystem::SGEntryType;
using SGSystem::SGField;
using SGSystem::SGFieldGroup;

// The document keeps hold slot 0 in "Hold"; the second slot gets a group of its own so that its
// values can never overwrite slot 0's.
constexpr const char16_t* kSecondHoldGroup = u"HoldSlot1";

// The save layout declares the fields; a field it lacks is skipped, never invented.
int32_t WriteInt(SGFieldGroup* group, const char16_t* name, int32_t value) {
    // A missing field also gives 0, so that result alone does not prove the value was stored.
    SGField* field = group->FindField(name);
    return field != nullptr ? field->SetInt(value) : 0;
}

int32_t WriteBool(SGFieldGroup* group, const char16_t* name, bool value) {
    SGField* field = group->FindField(name);
    return field != nullptr ? field->SetBool(value) : 0;
}

void ReadInt(SGFieldGroup* group, const char16_t* name, int32_t& value) {
    SGField* field = group->FindField(name);
    // Without the field the caller's value stays as it was; nothing is reset to a default.
    if (field != nullptr) value = field->GetInt();
}

void ReadBool(SGFieldGroup* group, const char16_t* name, bool& value) {
    SGField* field = group->FindField(name);
    if (field != nullptr) value = field->GetBool();
}

// A null part or an absent sub-group ends the call quietly, which lets one fixed sequence of calls
// serve engines with different components.
template <typename Part>
void WritePart(SGFieldGroup* group, const char16_t* name, Part* part) {
    if (part == nullptr) return;
    SGFieldGroup* sub = group->FindGroup(name);
    if (sub != nullptr) part->Serialize(sub);
}

// A part whose sub-group is absent is not cleared: it keeps the state it had before the load.
template <typename Part>
void ReadPart(SGFieldGroup* group, const char16_t* name, Part* part) {
    if (part == nullptr) return;
    SGFieldGroup* sub = group->FindGroup(name);
    if (sub != nullptr) part->Unserialize(sub);
}

} // namespace

int32_t EngineGameState::Serialize(SGFieldGroup* group, const EngineGameStateParts& parts) {
    if (group == nullptr) return 0;

    WritePart(group, u"Matrix", parts.mMatrix);
    WritePart(group, u"Queue", parts.mQueue);
    WritePart(group, u"Hold", parts.mHold[0]);
    if (parts.mHold[1] != nullptr) {
        SGFieldGroup* second = group->FindGroup(kSecondHoldGroup);
        // The shipped layout has no place for the second slot, so it is made on first use.
        if (second == nullptr) {
            second = group->AddGroup(kSecondHoldGroup);
            if (second != nullptr) {
                // A group made here starts without the layout's declarations, so its fields are
                // declared before slot 1 serializes into it. A later save into the same group
                // finds it and skips this step.
                second->AddField(u"HoldType", SGEntryType::Int);
                second->AddField(u"CanHold", SGEntryType::Bool);
            }
        }
        if (second != nullptr) parts.mHold[1]->Serialize(second);
    }
    WritePart(group, u"QuadrelMan", parts.mQuadrelManager);
    WritePart(group, u"RivoriRand", parts.mRand);
    WritePart(group, u"Gravity", parts.mGravity);
    WritePart(group, u"Score", parts.mScore);
    WritePart(group, u"QuadrelCountMan", parts.mCountManager);
    WritePart(group, u"Timer", parts.mTimer);

    WriteInt(group, u"CurrentGameState", mCurrentGameState);
    if (parts.mFallingStates != nullptr) {
        SGFieldGroup* falling = group->FindGroup(u"FallingState");
        if (falling != nullptr) parts.mFallingStates(parts.mFallingStatesContext, falling, true);
    }
    // The current state goes out under this key too, not the member of the matching name. A game
    // saved in state 4 therefore loads with both mCurrentGameState and mGameStateAfterUnserialize
    // at 4.
    WriteInt(group, u"GameStateAfterUnserialize", mCurrentGameState);
    // This is a plain field that shares its name with the sub-group used above; FindField and
    // FindGroup tell the two apart.
    WriteInt(group, u"FallingState", mFallTimerMs);
    WriteBool(group, u"IsSoftDropping", mIsSoftDropping);
    WriteInt(group, u"DeepestRowReached", mDeepestRowReached);
    WriteBool(group, u"HasEnterLockState", mHasEnterLockState);
    // The spelling is part of the save format: change it on one side only and the load skips the
    // value without a word.
    WriteInt(group, u"LockMoveReamining", mLockMoveRemaining);
    WriteInt(group, u"MsSinceLastMove", mMsSinceLastMove);
    WriteInt(group, u"GravitationTimer", mGravitationTimer);
    WriteInt(group, u"TimeRemaining", mTimeRemaining);
    WriteInt(group, u"IntroStateToDisplay", mIntroStateToDisplay);
    group->SetValid(true);
    return WriteBool(group, u"IsAIPlaying", mIsAIPlaying);
}

bool EngineGameState::Unserialize(SGFieldGroup* group, const EngineGameStateParts& parts) {
    // A group that was never completely written lacks the mark and is turned away before any
    // component changes.
    if (group == nullptr || !group->IsValid()) return false;
    // Checked before anything is taken: a piece saved off the board would be written past the
    // matrix, and half a game restored is worse than none.
    if (parts.mQuadrelManager != nullptr && !parts.mQuadrelManager->CanRestore(group->FindGroup(u"QuadrelMan"))) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriCore", 0, "saved game refused: its falling piece is off the board");
        return false;
    }

    ReadPart(group, u"Matrix", parts.mMatrix);
    ReadPart(group, u"Queue", parts.mQueue);
    ReadPart(group, u"Hold", parts.mHold[0]);
    // A save made without a second hold slot may lack this group; slot 1 then keeps its present
    // content.
    ReadPart(group, kSecondHoldGroup, parts.mHold[1]);
    ReadPart(group, u"QuadrelMan", parts.mQuadrelManager);
    ReadPart(group, u"RivoriRand", parts.mRand);
    ReadPart(group, u"Gravity", parts.mGravity);
    ReadPart(group, u"Score", parts.mScore);
    ReadPart(group, u"QuadrelCountMan", parts.mCountManager);
    ReadPart(group, u"Timer", parts.mTimer);

    // Loaded before the hook below runs, so the engine's callback can already rely on the saved
    // state.
    ReadInt(group, u"CurrentGameState", mCurrentGameState);
    if (parts.mFallingStates != nullptr) {
        SGFieldGroup* falling = group->FindGroup(u"FallingState");
        if (falling != nullptr) parts.mFallingStates(parts.mFallingStatesContext, falling, false);
    }
    ReadInt(group, u"GameStateAfterUnserialize", mGameStateAfterUnserialize);
    ReadInt(group, u"FallingState", mFallTimerMs);
    ReadBool(group, u"IsSoftDropping", mIsSoftDropping);
    ReadInt(group, u"DeepestRowReached", mDeepestRowReached);
    ReadBool(group, u"HasEnterLockState", mHasEnterLockState);
    ReadInt(group, u"LockMoveReamining", mLockMoveRemaining);
    ReadInt(group, u"MsSinceLastMove", mMsSinceLastMove);
    ReadInt(group, u"GravitationTimer", mGravitationTimer);
    ReadInt(group, u"TimeRemaining", mTimeRemaining);
    ReadInt(group, u"IntroStateToDisplay", mIntroStateToDisplay);
    ReadBool(group, u"IsAIPlaying", mIsAIPlaying);
    // True means the group was accepted, not that every entry was found in it.
    return true;
}

} // namespace Zazi::RivoriCore
