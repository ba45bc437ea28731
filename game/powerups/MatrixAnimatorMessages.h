#pragma once
// The messages of the effects on the engine server.
#include <cstdint>

namespace Zazi::VududaDezor {

// Message ids of the effects. kEffectActionFirst..kEffectActionLast travel the engine's action
// road; the rest are notices for the views.
enum AnimatorMessageRange : uint32_t {
    kEffectActionFirst = 60000,
    kEffectActionLast = 60013,
};

enum AnimatorMessageId : uint32_t {
    kMsgEffectAddTime = 60000,        // pointer to int32: milliseconds
    kMsgEffectEngineWait = 60003,     // none: engine enters Waiting
    kMsgEffectEngineGravitate = 60004, // none: engine enters Gravitation
    kMsgEffectEngineComplete = 60005, // none: engine enters Completion
    kMsgEffectEngineEliminate = 60006, // none: engine enters Eliminate
    kMsgEffectEliminateRows = 60007,  // none: Eliminate, rows reported one by one
    kMsgEffectHoldInput = 60008,      // none
    kMsgEffectReleaseInput = 60009,   // none
    kMsgEffectSuspendGame = 60010,    // none
    kMsgEffectResumeGame = 60011,     // none
    kMsgEffectLendModifier = 60012,   // pointer to IMatrixModifier
    kMsgEffectTakeModifier = 60013,   // none
    kMsgEffectRequestView = 60015,    // pointer to the requesting MatrixAnimatorBase
    kMsgEffectCellReached = 60016,    // pointer to a (column, row) pair of int32
    kMsgEffectNukeCell = 60017,       // pointer to a (column, row) pair of int32
    kMsgEffectTailBegins = 60019,     // none
    kMsgEffectTailEnds = 60020,       // none
    kMsgEffectCellChanged = 60021,    // pointer to a (column, row) pair of int32
};

// The payload of the cell announcements: (column, row) as two signed 32-bit values.
struct CellPayload {
    int32_t mColumn;
    int32_t mRow;
};

} // namespace Zazi::VududaDezor
