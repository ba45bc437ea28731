#include "game/play/HeadlessGame.h"

#include "game/core/AIState.h"
#include "game/core/GameTypes.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/EffectFamilies.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/play/GameRecordFile.h"
#include "game/play/HeadlessGameRunner.h"
#include "game/play/HeadlessPlayers.h"
#include "game/play/HeadlessGameSummary.h"
#include "game/powerups/FervoHelperManager.h"
#include "runtime/DefaultAllocator.h"
#include "runtime/GeneralAllocator.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdarg>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Zazi::RivoriApp {

namespace {

using VududaDezor::FervoHelper;
using VududaDezor::MatrixAnimatorDetails;

constexpr int32_t kPowerUpSlots = 3;
// A timed game of 120 s takes about 7,700 frames of 16 ms with its end; this leaves room for
// long finishers while still ending a game that would never stop.
constexpr int64_t kMaxFramesPerGame = 60000;

bool HasEffect(int32_t kind, int32_t typeId) { return VududaDezor::FindEffect(kind, typeId).mCreate != nullptr; }

uint32_t SeedOf(uint32_t firstSeed, int32_t game) {
    // Seed 0 means "no seed" to the engine, so the count skips it when it wraps.
    uint64_t seed = static_cast<uint64_t>(firstSeed) + static_cast<uint64_t>(game);
    while (seed > 0xFFFFFFFFull) seed -= 0xFFFFFFFFull;
    return static_cast<uint32_t>(seed == 0 ? 1 : seed);
}

} // namespace

void SetUpHeadlessSession(VududaDezor::FervoGameSession& session) {
    session.SetGameMode(0);
    session.SetUsingOneInput(true);
    EquipDefaultHelpers(session);
}

void EquipDefaultHelpers(VududaDezor::FervoGameSession& session) {
    session.ClearChosenPowerUps();
    session.ClearAvailableFinishers();
    int32_t slot = 0;
    bool finisherChosen = false;
    for (FervoHelper* helper : FervoHelperManager::GetInstance()->GetActiveHelpers()) {
        if (!helper) continue;
        if (helper->IsPowerUp() && slot < kPowerUpSlots && helper->GetTypeId() != Zazi::RivoriCore::kGoldenMinoType &&
            helper->GetBag() == 0 && HasEffect(MatrixAnimatorDetails::kKindPowerUp, helper->GetTypeId())) {
            if (session.SetChosenPowerUp(helper, slot)) ++slot;
        } else if (helper->IsFinisher() && HasEffect(MatrixAnimatorDetails::kKindFinisher, helper->GetTypeId())) {
            session.AddAvailableFinisher(helper->GetTypeId());
            if (!finisherChosen) {
                session.SetSelectedFinisher(helper);
                finisherChosen = true;
            }
        }
    }
}

namespace {

// Mean and standard deviation (of the population) of a list of figures.
struct Spread {
    double mMean = 0.0;
    double mDeviation = 0.0;
    int64_t mLowest = 0;
    int64_t mHighest = 0;
};

Spread SpreadOf(const std::vector<int64_t>& values) {
    Spread spread;
    if (values.empty()) return spread;
    double sum = 0.0;
    spread.mLowest = spread.mHighest = values.front();
    for (int64_t value : values) {
        sum += static_cast<double>(value);
        spread.mLowest = std::min(spread.mLowest, value);
        spread.mHighest = std::max(spread.mHighest, value);
    }
    spread.mMean = sum / static_cast<double>(values.size());
    double squares = 0.0;
    for (int64_t value : values) {
        const double off = static_cast<double>(value) - spread.mMean;
        squares += off * off;
    }
    spread.mDeviation = std::sqrt(squares / static_cast<double>(values.size()));
    return spread;
}

void PrintSpread(std::FILE* out, const char* what, const std::vector<int64_t>& values) {
    const Spread spread = SpreadOf(values);
    std::fprintf(out, "  %s: mean %.1f, standard deviation %.1f, lowest %lld, highest %lld\n", what, spread.mMean,
                 spread.mDeviation, static_cast<long long>(spread.mLowest), static_cast<long long>(spread.mHighest));
}

} // namespace

