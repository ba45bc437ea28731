#include "game/powerups/HeadlessViewDriver.h"

#include "game/core/EngineMessages.h"
#include "game/core/IGameActionReceiver.h"
#include "game/powerups/EffectFamilies.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorFactory.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "runtime/GameTimeSystem.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"

// The effect classes bring the scripts of their views with their families (EffectFamilies.h).

namespace Zazi::VududaDezor {

namespace {

constexpr uint32_t kFirstForwardedAction = kMsgEffectAddTime;
constexpr uint32_t kLastForwardedAction = kMsgEffectTakeModifier;

} // namespace

HeadlessViewDriver::HeadlessViewDriver(MatrixAnimatorManager* manager, bool useGameTime, ScriptFinder finder)
    : mManager(manager), mFinder(finder) {
    Attach();
    if (useGameTime) Register();
}

HeadlessViewDriver::~HeadlessViewDriver() {
    Detach();
    // GameTimeControlled's destructor leaves game time.
}

bool HeadlessViewDriver::Attach() {
    if (mAttached) return true;
    Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
    if (!server) return false;
    server->AddHandler(this, kMsgEffectRequestView);
    server->AddHandler(this, RivoriCore::kMsgGameOver);
    for (uint32_t id = kFirstForwardedAction; id <= kLastForwardedAction; ++id) server->AddHandler(this, id);
    mAttached = true;
    return true;
}

void HeadlessViewDriver::Detach() {
    if (!mAttached) return;
    Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
    // The server may have gone before us; its subscriptions went with it.
    if (server) server->RemoveHandlerFromAll(this);
    mAttached = false;
}

void HeadlessViewDriver::SetActionReceiver(RivoriCore::IGameActionReceiver* receiver) { mActionReceiver = receiver; }

bool HeadlessViewDriver::HandleMessage(unsigned int id, void* data) {
    if (id == kMsgEffectRequestView) {
        StartView(static_cast<MatrixAnimatorBase*>(data));
        return true;
    }
    if (id == RivoriCore::kMsgGameOver) {
        mBoltBonus.SetGameEnded();
        return false;
    }
    if (id >= kFirstForwardedAction && id <= kLastForwardedAction) {
        if (mActionReceiver && mActionReceiver->IsActionAllowed(id)) mActionReceiver->HandleAction(id, data);
        return true;
    }
    return false;
}

void HeadlessViewDriver::StartView(MatrixAnimatorBase* animator) {
    if (!animator) return;
    // Only animators the manager owns can be watched for their end; anything else would leave a
    // pointer we could not check.
    if (!mManager || !mManager->IsLive(animator)) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "VududaDezor", 0,
                   "HeadlessViewDriver: view request from an animator the manager does not own");
        return;
    }
    if (IsPlaying(animator)) return;
    ViewPlay play;
    play.mAnimator = animator;
    play.mAnimatorId = animator->GetId();
    play.mDriver = this;
    mPlays.push_back(play);
}

bool HeadlessViewDriver::IsAlive(const ViewPlay& play) const {
    // The pointer is only read through once the manager vouches for it; the id tells a new
    // animator at a recycled address from the one the view kept.
    return mManager && mManager->IsLive(play.mAnimator) && play.mAnimator->GetId() == play.mAnimatorId;
}

void HeadlessViewDriver::Update(int64_t nowMs, int32_t tickMs) {
    (void)nowMs;
    if (tickMs > 0) Advance(tickMs);
}

void HeadlessViewDriver::Advance(int32_t ms) {
    if (mAdvancing || ms < 0) return;
    mAdvancing = true;
    // Views started while this advance runs (an effect's Finish can start the next one) begin
    // with the next advance, as a view created during a frame first plays in the next.
    const size_t count = mPlays.size();
    for (size_t i = 0; i < count; ++i) {
        if (!mPlays[i].mPlaying) continue;
        if (!IsAlive(mPlays[i])) {
            mPlays[i].mPlaying = false;
            continue;
        }
        // Work on a copy: the script's calls may append to the list.
        ViewPlay play = mPlays[i];
        play.mElapsedMs += ms;
        MatrixAnimatorBase* animator = play.mAnimator;
        ViewScript script = mFinder ? mFinder(animator->GetKind(), animator->GetTypeId()) : nullptr;
        const ViewProgress progress = script ? script(*animator, play) : PlayBaseView(*animator, play);
        if (progress != ViewProgress::kPlaying) play.mPlaying = false;
        mPlays[i] = play;
        // The view forgets the effect before finishing it, so a Finish that asks for a view
        // again is answered afresh.
        if (progress == ViewProgress::kFinish && IsAlive(play)) animator->Finish();
    }
    Compact();
    mAdvancing = false;
}

int32_t HeadlessViewDriver::RunUntilIdle(int32_t maxMs) {
    const int32_t step = GameFoundation::GameTimeSystem::kTickMs;
    int32_t used = 0;
    while (GetPlayingCount() > 0 && used < maxMs) {
        Advance(step);
        used += step;
    }
    return used;
}

int32_t HeadlessViewDriver::GetPlayingCount() const {
    int32_t count = 0;
    for (const ViewPlay& play : mPlays) {
        if (play.mPlaying && IsAlive(play)) ++count;
    }
    return count;
}

bool HeadlessViewDriver::IsPlaying(const MatrixAnimatorBase* animator) const {
    for (const ViewPlay& play : mPlays) {
        if (play.mPlaying && play.mAnimator == animator && IsAlive(play)) return true;
    }
    return false;
}

void HeadlessViewDriver::Reset() {
    if (mAdvancing) {
        for (ViewPlay& play : mPlays) play.mPlaying = false;
        return;
    }
    mPlays.clear();
}

void HeadlessViewDriver::Compact() {
    size_t kept = 0;
    for (size_t i = 0; i < mPlays.size(); ++i) {
        if (mPlays[i].mPlaying) mPlays[kept++] = mPlays[i];
    }
    mPlays.resize(kept);
}

HeadlessViewDriver::ViewScript HeadlessViewDriver::FindViewScript(int32_t kind, int32_t typeId) {
    if (!MatrixAnimatorFactory::GetClassName(kind, typeId)) return nullptr;
    return FindEffect(kind, typeId).mView;
}

HeadlessViewDriver::ViewScript HeadlessViewDriver::FindNoScript(int32_t kind, int32_t typeId) {
    (void)kind;
    (void)typeId;
    return nullptr;
}

HeadlessViewDriver::ViewProgress HeadlessViewDriver::PlayBaseView(MatrixAnimatorBase& animator, ViewPlay& play) {
    (void)animator;
    return play.mElapsedMs >= kDefaultViewMs ? ViewProgress::kFinish : ViewProgress::kPlaying;
}

} // namespace Zazi::VududaDezor
