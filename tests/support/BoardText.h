#pragma once
// Boards as text for tests that craft a matrix and compare it with a golden board. A board is
// a list of rows, top row first, one character per cell: '.' an empty cell, otherwise the
// colour of the mino as one character of kBoardColourChars (colour n is character n: '0'-'9'
// for 0-9, 'a'-'z' for 10-35, 'A'-'Z' for 36-61, then "!#$%&*+-/:;<=>" for 62-75).
#include "game/core/GroupMatrix.h"
#include "game/core/Mino.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

inline constexpr char kBoardColourChars[] =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!#$%&*+-/:;<=>";
inline constexpr int32_t kBoardColourCount = static_cast<int32_t>(sizeof(kBoardColourChars) - 1);
inline constexpr char kBoardEmptyChar = '.';
// A colour the alphabet does not have.
inline constexpr char kBoardUnknownChar = '?';

inline char BoardColourChar(int32_t colour) {
    return colour >= 0 && colour < kBoardColourCount ? kBoardColourChars[colour] : kBoardUnknownChar;
}

// -1 for a character that names no colour.
inline int32_t BoardCharColour(char c) {
    for (int32_t i = 0; i < kBoardColourCount; ++i) {
        if (kBoardColourChars[i] == c) return i;
    }
    return -1;
}

// Lays the rows (top row first; the last one is row `bottomRow`) into the matrix: every
// character other than '.' becomes a mino of `kind` with that colour and a group of its own.
// Cells the matrix does not have are skipped. False when a character names no colour (the
// cells before it are laid).
inline bool FillBoard(Zazi::RivoriCore::GroupMatrix& matrix, const std::vector<std::string>& rows,
                      int32_t kind = Zazi::RivoriCore::Mino::kKindNormal, int32_t bottomRow = 0) {
    const int32_t count = static_cast<int32_t>(rows.size());
    for (int32_t i = 0; i < count; ++i) {
        const int32_t row = bottomRow + count - 1 - i;
        const std::string& text = rows[static_cast<size_t>(i)];
        for (int32_t column = 0; column < static_cast<int32_t>(text.size()); ++column) {
            const char c = text[static_cast<size_t>(column)];
            if (c == kBoardEmptyChar) continue;
            const int32_t colour = BoardCharColour(c);
            if (colour < 0) return false;
            if (!matrix.IsInside(column, row)) continue;
            if (Zazi::RivoriCore::Mino* mino = matrix.CreateInGroup(kind, column, row, -1)) mino->mColour = colour;
        }
    }
    return true;
}

// Rows firstRow to firstRow + rowCount - 1 as text, top row first. A cell outside the matrix
// reads as empty.
inline std::vector<std::string> BoardToText(const Zazi::RivoriCore::Matrix& matrix, int32_t rowCount,
                                            int32_t firstRow = 0) {
    std::vector<std::string> rows;
    for (int32_t row = firstRow + rowCount - 1; row >= firstRow; --row) {
        std::string text;
        for (int32_t column = 0; column < matrix.GetWidth(); ++column) {
            const Zazi::RivoriCore::Mino* mino = matrix.GetMino(column, row);
            text += mino ? BoardColourChar(mino->mColour) : kBoardEmptyChar;
        }
        rows.push_back(text);
    }
    return rows;
}

// The minos on the whole matrix.
inline int32_t CountMinos(const Zazi::RivoriCore::Matrix& matrix) {
    int32_t count = 0;
    for (int32_t row = 0; row < matrix.GetHeight(); ++row) {
        for (int32_t column = 0; column < matrix.GetWidth(); ++column) count += matrix.GetMino(column, row) ? 1 : 0;
    }
    return count;
}

} // namespace TestSupport
