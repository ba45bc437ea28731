#pragma once
// What a headless game leaves behind: its figures, its notable moments and its boards.
#include <cstdint>
#include <string>
#include <vector>

namespace Zazi::RivoriApp {

// One notable moment of a game, for the summary and for tests.
struct HeadlessGameEvent {
    enum Kind : int32_t {
        kRainBegins,
        kRainEnds,
        kFrenzyBegins,
        kFrenzyEnds,
        kTopOut, // value: 1 when the time was already up
        kAllClear,
        kGoldenMino,
        kLastHurrah,
        kTimeUp,
        kFinisherRequested,
        kFinisherStarted,
        kGameOver,
        kPowerUpSetOff, // value: the power-up's type id
    };
    Kind mKind;
    int64_t mTimeMs;  // since the start, pauses included
    int32_t mScore;
    int32_t mValue;
    int64_t mClockMs = 0;  // the game's clock: only while its timer counted
};

struct HeadlessGameResult {
    bool mFinished = false;
    int64_t mFrames = 0;
    int64_t mGameTimeMs = 0;
    int64_t mClockMs = 0;
    // The timer's duration as the game began; power-ups may add time to it.
    int64_t mPlannedMs = 0;
    int32_t mScore = 0;
    int32_t mLines = 0;
    int32_t mMultiplier = 0;
    int32_t mPieces = 0;
    std::vector<HeadlessGameEvent> mEvents;
    // The board as the game ended, before the end clears it: top row first, '.' for an empty
    // cell, else a letter for the mino's colour.
    std::vector<std::string> mFinalBoard;
    // The board when the end sequence first found the time used up.
    std::vector<std::string> mBoardAtTimeUp;
};

} // namespace Zazi::RivoriApp
