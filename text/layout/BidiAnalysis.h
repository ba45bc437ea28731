#pragma once
// Embedding levels of one line pass and the display order of its runs.
#include <cstdint>

namespace Zazi::Text {

struct CharAnalysis;
struct RunRecord;

// The highest embedding level explicit codes can open.
constexpr int kMaxBidiLevel = 15;

// Stores each character's class in its record and, when the pass holds right-to-left
// characters, resolves classes and embedding levels in place. The pass is one paragraph.
// Without such characters each record gets its class alone and level 0; the answer tells
// whether there were any.
bool BidiResolveLevels(int baseLevel, const char16_t* chars, CharAnalysis* records, int count);

// Writes the runs in display order to out (count entries).
void BidiOrderRuns(const RunRecord* runs, int count, RunRecord* out);

}  // namespace Zazi::Text
