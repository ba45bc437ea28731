#pragma once
// The engine's part of a saved game: its own fields and the order in which it hands one sub-group
// of the group "Engine" to each component. The engine keeps one of these for the values that go
// into the document and passes its components in on every call.
#include <cstdint>

namespace Zazi::SGSystem {
class SGFieldGroup;
}

namespace Zazi::RivoriCore {

class Matrix;
class QuadrelQueue;
class QuadrelHold;
class QuadrelManager;
class RivoriRand;
class Gravity;
class RivoriScore;
class QuadrelCountManager;
class RivoriTimer;

// The components that write themselves into the document. Any of them may be null (the engine
// variant decides what it has); a null component's sub-group is left alone.
struct EngineGameStateParts {
    Matrix* mMatrix = nullptr;
    QuadrelQueue* mQueue = nullptr;
    // Slot 1 is only in play when the engine runs two hold slots.
    QuadrelHold* mHold[2] = {nullptr, nullptr};
    QuadrelManager* mQuadrelManager = nullptr;
    RivoriRand* mRand = nullptr;
    Gravity* mGravity = nullptr;
    RivoriScore* mScore = nullptr;
    QuadrelCountManager* mCountManager = nullptr;
    RivoriTimer* mTimer = nullptr;
    // The falling states live with the engine; it writes (write true) or reads them, active one
    // first, through this hook into the sub-group "FallingState".
    void (*mFallingStates)(void* context, SGSystem::SGFieldGroup* group, bool write) = nullptr;
    void* mFallingStatesContext = nullptr;
};

class EngineGameState {
public:
    // Writes every component and field in document order, sets the written mark before the last
    // field and returns what that last write gave (1 when its value changed).
    int32_t Serialize(SGSystem::SGFieldGroup* group, const EngineGameStateParts& parts);
    // Reads back what Serialize wrote; false, touching nothing, for a null group, one without
    // the written mark or one whose falling piece lies off the board. Entries the document does
    // not hold are skipped.
    bool Unserialize(SGSystem::SGFieldGroup* group, const EngineGameStateParts& parts);

    int32_t mCurrentGameState = -1;
    int32_t mGameStateAfterUnserialize = -1;
    int32_t mFallTimerMs = 0;
    bool mIsSoftDropping = false;
    int32_t mDeepestRowReached = 0;
    bool mHasEnterLockState = false;
    int32_t mLockMoveRemaining = 0;
    int32_t mMsSinceLastMove = 0;
    int32_t mGravitationTimer = 0;
    int32_t mTimeRemaining = 0;
    int32_t mIntroStateToDisplay = 0;
    bool mIsAIPlaying = false;
};

} // namespace Zazi::RivoriCore
