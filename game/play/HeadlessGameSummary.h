#pragma once
// Text for a finished headless game: one line per phase of the game (rain, play, frenzy
// phases, top-outs, last hurrah, finisher, end), with the power-ups set off and the points each
// finisher added, so that a reader sees where the score comes from; then the power-ups by kind.
#include <string>
#include <vector>

namespace Zazi::RivoriApp {

struct HeadlessGameResult;

std::vector<std::string> FormatGameSummary(const HeadlessGameResult& result);

} // namespace Zazi::RivoriApp
