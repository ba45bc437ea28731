#pragma once
// The board layouts that finishers, effects and the tutorial load: mino patterns, the
// tutorial's board and its pieces.
#include <cstdint>

namespace Zazi::VududaDezor {

class FervoEngine;

class FervoBoardLayouts {
public:
    explicit FervoBoardLayouts(FervoEngine& engine) : mEngine(engine) {}
    FervoBoardLayouts(const FervoBoardLayouts&) = delete;
    FervoBoardLayouts& operator=(const FervoBoardLayouts&) = delete;

    // grid: 10 columns of 80 characters (40 rows of a colour letter and a group character).
    // intoCheckpoint: the pattern replaces checkpoint B's board and then the game's.
    void LoadMinoPattern(const char* grid, bool intoCheckpoint);
    // The tutorial's board goes into checkpoint B and the game; its pieces into the bag.
    void LoadTutorial();
    void ForceTutorialQueue(int32_t kind);

private:
    FervoEngine& mEngine;
};

} // namespace Zazi::VududaDezor
