#pragma once
// A small headless engine and board helpers for the computer-player tests and benchmarks:
// boards are drawn as text, top line first, 'X' a filled cell.
#include "game/core/RivoriCore.h"
#include "game/core/FallingState.h"
#include "game/core/GroupMatrix.h"
#include "game/core/Quadrel.h"
#include "game/core/QuadrelBag.h"
#include "game/core/QuadrelDescription.h"
#include "game/core/QuadrelHold.h"
#include "game/core/QuadrelManager.h"
#include "game/core/QuadrelQueue.h"
#include "game/core/RivoriTimer.h"
#include "game/core/Rules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace AITest {

using Zazi::RivoriCore::RivoriCore;

constexpr int32_t kSpawnRow = 21;

// The base engine with a seven-bag, a queue of five and, when asked, one hold slot.
inline RivoriCore* BuildEngine(int32_t width = 10, int32_t height = 40, bool withHold = false) {
    using namespace Zazi::RivoriCore;
    auto* engine = new RivoriCore();
    auto* matrix = new GroupMatrix(width, height, width * height);
    auto* manager = new QuadrelManager(matrix, 0);
    manager->SetSpawnRow(kSpawnRow);
    matrix->SetQuadrelManager(manager);
    engine->AdoptMatrix(matrix);
    engine->AdoptQuadrelManager(manager);
    auto* bag = new QuadrelBag(engine->GetRand());
    engine->AdoptGenerator(bag);
    engine->AdoptQueue(new QuadrelQueue(bag, 5));
    if (withHold) engine->AdoptHold(0, new QuadrelHold());
    engine->AdoptTimer(new RivoriTimer(0, 1000, 0, 0, 0));
    auto* rules = new Rules();
    rules->mLockTimeMs = 500;
    engine->AdoptRules(rules);
    engine->AdoptFallingState(new GenericFallingState(engine));
    engine->Reset();
    return engine;
}

// Starts a game with the seed and steps until the first piece falls.
inline bool StartGame(RivoriCore& engine, uint32_t seed) {
    engine.HandleAction(1069, &seed);
    engine.HandleAction(1071, nullptr);
    engine.Update(0, 0);
    return engine.GetState() == Zazi::RivoriCore::stateFalling;
}

// Lines top first; the last line is row 0. Columns beyond a line stay empty.
inline void DrawBoard(Zazi::RivoriCore::Matrix& matrix, const std::vector<std::string>& lines) {
    const auto rows = static_cast<int32_t>(lines.size());
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t row = rows - 1 - i;
        for (int32_t column = 0; column < static_cast<int32_t>(lines[i].size()); ++column) {
            if (lines[i][column] == 'X') matrix.CreateAt(0, column, row);
        }
    }
}

// The engine's own spawn of a plain piece of the kind.
inline bool Spawn(RivoriCore& engine, int32_t kind) {
    return engine.SpawnQuadrel(Zazi::RivoriCore::QuadrelDescription::Plain(kind)) == Zazi::RivoriCore::stateFalling;
}

using Cells = std::array<std::pair<int32_t, int32_t>, 4>;

// The four cells of a kind placed with cell 0 at (column, row), sorted.
inline Cells CellsOf(const Zazi::RivoriCore::Quadrel& piece, int32_t column, int32_t row, int32_t orientation) {
    Cells cells;
    for (int32_t i = 0; i < 4; ++i) {
        const auto offset = piece.GetCellOffset(orientation, i);
        cells[i] = {column + offset.mColumn, row + offset.mRow};
    }
    std::sort(cells.begin(), cells.end());
    return cells;
}

inline Cells SortedCells(std::initializer_list<std::pair<int32_t, int32_t>> list) {
    Cells cells;
    std::copy(list.begin(), list.end(), cells.begin());
    std::sort(cells.begin(), cells.end());
    return cells;
}

} // namespace AITest
