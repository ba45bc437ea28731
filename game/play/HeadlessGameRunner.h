#pragma once
// Runs one game without a screen: the part of the game-play state that wires a game together
// (engine message server, engine built for the session, controller chain, seed, routing of
// the engine's actions back into the chain) plus what the board views answer to the engine:
// the line-clear view removes cleared rows and resumes the engine, the end-of-game layer
// answers the finisher request, and effects get their animation views from the headless view
// driver. A player object feeds the engine its moves. The board's particles are kept as the
// matrix view emits them, from the game's seed, without quads.
#include "game/core/BoardParticles.h"
#include "game/core/CoreObject.h"
#include "game/play/HeadlessGameResult.h"
#include "runtime/IHandler.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zazi::SGSystem {
class SGFieldGroup;
}

namespace Zazi::RivoriCore {
class IRivoriController;
}

namespace Zazi::VududaDezor {
class FervoEngine;
class FervoGameSession;
class HeadlessViewDriver;
} // namespace Zazi::VududaDezor

namespace Zazi::RivoriApp {

class IHeadlessPlayer;

class HeadlessGameRunner : public Messaging::IHandler, public RivoriCore::CoreObject {
public:
    static constexpr int32_t kFrameMs = 16;

    // The session must outlive the runner. The player is not owned and may be null (then
    // nobody moves the pieces; gravity and the timer still end the game).
    HeadlessGameRunner(VududaDezor::FervoGameSession* session, IHeadlessPlayer* player);
    ~HeadlessGameRunner() override;
    HeadlessGameRunner(const HeadlessGameRunner&) = delete;
    HeadlessGameRunner& operator=(const HeadlessGameRunner&) = delete;

    // Creates the servers the game needs (when missing), builds the engine and the chain and
    // starts the game with the seed. With a saved group, the engine is restored from it before
    // the start. False when a game is already running.
    bool Begin(uint32_t seed, SGSystem::SGFieldGroup* resumeFrom = nullptr);
    // One frame: deferred view answers, the player, game time and one Tick of the chain.
    // False once the game has ended.
    bool Step(int32_t frameMs = kFrameMs);
    // Begin, then Step until the game ends or maxFrames pass; the game is ended afterwards.
    HeadlessGameResult Run(uint32_t seed, int64_t maxFrames);
    // The record of the game Run played, as a record file holds it, when asked for before Run;
    // empty otherwise.
    void SetKeepsRecord(bool keep) { mKeepsRecord = keep; }
    const std::string& GetRecordText() const { return mRecordText; }
    // Run ends by saving the game as the device's last game, as the game-play state does.
    void SetSavesLastGameRecord(bool save) { mSavesLastGameRecord = save; }
    // Whether the board's particles are kept (the default). They only show what a drawn board
    // would draw and draw from streams of their own, so a run that reads nothing of them plays
    // the same game without them: the headless program's games leave them out.
    void SetKeepsParticles(bool keep) { mKeepsParticles = keep; }
    // Whether the engine keeps its undo snapshots, a copy of the game a piece (the default);
    // for games whose player never undoes nor rewinds, set before Begin.
    void SetKeepsUndoSnapshots(bool keep) { mKeepsUndoSnapshots = keep; }
    // Finish, Stop and destroy the chain (engine included) and the servers this runner made.
    void End();
    // Writes the running game into the group; false when no game runs.
    bool Save(SGSystem::SGFieldGroup* group);

    bool HandleMessage(unsigned int id, void* data) override;

    bool IsRunning() const { return mChain != nullptr; }
    bool IsOver() const;
    // A piece is falling and no view has an answer pending: the moment a game-play state
    // saves a game (the views' own progress is not part of a saved game).
    bool IsQuiescent() const;
    VududaDezor::FervoEngine* GetEngine() const { return mEngine; }
    RivoriCore::IRivoriController* GetChain() const { return mChain; }
    // Hands an engine action to the chain as the game-play state does.
    int32_t SendAction(uint32_t id, void* payload);
    int32_t SendActionValue(uint32_t id, int32_t value);
    const HeadlessGameResult& GetResult() const { return mResult; }
    int64_t GetNowMs() const { return mNowMs; }
    // The particles of the board's line bursts, moved once a frame after the chain's tick as
    // the game-play state moves its particle pool; none while they are not kept.
    RivoriCore::BoardParticles& GetParticles() { return mParticles; }
    const RivoriCore::BoardParticles& GetParticles() const { return mParticles; }
    // The game's own clock: the time its timer counted, without the pauses.
    int64_t GetClockMs() const { return mClockMs; }

private:
    struct DeferredAction {
        uint32_t mId;
        int32_t mValue;
        bool mHasValue;
        int64_t mDueMs;
    };

    void Subscribe(bool on);
    void RunDeferred();
    void Defer(uint32_t id, int32_t value, bool hasValue, int32_t delayMs);
    // The last-hurrah view's sweep: every mino leaves its group so that the board crumbles.
    void SweepLastHurrah();
    void Record(HeadlessGameEvent::Kind kind, int32_t value);
    void FillResult();
    void CaptureBoard(std::vector<std::string>& rows) const;
    // What the end-of-game layer answers to the engine's finisher request: the finisher to
    // deploy, or -1 to decline.
    int32_t AnswerFinisherRequest() const;

    VududaDezor::FervoGameSession* mSession;
    IHeadlessPlayer* mPlayer;
    VududaDezor::FervoEngine* mEngine = nullptr;
    bool mKeepsRecord = false;
    bool mSavesLastGameRecord = false;
    bool mKeepsParticles = true;
    bool mKeepsUndoSnapshots = true;
    std::string mRecordText;
    RivoriCore::IRivoriController* mChain = nullptr;
    VududaDezor::HeadlessViewDriver* mViewDriver = nullptr;
    bool mMadeEngineServer = false;
    bool mMadeGameServer = false;
    bool mMadeGameTime = false;
    bool mTopOutPending = false;
    int64_t mNowMs = 0;
    int64_t mClockMs = 0;
    std::vector<DeferredAction> mDeferred;
    std::vector<int32_t> mRowsToClear;
    // When the line-clear view's animation of those rows is over.
    int64_t mRowsDueMs = 0;
    HeadlessGameResult mResult;
    RivoriCore::BoardParticles mParticles;
};

} // namespace Zazi::RivoriApp
