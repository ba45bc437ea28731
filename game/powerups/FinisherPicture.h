#pragma once
// The picture finishers share how a picture gets from the data store onto the board: the
// picture is read into a mino-pattern record, handed to the engine as its 40 x 10 grid, and its
// a/b/c cells can carry the player's equipped power-ups.
#include <cstdint>

class MinoPatternData;

namespace Zazi::VududaDezor {

class IEffectEngine;

class FinisherPicture {
public:
    // Reads the picture container of that name (loading Coefficients/<name>.json into the data
    // store first when no container of the name is there). False, with a log line and the record
    // left as it was, when the picture is missing or malformed.
    static bool Load(MinoPatternData& pattern, const char16_t* name);
    // Lays the picture out through the engine's pattern loader. replaceBoard: the whole board
    // becomes the picture (by way of the engine's saved board); otherwise the picture goes over
    // the board and cells it leaves empty keep their minos.
    static void Lay(IEffectEngine* engine, const MinoPatternData& pattern, bool replaceBoard);
    // Puts the power-up of equipped slot 0, 1 or 2 as a fresh power-up mino on every picture cell
    // tagged a, b or c. True when at least one slot holds a power-up.
    static bool PlacePowerUps(IEffectEngine* engine, const MinoPatternData& pattern);
    // The equipped slot a tag letter stands for, or -1.
    static int32_t SlotOfTag(char tag);
};

} // namespace Zazi::VududaDezor
