#pragma once
// Plays the part of the animation views where there are none (headless games, tools, tests).
// It answers every view request (kMsgEffectRequestView) the way the effect's view will: it keeps the animator,
// calls its view-facing operations as the view's animation would reach each step, and ends it
// with Finish. Time comes from game time (30 ms ticks) or from explicit Advance calls.
//
// Each effect's view behaviour is a script chosen by kind and type id; effects without a script
// of their own get the base view's behaviour (play for a while, then Finish).
#include "game/core/CoreObject.h"
#include "game/powerups/PowerUpBolt.h"
#include "runtime/GameTimeControlled.h"
#include "runtime/IHandler.h"
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <vector>

namespace Zazi::RivoriCore {
class IGameActionReceiver;
}

namespace Zazi::VududaDezor {

class MatrixAnimatorBase;
class MatrixAnimatorManager;

class HeadlessViewDriver : public Messaging::IHandler,
                           public GameFoundation::GameTimeControlled,
                           public RivoriCore::CoreObject {
public:
    // How long the base view plays an effect that has no script of its own.
    static constexpr int32_t kDefaultViewMs = 1000;

    // One view playing one effect. Scripts keep their progress in it.
    struct ViewPlay {
        MatrixAnimatorBase* mAnimator = nullptr;
        int32_t mAnimatorId = -1;
        int32_t mElapsedMs = 0; // since the view started
        int32_t mStep = 0;      // the script's own progress
        int32_t mValue = 0;     // a script's scratch value
        int32_t mCount = 0;     // a script's second scratch value
        bool mPlaying = true;
        HeadlessViewDriver* mDriver = nullptr;
    };

    enum class ViewProgress : int32_t {
        kPlaying,         // call again on the next advance
        kFinish,          // the animation is over: the driver calls Finish and forgets it
        kEndWithoutFinish, // the view ended the effect itself (it sent the engine's next state)
    };

    // Called on every advance after the play's elapsed time has grown.
    using ViewScript = ViewProgress (*)(MatrixAnimatorBase& animator, ViewPlay& play);
    // Chooses the script of an effect by its kind and type id; null for the base view.
    using ScriptFinder = ViewScript (*)(int32_t kind, int32_t typeId);

    // manager: where the animators live; a kept animator that the manager has destroyed meanwhile
    // is dropped instead of called. useGameTime: advance on game-time ticks. finder: where the
    // scripts come from; by default the effect families' views. A script works on the class its
    // family builds, so a program whose factory builds other classes (stand-in effects) passes
    // its own finder.
    explicit HeadlessViewDriver(MatrixAnimatorManager* manager, bool useGameTime = false,
                                ScriptFinder finder = &FindViewScript);
    ~HeadlessViewDriver() override;
    HeadlessViewDriver(const HeadlessViewDriver&) = delete;
    HeadlessViewDriver& operator=(const HeadlessViewDriver&) = delete;

    // Subscribes to the engine server (done by the constructor when the server exists). False
    // when there is no engine server.
    bool Attach();
    void Detach();

    // Hands the effects' engine actions (60000..60013) to the receiver, as the game-play state
    // does in a game with views. Null stops forwarding. Borrowed.
    void SetActionReceiver(RivoriCore::IGameActionReceiver* receiver);

    bool HandleMessage(unsigned int id, void* data) override;
    // Game-time tick.
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "HeadlessViewDriver"; }

    // Moves every playing view on by ms milliseconds.
    void Advance(int32_t ms);
    // Advances in game-time steps until no view plays or maxMs have passed; the time used.
    int32_t RunUntilIdle(int32_t maxMs);

    int32_t GetPlayingCount() const;
    bool IsPlaying(const MatrixAnimatorBase* animator) const;
    // Forgets every view without calling anything.
    void Reset();
    // The listener of the Bolt's piece minos in this game: it pays their bonus as they are
    // cleared, until the game is over (kMsgGameOver), as the drawn scene does.
    BoltMinoBonus& GetBoltBonus() { return mBoltBonus; }

    // The view script of an effect's family, or null for the base view's behaviour.
    static ViewScript FindViewScript(int32_t kind, int32_t typeId);
    // Every effect gets the base view.
    static ViewScript FindNoScript(int32_t kind, int32_t typeId);
    // The base view: plays kDefaultViewMs, then finishes.
    static ViewProgress PlayBaseView(MatrixAnimatorBase& animator, ViewPlay& play);

private:
    using PlayList = std::vector<ViewPlay, kelvstl::allocator<ViewPlay>>;

    void StartView(MatrixAnimatorBase* animator);
    bool IsAlive(const ViewPlay& play) const;
    void Compact();

    MatrixAnimatorManager* mManager;
    ScriptFinder mFinder;
    RivoriCore::IGameActionReceiver* mActionReceiver = nullptr;
    PlayList mPlays;
    bool mAttached = false;
    bool mAdvancing = false;
    BoltMinoBonus mBoltBonus;
};

} // namespace Zazi::VududaDezor
