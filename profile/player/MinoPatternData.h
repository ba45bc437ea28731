#pragma once
// A fixed picture of minos that a finisher or a power-up animation lays onto the matrix: a grid
// of 10 columns by 40 rows of (colour letter, group letter) cells and a list of tagged cells that
// the effect animates tag by tag. Pictures live in coefficient containers of the data store as
// three arrays of 40 text rows, "colors", "tags" and "groups", the first row being the top one.
// Plain record, embedded in its owner; main thread only.
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <vector>

struct MinoPatternTag {
    char mTag;
    int32_t mRow;
    int32_t mColumn;
};

class MinoPatternData {
public:
    static constexpr int32_t kColumnCount = 10;
    static constexpr int32_t kRowCount = 40;
    static constexpr int32_t kCellCount = kColumnCount * kRowCount;
    // The colour and group of an empty cell that has a group of its own.
    static constexpr char kEmpty = '.';

    // Every cell empty, no tags.
    MinoPatternData();

    // Fills the record from the container named by key (UTF-16, zero-terminated). Cells that no
    // row text reaches keep their contents, and tags are appended to those already listed. A
    // source that is missing or malformed (not 40 rows in each array, a colour row longer than
    // 10 characters, a tag or group row shorter than its colour row, a character that is no
    // ASCII letter or digit or '.', a tag on a cell the colour row does not describe) is
    // rejected with a log line before anything changes: false.
    bool Load(const char16_t* key);
    // Empties the tag list, keeping its storage.
    void ClearTags();
    // The same, under the name the game core uses for it.
    void RestartSequence() { ClearTags(); }

    // Low byte the colour letter, high byte the group letter; 0 outside the grid.
    uint16_t GetCell(int32_t column, int32_t row) const;
    char GetColor(int32_t column, int32_t row) const { return static_cast<char>(GetCell(column, row) & 0xFF); }
    char GetGroup(int32_t column, int32_t row) const { return static_cast<char>(GetCell(column, row) >> 8); }

    // Column-major: cell (column c, row r) is element c * 40 + r; row 0 is the bottom row.
    uint16_t mCells[kCellCount];
    std::vector<MinoPatternTag, kelvstl::allocator<MinoPatternTag>> mTags;
};
