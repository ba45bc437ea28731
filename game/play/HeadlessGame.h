#pragma once
// The game played without a window: a session set up the way a player would set one up (three
// power-ups equipped, a finisher selected, one-touch control) and whole timed games played by
// the computer, with their results printed.
#include <csignal>
#include <cstdint>
#include <cstdio>

namespace Zazi::VududaDezor {
class FervoGameSession;
}

namespace Zazi::RivoriApp {

// Equips the first three power-ups and selects the first finisher that the program has
// effects for, and switches the session to one-touch control. The helper definitions must
// be loaded.
void SetUpHeadlessSession(VududaDezor::FervoGameSession& session);
// The equipment alone, without the mode and the control: the first three power-ups and the
// first finisher the program has effects for.
void EquipDefaultHelpers(VududaDezor::FervoGameSession& session);

// How a long run is followed and stopped: with a progress file (a terminal) a line there,
// written over in place, counts the games played and the time left; a stop flag (set by a
// signal handler) ends the run after the games being played.
struct HeadlessRunControl {
    std::FILE* mProgress = nullptr;
    const volatile std::sig_atomic_t* mStop = nullptr;
    // Processes playing games side by side: 0 for one per processor the run may use (at most
    // 16), 1 for every game in this process. More than one forks the calling process, which
    // must then run no other thread.
    int32_t mWorkers = 0;
};

// The exit code of a run stopped early, as a shell reports a program ended by Ctrl+C.
constexpr int kStoppedExitCode = 130;

// Plays the games with seeds firstSeed, firstSeed + 1, ... and prints each result, in that
// order however many processes play them, and the totals. 0 when every game reached its end.
// With a record path the last game is written there as a record file (1, with a message, when
// it cannot be). A run stopped early prints the totals of the games played so far, writes no
// record and answers kStoppedExitCode.
int PlayHeadlessGames(uint32_t firstSeed, int32_t games, std::FILE* out, const char* recordPath = nullptr,
                      const HeadlessRunControl& control = {});

} // namespace Zazi::RivoriApp
