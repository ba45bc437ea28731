/*
 * Checks falling pieces, from their shapes to their save data, against tables of cells and kicks
 * kept here. A piece is a reference cell plus an orientation: Footprint turns the two into four
 * cells, MakePiece puts a real Quadrel there, and PieceCells reads it back in the same order. The
 * rotation tests place blocks or walls so that a chosen kick test is the first to fit, and the
 * corner tests fill cells around a T whose last action is a turn. The manager tests take a piece
 * through spawn, move, lock and save. Rows grow upward from row 0 at the floor.
 */
#include "game/core/Quadrel.h"

#include "data/savegame/SGEntry.h"
#include "game/core/EngineMessages.h"
#include "game/fervo/FervoQuadrelManager.h"
#include "game/core/GroupMatrix.h"
#include "game/core/QuadrelManager.h"
#include "runtime/MessageServer.h"
#include "support/RecordingHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

using namespace Zazi::RivoriCore;
using Zazi::SGSystem::SGEntryType;
using Zazi::SGSystem::SGFieldGroup;

using Cell = std::pair<int32_t, int32_t>; // (column, row)
using Shape = std::array<std::array<Cell, 4>, 4>;
using Kicks = std::array<std::array<Cell, 5>, 8>;

// The shapes and kick tests as the game defines them, written out here on their own so that
// a slip in either copy shows up.
const Shape kShapes[7] = {
    // O
    {{{{{0, 0}, {1, 0}, {0, -1}, {1, -1}}},
      {{{0, 0}, {0, -1}, {-1, 0}, {-1, -1}}},
      {{{0, 0}, {-1, 0}, {0, 1}, {-1, 1}}},
      {{{0, 0}, {0, 1}, {1, 0}, {1, 1}}}}},
    // I
    {{{{{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {{{0, 0}, {0, -1}, {0, -2}, {0, -3}}},
      {{{0, 0}, {-1, 0}, {-2, 0}, {-3, 0}}},
      {{{0, 0}, {0, 1}, {0, 2}, {0, 3}}}}},
    // T
    {{{{{0, 0}, {-1, -1}, {0, -1}, {1, -1}}},
      {{{0, 0}, {-1, 1}, {-1, 0}, {-1, -1}}},
      {{{0, 0}, {1, 1}, {0, 1}, {-1, 1}}},
      {{{0, 0}, {1, -1}, {1, 0}, {1, 1}}}}},
    // L
    {{{{{0, 0}, {-2, -1}, {-1, -1}, {0, -1}}},
      {{{0, 0}, {-1, 2}, {-1, 1}, {-1, 0}}},
      {{{0, 0}, {2, 1}, {1, 1}, {0, 1}}},
      {{{0, 0}, {1, -2}, {1, -1}, {1, 0}}}}},
    // J
    {{{{{0, 0}, {0, -1}, {1, -1}, {2, -1}}},
      {{{0, 0}, {-1, 0}, {-1, -1}, {-1, -2}}},
      {{{0, 0}, {0, 1}, {-1, 1}, {-2, 1}}},
      {{{0, 0}, {1, 0}, {1, 1}, {1, 2}}}}},
    // S
    {{{{{0, 0}, {1, 0}, {-1, -1}, {0, -1}}},
      {{{0, 0}, {0, -1}, {-1, 1}, {-1, 0}}},
      {{{0, 0}, {-1, 0}, {1, 1}, {0, 1}}},
      {{{0, 0}, {0, 1}, {1, -1}, {1, 0}}}}},
    // Z
    {{{{{0, 0}, {1, 0}, {1, -1}, {2, -1}}},
      {{{0, 0}, {0, -1}, {-1, -1}, {-1, -2}}},
      {{{0, 0}, {-1, 0}, {-1, 1}, {-2, 1}}},
      {{{0, 0}, {0, 1}, {1, 1}, {1, 2}}}}},
};

// Rows: 0->1, 0->3, 1->0, 1->2, 2->1, 2->3, 3->0, 3->2.
const Kicks kKicksO = {{
    {{{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}}},
    {{{0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}}},
    {{{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}}},
    {{{0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}}},
    {{{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}},
    {{{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}}},
    {{{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}},
    {{{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}}},
}};
const Kicks kKicksI = {{
    {{{2, 1}, {0, 1}, {3, 1}, {0, 0}, {3, 3}}},
    {{{1, -2}, {0, -2}, {3, -2}, {0, 0}, {3, -3}}},
    {{{-2, -1}, {0, -1}, {-3, -1}, {0, 0}, {-3, -3}}},
    {{{1, -2}, {0, -2}, {3, -2}, {0, 0}, {3, -3}}},
    {{{-1, 2}, {0, 2}, {-3, 2}, {0, 0}, {-3, 3}}},
    {{{-2, -1}, {0, -1}, {-3, -1}, {0, 0}, {-3, -3}}},
    {{{-1, 2}, {0, 2}, {-3, 2}, {0, 0}, {-3, 3}}},
    {{{2, 1}, {0, 1}, {3, 1}, {0, 0}, {3, 3}}},
}};
// The T's reference cell is its nub. Some tests of one turn repeat: from orientation 0, both ways,
// the fourth is the third again, and from 2 to 1 the fifth is the second again. A repeat can never
// be the first to fit, which is why the count of reached tests below is three short for the T.
const Kicks kKicksT = {{
    {{{1, -1}, {0, -1}, {0, 0}, {0, 0}, {0, -3}}},
    {{{-1, -1}, {0, -1}, {0, 0}, {0, 0}, {0, -3}}},
    {{{-1, 1}, {0, 1}, {0, 0}, {-1, 3}, {0, 3}}},
    {{{-1, -1}, {0, -1}, {0, -2}, {-1, 1}, {0, 1}}},
    {{{1, 1}, {0, -1}, {0, 0}, {1, -1}, {0, -1}}},
    {{{-1, 1}, {0, 1}, {0, 0}, {-1, -1}, {0, -1}}},
    {{{1, 1}, {0, 1}, {0, 0}, {1, 3}, {0, 3}}},
    {{{1, -1}, {0, -1}, {0, -2}, {1, 1}, {0, 1}}},
}};
// The L shows why a first test is not (0, 0). Turned clockwise from 0 with its reference cell at
// (4, 20), it is moved by (0, -2) and covers (4, 18), (3, 20), (3, 19) and (3, 18); the middle of
// its long side, (3, 19), has stayed in place.
const Kicks kKicksL = {{
    {{{0, -2}, {-1, -2}, {-1, -1}, {0, -4}, {-1, -4}}},
    {{{-2, 0}, {-1, 0}, {-1, 1}, {-2, -2}, {-1, -2}}},
    {{{0, 2}, {1, 2}, {1, 1}, {0, 4}, {1, 4}}},
    {{{-2, 0}, {-1, 0}, {-1, -1}, {-2, 2}, {-1, 2}}},
    {{{2, 0}, {1, 0}, {1, 1}, {2, -2}, {1, -2}}},
    {{{0, 2}, {1, 2}, {1, 3}, {0, 0}, {1, 0}}},
    {{{2, 0}, {1, 0}, {1, -1}, {2, 2}, {1, 2}}},
    {{{0, -2}, {-1, -2}, {-1, -3}, {0, 0}, {-1, 0}}},
}};
// J and Z can share a table because their reference cell lies in the same place: in orientation 0
// it is one column left of and one row above the cell they turn about. With it at (4, 20), both
// turn about (5, 19).
const Kicks kKicksJZ = {{
    {{{2, 0}, {1, 0}, {1, 1}, {2, -2}, {1, -2}}},
    {{{0, -2}, {1, -2}, {1, -1}, {0, -4}, {1, -4}}},
    {{{-2, 0}, {-1, 0}, {-1, -1}, {-2, 2}, {-1, 2}}},
    {{{0, -2}, {1, -2}, {1, -3}, {0, 0}, {1, 0}}},
    {{{0, 2}, {-1, 2}, {-1, 3}, {0, 0}, {-1, 0}}},
    {{{-2, 0}, {-1, 0}, {-1, 1}, {-2, -2}, {-1, -2}}},
    {{{0, 2}, {-1, 2}, {-1, 1}, {0, 4}, {-1, 4}}},
    {{{2, 0}, {1, 0}, {1, -1}, {2, 2}, {1, 2}}},
}};
// The S's reference cell lies right above the cell it turns about in orientation 0, as the T's
// does, so the first tests agree in all eight rows. Later tests differ in the four rows that start
// from 0 or 2, so the S needs its own table.
const Kicks kKicksS = {{
    {{{1, -1}, {0, -1}, {0, 0}, {1, -3}, {0, -3}}},
    {{{-1, -1}, {0, -1}, {0, 0}, {-1, -3}, {0, -3}}},
    {{{-1, 1}, {0, 1}, {0, 0}, {-1, 3}, {0, 3}}},
    {{{-1, -1}, {0, -1}, {0, -2}, {-1, 1}, {0, 1}}},
    {{{1, 1}, {0, 1}, {0, 2}, {1, -1}, {0, -1}}},
    {{{-1, 1}, {0, 1}, {0, 2}, {-1, -1}, {0, -1}}},
    {{{1, 1}, {0, 1}, {0, 0}, {1, 3}, {0, 3}}},
    {{{1, -1}, {0, -1}, {0, -2}, {1, 1}, {0, 1}}},
}};
const Kicks* const kKicks[7] = {&kKicksO, &kKicksI, &kKicksT, &kKicksL, &kKicksJZ, &kKicksS, &kKicksJZ};
const char* const kNames[7] = {"O", "I", "T", "L", "J", "S", "Z"};

// The kick rows are ordered by start and then by target, so clockwise is not always the first of a
// pair. Clockwise from 1 leads to 2, which is row 3; clockwise from 3 leads to 0, which is row 6.
// The start has to be 0 to 3.
int32_t KickRow(int32_t from, bool clockwise) {
    static const int32_t rows[4][2] = {{0, 1}, {3, 2}, {5, 4}, {6, 7}}; // [from][clockwise ? 0 : 1]
    return rows[from][clockwise ? 0 : 1];
}

// The cells come in the piece's own order, reference cell first, and callers compare them with
// PieceCells element by element. The right four cells in another order therefore fail, which
// matters because links and arms are looked up by cell index.
std::vector<Cell> Footprint(int32_t kind, int32_t orientation, Cell reference) {
    std::vector<Cell> cells;
    for (const Cell& offset : kShapes[kind][orientation]) {
        cells.emplace_back(reference.first + offset.first, reference.second + offset.second);
    }
    return cells;
}

std::vector<Cell> PieceCells(const Quadrel& piece) {
    std::vector<Cell> cells;
    for (int32_t i = 0; i < 4; ++i) cells.emplace_back(piece.GetCellColumn(i), piece.GetCellRow(i));
    return cells;
}

bool Contains(const std::vector<Cell>& cells, const Cell& cell) {
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

// Puts a fresh piece of the kind at the reference cell in the orientation (untested turns
// keep the reference cell).
std::unique_ptr<Quadrel, void (*)(Quadrel*)> MakePiece(int32_t kind, Matrix& matrix, Cell reference,
                                                      int32_t orientation) {
    // The template made below is handed over with Place and not deleted here. The kind must be 0
    // to 6, as CreateQuadrel gives null for others and the result is used at once. The piece tests
    // its turns and moves against this matrix, so the matrix has to outlive it.
    std::unique_ptr<Quadrel, void (*)(Quadrel*)> piece(CreateQuadrel(kind, &matrix, 0), [](Quadrel* q) { delete q; });
    auto* templateMino = new Mino();
    templateMino->mColour = kind;
    piece->Place(reference.first, reference.second, templateMino);
    piece->RotateTo(orientation);
    return piece;
}

// ---- shapes and links ----

TEST(Quadrel, EveryOrientationHasItsCellsAndMatchingLinks) {
    for (int32_t kind = 0; kind < 7; ++kind) {
        GroupMatrix matrix(10, 40, 10);
        for (int32_t orientation = 0; orientation < 4; ++orientation) {
            for (bool clockwise : {true, false}) {
                SCOPED_TRACE(testing::Message() << kNames[kind] << " orientation " << orientation
                                                << (clockwise ? " reached clockwise" : " reached counter-clockwise"));
                auto piece = MakePiece(kind, matrix, {4, 20}, 0);
                // Reaches the orientation by single turns. Counter-clockwise, orientation 1 takes
                // (4 - 1) % 4 = 3 turns, through 3 and 2. Arriving from both sides shows that
                // cells and links do not depend on the way taken.
                for (int32_t turns = clockwise ? orientation : (4 - orientation) % 4; turns > 0; --turns) {
                    piece->Rotate(clockwise, false);
                }
                ASSERT_EQ(piece->GetOrientation(), orientation);
                const std::vector<Cell> cells = PieceCells(*piece);
                EXPECT_EQ(cells, Footprint(kind, orientation, {4, 20}));
                // Each mino links exactly to the piece's cells around it.
                for (int32_t i = 0; i < 4; ++i) {
                    for (int32_t d = 0; d < kMinoLinkCount; ++d) {
                        const Cell next{cells[i].first + Mino::ColumnStep(d), cells[i].second + Mino::RowStep(d)};
                        // The check goes both ways: a missing link fails, and so does a link to a
                        // cell that is not the piece's, diagonals included.
                        EXPECT_EQ(piece->GetMino(i)->GetLink(d), Contains(cells, next)) << "mino " << i << " link " << d;
                    }
                }
            }
        }
    }
}

TEST(Quadrel, JLinksAsDescribed) {
    GroupMatrix matrix(10, 40, 10);
    auto piece = MakePiece(kQuadrelJ, matrix, {4, 20}, 0);
    // At (4, 20) the J's cells are (4, 20), (4, 19), (5, 19) and (6, 19), so the first has one
    // neighbour below and one to the lower right. The directions are named here, since the test
    // above takes them from Mino's own steps and would not see a slip shared by steps and links.
    const std::set<int32_t> expected[4] = {
        {kLinkDown, kLinkDownRight}, {kLinkUp, kLinkRight}, {kLinkRight, kLinkLeft, kLinkUpLeft}, {kLinkLeft}};
    for (int32_t i = 0; i < 4; ++i) {
        std::set<int32_t> links;
        for (int32_t d = 0; d < kMinoLinkCount; ++d) {
            if (piece->GetMino(i)->GetLink(d)) links.insert(d);
        }
        EXPECT_EQ(links, expected[i]) << "mino " << i;
    }
}

TEST(Quadrel, TouchCellPerKind) {
    GroupMatrix matrix(10, 40, 10);
    const int32_t expected[7] = {2, 1, 2, 2, 2, 3, 2};
    for (int32_t kind = 0; kind < 7; ++kind) {
        std::unique_ptr<Quadrel> piece(CreateQuadrel(kind, &matrix, 0));
        EXPECT_EQ(piece->GetTouchCellIndex(), expected[kind]) << kNames[kind];
    }
    EXPECT_EQ(CreateQuadrel(7, &matrix, 0), nullptr);
    EXPECT_EQ(CreateQuadrel(-1, &matrix, 0), nullptr);
    std::unique_ptr<Quadrel> watched(CreateQuadrel(kQuadrelT, &matrix, kGameModePlayback));
    EXPECT_NE(dynamic_cast<TQuadrel_Watch*>(watched.get()), nullptr);
}

// ---- kicks ----

// Open field: the first test always fits.
TEST(QuadrelRotation, FirstTestInTheOpen) {
    for (int32_t kind = 0; kind < 7; ++kind) {
        for (int32_t from = 0; from < 4; ++from) {
            for (bool clockwise : {true, false}) {
                SCOPED_TRACE(testing::Message() << kNames[kind] << " from " << from << (clockwise ? " cw" : " ccw"));
                GroupMatrix matrix(10, 40, 10);
                auto piece = MakePiece(kind, matrix, {4, 20}, from);
                ASSERT_TRUE(piece->Rotate(clockwise, true));
                const int32_t to = clockwise ? (from + 1) % 4 : (from + 3) % 4;
                const Cell kick = (*kKicks[kind])[KickRow(from, clockwise)][0];
                EXPECT_EQ(piece->GetOrientation(), to);
                EXPECT_EQ(PieceCells(*piece), Footprint(kind, to, {4 + kick.first, 20 + kick.second}));
                EXPECT_EQ(piece->GetLastAction(), kQuadrelActionRotated);
                // A first test that fits is no kick, even though it moves the reference cell; only
                // the fifth test sets this flag.
                EXPECT_FALSE(piece->GetLastKick());
            }
        }
    }
}

// Blocks: every earlier test is blocked by a mino that the wanted test does not need.
TEST(QuadrelRotation, EachTestIsTakenWhenTheEarlierOnesAreBlocked) {
    // Counts the cases really run, since unreachable ones are skipped silently. 189 are expected:
    // 160 from I, L, J, S and Z with 8 turns and 4 later tests each, and 32 - 3 = 29 from the T;
    // the O adds none.
    int reached = 0;
    for (int32_t kind = 0; kind < 7; ++kind) {
        for (int32_t from = 0; from < 4; ++from) {
            for (bool clockwise : {true, false}) {
                const int32_t to = clockwise ? (from + 1) % 4 : (from + 3) % 4;
                const auto& tests = (*kKicks[kind])[KickRow(from, clockwise)];
                const Cell reference{4, 20};
                for (int32_t wanted = 1; wanted < 5; ++wanted) {
                    SCOPED_TRACE(testing::Message() << kNames[kind] << " from " << from << (clockwise ? " cw" : " ccw")
                                                    << " test " << wanted + 1);
                    const Cell target{reference.first + tests[wanted].first, reference.second + tests[wanted].second};
                    const std::vector<Cell> wantedCells = Footprint(kind, to, target);
                    std::vector<Cell> blocks;
                    bool reachable = true;
                    for (int32_t earlier = 0; earlier < wanted && reachable; ++earlier) {
                        const Cell at{reference.first + tests[earlier].first, reference.second + tests[earlier].second};
                        reachable = false;
                        for (const Cell& cell : Footprint(kind, to, at)) {
                            // One mino blocks an earlier test if it lies on a cell which that test
                            // needs and the wanted one does not. If there is no such cell, both
                            // tests mean the same four cells and the earlier one would win.
                            if (!Contains(wantedCells, cell)) {
                                blocks.push_back(cell);
                                reachable = true;
                                break;
                            }
                        }
                    }
                    if (!reachable) continue; // the same translation as an earlier test
                    GroupMatrix matrix(10, 40, 10);
                    // A block may lie on a cell the piece covers at the start, for example (5, 19)
                    // for the T turned clockwise from 0. That does not disturb the case: MakePiece
                    // places and turns untested, and the tested turn depends on the target cells.
                    for (const Cell& cell : blocks) matrix.CreateAt(Mino::kKindNormal, cell.first, cell.second);
                    auto piece = MakePiece(kind, matrix, reference, from);
                    ASSERT_TRUE(piece->Rotate(clockwise, true));
                    EXPECT_EQ(PieceCells(*piece), wantedCells);
                    EXPECT_EQ(piece->GetLastKick(), wanted == 4);
                    ++reached;
                }
            }
        }
    }
    // O never kicks anywhere else; T repeats (0, 0) from orientation 0 and (0, -1) from 2 to 1.
    // Every other test of every turn is reached.
    EXPECT_EQ(reached, 5 * 8 * 4 + (8 * 4 - 3));
}

TEST(QuadrelRotation, NothingChangesWhenEveryTestIsBlocked) {
    // The O is left out: its turns only ever need its own cells.
    for (int32_t kind = 1; kind < 7; ++kind) {
        for (bool clockwise : {true, false}) {
            SCOPED_TRACE(testing::Message() << kNames[kind] << (clockwise ? " cw" : " ccw"));
            GroupMatrix matrix(10, 40, 10);
            auto piece = MakePiece(kind, matrix, {4, 20}, 0);
            // Makes a move the last action, so that a refused turn which still recorded itself
            // would show at the end.
            piece->Move(kDirectionDown, 1);
            const std::vector<Cell> before = PieceCells(*piece);
            // Fill everything around the piece but the piece itself.
            for (int32_t column = 0; column < 10; ++column) {
                // From orientation 0 the tests move the reference cell, now in row 19, by at most
                // four rows, so these rows cover each footprint that can be tried.
                for (int32_t row = 10; row < 30; ++row) {
                    if (!Contains(before, {column, row})) matrix.CreateAt(Mino::kKindNormal, column, row);
                }
            }
            EXPECT_FALSE(piece->Rotate(clockwise, true));
            EXPECT_EQ(PieceCells(*piece), before);
            EXPECT_EQ(piece->GetOrientation(), 0);
            EXPECT_EQ(piece->GetLastAction(), kQuadrelActionMoved);
        }
    }
}

// Walls and floor: outside the matrix is never free, on a 10-wide and on the narrow field.
TEST(QuadrelRotation, WallsAndFloorSkipTestsThatLeaveTheMatrix) {
    enum Edge { kLeft, kRight, kFloor };
    for (int32_t width : {10, 8}) {
        for (int32_t kind = 0; kind < 7; ++kind) {
            for (int32_t from = 0; from < 4; ++from) {
                for (bool clockwise : {true, false}) {
                    for (Edge edge : {kLeft, kRight, kFloor}) {
                        SCOPED_TRACE(testing::Message() << "width " << width << " " << kNames[kind] << " from " << from
                                                        << (clockwise ? " cw" : " ccw") << " edge " << edge);
                        // Put the piece flush against the edge, in the middle of the other axis.
                        Cell reference{width / 2, 20};
                        const std::vector<Cell> here = Footprint(kind, from, {0, 0});
                        int32_t minColumn = 99, maxColumn = -99, minRow = 99;
                        for (const Cell& c : here) {
                            minColumn = std::min(minColumn, c.first);
                            maxColumn = std::max(maxColumn, c.first);
                            minRow = std::min(minRow, c.second);
                        }
                        // The offsets are relative to the reference cell. A T in orientation 0
                        // reaches from column -1 to 1 and down to row -1, so its reference cell
                        // goes to column 1 at the left wall, to column 8 at the right wall of a
                        // 10-wide field, and to row 1 on the floor.
                        if (edge == kLeft) reference.first = -minColumn;
                        if (edge == kRight) reference.first = width - 1 - maxColumn;
                        if (edge == kFloor) reference.second = -minRow;

                        const int32_t to = clockwise ? (from + 1) % 4 : (from + 3) % 4;
                        const auto& tests = (*kKicks[kind])[KickRow(from, clockwise)];
                        int32_t expected = -1;
                        // The field is empty, so the first test whose four cells all lie inside
                        // must be the one taken. If none does, expected stays -1 and the turn has
                        // to be refused.
                        for (int32_t t = 0; t < 5 && expected < 0; ++t) {
                            bool inside = true;
                            for (const Cell& c :
                                 Footprint(kind, to, {reference.first + tests[t].first, reference.second + tests[t].second})) {
                                inside = inside && c.first >= 0 && c.first < width && c.second >= 0 && c.second < 40;
                            }
                            if (inside) expected = t;
                        }
                        GroupMatrix matrix(width, 40, 10);
                        auto piece = MakePiece(kind, matrix, reference, from);
                        const std::vector<Cell> before = PieceCells(*piece);
                        const bool turned = piece->Rotate(clockwise, true);
                        ASSERT_EQ(turned, expected >= 0);
                        if (expected < 0) {
                            EXPECT_EQ(PieceCells(*piece), before);
                            continue;
                        }
                        const Cell target{reference.first + tests[expected].first, reference.second + tests[expected].second};
                        EXPECT_EQ(PieceCells(*piece), Footprint(kind, to, target));
                        EXPECT_EQ(piece->GetLastKick(), expected == 4);
                    }
                }
            }
        }
    }
}

TEST(QuadrelRotation, OTurnsInPlace) {
    GroupMatrix matrix(10, 40, 10);
    auto piece = MakePiece(kQuadrelO, matrix, {4, 20}, 0);
    std::vector<Cell> before = PieceCells(*piece);
    // Sorted, because a turn moves the reference cell to the next corner: the same four cells come
    // back in another order.
    std::sort(before.begin(), before.end());
    for (int32_t turn = 1; turn <= 4; ++turn) {
        ASSERT_TRUE(piece->Rotate(true, true));
        std::vector<Cell> after = PieceCells(*piece);
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
        EXPECT_EQ(piece->GetOrientation(), turn % 4);
    }
}

TEST(QuadrelRotation, UntestedTurnsKeepTheReferenceCell) {
    GroupMatrix matrix(10, 40, 10);
    matrix.CreateAt(Mino::kKindNormal, 3, 21); // in the way of a tested turn
    auto piece = MakePiece(kQuadrelT, matrix, {4, 20}, 0);
    // The call returns false though the piece has turned and cell 1 now lies on the mino at (3,
    // 21). For an untested turn the result therefore does not tell whether the orientation
    // changed.
    EXPECT_FALSE(piece->Rotate(true, false));
    EXPECT_EQ(PieceCells(*piece), Footprint(kQuadrelT, 1, {4, 20}));
    // SetPlacement and MoveReferenceTo take the row before the column, the other way round from
    // Cell and Place: row 5 and column 6 here give the reference cell {6, 5}.
    piece->SetPlacement(5, 6, 3);
    EXPECT_EQ(PieceCells(*piece), Footprint(kQuadrelT, 3, {6, 5}));
    piece->RotateTo(7); // no such orientation
    EXPECT_EQ(piece->GetOrientation(), 3);
    piece->MoveReferenceTo(2, 1);
    EXPECT_EQ(PieceCells(*piece), Footprint(kQuadrelT, 3, {1, 2}));
}

// ---- the special move corner rule ----

struct CornerCase {
    const char* name;
    bool frontA, frontB; // front corners beside arm A (cell 1) and arm B (cell 3)
    bool backA, backB;   // back corners filled
    bool kicked;
    int32_t expected;
};

// At least three of the four corners must be filled. With both front corners that is a T-spin;
// with one front corner and both back ones it is the mini form, unless the turn came from the
// fifth kick test, which raises it to a full one. Two filled corners give nothing, kicked or not.
const CornerCase kCornerCases[] = {
    {"both front, both back open", true, true, false, false, false, kSpecialMoveNone},
    {"both front, one back filled", true, true, true, false, false, kSpecialMoveTSpin},
    {"both front, both back filled", true, true, true, true, false, kSpecialMoveTSpin},
    {"one front, both back filled", true, false, true, true, false, kSpecialMoveMiniTSpin},
    {"other front, both back filled", false, true, true, true, false, kSpecialMoveMiniTSpin},
    {"one front, both back filled, kicked", false, true, true, true, true, kSpecialMoveTSpin},
    {"one front, one back open", true, false, true, false, false, kSpecialMoveNone},
    {"one front, one back open, kicked", true, false, false, true, true, kSpecialMoveNone},
    {"no front, both back filled", false, false, true, true, false, kSpecialMoveNone},
    {"no front, both back filled, kicked", false, false, true, true, true, kSpecialMoveNone},
};

// Front corner offsets from the arms per orientation (toward the nub); the back is opposite.
const Cell kFrontStep[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

// A T rotated into the orientation with a real fifth-test kick (blocks for the first four
// tests, then the blocks are taken away again).
std::unique_ptr<Quadrel, void (*)(Quadrel*)> KickedT(GroupMatrix& matrix, int32_t orientation) {
    const int32_t from = (orientation + 3) % 4;
    // Turning clockwise, the T's fifth test differs from the four before it in each orientation.
    // The one turn where it repeats an earlier test, 2 to 1, goes counter-clockwise and could not
    // be used here.
    const auto& tests = kKicksT[KickRow(from, true)];
    const Cell reference{4, 20};
    const Cell target{reference.first + tests[4].first, reference.second + tests[4].second};
    const std::vector<Cell> wanted = Footprint(kQuadrelT, orientation, target);
    for (int32_t t = 0; t < 4; ++t) {
        for (const Cell& cell :
             Footprint(kQuadrelT, orientation, {reference.first + tests[t].first, reference.second + tests[t].second})) {
            if (!Contains(wanted, cell)) {
                matrix.CreateAt(Mino::kKindNormal, cell.first, cell.second);
                break;
            }
        }
    }
    auto piece = MakePiece(kQuadrelT, matrix, reference, from);
    EXPECT_TRUE(piece->Rotate(true, true));
    EXPECT_TRUE(piece->GetLastKick());
    // The piece is not part of the matrix before it locks, so it stays while the blocks go. A
    // block left behind could fill a corner that the case wants open.
    matrix.Clear();
    return piece;
}

TEST(TSpin, CornerRuleInEveryOrientation) {
    for (int32_t orientation = 0; orientation < 4; ++orientation) {
        for (const CornerCase& c : kCornerCases) {
            SCOPED_TRACE(testing::Message() << "orientation " << orientation << ": " << c.name);
            GroupMatrix matrix(10, 40, 10);
            auto piece = c.kicked ? KickedT(matrix, orientation) : MakePiece(kQuadrelT, matrix, {4, 20}, orientation);
            // RotateTo(0) has nothing to turn on a piece already in orientation 0, so the last
            // action would still be the placing. A turn there and back makes it a rotation,
            // without which no corner counts.
            if (orientation == 0 && !c.kicked) {
                piece->Rotate(true, false);
                piece->Rotate(false, false);
            }
            ASSERT_EQ(piece->GetOrientation(), orientation);
            ASSERT_EQ(piece->GetLastAction(), kQuadrelActionRotated);
            const Cell step = kFrontStep[orientation];
            // The corners are taken from where the arms really are, as a kick has moved the piece.
            // In orientation 0 with the nub at (4, 20), the arms are (3, 19) and (5, 19), the
            // front corners (3, 20) and (5, 20), and the back ones (3, 18) and (5, 18).
            const Cell armA{piece->GetCellColumn(1), piece->GetCellRow(1)};
            const Cell armB{piece->GetCellColumn(3), piece->GetCellRow(3)};
            auto fill = [&](const Cell& arm, int32_t sign) {
                matrix.CreateAt(Mino::kKindNormal, arm.first + sign * step.first, arm.second + sign * step.second);
            };
            if (c.frontA) fill(armA, 1);
            if (c.frontB) fill(armB, 1);
            if (c.backA) fill(armA, -1);
            if (c.backB) fill(armB, -1);
            EXPECT_EQ(piece->GetSpecialMove(), c.expected);
        }
    }
}

// Against a wall or the floor the back corners count as filled, the front corners do not.
TEST(TSpin, WallsAndFloorCountOnlyForTheBack) {
    struct Case {
        const char* name;
        int32_t orientation;
        Cell reference;
        bool fillFrontA, fillFrontB;
        int32_t expected;
    };
    // At the left wall the nub is at (1, 10) and the arms are in column 0, so both back corners
    // fall in column -1 and count as filled; one front corner then makes three. Above the top the
    // arms are in row 39 and the fronts in row 40, outside but not counted, which leaves just the
    // two back corners.
    const Case cases[] = {
        {"nub right at the left wall, one front", 1, {1, 10}, true, false, kSpecialMoveMiniTSpin},
        {"nub right at the left wall, both fronts", 1, {1, 10}, true, true, kSpecialMoveTSpin},
        {"nub up on the floor, one front", 0, {4, 1}, false, true, kSpecialMoveMiniTSpin},
        {"nub up on the floor, no front", 0, {4, 1}, false, false, kSpecialMoveNone},
        // Counted as filled, the two fronts outside the top would make a special move.
        {"nub above the top, fronts outside", 0, {4, 40}, false, false, kSpecialMoveNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupMatrix matrix(10, 40, 10);
        auto piece = MakePiece(kQuadrelT, matrix, c.reference, 0);
        piece->SetPlacement(c.reference.second, c.reference.first, c.orientation);
        if (c.orientation == 0) {
            piece->Rotate(true, false);
            piece->RotateTo(0);
        }
        ASSERT_EQ(piece->GetLastAction(), kQuadrelActionRotated);
        const Cell step = kFrontStep[c.orientation];
        // Back corners inside the matrix are filled, so only the edge decides what stays open.
        for (int32_t arm : {1, 3}) {
            matrix.CreateAt(Mino::kKindNormal, piece->GetCellColumn(arm) - step.first, piece->GetCellRow(arm) - step.second);
        }
        if (c.fillFrontA)
            matrix.CreateAt(Mino::kKindNormal, piece->GetCellColumn(1) + step.first, piece->GetCellRow(1) + step.second);
        if (c.fillFrontB)
            matrix.CreateAt(Mino::kKindNormal, piece->GetCellColumn(3) + step.first, piece->GetCellRow(3) + step.second);
        EXPECT_EQ(piece->GetSpecialMove(), c.expected);
    }
}

TEST(TSpin, NeedsTheRotationToBeTheLastAction) {
    GroupMatrix matrix(10, 40, 10);
    auto piece = MakePiece(kQuadrelT, matrix, {4, 10}, 0);
    piece->Rotate(true, false);
    piece->Rotate(false, false);
    auto fillCorners = [&] {
        for (int32_t arm : {1, 3}) {
            matrix.CreateAt(Mino::kKindNormal, piece->GetCellColumn(arm), piece->GetCellRow(arm) + 1);
            matrix.CreateAt(Mino::kKindNormal, piece->GetCellColumn(arm), piece->GetCellRow(arm) - 1);
        }
    };
    fillCorners();
    ASSERT_EQ(piece->GetSpecialMove(), kSpecialMoveTSpin);
    // Moved away and back into the same slot: the last action is a move.
    matrix.Clear();
    // The clearing has to come before the moves: the front corners (3, 10) and (5, 10) are right
    // beside the nub and would block it.
    ASSERT_TRUE(piece->Move(kDirectionLeft, 1));
    ASSERT_TRUE(piece->Move(kDirectionRight, 1));
    fillCorners();
    EXPECT_EQ(piece->GetSpecialMove(), kSpecialMoveNone);

    auto other = MakePiece(kQuadrelS, matrix, {4, 30}, 0);
    other->Rotate(true, true);
    EXPECT_EQ(other->GetSpecialMove(), kSpecialMoveNone);

    // Without being placed, this T still reports the move it was given: its answer is the recorded
    // value and not worked out from corners.
    TQuadrel_Watch watched(&matrix);
    EXPECT_EQ(watched.GetSpecialMove(), kSpecialMoveNone);
    watched.SetRecordedSpecialMove(kSpecialMoveMiniTSpin);
    EXPECT_EQ(watched.GetSpecialMove(), kSpecialMoveMiniTSpin);
}

// ---- moving ----

TEST(QuadrelMove, MovesAndRefusals) {
    GroupMatrix matrix(10, 40, 10);
    auto piece = MakePiece(kQuadrelI, matrix, {3, 5}, 0);
    EXPECT_TRUE(piece->CanMove(kDirectionLeft, 3));
    EXPECT_FALSE(piece->CanMove(kDirectionLeft, 4));
    EXPECT_TRUE(piece->CanMove(kDirectionRight, 0));
    for (int32_t direction : {-1, 4, 7}) {
        EXPECT_FALSE(piece->CanMove(direction, 1));
        EXPECT_FALSE(piece->Move(direction, 1));
        EXPECT_EQ(piece->MoveMax(direction), 0);
    }
    EXPECT_FALSE(piece->Move(kDirectionLeft, 4));
    EXPECT_EQ(piece->GetCellColumn(0), 3);
    EXPECT_EQ(piece->MoveMax(kDirectionRight), 3);
    EXPECT_EQ(piece->GetExtent(kDirectionRight), 9);
    EXPECT_EQ(piece->MoveMax(kDirectionDown), 5); // the hard-drop distance
    EXPECT_EQ(piece->GetExtent(kDirectionDown), 0);
    EXPECT_EQ(piece->GetExtent(kDirectionUp), 0);
    EXPECT_EQ(piece->GetExtent(kDirectionLeft), 6);
    // The bar now covers columns 6 to 9 in row 0. The centre is the mean of the cell indexes, (6 +
    // 9) / 2 = 7.5, not of the cells' outer edges.
    EXPECT_FLOAT_EQ(piece->GetCenterColumn(), 7.5f);
    EXPECT_FLOAT_EQ(piece->GetCenterRow(), 0.0f);
}

TEST(QuadrelMove, DropOnTheStackLeavesTheLastActionAlone) {
    GroupMatrix matrix(10, 40, 10);
    matrix.CreateAt(Mino::kKindNormal, 4, 3);
    auto piece = MakePiece(kQuadrelT, matrix, {4, 6}, 0);
    EXPECT_EQ(piece->MoveMax(kDirectionDown), 1);
    piece->Rotate(true, false);
    piece->Rotate(false, false);
    // A drop by no rows is not a move. If it were recorded as one, a T turned into a slot and then
    // hard-dropped would lose its special move.
    EXPECT_EQ(piece->MoveMax(kDirectionDown), 0);
    EXPECT_EQ(piece->GetLastAction(), kQuadrelActionRotated);
}

TEST(QuadrelMove, GhostCellsLieOnTheStack) {
    GroupMatrix matrix(10, 40, 10);
    matrix.CreateAt(Mino::kKindNormal, 5, 7);
    auto piece = MakePiece(kQuadrelL, matrix, {5, 20}, 0);
    // Holds four pairs of column and row in cell order, so it needs eight places. Asking for them
    // leaves the piece itself in row 20.
    int32_t ghost[8];
    piece->GetDropCells(ghost);
    // L: (5,r) over (3,r-1) (4,r-1) (5,r-1); column 5 is stopped by the mino in row 7.
    const int32_t expected[8] = {5, 9, 3, 8, 4, 8, 5, 8};
    EXPECT_TRUE(std::equal(ghost, ghost + 8, expected));
    EXPECT_EQ(piece->GetCellRow(0), 20);
    QuadrelCellIterator cells;
    cells.Begin(*piece, true);
    int32_t count = 0;
    for (; !cells.IsEnd(); cells.Next(), ++count) EXPECT_EQ(cells.GetRow(), count == 0 ? 9 : 8);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(cells.GetColumn(), -1);
}

TEST(Quadrel, LockWritesTheMinosAndEndsThePiece) {
    GroupMatrix matrix(10, 40, 10);
    auto piece = MakePiece(kQuadrelS, matrix, {4, 1}, 0);
    // The template is marked after the first placing. The second placing passes the mark on to the
    // piece's minos, and the lock writes it into all four cells.
    piece->GetTemplate()->mPowerUpType = 36;
    piece->GetTemplate()->mPowerUpCount = 1;
    piece->Place(4, 1, piece->GetTemplate()); // re-placing with its own template keeps it
    EXPECT_EQ(piece->LockInto(matrix), kSpecialMoveNone);
    EXPECT_FALSE(piece->IsPlaced());
    EXPECT_EQ(piece->GetLastAction(), kQuadrelActionNone);
    EXPECT_EQ(piece->GetCellColumn(0), -1);
    for (const Cell& cell : Footprint(kQuadrelS, 0, {4, 1})) {
        const Mino* mino = matrix.GetMino(cell.first, cell.second);
        ASSERT_NE(mino, nullptr);
        EXPECT_EQ(mino->mColour, kQuadrelS);
        EXPECT_EQ(mino->mPowerUpType, 36);
    }
    EXPECT_EQ(piece->LockInto(matrix), kSpecialMoveNone); // nothing placed: nothing written
    EXPECT_EQ(matrix.GetHighestFilledRow(), 1);
}

// ---- the manager ----

TEST(QuadrelManager, SpawnPositions) {
    struct Case {
        int32_t width;
        int32_t kind;
        std::vector<Cell> cells;
    };
    const Case cases[] = {
        {10, kQuadrelI, {{3, 20}, {4, 20}, {5, 20}, {6, 20}}},
        {10, kQuadrelT, {{4, 21}, {3, 20}, {4, 20}, {5, 20}}},
        {10, kQuadrelO, {{4, 21}, {5, 21}, {4, 20}, {5, 20}}},
        {10, kQuadrelL, {{5, 21}, {3, 20}, {4, 20}, {5, 20}}},
        {10, kQuadrelJ, {{3, 21}, {3, 20}, {4, 20}, {5, 20}}},
        {10, kQuadrelS, {{4, 21}, {5, 21}, {3, 20}, {4, 20}}},
        {10, kQuadrelZ, {{3, 21}, {4, 21}, {4, 20}, {5, 20}}},
        {8, kQuadrelI, {{2, 20}, {3, 20}, {4, 20}, {5, 20}}},
        {8, kQuadrelT, {{3, 21}, {2, 20}, {3, 20}, {4, 20}}},
        {8, kQuadrelL, {{4, 21}, {2, 20}, {3, 20}, {4, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " " << kNames[c.kind]);
        GroupMatrix matrix(c.width, 40, 10);
        QuadrelManager manager(&matrix, 0);
        manager.SetSpawnRow(21);
        manager.SetCurrent(QuadrelDescription::Plain(c.kind));
        EXPECT_TRUE(manager.CurrentFits(0));
        ASSERT_TRUE(manager.SpawnCurrentWith(QuadrelManager::CreateTemplateMino(manager.GetCurrentDescription())));
        EXPECT_EQ(PieceCells(*manager.GetCurrent()), c.cells);
        EXPECT_EQ(manager.GetCurrent()->GetOrientation(), 0);
        EXPECT_EQ(manager.GetCurrent()->GetLastAction(), kQuadrelActionPlaced);
    }
}

// Before the first SetCurrent, and after one with an unknown kind such as 9, there is no piece.
// The calls made here then answer false, 0 or no special move instead of failing.
TEST(QuadrelManager, WithoutACurrentPieceNothingHappens) {
    GroupMatrix matrix(10, 40, 10);
    QuadrelManager manager(&matrix, 0);
    EXPECT_EQ(manager.GetCurrent(), nullptr);
    EXPECT_FALSE(manager.SpawnCurrent());
    EXPECT_FALSE(manager.SpawnCurrentWith(new Mino())); // the template is not leaked
    EXPECT_FALSE(manager.CurrentMove(kDirectionDown, 1));
    EXPECT_EQ(manager.CurrentMoveMax(kDirectionDown), 0);
    EXPECT_FALSE(manager.CurrentRotate(true));
    EXPECT_FALSE(manager.IsAboveTop());
    int32_t cause = 0;
    EXPECT_EQ(manager.LockCurrent(matrix, &cause), kSpecialMoveNone);
    manager.SetCurrent(QuadrelDescription::Plain(9));
    EXPECT_EQ(manager.GetCurrent(), nullptr);
}

TEST(QuadrelManager, SpawnHeightAndTheTop) {
    GroupMatrix matrix(10, 40, 10);
    QuadrelManager manager(&matrix, 0);
    manager.SetSpawnRow(21);
    manager.SetCurrent(QuadrelDescription::Plain(kQuadrelT));
    ASSERT_TRUE(manager.SpawnCurrent()); // a template from the description
    EXPECT_EQ(manager.GetCurrent()->GetTemplate()->mColour, kQuadrelT);
    EXPECT_FALSE(manager.IsAboveTop());
    // One row decides: from 21 the T covers rows 20 and 21 and is not above the top, from 22 it
    // covers 21 and 22 and is. The mino created below at (4, 21) lies on the T's lower middle
    // cell, so the spawn no longer fits.
    manager.SetSpawnRow(22);
    manager.SpawnCurrent();
    EXPECT_TRUE(manager.IsAboveTop());
    EXPECT_TRUE(manager.IsTooHigh(22));
    EXPECT_FALSE(manager.IsTooHigh(21));
    EXPECT_TRUE(manager.IsBelowBottom(-1));
    matrix.CreateAt(Mino::kKindNormal, 4, 21);
    EXPECT_FALSE(manager.CurrentFits(0));
}

TEST(QuadrelManager, LockAnnouncesCauseAndStackHeightFirst) {
    ASSERT_TRUE(EngineMessaging::CreateServer());
    TestSupport::RecordingHandler::Log log;
    TestSupport::RecordingHandler handler('h', &log);
    GroupMatrix matrix(10, 40, 10);
    QuadrelManager manager(&matrix, 0);
    int32_t heightSeen = -100;
    // The height is decoded inside the handler, at the moment of delivery; -100 would mean that
    // the message did not come.
    handler.SetAction([&](TestSupport::RecordingHandler&, uint32_t id, void* data) {
        if (id == kMsgStackHeight) heightSeen = GetPayloadWordInt(data);
    });
    EngineMessaging::GetServer()->AddHandler(&handler, kMsgQuadrelLocking);
    EngineMessaging::GetServer()->AddHandler(&handler, kMsgStackHeight);
    matrix.CreateAt(Mino::kKindNormal, 0, 2);
    manager.SetSpawnRow(21);
    manager.SetCurrent(QuadrelDescription::Plain(kQuadrelO));
    manager.SpawnCurrent();
    manager.CurrentMoveMax(kDirectionDown);
    int32_t cause = 3;
    EXPECT_EQ(manager.LockCurrent(matrix, &cause), kSpecialMoveNone);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].mId, kMsgQuadrelLocking);
    EXPECT_EQ(log[0].mData, &cause);
    EXPECT_EQ(log[1].mId, kMsgStackHeight);
    EXPECT_EQ(heightSeen, 2); // the stack before the piece went in
    EXPECT_NE(matrix.GetMino(4, 0), nullptr);
    EXPECT_NE(matrix.GetMino(5, 1), nullptr);
    EXPECT_EQ(manager.GetCurrent()->IsPlaced(), false);
    EngineMessaging::DestroyServer();
}

// A save document with the kind in the outer group and column, row, colour and orientation in an
// inner one. Links have no fields of their own, so loading has to build them again from these
// values.
class QuadrelDocument : public testing::Test {
protected:
    QuadrelDocument() : mGroup(u"QuadrelMan", nullptr) {
        mGroup.AddField(u"QuadrelType", SGEntryType::Int);
        SGFieldGroup* piece = mGroup.AddGroup(u"CurrentQuadrel");
        for (const char16_t* name : {u"QuadrelCol", u"QuadrelRow", u"QuadrelColor", u"QuadrelOrientation"}) {
            piece->AddField(name, SGEntryType::Int);
        }
    }
    SGFieldGroup mGroup;
};

TEST_F(QuadrelDocument, SavedPieceComesBackWithItsCellsAndLinks) {
    for (int32_t kind = 0; kind < 7; ++kind) {
        SCOPED_TRACE(kNames[kind]);
        GroupMatrix matrix(10, 40, 10);
        QuadrelManager saved(&matrix, 0);
        saved.SetSpawnRow(21);
        saved.SetCurrent(QuadrelDescription::Plain(kind));
        saved.SpawnCurrent();
        // Takes the piece off its spawn row, so that a load which merely spawned it again would
        // give other cells.
        saved.CurrentMove(kDirectionDown, 3);
        for (int32_t i = 0; i < 3; ++i) saved.GetCurrent()->Rotate(false, false); // orientation 1 via 3, 2
        saved.GetCurrent()->Rotate(true, false);
        saved.GetCurrent()->Rotate(true, false); // orientation 3
        ASSERT_EQ(saved.GetCurrent()->GetOrientation(), 3);
        ASSERT_TRUE(saved.Serialize(&mGroup));

        QuadrelManager restored(&matrix, 0);
        restored.Unserialize(&mGroup);
        ASSERT_EQ(restored.GetCurrentKind(), kind);
        const Quadrel* before = saved.GetCurrent();
        const Quadrel* after = restored.GetCurrent();
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(PieceCells(*after), PieceCells(*before));
        EXPECT_EQ(after->GetOrientation(), 3);
        EXPECT_EQ(after->GetTemplate()->mColour, kind);
        for (int32_t i = 0; i < 4; ++i) {
            for (int32_t d = 0; d < kMinoLinkCount; ++d) {
                EXPECT_EQ(after->GetMino(i)->GetLink(d), before->GetMino(i)->GetLink(d)) << "mino " << i << " link " << d;
            }
        }
    }
}

TEST_F(QuadrelDocument, UnmarkedOrDamagedDocuments) {
    GroupMatrix matrix(10, 40, 10);
    QuadrelManager manager(&matrix, 0);
    manager.SetCurrent(QuadrelDescription::Plain(kQuadrelZ));
    manager.Unserialize(&mGroup); // never written
    EXPECT_EQ(manager.GetCurrentKind(), kQuadrelZ);

    mGroup.FindField(u"QuadrelType")->SetInt(12);
    mGroup.SetValid(true);
    manager.Unserialize(&mGroup);
    // A marked document replaces the current piece even when its kind is unknown: the Z is gone
    // and nothing takes its place, while the unmarked document above left it alone.
    EXPECT_EQ(manager.GetCurrentKind(), kQuadrelNone);

    // An orientation out of range comes back as the spawn orientation rather than looping.
    mGroup.FindField(u"QuadrelType")->SetInt(kQuadrelT);
    SGFieldGroup* piece = mGroup.FindGroup(u"CurrentQuadrel");
    piece->FindField(u"QuadrelCol")->SetInt(4);
    piece->FindField(u"QuadrelRow")->SetInt(10);
    piece->FindField(u"QuadrelOrientation")->SetInt(-3);
    piece->SetValid(true);
    manager.Unserialize(&mGroup);
    ASSERT_NE(manager.GetCurrent(), nullptr);
    EXPECT_EQ(manager.GetCurrent()->GetOrientation(), 0);
    EXPECT_EQ(PieceCells(*manager.GetCurrent()), Footprint(kQuadrelT, 0, {4, 10}));
    EXPECT_TRUE(manager.CanRestore(&mGroup));

    // A position off the board restores nothing: the piece stays where it was.
    piece->FindField(u"QuadrelRow")->SetInt(INT32_MAX);
    EXPECT_FALSE(manager.CanRestore(&mGroup));
    manager.Unserialize(&mGroup);
    EXPECT_EQ(PieceCells(*manager.GetCurrent()), Footprint(kQuadrelT, 0, {4, 10}));
}

TEST(FervoQuadrelManager, PowerUpTemplatesShowThePowerUp) {
    GroupMatrix matrix(10, 40, 10);
    Zazi::VududaDezor::FervoQuadrelManager manager(&matrix, 0);
    manager.SetSpawnRow(21);
    manager.SetCurrent(QuadrelDescription{kQuadrelT, 4, 1, 36, false});
    Mino* gold = QuadrelManager::CreateTemplateMino(manager.GetCurrentDescription());
    // The 12 set on both templates must not survive the spawn. The piece with power-up type 36
    // shows 70 instead, and the plain one is set back to -1, in which case GetDisplayKind falls
    // back to kQuadrelT.
    gold->mDisplayKind = 12;
    ASSERT_TRUE(manager.SpawnCurrentWith(gold));
    EXPECT_EQ(manager.GetCurrent()->GetMino(0)->GetDisplayKind(), 70);
    EXPECT_EQ(manager.GetCurrent()->GetMino(3)->mPowerUpSerial, 4);

    manager.SetCurrent(QuadrelDescription::Plain(kQuadrelT));
    Mino* plain = QuadrelManager::CreateTemplateMino(manager.GetCurrentDescription());
    plain->mDisplayKind = 12;
    manager.SpawnCurrentWith(plain);
    EXPECT_EQ(manager.GetCurrent()->GetMino(0)->mDisplayKind, -1);
    EXPECT_EQ(manager.GetCurrent()->GetMino(0)->GetDisplayKind(), kQuadrelT);

    // The mapping is no fixed offset: 0 goes to 17 but 5 to 23, and 33 and 35 share 62. 39 still
    // has a display kind, while 40 and -1 are out of range and give -1.
    const int32_t table[][2] = {{0, 17}, {5, 23}, {33, 62}, {35, 62}, {39, 73}, {40, -1}, {-1, -1}};
    for (const auto& entry : table) {
        EXPECT_EQ(Zazi::VududaDezor::FervoQuadrelManager::GetPowerUpDisplayKind(entry[0]), entry[1]) << entry[0];
    }
}

} // namespace
