/*
 * Turns the event list of a headless game into readable lines, in the order of the events. One
 * pass over the events carries three pieces of state: whether a rain is running, and the time and
 * score at which the current phase began. The end of a rain and both ends of a frenzy restart the
 * phase, and the frenzy lines report the time and points gained since then.
 */
#include "gameplay/HeadlessGameSummary.h"

#include "gameplay/HeadlessGameRunner.h"

#include <cstdio>

namespace Zazi::RivoriApp {

namespace {

// The format must take a double, an int and a string in that order, which is why events without
// details pass an empty string. Text beyond 159 characters is cut off.
std::string Line(const char* format, double seconds, int32_t score, const char* what) {
    char text[160];
    std::snprintf(text, sizeof text, format, seconds, score, what);
    return text;
}

// Converts before dividing, so fractions survive: 1500 ms gives 1.5, not 1.
double Seconds(int64_t ms) { return static_cast<double>(ms) / 1000.0; }

} // namespace

std::vector<std::string> FormatGameSummary(const HeadlessGameResult& result) {
    std::vector<std::string> lines;
    bool raining = false;
    // With no rain before it, the first frenzy is measured from time 0 and score 0.
    int64_t phaseStart = 0;
    int32_t phaseScore = 0;
    for (const HeadlessGameEvent& event : result.mEvents) {
        const double at = Seconds(event.mTimeMs);
        switch (event.mKind) {
        case HeadlessGameEvent::kRainBegins:
            raining = true;
            lines.push_back(Line("%7.1fs %10d  rain of minos begins%s", at, event.mScore, ""));
            break;
        case HeadlessGameEvent::kRainEnds:
            // A rain reports its end once all of it is placed and again once it has landed.
            if (!raining) break;
            // Clearing the flag makes the second report fall out at the check above, so it neither
            // adds a line nor restarts the phase.
            raining = false;
            lines.push_back(Line("%7.1fs %10d  rain is in, play goes on%s", at, event.mScore, ""));
            phaseStart = event.mTimeMs;
            phaseScore = event.mScore;
            break;
        case HeadlessGameEvent::kFrenzyBegins: {
            char what[96];
            // A rain that ends at 4000 ms with 0 points and a frenzy at 34500 ms with 12000 points
            // give "(30.5s and 12000 points since the last phase)". The leading space is needed
            // because the line format puts the text directly after its last word.
            std::snprintf(what, sizeof what, " (%.1fs and %d points since the last phase)",
                          Seconds(event.mTimeMs - phaseStart), event.mScore - phaseScore);
            lines.push_back(Line("%7.1fs %10d  frenzy begins%s", at, event.mScore, what));
            phaseStart = event.mTimeMs;
            phaseScore = event.mScore;
            break;
        }
        case HeadlessGameEvent::kFrenzyEnds: {
            char what[96];
            std::snprintf(what, sizeof what, " (%.1fs, %d points)", Seconds(event.mTimeMs - phaseStart),
                          event.mScore - phaseScore);
            lines.push_back(Line("%7.1fs %10d  frenzy ends%s", at, event.mScore, what));
            phaseStart = event.mTimeMs;
            phaseScore = event.mScore;
            break;
        }
        case HeadlessGameEvent::kTopOut:
            lines.push_back(Line("%7.1fs %10d  top-out forgiven: the top rows are cleared%s", at, event.mScore, ""));
            break;
        case HeadlessGameEvent::kAllClear:
            lines.push_back(Line("%7.1fs %10d  all clear%s", at, event.mScore, ""));
            break;
        case HeadlessGameEvent::kLastHurrah:
            lines.push_back(Line("%7.1fs %10d  last hurrah: the remaining power-ups go off%s", at, event.mScore, ""));
            break;
        case HeadlessGameEvent::kTimeUp:
            lines.push_back(Line("%7.1fs %10d  time is up%s", at, event.mScore, ""));
            break;
        // These two kinds are listed so that they are skipped on purpose; they add no line.
        case HeadlessGameEvent::kFinisherRequested:
        case HeadlessGameEvent::kGoldenMino:
            break;
        case HeadlessGameEvent::kFinisherStarted: {
            // Here the text goes into the middle of the line: a value of 3 reads "finisher 3
            // plays".
            char what[64];
            std::snprintf(what, sizeof what, " %d", event.mValue);
            lines.push_back(Line("%7.1fs %10d  finisher%s plays", at, event.mScore, what));
            break;
        }
        case HeadlessGameEvent::kGameOver:
            lines.push_back(Line("%7.1fs %10d  game over%s", at, event.mScore, ""));
            break;
        }
    }
    return lines;
}

} // namespace Zazi::RivoriApp