namespace {

// "3 h 20 min", "4 min 10 s", "12 s": the time left, as a person reads it.
std::string DurationText(double seconds) {
    const long long whole = static_cast<long long>(seconds + 0.5);
    char text[64];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld h %lld min", whole / 3600, whole % 3600 / 60);
    } else if (whole >= 60) {
        std::snprintf(text, sizeof text, "%lld min %lld s", whole / 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld s", whole);
    }
    return text;
}

} // namespace

namespace {

// One game of the run: the lines printed for it and the figures the totals add up.
struct PlayedGame {
    std::string mText;
    int64_t mScore = 0;
    int64_t mLines = 0;
    bool mFinished = false;
    int32_t mTopOuts = 0;       // while time was left
    int32_t mTimeUpTopOuts = 0; // counted after the time was up
    std::string mRecord;        // the game's record, when it was asked for
};

void AppendText(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendText(std::string& text, const char* format, ...) {
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (length < 0) return;
    if (static_cast<size_t>(length) < sizeof line) {
        text.append(line, static_cast<size_t>(length));
        return;
    }
    std::string longer(static_cast<size_t>(length) + 1, '\0');
    va_start(arguments, format);
    std::vsnprintf(longer.data(), longer.size(), format, arguments);
    va_end(arguments);
    text.append(longer.data(), static_cast<size_t>(length));
}

PlayedGame PlayGame(VududaDezor::FervoGameSession& session, uint32_t firstSeed, int32_t game, bool keepRecord) {
    // The builder takes the selected finisher out of the session, so every game sets up anew.
    SetUpHeadlessSession(session);
    const uint32_t seed = SeedOf(firstSeed, game);
    HeadlessOneTouchPlayer player;
    HeadlessGameRunner runner(&session, &player);
    runner.SetKeepsRecord(keepRecord);
    // Nothing prints or records the board's particles, and the computer never undoes a move.
    runner.SetKeepsParticles(false);
    runner.SetKeepsUndoSnapshots(false);
    const HeadlessGameResult result = runner.Run(seed, kMaxFramesPerGame);
    PlayedGame played;
    if (keepRecord) played.mRecord = runner.GetRecordText();
    AppendText(played.mText, "game %d (seed %u)\n", game + 1, seed);
    for (const std::string& line : FormatGameSummary(result)) AppendText(played.mText, "  %s\n", line.c_str());
    AppendText(played.mText, "  final score %d, lines %d, score multiplier x%d, pieces %d%s\n", result.mScore,
               result.mLines, result.mMultiplier, result.mPieces, result.mFinished ? "" : " (did not finish)");
    played.mScore = result.mScore;
    played.mLines = result.mLines;
    played.mFinished = result.mFinished;
    for (const HeadlessGameEvent& event : result.mEvents) {
        if (event.mKind != HeadlessGameEvent::kTopOut) continue;
        (event.mValue != 0 ? played.mTimeUpTopOuts : played.mTopOuts) += 1;
    }
    return played;
}

// What the run prints as the games come in, in their order, and the totals at its end.
class RunReport {
public:
    RunReport(std::FILE* out, int32_t games, const HeadlessRunControl& control)
        : mOut(out), mGames(games), mProgress(control.mProgress), mStarted(std::chrono::steady_clock::now()) {}

    // The progress line is written over in place; it goes before anything else is printed.
    void ClearProgress() {
        if (mProgress) std::fprintf(mProgress, "\r\033[K");
    }

    void Add(PlayedGame& game) {
        ClearProgress();
        std::fputs(game.mText.c_str(), mOut);
        std::fflush(mOut);
        ++mPlayed;
        mScores.push_back(game.mScore);
        mLines.push_back(game.mLines);
        if (!game.mFinished) ++mUnfinished;
        mTopOuts += game.mTopOuts;
        mGamesWithTopOuts += game.mTopOuts > 0 ? 1 : 0;
        mTimeUpTopOuts += game.mTimeUpTopOuts;
        mGamesWithTimeUpTopOuts += game.mTimeUpTopOuts > 0 ? 1 : 0;
        if (mPlayed == mGames) mLastRecord = std::move(game.mRecord);
        if (mProgress && mPlayed < mGames) {
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - mStarted).count();
            const double left = elapsed / mPlayed * (mGames - mPlayed);
            std::fprintf(mProgress,
                         "played %d of %d games (%d%%), about %s left; Ctrl+C stops with the totals so far", mPlayed,
                         mGames, static_cast<int>(100LL * mPlayed / mGames), DurationText(left).c_str());
            std::fflush(mProgress);
        }
    }

    int32_t GetPlayed() const { return mPlayed; }

    // The totals, the record and the exit code.
    int Finish(const char* recordPath) {
        ClearProgress();
        const bool stopped = mPlayed < mGames;
        if (stopped) std::fprintf(mOut, "stopped after %d of %d games\n", mPlayed, mGames);
        if (mPlayed > 1 || (stopped && mPlayed > 0)) {
            int64_t totalScore = 0;
            int64_t totalLines = 0;
            for (int64_t score : mScores) totalScore += score;
            for (int64_t count : mLines) totalLines += count;
            std::fprintf(mOut, "%d games: total score %lld, total lines %lld, average score %lld\n", mPlayed,
                         static_cast<long long>(totalScore), static_cast<long long>(totalLines),
                         static_cast<long long>(totalScore / mPlayed));
            std::fprintf(mOut, "  top-outs while time was left: %d in %d games\n", mTopOuts, mGamesWithTopOuts);
            std::fprintf(mOut, "  top-outs counted after the time was up: %d in %d games\n", mTimeUpTopOuts,
                         mGamesWithTimeUpTopOuts);
            PrintSpread(mOut, "lines", mLines);
            PrintSpread(mOut, "score", mScores);
        }
        if (stopped) {
            // The last game, the one to record, was never played.
            if (recordPath) std::fprintf(stderr, "vududa: --record: nothing written, the run was stopped first\n");
            return kStoppedExitCode;
        }
        if (recordPath) {
            std::string error;
            if (!WriteGameRecordFile(mLastRecord, recordPath, &error)) {
                std::fprintf(stderr, "vududa: --record: %s\n", error.c_str());
                return 1;
            }
            std::fprintf(mOut, "recorded game %d in %s\n", mGames, recordPath);
        }
        return mUnfinished == 0 ? 0 : 1;
    }

private:
    std::FILE* mOut;
    int32_t mGames;
    std::FILE* mProgress;
    std::chrono::steady_clock::time_point mStarted;
    int32_t mPlayed = 0;
    std::vector<int64_t> mScores;
    std::vector<int64_t> mLines;
    int32_t mUnfinished = 0;
    // Top-outs while time was left, and top-outs counted after the time was up (which the end
    // of a game must never be).
    int32_t mTopOuts = 0;
    int32_t mGamesWithTopOuts = 0;
    int32_t mTimeUpTopOuts = 0;
    int32_t mGamesWithTimeUpTopOuts = 0;
    std::string mLastRecord;
};

// ---- Games played side by side ----
//
// Every game sets its session up afresh and plays from its own seed, so no game depends on
// another: worker processes (the engine keeps process-wide state, threads could not share it)
// each play every n-th game and send it back whole through a pipe, and the run prints the games
// in their order as they come in, exactly as one process playing them in turn would.

constexpr int32_t kMaxWorkers = 16;
// The look-ahead's placement cache of a headless process, in positions: the window's 16,384 for
// each game the process plays, up to four games' worth. A game meets about 21,000 new positions
// and a later game few of an earlier one's, while each entry costs its first touch: a process
// that plays one game is quickest with the window's count, one that plays four with four times it.
constexpr int32_t kPlacementCacheEntriesPerGame = 16384;
constexpr int32_t kPlacementCacheMaxGames = 4;

int32_t PlacementCacheEntries(int32_t gamesPerProcess) {
    int32_t entries = kPlacementCacheEntriesPerGame;
    for (int32_t covered = 1; covered < gamesPerProcess && covered < kPlacementCacheMaxGames; covered *= 2) entries *= 2;
    return entries;
}

volatile std::sig_atomic_t gWorkerStopRequested = 0;
void OnWorkerStopSignal(int) { gWorkerStopRequested = 1; }

// What a worker sends per game, ahead of the text and the record.
struct GameFrame {
    int32_t mGame;
    int32_t mFinished;
    int32_t mTopOuts;
    int32_t mTimeUpTopOuts;
    int64_t mScore;
    int64_t mLines;
    uint32_t mTextBytes;
    uint32_t mRecordBytes;
};

int32_t WorkerCount(int32_t games, int32_t asked) {
    if (asked > 0) return std::min({games, asked, kMaxWorkers});
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (::sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 1;
    return std::min({games, static_cast<int32_t>(CPU_COUNT(&cpus)), kMaxWorkers});
}

bool WriteWhole(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The worker's whole life: its games, each sent as it ends, until the games run out, the run
// asks it to stop (after the game being played) or the run is gone.
[[noreturn]] void RunWorker(int fd, pid_t run, uint32_t firstSeed, int32_t first, int32_t step, int32_t games,
                            bool recordLast, const volatile std::sig_atomic_t* runStopped,
                            const sigset_t& unblocked) {
    // Ctrl+C on the terminal reaches the whole process group: the run decides what stops. Its
    // stop request, held back until the handler is in place, comes as SIGTERM.
    std::signal(SIGINT, SIG_IGN);
    struct sigaction stop {};
    stop.sa_handler = &OnWorkerStopSignal;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTERM, &stop, nullptr);
    ::sigprocmask(SIG_SETMASK, &unblocked, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != run) ::_exit(1);
    // The run's flag as it stood when the worker was made.
    const bool stoppedBefore = runStopped && *runStopped;
    VududaDezor::FervoGameSession session;
    for (int32_t game = first; game < games && !stoppedBefore && !gWorkerStopRequested; game += step) {
        const PlayedGame played = PlayGame(session, firstSeed, game, recordLast && game + 1 == games);
        const GameFrame frame{game,
                              played.mFinished ? 1 : 0,
                              played.mTopOuts,
                              played.mTimeUpTopOuts,
                              played.mScore,
                              played.mLines,
                              static_cast<uint32_t>(played.mText.size()),
                              static_cast<uint32_t>(played.mRecord.size())};
        if (!WriteWhole(fd, reinterpret_cast<const char*>(&frame), sizeof frame) ||
            !WriteWhole(fd, played.mText.data(), played.mText.size()) ||
            !WriteWhole(fd, played.mRecord.data(), played.mRecord.size())) {
            break;
        }
    }
    ::close(fd);
    // Nothing of the run's state is the worker's to tear down or flush.
    ::_exit(0);
}

struct GameWorker {
    pid_t mPid = -1;
    int mFd = -1;
    std::string mBuffer;
};

// Takes the whole frames at the front of the worker's buffer.
void TakeFrames(GameWorker& worker, int32_t games, std::map<int32_t, PlayedGame>& arrived) {
    size_t at = 0;
    while (worker.mBuffer.size() - at >= sizeof(GameFrame)) {
        GameFrame frame;
        std::memcpy(&frame, worker.mBuffer.data() + at, sizeof frame);
        const size_t whole = sizeof frame + static_cast<size_t>(frame.mTextBytes) + frame.mRecordBytes;
        if (worker.mBuffer.size() - at < whole) break;
        const char* text = worker.mBuffer.data() + at + sizeof frame;
        if (frame.mGame >= 0 && frame.mGame < games) {
            PlayedGame& game = arrived[frame.mGame];
            game.mText.assign(text, frame.mTextBytes);
            game.mRecord.assign(text + frame.mTextBytes, frame.mRecordBytes);
            game.mScore = frame.mScore;
            game.mLines = frame.mLines;
            game.mFinished = frame.mFinished != 0;
            game.mTopOuts = frame.mTopOuts;
            game.mTimeUpTopOuts = frame.mTimeUpTopOuts;
        }
        at += whole;
    }
    worker.mBuffer.erase(0, at);
}

// Plays the games in workers; false, with nothing played, when they cannot be started.
bool PlayInWorkers(uint32_t firstSeed, int32_t games, int32_t count, bool recordLast, const HeadlessRunControl& control,
                   RunReport& report, bool& workerFailed) {
    std::vector<GameWorker> workers(static_cast<size_t>(count));
    std::fflush(nullptr);
    const pid_t run = ::getpid();
    sigset_t terminate;
    sigset_t before;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &terminate, &before);
    for (int32_t w = 0; w < count; ++w) {
        int fds[2];
        pid_t pid = -1;
        if (::pipe2(fds, O_CLOEXEC) == 0) {
            pid = ::fork();
            if (pid == 0) {
                for (int32_t other = 0; other < w; ++other) ::close(workers[static_cast<size_t>(other)].mFd);
                ::close(fds[0]);
                RunWorker(fds[1], run, firstSeed, w, count, games, recordLast, control.mStop, before);
            }
            ::close(fds[1]);
            if (pid < 0) ::close(fds[0]);
        }
        if (pid < 0) {
            // Every worker plays its share or none does.
            for (int32_t started = 0; started < w; ++started) {
                GameWorker& worker = workers[static_cast<size_t>(started)];
                ::kill(worker.mPid, SIGKILL);
                ::close(worker.mFd);
                ::waitpid(worker.mPid, nullptr, 0);
            }
            ::sigprocmask(SIG_SETMASK, &before, nullptr);
            return false;
        }
        workers[static_cast<size_t>(w)].mPid = pid;
        workers[static_cast<size_t>(w)].mFd = fds[0];
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    std::map<int32_t, PlayedGame> arrived;
    int32_t open = count;
    bool stopForwarded = false;
    std::vector<pollfd> polled;
    std::vector<GameWorker*> polledWorkers;
    while (open > 0) {
        if (!stopForwarded && control.mStop && *control.mStop) {
            for (const GameWorker& worker : workers) ::kill(worker.mPid, SIGTERM);
            stopForwarded = true;
        }
        polled.clear();
        polledWorkers.clear();
        for (GameWorker& worker : workers) {
            if (worker.mFd < 0) continue;
            polled.push_back(pollfd{worker.mFd, POLLIN, 0});
            polledWorkers.push_back(&worker);
        }
        // A stop signal interrupts the wait; the bound covers one that comes just before it.
        if (::poll(polled.data(), polled.size(), 200) <= 0) continue;
        for (size_t i = 0; i < polled.size(); ++i) {
            if (polled[i].revents == 0) continue;
            GameWorker& worker = *polledWorkers[i];
            char buffer[65536];
            const ssize_t got = ::read(worker.mFd, buffer, sizeof buffer);
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (got <= 0) {
                ::close(worker.mFd);
                worker.mFd = -1;
                --open;
                continue;
            }
            worker.mBuffer.append(buffer, static_cast<size_t>(got));
            TakeFrames(worker, games, arrived);
        }
        for (auto next = arrived.find(report.GetPlayed()); next != arrived.end();
             next = arrived.find(report.GetPlayed())) {
            report.Add(next->second);
            arrived.erase(next);
        }
    }
    for (const GameWorker& worker : workers) {
        int status = 0;
        while (::waitpid(worker.mPid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) workerFailed = true;
    }
    return true;
}

} // namespace

int PlayHeadlessGames(uint32_t firstSeed, int32_t games, std::FILE* out, const char* recordPath,
                      const HeadlessRunControl& control) {
    RunReport report(out, games, control);
    // Each process that plays fills about 13 MB of fresh memory in its first game (the
    // look-ahead's placement cache alone is 5.9 MB), and a worker is a fresh process: in huge
    // pages that is a few faults instead of three thousand, at several microseconds each.
    if (Allocator::GeneralAllocator* heap = Allocator::GetDefaultHeap())
        heap->SetOption(Allocator::GeneralAllocator::kOptionHugePages, 1);
    const int32_t workers = WorkerCount(games, control.mWorkers);
    // Nothing but look-ahead games is played here, each process its share of them.
    const int32_t perProcess = workers < 2 ? games : (games + workers - 1) / workers;
    RivoriAI::AIState::SetPlacementCacheEntries(PlacementCacheEntries(perProcess));
    bool workerFailed = false;
    if (workers < 2 || !PlayInWorkers(firstSeed, games, workers, recordPath != nullptr, control, report, workerFailed)) {
        VududaDezor::FervoGameSession session;
        for (int32_t game = 0; game < games; ++game) {
            if (control.mStop && *control.mStop) break;
            PlayedGame played = PlayGame(session, firstSeed, game, recordPath && game + 1 == games);
            report.Add(played);
        }
    }
    const bool stopRequested = control.mStop && *control.mStop;
    if (workerFailed && !stopRequested && report.GetPlayed() < games)
        std::fprintf(stderr, "vududa: a process playing the games ended before its games were played\n");
    const int code = report.Finish(recordPath);
    return code == kStoppedExitCode && !stopRequested ? 1 : code;
}

} // namespace Zazi::RivoriApp
