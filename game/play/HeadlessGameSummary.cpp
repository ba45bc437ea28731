/*
 * Turns the event list of a game's result into text in one forward pass, so the events must stand
 * in the order they happened. Three pieces of state carry over from one event to the next: whether
 * rain is falling, the clock and score where the current phase began, and the finisher playing
 * with its starting score. Differences against these marks give the durations and points printed.
 * Names come from the helper manager and the string tables, with the numeric id as the last
 * resort, so the text depends on what is loaded when it is made.
 */
#include "game/play/HeadlessGameSummary.h"

#include "data/strings/StringManager.h"
#include "game/powerups/FervoHelper.h"
#include "game/play/HeadlessGameRunner.h"
#include "game/powerups/FervoHelperManager.h"

#include <cstdio>
#include <map>

namespace Zazi::RivoriApp {

namespace {

// The format must take a double, an int and a string, in that order. The compiler can't check this
// through the parameter, so formats with fixed wording still end in %s and get an empty string.
// Text beyond 159 characters is cut off.
std::string Line(const char* format, double seconds, int32_t score, const char* what) {
    char text[160];
    std::snprintf(text, sizeof text, format, seconds, score, what);
    return text;
}

double Seconds(int64_t ms) { return static_cast<double>(ms) / 1000.0; }

// The definition's name where the game data has one, else the id. The name is an id of the
// string tables where a table is loaded and knows it, else printed as the definition holds it.
std::string HelperName(bool finisher, int32_t id) {
    const VududaDezor::FervoHelper* helper = finisher ? FervoHelperManager::GetInstance()->FindFinisher(id)
                                                      : FervoHelperManager::GetInstance()->FindPowerUp(id);
    kelvstl::string name = helper ? helper->GetName() : kelvstl::string();
    const StringPackager::StringManager* strings = StringPackager::StringManager::GetInstance();
    // The lookup's result replaces the name, so the emptiness test comes again below: an empty
    // translation also falls back to the id.
    if (strings && !name.empty()) name = strings->GetString(name);
    if (!name.empty()) return std::string(name.c_str());
    return std::to_string(id);
}

// What happens to the score between a finisher's start and the next step of the end decides
// what the finisher added: the end running again, another finisher, or the game over.
bool EndsAFinisher(HeadlessGameEvent::Kind kind) {
    return kind == HeadlessGameEvent::kTimeUp || kind == HeadlessGameEvent::kFinisherStarted ||
           kind == HeadlessGameEvent::kGameOver;
}

} // namespace

std::vector<std::string> FormatGameSummary(const HeadlessGameResult& result) {
    std::vector<std::string> lines;
    bool raining = false;
    // Until a rain ends or a frenzy begins, the phase counts from clock zero and score zero.
    int64_t phaseStart = 0;
    int32_t phaseScore = 0;
    // The finisher playing and the score when it began; -1 when none plays.
    int32_t finisher = -1;
    int32_t finisherScore = 0;
    // Ordered by id, which fixes the order of the closing list whatever order the power-ups went
    // off in.
    std::map<int32_t, int32_t> powerUps;
    int32_t powerUpCount = 0;
    for (const HeadlessGameEvent& event : result.mEvents) {
        const double at = Seconds(event.mClockMs);
        // Runs before the switch so that the finisher's total is printed above the event that
        // closes it, and so that a following finisher can then store its own start. Begun at 12000
        // and closed at 15500, it added 3500 points. If the events stop while one plays, no total
        // is printed.
        if (finisher != -1 && EndsAFinisher(event.mKind)) {
            char what[96];
            std::snprintf(what, sizeof what, "finisher %s added %d points", HelperName(true, finisher).c_str(),
                          event.mScore - finisherScore);
            lines.push_back(Line("%7.1fs %10d  %s", at, event.mScore, what));
            finisher = -1;
        }
        switch (event.mKind) {
        case HeadlessGameEvent::kRainBegins:
            raining = true;
            lines.push_back(Line("%7.1fs %10d  rain of minos begins%s", at, event.mScore, ""));
            break;
        case HeadlessGameEvent::kRainEnds:
            // A rain reports its end once all of it is placed and again once it has landed.
            if (!raining) break;
            // Clearing the flag makes the second report do nothing; otherwise it would print again
            // and move the phase start. A later rain sets it anew.
            raining = false;
            lines.push_back(Line("%7.1fs %10d  rain is in, play goes on%s", at, event.mScore, ""));
            phaseStart = event.mClockMs;
            phaseScore = event.mScore;
            break;
        case HeadlessGameEvent::kFrenzyBegins: {
            char what[96];
            // With the phase begun at 8000 ms and the frenzy at 20500 ms, this reads 12.5s.
            std::snprintf(what, sizeof what, " (%.1fs and %d points since the last phase)",
                          Seconds(event.mClockMs - phaseStart), event.mScore - phaseScore);
            lines.push_back(Line("%7.1fs %10d  frenzy begins%s", at, event.mScore, what));
            phaseStart = event.mClockMs;
            phaseScore = event.mScore;
            break;
        }
        case HeadlessGameEvent::kFrenzyEnds: {
            char what[96];
            // The marks were set when the frenzy began, so both figures cover the frenzy alone.
            std::snprintf(what, sizeof what, " (%.1fs, %d points)", Seconds(event.mClockMs - phaseStart),
                          event.mScore - phaseScore);
            lines.push_back(Line("%7.1fs %10d  frenzy ends%s", at, event.mScore, what));
            phaseStart = event.mClockMs;
            phaseScore = event.mScore;
            break;
        }
        case HeadlessGameEvent::kTopOut:
            lines.push_back(Line("%7.1fs %10d  top-out forgiven: the top rows are cleared%s", at, event.mScore,
                                 event.mValue != 0 ? " (after the time was up)" : ""));
            break;
        case HeadlessGameEvent::kPowerUpSetOff: {
            powerUps[event.mValue] += 1;
            powerUpCount += 1;
            const std::string name = "power-up " + HelperName(false, event.mValue) + " set off";
            lines.push_back(Line("%7.1fs %10d  %s", at, event.mScore, name.c_str()));
            break;
        }
        case HeadlessGameEvent::kAllClear:
            lines.push_back(Line("%7.1fs %10d  all clear%s", at, event.mScore, ""));
            break;
        case HeadlessGameEvent::kLastHurrah:
            lines.push_back(Line("%7.1fs %10d  last hurrah: the remaining power-ups go off%s", at, event.mScore, ""));
            break;
        case HeadlessGameEvent::kTimeUp: {
            // Time added by power-ups is why the clock runs past the planned length.
            char what[96] = "";
            // A planned length of zero or less gives no suffix. Planned 120000 ms and a clock of
            // 135000 ms print 120.0s and 15.0s added.
            if (result.mPlannedMs > 0 && event.mClockMs > result.mPlannedMs)
                std::snprintf(what, sizeof what, " (%.1fs and %.1fs added)", Seconds(result.mPlannedMs),
                              Seconds(event.mClockMs - result.mPlannedMs));
            lines.push_back(Line("%7.1fs %10d  time is up%s", at, event.mScore, what));
            break;
        }
        // These print nothing, and a request doesn't close a finisher that is still playing.
        case HeadlessGameEvent::kFinisherRequested:
        case HeadlessGameEvent::kGoldenMino:
            break;
        case HeadlessGameEvent::kFinisherStarted: {
            const std::string name = "finisher " + HelperName(true, event.mValue) + " plays";
            lines.push_back(Line("%7.1fs %10d  %s", at, event.mScore, name.c_str()));
            finisher = event.mValue;
            finisherScore = event.mScore;
            break;
        }
        case HeadlessGameEvent::kGameOver:
            lines.push_back(Line("%7.1fs %10d  game over%s", at, event.mScore, ""));
            break;
        }
    }
    std::string set = "power-ups set off: " + std::to_string(powerUpCount);
    const char* separator = " (";
    // Two of one kind and one of another give a total of 3 followed by " (A x2, B x1)". The
    // opening bracket is part of the first separator, so with no power-ups neither bracket is
    // written.
    for (const auto& [type, count] : powerUps) {
        set += separator + HelperName(false, type) + " x" + std::to_string(count);
        separator = ", ";
    }
    if (!powerUps.empty()) set += ")";
    lines.push_back(set);
    return lines;
}

} // namespace Zazi::RivoriApp
