#pragma once
// Text for a finished headless game: the final figures and one line per phase of the game
// (rain, play, frenzy phases, top-outs, last hurrah, finisher, end).
#include <string>
#include <vector>

namespace Zazi::RivoriApp {

struct HeadlessGameResult;

std::vector<std::string> FormatGameSummary(const HeadlessGameResult& result);

} // namespace Zazi::RivoriApp
