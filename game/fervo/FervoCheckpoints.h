#pragma once
// The two boards finishers rewind to, each with its frenzy and its wild-card rotation.
// Checkpoint A follows the game after every lock, unless a finisher or a new best score holds
// it for the next locks; checkpoint B takes A whenever the score reaches a new best, and is
// what the rewinding finisher puts back and what board layouts are loaded into.
#include <cstdint>

namespace Zazi::VududaDezor {

class FervoEngine;
class FervoFrenzy;
class FervoMatrix;

class FervoCheckpoints {
public:
    explicit FervoCheckpoints(FervoEngine& engine);
    ~FervoCheckpoints();
    FervoCheckpoints(const FervoCheckpoints&) = delete;
    FervoCheckpoints& operator=(const FervoCheckpoints&) = delete;

    void RefreshA();
    void RefreshBFromA();
    // B's board and frenzy go back into the game.
    void RestoreB();
    void RestoreBRotation();
    // A lock that may clear lines: A follows the board unless it is held; during the last
    // hurrah a hold lasts until the end.
    void AfterLock(bool lastHurrahStarted);
    // locks: how many locks A keeps its board through; 2 also marks the hold of a new best
    // score, the one a rewound game waits for before it sets off its power-ups.
    void Hold(int32_t locks) { mHold = locks; }
    void MarkRewound() { mDetonateOnRewind = true; }
    bool WillDetonateOnRewind() const { return mDetonateOnRewind; }
    // The rewound game's power-ups are due once the best score's hold is reached.
    bool IsRewoundDetonationDue() const { return mDetonateOnRewind && mHold == 2; }
    void EndRewoundDetonation() {
        mDetonateOnRewind = false;
        mHold = 0;
    }

    FervoMatrix* GetBoardB() const { return mBoardB; }
    void SetRotationB(const int32_t (&ids)[3], int32_t position);

private:
    friend class FervoResumeState;

    FervoEngine& mEngine;
    FervoMatrix* mBoardA = nullptr;
    FervoMatrix* mBoardB = nullptr;
    // Owned by the boards, which delete the frenzy they observe.
    FervoFrenzy* mFrenzyA = nullptr;
    FervoFrenzy* mFrenzyB = nullptr;
    int32_t mHold = 0;
    int32_t mRotationA[3] = {};
    int32_t mRotationPositionA = 0;
    int32_t mRotationB[3] = {};
    int32_t mRotationPositionB = 0;
    bool mDetonateOnRewind = false;
};

} // namespace Zazi::VududaDezor
